// A program of the GIF decoder alone: it reads a GIF87a file with nothing of quibra but src/gif,
// and checks its pixels against the encoder's own dump (gif_alone FILE.gif FILE.rgb).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "gif/stream.h"
#include "rgb_rows.h"

namespace {

// Counts the report's lines: the decoder prints none itself.
class Counted : public Report {
public:
    int lines = 0;
    void ImageStarts(std::uint32_t) override { ++lines; }
    void ImagePlace(const ImageDesc&) override { ++lines; }
    void LocalColours(int) override { ++lines; }
    void ReadFailed() override { ++lines; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* fh = std::fopen(argv[1], "rb");
    if (fh == nullptr) return 2;
    // The file pulled a block at a time, through the decoder's one public header.
    ByteStream bytes(fh);
    char sig[7];
    GifStream stream(bytes, ClassicQuirks);
    if (!ReadSignature(bytes, sig) || stream.ReadHead() != GifEnd::EndCode) {
        std::fprintf(stderr, "the head of %s could not be read\n", argv[1]);
        return 1;
    }
    const GIFdescriptor& gdesc = stream.gdesc;
    RgbRows rows(gdesc);
    Counted report;
    int images = 0;
    GifFrame frame;
    while (stream.NextFrame(frame)) {
        ++images;
        if (stream.DecodeFrame(frame, rows, report) != GifEnd::EndCode) {
            std::fprintf(stderr, "image %d did not end at its end code\n", images);
            return 1;
        }
    }
    std::fclose(fh);
    if (stream.End() != GifEnd::Trailer) {
        std::fprintf(stderr, "the stream did not end at its trailer: %s\n", WordsOf(stream.End()).status);
        return 1;
    }
    std::ifstream dump(argv[2], std::ios::binary);
    const std::vector<std::uint8_t> want{std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>()};
    if (images != 1 || report.lines != 2 || rows.Rgb() != want) {
        std::fprintf(stderr, "%d images, %d report lines; the pixels %s\n", images, report.lines,
                     rows.Rgb() == want ? "agree" : "differ");
        return 1;
    }
    std::printf("decoded %s alone: %u x %u pixels as the encoder wrote them\n", argv[1], unsigned{gdesc.gd_Width},
                unsigned{gdesc.gd_Height});
    return 0;
}
