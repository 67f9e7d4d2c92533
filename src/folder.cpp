// The picture files of a directory: its entries, known by their first bytes, in the order of their names.
#include "folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool BuildReads(FileFormat format) {
    if (format == FileFormat::Gif) return true;
    const PictureFormat* picture = FindPictureFormat(format);
    return picture != nullptr && picture->built;
}

bool IsDirectory(const char* name) {
    struct stat about {};
    return stat(name, &about) == 0 && S_ISDIR(about.st_mode);
}

namespace {

// The format of a regular file from its first bytes; Unknown for anything else, and for a
// file that cannot be opened or read. A pipe, a device or a socket is never opened for reading
// (opening a pipe would wait for its writer).
FileFormat FormatOf(const std::string& path) {
    struct stat about {};
    if (stat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return FileFormat::Unknown;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return FileFormat::Unknown;
    std::uint8_t first[SniffBytes];
    std::size_t count = 0;
    // (a file that became something else after stat is read no further)
    if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) {
        while (count < sizeof first) {
            const ssize_t got = read(fd, first + count, sizeof first - count);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            count += static_cast<std::size_t>(got);
        }
    }
    close(fd);
    return SniffFormat(first, count);
}

}  // namespace

FolderPictures ListPictures(const char* directory, bool (*reads)(FileFormat)) {
    FolderPictures folder;
    DIR* listing = opendir(directory);
    if (listing == nullptr) {
        folder.trouble = std::strerror(errno);
        return folder;
    }
    const std::size_t length = std::strlen(directory);
    const std::string prefix = length > 0 && directory[length - 1] == '/' ? directory : std::string(directory) + "/";
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            if (errno != 0) folder.trouble = std::strerror(errno);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::string path = prefix + entry->d_name;
        if (reads(FormatOf(path))) {
            folder.names.push_back(std::move(path));
        } else {
            ++folder.skipped;
        }
    }
    closedir(listing);
    // (the prefix is the same for all, so the paths sort as the names do: bytes, unsigned)
    std::sort(folder.names.begin(), folder.names.end());
    return folder;
}
