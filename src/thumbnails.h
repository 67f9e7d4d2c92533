// The thumbnails of the run's files, read on a few background threads: each picture made small, or why it has none.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "options.h"
#include "picture/file_picture.h"
#include "viewer/thumbnails.h"

// The largest thumbnail: its picture fits in this many pixels across and down (at four bytes a
// pixel, 56 KiB at most), the file's picture reduced to it by area means.
inline constexpr std::uint32_t ThumbnailSide = 120;

// One file's thumbnail, or why it has none (one line).
struct ThumbnailRead {
    std::unique_ptr<FilePicture> picture;
    std::string why;
};

// Reads the file named as the options read it, without a word printed and without ending the
// program, whatever the file holds: its picture (a GIF's first frame composed, an animation's
// first frame) reduced to fit ThumbnailSide by ThumbnailSide, or the reason. pictureBytes, when
// not 0, is the most a picture's memory may take while it is read. An empty name stands for
// standard input, which has no thumbnail (its bytes are read once, for its full view). large is
// held while a picture too large to be decoded beside others is.
ThumbnailRead ReadThumbnail(const char* name, const Options& options, std::uint64_t pictureBytes, std::mutex& large);

// The thumbnails of the files, read by at most four threads (fewer on fewer cores) that start
// when the grid first asks for files; a thread takes the next file only when it is free, the
// screen's files first, then those after the screen, then those before it, so that the files
// in reading are never more than the threads. Each file keeps its thumbnail's pixels alone.
class ThumbnailReader final : public ThumbnailSource {
public:
    // names: the files as they are opened; shown: as the status line shows them.
    ThumbnailReader(std::vector<std::string> names, std::vector<std::string> shown, const Options& options,
                    std::uint64_t pictureBytes);
    ~ThumbnailReader() override;  // the threads end after the file each reads
    ThumbnailReader(const ThumbnailReader&) = delete;
    ThumbnailReader& operator=(const ThumbnailReader&) = delete;

    int Count() const override { return static_cast<int>(names_.size()); }
    std::string Name(int k) const override { return shown_[static_cast<std::size_t>(k)]; }
    std::string Label(int k) const override;
    void Want(int first, int count) override;
    std::vector<int> TakeFinished() override;
    const Picture* Thumbnail(int k) const override;
    std::string Why(int k) const override;
    int Finished() const override;

    static unsigned Threads();  // the threads the reader starts on this machine

private:
    enum class State : std::uint8_t { Unread, Reading, Read };
    struct Slot {
        State state = State::Unread;
        bool handed = false;  // handed over by TakeFinished: the viewer's loop may read it
        ThumbnailRead read;
    };
    void Start();
    void Work();
    int NextLocked();
    void ReadOne(int k);

    const std::vector<std::string> names_;
    const std::vector<std::string> shown_;
    const Options options_;
    const std::uint64_t pictureBytes_;
    mutable std::mutex mutex_;
    std::mutex large_;  // held by the one thread that decodes a large picture
    std::condition_variable work_;
    std::vector<Slot> slots_;
    std::vector<int> finished_;  // read, not yet handed over
    int read_ = 0;
    int first_ = 0;              // the screen's files: [first_, first_ + count_)
    int count_ = 0;
    int ahead_ = 0;              // no file before it, after the screen, is unread
    int behind_ = 0;             // no file before it is unread
    bool stop_ = false;
    bool started_ = false;
    std::vector<std::thread> threads_;
};
