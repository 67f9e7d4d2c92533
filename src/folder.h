// A directory named among the files: the picture files in it, in the order of their names.
#pragma once

#include <string>
#include <vector>

#include "formats/formats.h"

// What a directory holds for the list of files.
struct FolderPictures {
    std::vector<std::string> names;  // the directory's name, a slash and each picture's name, in byte order of the names
    int skipped = 0;                 // entries passed over: no picture, a folder, or one that cannot be read
    std::string trouble;             // why the directory cannot be read, empty when it could
};

// Whether this build reads files of the format: GIF always, PNG and JPEG where their
// libraries were found.
bool BuildReads(FileFormat format);

// Whether the name is that of a directory (a link to one too).
bool IsDirectory(const char* name);

// The picture files of a directory: its regular files (links followed) whose first bytes are
// those of a format that reads accepts, sorted by the bytes of their names. It is not
// descended into: a folder in it is passed over, and so are files of no such format (an empty
// one among them) and entries that cannot be opened or read; "." and ".." are not counted.
FolderPictures ListPictures(const char* directory, bool (*reads)(FileFormat) = BuildReads);
