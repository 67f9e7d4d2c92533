// Unit tests of a directory's picture files: which entries, in what order, and what is passed over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "folder.h"

namespace {

// A fresh directory, removed with everything in it at the end of the test.
class Folder {
public:
    Folder() {
        char name[] = "/tmp/quibra-folder-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& Path() const { return path_; }
    void File(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

bool ReadsAll(FileFormat format) { return format != FileFormat::Unknown; }
bool ReadsGifOnly(FileFormat format) { return format == FileFormat::Gif; }

const std::string Gif87 = "GIF87a\x01\x00\x01\x00\x00\x00\x00";
const std::string Gif89 = "GIF89a\x01\x00\x01\x00\x00\x00\x00";
const std::string Png = std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
const std::string Jpeg = "\xff\xd8\xff\xe0\x00\x10JFIF";

// A folder of pictures of each format, named to show the byte order ("10" before "9", capitals
// before small letters, a name of two UTF-8 bytes above 127 after them all), a link to a
// picture, and what is passed over: an empty file, a text, a file that stops inside the GIF
// signature, a folder with a picture in it (not descended into), a link to nothing (cannot be
// opened), and a named pipe (never opened: it would wait for a writer).
void Fill(const Folder& folder) {
    folder.File("b.gif", Gif87);
    folder.File("a.png", Png);
    folder.File("c.jpg", Jpeg);
    folder.File("Z.gif", Gif89);
    folder.File("10.gif", Gif87);
    folder.File("9.gif", Gif87);
    folder.File("\xc3\xa9.gif", Gif87);
    folder.File("empty.gif", "");
    folder.File("notes.txt", "GIF is a format\n");
    folder.File("short.gif", "GIF8");
    ASSERT_EQ(mkdir((folder.Path() + "/sub").c_str(), 0755), 0);
    folder.File("sub/inside.gif", Gif87);
    ASSERT_EQ(symlink("b.gif", (folder.Path() + "/link.gif").c_str()), 0);
    ASSERT_EQ(symlink("missing.gif", (folder.Path() + "/dangling.gif").c_str()), 0);
    ASSERT_EQ(mkfifo((folder.Path() + "/pipe.gif").c_str(), 0644), 0);
}

std::vector<std::string> Under(const std::string& prefix, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(prefix + name);
    return paths;
}

TEST(FolderPictures, PicturesInTheOrderOfTheirNamesBytes) {
    Folder folder;
    Fill(folder);
    const FolderPictures all = ListPictures(folder.Path().c_str(), ReadsAll);
    EXPECT_EQ(all.trouble, "");
    EXPECT_EQ(all.names, Under(folder.Path() + "/", {"10.gif", "9.gif", "Z.gif", "a.png", "b.gif", "c.jpg", "link.gif",
                                                     "\xc3\xa9.gif"}));
    EXPECT_EQ(all.skipped, 6);  // empty, notes, short, sub, dangling, pipe

    // a build that reads GIF alone passes the PNG and the JPEG over too
    const FolderPictures gif = ListPictures(folder.Path().c_str(), ReadsGifOnly);
    EXPECT_EQ(gif.names, Under(folder.Path() + "/", {"10.gif", "9.gif", "Z.gif", "b.gif", "link.gif", "\xc3\xa9.gif"}));
    EXPECT_EQ(gif.skipped, 8);

    // a name given with its slash gets no second one
    const FolderPictures slashed = ListPictures((folder.Path() + "/").c_str(), ReadsAll);
    EXPECT_EQ(slashed.names, all.names);
}

TEST(FolderPictures, AnEmptyFolderAndOneThatCannotBeRead) {
    Folder folder;
    const FolderPictures empty = ListPictures(folder.Path().c_str(), ReadsAll);
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(empty.skipped, 0);
    EXPECT_EQ(empty.trouble, "");

    const FolderPictures missing = ListPictures((folder.Path() + "/none").c_str(), ReadsAll);
    EXPECT_TRUE(missing.names.empty());
    EXPECT_EQ(missing.trouble, "No such file or directory");

    folder.File("plain", Gif87);
    const FolderPictures notAFolder = ListPictures((folder.Path() + "/plain").c_str(), ReadsAll);
    EXPECT_EQ(notAFolder.trouble, "Not a directory");
    EXPECT_TRUE(IsDirectory(folder.Path().c_str()));
    EXPECT_FALSE(IsDirectory((folder.Path() + "/plain").c_str()));
    EXPECT_FALSE(IsDirectory((folder.Path() + "/none").c_str()));
}

// The command line's names with each directory standing for its pictures: a file stays, "-"
// stays (standard input, whatever the folder of that name), a folder of pictures is its
// pictures in place, and one with none stays as its name; the note counts what each passed over.
TEST(FolderPictures, DirectoriesAmongTheNames) {
    Folder folder;
    const std::string& top = folder.Path();
    ASSERT_EQ(mkdir((top + "/photos").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/none").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/none/deeper").c_str(), 0755), 0);
    folder.File("photos/b.gif", Gif87);
    folder.File("photos/a.gif", Gif87);
    folder.File("photos/readme", "text");
    folder.File("none/readme", "text");
    folder.File("none/deeper/c.gif", Gif87);
    folder.File("x.gif", Gif87);
    std::string names[] = {top + "/x.gif", top + "/photos", "-", top + "/none"};
    char* words[] = {names[0].data(), names[1].data(), names[2].data(), names[3].data()};
    std::string note;
    EXPECT_EQ(WithFolders(4, words, note), (std::vector<std::string>{top + "/x.gif", top + "/photos/a.gif",
                                                                     top + "/photos/b.gif", "-", top + "/none"}));
    EXPECT_EQ(note, top + "/photos: 1 entry that is no picture passed over; " + top +
                        "/none: 2 entries that are no pictures passed over");
}

}  // namespace
