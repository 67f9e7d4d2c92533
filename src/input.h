// A picture file's bytes read whole, standard input as a picture file, and the keys after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Bytes in a block of their own, freed with the object.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    const std::uint8_t* data() const { return block_; }
    std::size_t size() const { return size_; }

    // The whole file of a stream whose first count bytes, first, have been read from it already:
    // those, then the rest. False, with errno set, when a read fails or memory runs out.
    bool ReadRest(std::FILE* stream, const std::uint8_t* first, std::size_t count);

    // Every byte a descriptor gives until its end. False, with errno set, as ReadRest.
    bool ReadAll(int fd);
    // Up to count bytes a descriptor gives, fewer only at its end. False, with errno set, as
    // ReadRest.
    bool ReadSome(int fd, std::size_t count);

private:
    bool Append(const void* bytes, std::size_t count);
    bool Reserve(std::size_t bytes);

    std::uint8_t* block_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
};

// A plain file's bytes mapped into memory: the system reads each page as it is touched, and the
// bytes are held once, shared with its cache. Unmapped with the object.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the file open on fd; false, with errno set, when it cannot be mapped (an empty file
    // maps as no bytes).
    bool Map(int fd);
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Standard input, for the file name "-": read whole into memory, once, before the viewer reads
// any key (standard input read whole). Its first bytes are read first, and a stream that starts
// as no picture the program reads is read no further: those bytes are enough to refuse it
// (standard input sniffed). Answers an empty string, or why it cannot be a picture (standard
// input a terminal, as inputIsTerminal says; standard input closed, as closed says: it was
// closed when the process started, and holds /dev/null since).
std::string ReadStandardInput(FileBytes& bytes, bool inputIsTerminal, bool closed);

// After standard input was read as a picture, keys come from the terminal, /dev/tty, opened
// again as standard input (as pagers do). Without a terminal, standard input becomes the one
// command "v": the viewer draws its first view, and ends as at the end of input (keys after
// standard input). Answers whether keys now come from the terminal.
bool KeysFromTheTerminal();
