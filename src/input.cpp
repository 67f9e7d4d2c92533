// A picture file's bytes read whole: the rest of a stream, or all that a descriptor gives.
#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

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

bool FileBytes::ReadAll(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        !Reserve(static_cast<std::size_t>(status.st_size) + 1)) {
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

std::string ReadStandardInput(FileBytes& bytes, bool inputIsTerminal) {
    // A picture typed at the keyboard is no picture: the name - wants a pipe or a file.
    if (inputIsTerminal) return "standard input is a terminal: pipe a picture into quibra, or name its file";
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
