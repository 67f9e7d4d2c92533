// A stream's bytes: a span held in memory, or a file pulled a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// The bytes a GIF stream is read from, in order. Over a span in memory (a mapped file, or
// standard input read whole) the stream can go back to any place; pulled from a file it reads
// a block at a time and only goes on, so that a file of any size costs one block.
class ByteStream {
public:
    // Over size bytes at data, which outlive the stream.
    ByteStream(const std::uint8_t* data, std::size_t size) : begin_(data), at_(data), end_(data + size) {}
    // Pulled from an open file, from its place now; the file stays the caller's to close.
    explicit ByteStream(std::FILE* file);
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // The next byte, or -1 at the end of the stream (or a failed read).
    int Byte() {
        if (at_ == end_ && !Refill()) return -1;
        return *at_++;
    }
    // Copies the next count bytes to to; false when fewer came (those that came are copied).
    bool Read(void* to, std::size_t count) {
        if (count <= static_cast<std::size_t>(end_ - at_)) {
            std::memcpy(to, at_, count);
            at_ += count;
            return true;
        }
        return ReadAcross(static_cast<std::uint8_t*>(to), count);
    }
    // Passes over count bytes; false when the stream ends first.
    bool Skip(std::size_t count);
    // The next count bytes where they lie in memory at hand already (and stay there until the
    // stream next reads a block), or null; nothing is taken.
    const std::uint8_t* Ahead(std::size_t count) const {
        return count <= static_cast<std::size_t>(end_ - at_) ? at_ : nullptr;
    }
    // Takes count bytes that Ahead answered.
    void Pass(std::size_t count) { at_ += count; }

    // Bytes taken from the start of the stream.
    std::uint64_t Offset() const { return before_ + static_cast<std::uint64_t>(at_ - begin_); }
    // Goes to a place of a span; false (nothing moves) for a file, or past the span's end.
    bool Seek(std::uint64_t offset);
    // Whether a read came short at the end of the stream (not at a failed read).
    bool Ended() const { return ended_; }
    // The span, for a stream held in memory (null for a file).
    const std::uint8_t* Span() const { return file_ == nullptr ? begin_ : nullptr; }
    std::size_t SpanSize() const { return file_ == nullptr ? static_cast<std::size_t>(end_ - begin_) : 0; }

private:
    bool Refill();
    bool ReadAcross(std::uint8_t* to, std::size_t count);

    static constexpr std::size_t BlockBytes = 65536;
    const std::uint8_t* begin_ = nullptr;  // the span, or the block read last
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::FILE* file_ = nullptr;
    std::unique_ptr<std::uint8_t[]> block_;
    std::uint64_t before_ = 0;  // the offset of begin_
    bool ended_ = false;
};
