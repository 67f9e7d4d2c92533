// One file read into the picture the viewer shows: a GIF's blocks, or a PNG or JPEG decoded.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "driver.h"
#include "gif/stream.h"
#include "input.h"
#include "options.h"
#include "picture/animation.h"
#include "picture/file_picture.h"
#include "picture/finer.h"
#include "picture/frames.h"
#include "picture/memory.h"
#include "picture/picture.h"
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

// Whether the name stands for standard input: "-" after an option word.
bool NamesStandardInput(const Options& options, const char* name);

// A fatal message on standard output, then on standard error a line that says what to do (the
// reason), and the end of the run (ProgramEnd, status 1).
[[noreturn]] void ErrorWithHint(const char* str, const char* hint);

// Opens the file named, or, when input is given, standard input's bytes read already. A file
// that cannot be opened is "Open error", and standard error names the reason.
void OpenPicture(const char* name, const FileBytes* input, PictureSource& source);

// Everything a file's picture needs while the viewer shows it, and the picture.
struct LoadedPicture {
    MappedFile mapped;                 // the file's bytes, where its frames may play
    FileBytes read;                    // a pipe's bytes, read whole where its frames may play
    PixelMemory memory;
    std::unique_ptr<ByteStream> bytes;
    std::unique_ptr<GifStream> stream;
    std::unique_ptr<Reader> reader;
    std::unique_ptr<FilePicture> file;
    std::unique_ptr<FinerSource> finer;  // a picture file held reduced to its first view: read again finer
    std::unique_ptr<Animation> animation;
    const Picture* picture = nullptr;  // null: nothing to show (the classic stream stopped short)
    FrameSource* frames = nullptr;     // the picture's frames, when they play
    std::string note;                  // for the first status line: why the frames do not play
    bool plays = false;                // set before the file is read, from the plan: frames may play
    FormatLimits::View view;           // set before the file is read: the first view, where it is known
};

// Whether the frames of a stream of `images` image blocks play (the one place that decides it):
// where the plan plays frames (loaded.plays), a stream of more than one image.
bool FramesPlay(const LoadedPicture& loaded, std::size_t images);

// Reads the file once: the report on standard output, then the picture. Under --gif89a, where
// its frames play (FramesPlay: the plan plays frames, loaded.plays, and the stream has more than
// one image), the stream is read from its bytes in memory (the file mapped, a pipe or standard
// input read whole) and each frame composed once into the animation as it is read; otherwise
// the file is read a block at a time. A fatal message, and a picture file the decoder refuses
// (one line on standard error naming the file and the reason),
// end the run (ProgramEnd, status 1).
void LoadPicture(PictureSource& source, const Options& options, const RunLimits& limits, LoadedPicture& loaded);
