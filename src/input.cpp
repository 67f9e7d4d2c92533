// A picture file's bytes read whole: the rest of a stream, or all that a descriptor gives.
#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

#include "formats/formats.h"

MappedFile::~MappedFile() {
    if (data_ != nullptr) munmap(data_, size_);
}

bool MappedFile::Map(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
        errno = ENODEV;
        return false;
    }
    if (status.st_size <= 0) return true;
    void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    data_ = static_cast<std::uint8_t*>(mapped);
    size_ = static_cast<std::size_t>(status.st_size);
    return true;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      room_(std::exchange(other.room_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        std::free(block_);
        block_ = std::exchange(other.block_, nullptr);
        size_ = std::exchange(other.size_, 0);
        room_ = std::exchange(other.room_, 0);
    }
    return *this;
}

FileBytes::~FileBytes() { std::free(block_); }

// A block of the bytes wanted; a large one is grown in place by the C library's realloc, which
// moves its pages rather than copying them.
bool FileBytes::Reserve(std::size_t bytes) {
    if (bytes <= room_) return true;
    void* grown = std::realloc(block_, bytes);
    if (grown == nullptr) {
        errno = ENOMEM;
        return false;
    }
    block_ = static_cast<std::uint8_t*>(grown);
    room_ = bytes;
    return true;
}

bool FileBytes::Append(const void* bytes, std::size_t count) {
    if (count > room_ - size_ && !Reserve(size_ + (count > size_ ? count : size_))) return false;
    if (count > 0) std::memcpy(block_ + size_, bytes, count);
    size_ += count;
    return true;
}

bool FileBytes::ReadRest(std::FILE* stream, const std::uint8_t* first, std::size_t count) {
    // A plain file says its size, and the block is made that size at once.
    struct stat status {};
    if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        !Reserve(static_cast<std::size_t>(status.st_size) + 1)) {
        return false;
    }
    if (!Append(first, count)) return false;
    for (;;) {
        if (size_ == room_ && !Reserve(room_ + room_ / 2 + 65536)) return false;
        const std::size_t got = std::fread(block_ + size_, 1, room_ - size_, stream);
        size_ += got;
        if (got > 0) continue;
        if (std::ferror(stream) == 0) return true;
        if (errno == 0) errno = EIO;
        return false;
    }
}

bool FileBytes::ReadSome(int fd, std::size_t count) {
    if (!Reserve(size_ + count)) return false;
    while (count > 0) {
        const ssize_t got = read(fd, block_ + size_, count);
        if (got > 0) {
            size_ += static_cast<std::size_t>(got);
            count -= static_cast<std::size_t>(got);
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool FileBytes::ReadAll(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        !Reserve(size_ + static_cast<std::size_t>(status.st_size) + 1)) {
        return false;
    }
    for (;;) {
        if (size_ == room_ && !Reserve(room_ + room_ / 2 + 65536)) return false;
        const ssize_t got = read(fd, block_ + size_, room_ - size_);
        if (got > 0) {
            size_ += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

std::string ReadStandardInput(FileBytes& bytes, bool inputIsTerminal, bool closed) {
    if (closed) return "standard input is closed";  // (standard input closed)
    // A picture typed at the keyboard is no picture: the name - wants a pipe or a file.
    if (inputIsTerminal) return "standard input is a terminal: pipe a picture into quibra, or name its file";
    // Standard input sniffed: the first bytes tell a picture the program reads from anything
    // else, which is read no further (its first bytes say all that is said of it).
    if (!bytes.ReadSome(STDIN_FILENO, SniffBytes)) return std::string("standard input: ") + std::strerror(errno);
    if (SniffFormat(bytes.data(), bytes.size()) == FileFormat::Unknown) return {};
    if (!bytes.ReadAll(STDIN_FILENO)) return std::string("standard input: ") + std::strerror(errno);
    return {};
}

bool KeysFromTheTerminal() {
    const int terminal = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (terminal >= 0) {
        dup2(terminal, STDIN_FILENO);
        close(terminal);
    } else {
        int script[2];
        if (pipe(script) != 0) return false;  // standard input stays at its end: the viewer ends at once
        [[maybe_unused]] const ssize_t written = write(script[1], "v", 1);
        close(script[1]);
        dup2(script[0], STDIN_FILENO);
        close(script[0]);
    }
    std::clearerr(stdin);
    return terminal >= 0;  // the controlling terminal, which /dev/tty always is
}
