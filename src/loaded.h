// What one file's reading holds: the file opened (PictureSource) and the picture made of it
// (LoadedPicture), which the GIF and the other formats' loaders fill alike.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "formats/formats.h"
#include "gif/stream.h"
#include "input.h"
#include "picture/animation.h"
#include "picture/file_picture.h"
#include "picture/finer.h"
#include "picture/frames.h"
#include "picture/memory.h"
#include "picture/picture.h"
#include "picture/webp_frames.h"
#include "reader.h"

// A picture file opened for reading: the file, or its bytes when they are in memory already
// (standard input, read at the start).
struct PictureSource {
    const char* name = nullptr;       // as the command line gives it ("-" for standard input)
    const char* shownName = nullptr;  // as messages name it (names shown quoted)
    std::string quoted;               // the name as shown, which shownName points at
    std::FILE* stream = nullptr;      // a file, read as it goes: closed with the source
    const FileBytes* whole = nullptr; // standard input's bytes

    PictureSource() = default;
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;
    ~PictureSource();
};

// Everything a file's picture needs while the viewer shows it, and the picture.
struct LoadedPicture {
    MappedFile mapped;                 // the file's bytes, where its frames may play
    FileBytes read;                    // a pipe's or a WebP file's bytes, read whole where its frames may play
    PixelMemory memory;
    std::unique_ptr<ByteStream> bytes;
    std::unique_ptr<GifStream> stream;
    std::unique_ptr<Reader> reader;
    std::unique_ptr<FilePicture> file;
    std::unique_ptr<FinerSource> finer;  // a picture file held reduced to its first view: read again finer
    std::unique_ptr<Animation> animation;
    std::unique_ptr<WebpAnimation> webp;  // an animated WebP's frames, over the bytes in read
    const Picture* picture = nullptr;  // null: nothing to show (the classic stream stopped short)
    FrameSource* frames = nullptr;     // the picture's frames, when they play
    std::string note;                  // for the first status line: why the frames do not play
    bool plays = false;                // set before the file is read, from the plan: frames may play
    FormatLimits::View view;           // set before the file is read: the first view, where it is known
};

// Whether the frames of an animation of `images` image blocks (a GIF's) or frames (a WebP's)
// play (the one place that decides it): where the plan plays frames (loaded.plays), an
// animation of more than one.
inline bool FramesPlay(const LoadedPicture& loaded, std::size_t images) { return loaded.plays && images >= 2; }
