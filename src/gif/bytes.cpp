// A stream's bytes: the blocks pulled from a file, and the places of a span.
#include "bytes.h"

// Reads are served from the bytes between at_ and end_, and Refill runs once those are used up.
// The three pointers start equal, so the first byte needed pulls a block. A span has no file, so
// Refill only marks it ended.
ByteStream::ByteStream(std::FILE* file) : file_(file), block_(new std::uint8_t[BlockBytes]) {
    begin_ = at_ = end_ = block_.get();
}

bool ByteStream::Refill() {
    if (file_ == nullptr || ended_) {
        ended_ = true;
        return false;
    }
    // Counted before the pointers move, so Offset runs on: after a full first block, before_ is
    // 65536.
    before_ += static_cast<std::uint64_t>(end_ - begin_);
    const std::size_t got = std::fread(block_.get(), 1, BlockBytes, file_);
    begin_ = at_ = block_.get();
    end_ = begin_ + got;
    if (got > 0) return true;
    // a failed read is no end of the stream: a later read tries again
    if (std::ferror(file_) != 0) {
        std::clearerr(file_);
        return false;
    }
    ended_ = true;
    return false;
}

bool ByteStream::ReadAcross(std::uint8_t* to, std::size_t count) {
    for (;;) {
        const std::size_t here = static_cast<std::size_t>(end_ - at_);
        if (count <= here) {
            std::memcpy(to, at_, count);
            at_ += count;
            return true;
        }
        std::memcpy(to, at_, here);
        at_ = end_;
        to += here;
        count -= here;
        if (!Refill()) return false;
    }
}

bool ByteStream::Skip(std::size_t count) {
    for (;;) {
        const std::size_t here = static_cast<std::size_t>(end_ - at_);
        if (count <= here) {
            at_ += count;
            return true;
        }
        // Skipping 70000 from a fresh file drops a full block of 65536, then 4464 of the next.
        at_ = end_;
        count -= here;
        if (!Refill()) return false;
    }
}

bool ByteStream::Seek(std::uint64_t offset) {
    // An offset equal to the span's size is accepted.
    if (file_ != nullptr || offset > static_cast<std::uint64_t>(end_ - begin_)) return false;
    at_ = begin_ + offset;
    ended_ = false;
    return true;
}
