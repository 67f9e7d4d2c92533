// Unit tests of --gif89a: the screen each stream composes, read by the program's block loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "harness.h"
#include "reader.h"
#include "support.h"
#include "viewer/sources.h"

namespace {

// A pixel as quibra's screen shows it: red, green, blue and 255, or all zero where transparent.
using Colour = std::array<std::uint8_t, 4>;
constexpr Colour Clear{0, 0, 0, 0};

// A stream read as the program reads it with --gif89a (or without, onto the classic canvas),
// its block loop run, the picture it leaves kept; the viewer is not entered.
struct Run {
    PixelMemory memory;
    StreamHead head;
    std::unique_ptr<ByteStream> bytes;
    std::unique_ptr<GifStream> stream;
    std::unique_ptr<Reader> reader;
    Composer* composer = nullptr;  // with --gif89a
    int status = -1;               // 0 once the blocks are read, 1 after a fatal message
    bool refused = false;          // the canvas, the screen or a kept rectangle could not be had
    std::string printed;
};

std::unique_ptr<Run> RunOn(const Bytes& bytes, bool gif89a = true, std::uint64_t limit = 0) {
    auto r = std::make_unique<Run>();
    r->memory.limit = limit;
    r->printed = Printed([&] {
        const std::size_t at = ReadScreen(bytes.data(), bytes.size(), r->head);
        if (at == 0) return;
        try {
            if (gif89a) {
                auto reader = std::make_unique<Gif89aReader>(r->memory);
                r->composer = &reader->Screen();
                r->reader = std::move(reader);
            } else {
                r->reader = std::make_unique<ClassicReader>(r->memory);
            }
            r->bytes = std::make_unique<ByteStream>(bytes.data(), bytes.size());
            r->bytes->Skip(6);
            r->stream = std::make_unique<GifStream>(*r->bytes, gif89a ? EveryGifQuirks : ClassicQuirks);
            r->stream->ReadHead();
            if (!r->reader->Allocate(r->head.gdesc)) {
                r->refused = true;
                r->status = 1;
                return;
            }
            ReportPrinter report;
            r->refused = r->reader->ReadBlocks(*r->stream, report) == GifEnd::FrameNoMemory;
            r->status = r->refused ? 1 : 0;
        } catch (const ProgramEnd& e) {
            r->status = e.status;
        }
    });
    return r;
}

// The pixel quibra shows at a screen position: the pixel's own colour, or transparent where
// nothing has been drawn (the screen's background colour paints nothing).
Colour Shown(const Run& r, std::uint32_t x, std::uint32_t y) {
    const ScreenPixel& p = r.composer->Screen()[static_cast<std::size_t>(y) * r.head.gdesc.gd_Width + x];
    if (p.drawn == 0) return Clear;
    return {p.red, p.green, p.blue, 255};
}

Bytes ReadAll(const std::string& command) {
    Bytes bytes;
    std::FILE* in = popen(command.c_str(), "r");
    if (in == nullptr) return bytes;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(in);
    return bytes;
}

std::string Data(const std::string& name) { return std::string(QUIBRA_TEST_DATA) + "/" + name; }

Bytes FileBytes(const std::string& name) { return ReadAll("cat " + Data(name)); }

// Every pixel of the screen against ImageMagick's composite of the same file.
TEST(Gif89a, ScreenIsImageMagicksComposite) {
    const struct {
        const char* name;
        bool compressed;
        bool oneTable;  // whether the screen stays in one table
    } files[] = {{"still89", false, true},   {"interlaced89", false, true}, {"transparent-over", false, false},
                 {"transparent-still", false, false}, {"disposal", false, false}, {"extensions", false, true},
                 {"wide-screen", true, true}};
    for (const auto& f : files) {
        const std::string expected = Data(std::string(f.name) + ".screen.rgba" + (f.compressed ? ".gz" : ""));
        const Bytes want = ReadAll((f.compressed ? "gzip -dc " : "cat ") + expected);
        const auto run = RunOn(FileBytes(std::string(f.name) + ".gif"));
        ASSERT_EQ(run->status, 0) << f.name;
        Composer& composer = *run->composer;
        const std::uint32_t w = run->head.gdesc.gd_Width, h = run->head.gdesc.gd_Height;
        ASSERT_EQ(want.size(), std::size_t{w} * h * 4) << f.name;
        // The screen in one table as the viewer reads it, where the file left it in one (a single
        // opaque image does, an image over another through transparency does not), then the
        // same screen turned into colours.
        EXPECT_EQ(composer.InOneTable(), f.oneTable) << f.name;
        for (const bool inColours : {false, true}) {
            if (inColours) composer.ScreenToColours();
            if (!inColours && !composer.InOneTable()) continue;
            const OneTablePicture oneTable(composer.Store());
            int wrong = 0;
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint8_t* c = &want[(std::size_t{y} * w + x) * 4];
                    Colour seen = Shown(*run, x, y);
                    if (!inColours) {
                        const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
                        const ::Colour at = oneTable.At(px, py);
                        seen = oneTable.Transparent(px, py) ? Clear : Colour{at.red, at.green, at.blue, 255};
                    }
                    if (seen != Colour{c[0], c[1], c[2], c[3]} && ++wrong <= 3) {
                        ADD_FAILURE() << f.name << (inColours ? " in colours" : " in one table") << " differs at " << x
                                      << "," << y;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << f.name;
        }
    }
}

// The screen picture's strings pass the classic decoder's limit: without the option, its
// image stops as corrupt.
TEST(Gif89a, TheWideScreenHoldsStringsPastTheClassicLimit) {
    std::string printed;
    const std::string path = Data("wide-screen.gif");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Bytes bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    // the image block alone after the screen: the extensions before it are passed over
    std::size_t at = 13 + ((bytes[10] & 0x80) != 0 ? 3 * (std::size_t{2} << (bytes[10] & 7)) : 0);
    Bytes plain(bytes.begin(), bytes.begin() + static_cast<long>(at));
    while (bytes[at] == 0x21) {
        at += 2;
        while (bytes[at] != 0) at += bytes[at] + 1U;
        ++at;
    }
    plain.insert(plain.end(), bytes.begin() + static_cast<long>(at), bytes.end());
    Harness h;
    printed = Printed([&] { DecodeGifBytes(h, plain.data(), plain.size()); });
    EXPECT_NE(printed.find("Corrupt GIF file (OutCount)"), std::string::npos) << printed;
}

// Hand-made streams of a four-colour screen: 0 grey, 1 red, 2 green, 3 blue (the background
// index, which paints nothing: where no image drew, the screen is transparent).
constexpr Colour Grey{10, 10, 10, 255}, Red{200, 0, 0, 255}, Green{0, 200, 0, 255}, Blue{0, 0, 200, 255};

Bytes Screen89(std::uint16_t w, std::uint16_t h) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0x81, 3, 0};
    for (const Colour& c : {Grey, Red, Green, Blue}) b.insert(b.end(), c.begin(), c.begin() + 3);
    return b;
}

// A graphic control: packed fields and transparent index, in a first sub-block of length
// bytes (four in a well-formed one).
Bytes Control(std::uint8_t packed, std::uint8_t index, std::uint8_t length = 4) {
    const std::uint8_t four[4] = {packed, 0, 0, index};
    Bytes block = {0x21, 0xF9, length};
    for (std::uint8_t k = 0; k < length; ++k) block.push_back(k < 4 ? four[k] : 0);
    block.push_back(0);
    return block;
}

constexpr std::uint8_t Dispose(int method) { return static_cast<std::uint8_t>(method << 2); }
constexpr std::uint8_t TransparentFlag = 1;

// An image of the given pixels, one code each after a clear code (minimum code size 2).
Bytes Image(std::uint16_t left, std::uint16_t top, std::uint16_t w, std::uint16_t h, const std::vector<int>& pixels) {
    std::vector<std::pair<int, int>> codes = {{4, 3}};
    int width = 3, freeCode = 6;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        codes.push_back({pixels[k], width});
        if (k == 0) continue;  // the code after a clear defines nothing
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    codes.push_back({5, width});
    return Bytes{','} + ImageBlock(left, top, w, h, 0, {}, 2, SubBlocks(PackCodes(codes)));
}

// The screen's colours, row after row, after the program read the stream with --gif89a.
std::vector<Colour> Composed(const Bytes& stream) {
    const auto run = RunOn(stream);
    std::vector<Colour> shown;
    if (run->status != 0) return shown;
    run->composer->ScreenToColours();
    for (std::uint32_t y = 0; y < run->head.gdesc.gd_Height; ++y) {
        for (std::uint32_t x = 0; x < run->head.gdesc.gd_Width; ++x) shown.push_back(Shown(*run, x, y));
    }
    return shown;
}

const Bytes Trailer = {';'};

TEST(Gif89a, DisposalActsBeforeTheNextImage) {
    // grey, then red with the method under test, then one green pixel at the left
    const struct {
        int method;
        Colour right;
    } cases[] = {{0, Red}, {1, Red}, {2, Clear}, {3, Grey}, {4, Red}, {5, Red}, {6, Red}, {7, Red}};
    for (const auto& c : cases) {
        const Bytes stream = Screen89(2, 1) + Image(0, 0, 2, 1, {0, 0}) + Control(Dispose(c.method), 0) +
                             Image(0, 0, 2, 1, {1, 1}) + Image(0, 0, 1, 1, {2}) + Trailer;
        EXPECT_EQ(Composed(stream), (std::vector<Colour>{Green, c.right})) << "disposal " << c.method;
    }
    // the last image's disposal is never carried out
    EXPECT_EQ(Composed(Screen89(2, 1) + Control(Dispose(2), 0) + Image(0, 0, 2, 1, {1, 2}) + Trailer),
              (std::vector<Colour>{Red, Green}));
}

// The screen held in one table turns into colours where it no longer can be one: an image in
// another table, transparency, a disposal that clears or restores (an image that drew no row
// still clears what lay under it), and a row whose drawn pixels would be two runs.
TEST(Gif89a, TheScreenInOneTableTurnsIntoColoursWhereItMust) {
    // a 1 x 1 image at the left with a table of its own, two entries: codes clear, 0, end
    const Bytes otherTable = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 200, 0, 200, 0, 0, 0, 2, 2, 0x44, 0x01, 0};
    // a 2 x 1 image whose data is an early terminator: it draws no pixel at all
    const Bytes noRow = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 0};
    const struct {
        const char* what;
        Bytes stream;
        bool oneTable;
        std::vector<Colour> shown;
    } cases[] = {
        {"two images in one run", Screen89(3, 1) + Image(0, 0, 2, 1, {1, 1}) + Image(1, 0, 2, 1, {2, 0}) + Trailer, true,
         {Red, Green, Grey}},
        {"two runs in one row", Screen89(3, 1) + Image(0, 0, 1, 1, {1}) + Image(2, 0, 1, 1, {2}) + Trailer, false,
         {Red, Clear, Green}},
        {"an image in a table of its own", Screen89(2, 1) + Image(0, 0, 2, 1, {1, 1}) + otherTable + Trailer, false,
         {Colour{200, 0, 200, 255}, Red}},
        {"a transparent image", Screen89(2, 1) + Image(0, 0, 2, 1, {1, 1}) + Control(TransparentFlag, 0) +
                                    Image(0, 0, 2, 1, {0, 2}) + Trailer, false, {Red, Green}},
        {"an image that drew no row, then cleared", Screen89(2, 1) + Image(0, 0, 2, 1, {1, 1}) + Control(Dispose(2), 0) +
                                                        noRow + Image(0, 0, 1, 1, {2}) + Trailer,
         false, {Green, Clear}},
        {"an image that stays", Screen89(2, 1) + Image(0, 0, 2, 1, {1, 1}) + Control(Dispose(1), 0) +
                                    Image(0, 0, 1, 1, {2}) + Trailer, true, {Green, Red}},
    };
    for (const auto& c : cases) {
        const auto run = RunOn(c.stream);
        ASSERT_EQ(run->status, 0) << c.what;
        EXPECT_EQ(run->composer->InOneTable(), c.oneTable) << c.what;
        EXPECT_EQ(Composed(c.stream), c.shown) << c.what;
    }
}

TEST(Gif89a, TransparencyIsForTheNextImageOnly) {
    const struct {
        const char* what;
        Bytes control;
        Colour right;
    } cases[] = {
        {"transparent 2", Control(TransparentFlag, 2), Red},
        {"index without the flag", Control(0, 2), Green},
        {"a graphic control of three bytes", Control(TransparentFlag, 2, 3), Green},
        {"a graphic control of five bytes", Control(TransparentFlag, 2, 5), Red},
        {"transparent 1", Control(TransparentFlag, 1), Green},
    };
    for (const auto& c : cases) {
        // red, then grey and green under the control, then a green pixel at the left with none
        const Bytes stream = Screen89(2, 1) + Image(0, 0, 2, 1, {1, 1}) + c.control + Image(0, 0, 2, 1, {0, 2}) +
                             Image(0, 0, 1, 1, {2}) + Trailer;
        EXPECT_EQ(Composed(stream), (std::vector<Colour>{Green, c.right})) << c.what;
    }
}

TEST(Gif89a, PixelsOffTheScreenAreClipped) {
    const struct {
        const char* what;
        Bytes image;
        std::vector<Colour> shown;
    } cases[] = {
        {"past the right and bottom", Image(2, 1, 3, 3, {1, 2, 1, 2, 1, 2, 1, 1, 1}),
         {Clear, Clear, Clear, Clear, Clear, Clear, Red, Green}},
        {"at the far left", Image(65535, 0, 3, 1, {1, 1, 1}), std::vector<Colour>(8, Clear)},
        {"far below", Image(0, 65535, 1, 2, {1, 1}), std::vector<Colour>(8, Clear)},
        {"cleared off the screen", Control(Dispose(2), 0) + Image(65535, 65535, 3, 1, {1, 1, 1}) + Image(0, 0, 1, 1, {2}),
         {Green, Clear, Clear, Clear, Clear, Clear, Clear, Clear}},
        {"kept off the screen", Control(Dispose(3), 0) + Image(4, 0, 3, 1, {1, 1, 1}) + Image(0, 0, 1, 1, {2}),
         {Green, Clear, Clear, Clear, Clear, Clear, Clear, Clear}},
    };
    for (const auto& c : cases) EXPECT_EQ(Composed(Screen89(4, 2) + c.image + Trailer), c.shown) << c.what;
}

// A stream cut inside an image shows its pixels as far as they were decoded (in reading order,
// as the image is not interlaced), and transparency after them.
TEST(Gif89a, ACutStreamShowsWhatWasDecoded) {
    std::FILE* f = std::fopen(Data("still89.gif").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Bytes bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    // the stream ends where its last data sub-block would begin: that block's pixels are lost
    ASSERT_EQ(bytes.size(), 619U) << "the fixture has changed";
    bytes.resize(590);
    const Bytes want = ReadAll("cat " + Data("still89.screen.rgba"));
    const std::vector<Colour> shown = Composed(bytes);
    ASSERT_EQ(shown.size(), 60U * 40U);
    std::size_t decoded = 0;
    while (decoded < shown.size() &&
           shown[decoded] == Colour{want[4 * decoded], want[4 * decoded + 1], want[4 * decoded + 2], want[4 * decoded + 3]}) {
        ++decoded;
    }
    EXPECT_GE(decoded, 60U * 30U);
    EXPECT_LT(decoded, shown.size());
    for (std::size_t k = decoded; k < shown.size(); ++k) EXPECT_EQ(shown[k], Clear) << "pixel " << k;
}

// A canvas above the picture memory's limit is refused as one that cannot be had: the classic canvas,
// the screen, and the screen together with what an image of disposal 3 keeps beside it. The
// picture layer answers the refusal (the driver prints "Not enough memory"), and nothing of
// the refused image is printed after it.
TEST(Gif89a, CanvasByteLimitRefusesLargerCanvases) {
    const Bytes still = Screen89(1000, 500) + Image(0, 0, 1, 1, {1}) + Trailer;
    const Bytes keeps = Screen89(500, 500) + Control(Dispose(3), 0) + Image(0, 0, 500, 500, {1}) + Trailer;
    Bytes classic = still;
    classic[4] = '7';  // GIF87a
    const struct {
        const char* what;
        const Bytes& stream;
        bool gif89a;
        std::uint64_t limit;
        int status;
        bool oneTable = false;  // the screen held in one table at the end
    } cases[] = {
        {"classic canvas over", classic, false, 500 * 1001 + 500 * sizeof(void*) - 1, 1},
        {"classic canvas at", classic, false, 500 * 1001 + 500 * sizeof(void*), 0},
        {"screen over", still, true, 4 * 500000 - 1, 1},
        // one table refused: no room for its indices beside the screen, so colours from the start
        {"screen at", still, true, 4 * 500000, 0},
        {"screen and one table's indices at", still, true, 5 * 500000, 0, true},
        {"screen and kept rectangle over", keeps, true, 2 * 4 * 250000 - 1, 1},
        {"screen and kept rectangle at", keeps, true, 2 * 4 * 250000, 0},
    };
    for (const auto& c : cases) {
        const auto run = RunOn(c.stream, c.gif89a, c.limit);
        EXPECT_EQ(run->status, c.status) << c.what;
        EXPECT_EQ(run->composer != nullptr && run->composer->InOneTable(), c.oneTable) << c.what;
        EXPECT_EQ(run->refused, c.status == 1) << c.what;
        EXPECT_EQ(run->printed.find("Not enough memory"), std::string::npos) << c.what << ": " << run->printed;
    }
}

// Screen past the budget: the composer counts the bytes its drawn rows commit, each row the
// pages its drawn columns span at four bytes a pixel (in colours) and never more than the row,
// each column once. Worked by hand, pages of 4096 bytes:
//  - 1 x 1 at the corner of 65535 x 65535: bytes [0, 4) of the block, one page.
//  - 4 x 65535 at the left edge of it: row y is the 16 bytes from y * 262140, whose offset in
//    its page is -4y mod 4096; they cross into a second page where that offset is 4084, 4088 or
//    4092, that is for y mod 1024 of 1, 2 or 3: 3 rows in each 1024, 192 rows of 0 to 65534.
//  - 100 x 50 filling a 100 x 50 screen: 50 rows of 400 bytes (each spans one or two pages,
//    more than its 400 bytes); the same image twice counts the same.
struct Drawn {
    std::uint16_t left, top, width, height;
};

std::uint64_t CommittedBy(std::uint16_t width, std::uint16_t height, const std::vector<Drawn>& images,
                          bool& drawn) {
    PixelMemory memory;
    Composer composer(memory);
    composer.oneTable = false;
    composer.budget = std::uint64_t{1} << 40;
    drawn = composer.Allocate(GIFdescriptor{width, height, 0, 0, 0});
    if (!drawn) return 0;
    const std::vector<std::uint8_t> row(65535, 1);
    RGB colours[256]{};
    for (const Drawn& d : images) {
        composer.BeforeImage(GraphicControl{});
        composer.Image(ImageDesc{d.left, d.top, d.width, d.height, 0}, colours);
        for (std::uint16_t y = 0; y < d.height; ++y) composer.Row(y, row.data(), d.width);
        composer.AfterImage();
    }
    return composer.Committed();
}

TEST(Gif89a, TheScreenCountsThePagesItsRowsCommit) {
    const struct {
        const char* what;
        std::uint16_t width, height;
        std::vector<Drawn> images;
        std::uint64_t bytes;
    } cases[] = {
        {"one pixel of a 65535 x 65535 screen", 65535, 65535, {{0, 0, 1, 1}}, 4096},
        {"a column 4 pixels wide down it", 65535, 65535, {{0, 0, 4, 65535}}, (65535 + 192) * std::uint64_t{4096}},
        {"a full screen", 100, 50, {{0, 0, 100, 50}}, 50 * 400},
        {"a full screen twice", 100, 50, {{0, 0, 100, 50}, {0, 0, 100, 50}}, 50 * 400},
        {"two halves of the same rows", 100, 50, {{0, 0, 50, 50}, {50, 0, 50, 50}}, 50 * 400},
    };
    for (const auto& c : cases) {
        bool drawn = false;
        const std::uint64_t bytes = CommittedBy(c.width, c.height, c.images, drawn);
        if (!drawn) {
            std::printf("(%s: the screen cannot be had on this machine)\n", c.what);
            continue;
        }
        EXPECT_EQ(bytes, c.bytes) << c.what;
    }
}

// The row that would pass the budget is not drawn, nor any after it: the rows' share of a budget
// of 6400 bytes is 3200 (half of a budget so small kept for the rest of the program), 8 rows of
// 400 bytes.
TEST(Gif89a, TheRowPastTheBudgetIsNotDrawn) {
    PixelMemory memory;
    Composer composer(memory);
    composer.oneTable = false;
    composer.budget = 6400;
    ASSERT_TRUE(composer.Allocate(GIFdescriptor{100, 50, 0, 0, 0}));
    const std::vector<std::uint8_t> row(100, 1);
    RGB colours[256]{};
    composer.BeforeImage(GraphicControl{});
    composer.Image(ImageDesc{0, 0, 100, 50, 0}, colours);
    for (std::uint16_t y = 0; y < 50; ++y) composer.Row(y, row.data(), 100);
    EXPECT_TRUE(composer.Full());
    EXPECT_EQ(composer.Committed(), 8U * 400U);
    const ScreenPixel* screen = composer.Screen();
    EXPECT_EQ(screen[7 * 100 + 99].drawn, 1);
    EXPECT_EQ(screen[8 * 100].drawn, 0);
    EXPECT_EQ(screen[49 * 100].drawn, 0);
}

// With a budget of 16000 bytes, 8000 for the rows, the same screen in one table (a byte a pixel)
// holds all 50 rows, 5000 bytes; the image after it, in other colours, turns the screen into
// colours, and only the 20 rows whose colours fit are kept; the screen then being full, the
// image itself draws nothing.
TEST(Gif89a, TheScreenTurnedIntoColoursKeepsTheRowsThatFit) {
    PixelMemory memory;
    Composer composer(memory);
    composer.budget = 16000;
    ASSERT_TRUE(composer.Allocate(GIFdescriptor{100, 50, 0, 0, 0}));
    const std::vector<std::uint8_t> row(100, 1);
    RGB first[256]{}, second[256]{};
    second[1] = RGB{255, 0, 0};
    composer.BeforeImage(GraphicControl{});
    composer.Image(ImageDesc{0, 0, 100, 50, 0}, first);
    for (std::uint16_t y = 0; y < 50; ++y) composer.Row(y, row.data(), 100);
    composer.AfterImage();
    EXPECT_FALSE(composer.Full());
    EXPECT_TRUE(composer.InOneTable());
    EXPECT_EQ(composer.Committed(), 50U * 100U);
    composer.BeforeImage(GraphicControl{});
    composer.Image(ImageDesc{0, 0, 1, 1, 0}, second);
    composer.Row(0, row.data(), 1);
    EXPECT_FALSE(composer.InOneTable());
    EXPECT_TRUE(composer.Full());
    EXPECT_EQ(composer.Committed(), 20U * 400U);
    const ScreenPixel* screen = composer.Screen();
    EXPECT_EQ(screen[0].red, 0);
    EXPECT_EQ(screen[19 * 100 + 99].drawn, 1);
    EXPECT_EQ(screen[20 * 100].drawn, 0);
}

}  // namespace
