// The frame scanner and its byte stream: a file pulled block by block, each frame's place and graphic control, and every way the stream ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gif/stream.h"
#include "../leaf/rgb_rows.h"
#include "support.h"

namespace {

std::string Data(const char* name) { return std::string(QUIBRA_TEST_DATA) + "/" + name; }

Bytes FileOf(const std::string& command) {
    Bytes bytes;
    std::FILE* in = popen(command.c_str(), "r");
    if (in == nullptr) return bytes;
    std::uint8_t block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.insert(bytes.end(), block, block + got);
    pclose(in);
    return bytes;
}

// A file longer than the stream's block, read by bytes, pieces and skips of every length up to
// a few hundred: the bytes come in order across each block's end, and its end is the stream's.
TEST(ByteStream, AFilePulledBlockByBlockGivesItsBytesInOrder) {
    const Bytes want = FileOf("cat " + Data("photo640.gif"));
    ASSERT_GT(want.size(), std::size_t{65536} + 1000);
    std::FILE* file = std::fopen(Data("photo640.gif").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ByteStream bytes(file);
    std::size_t at = 0;
    for (std::size_t step = 1; at < want.size(); step = step % 300 + 7) {
        const std::size_t n = std::min(step, want.size() - at);
        if (step % 3 == 0) {
            ASSERT_EQ(bytes.Byte(), want[at]) << "at " << at;
            at += 1;
        } else if (step % 3 == 1) {
            std::vector<std::uint8_t> piece(n);
            ASSERT_TRUE(bytes.Read(piece.data(), n));
            ASSERT_TRUE(std::equal(piece.begin(), piece.end(), want.begin() + static_cast<long>(at))) << "at " << at;
            at += n;
        } else {
            ASSERT_TRUE(bytes.Skip(n));
            at += n;
        }
        ASSERT_EQ(bytes.Offset(), at);
    }
    EXPECT_FALSE(bytes.Ended());
    EXPECT_EQ(bytes.Byte(), -1);
    EXPECT_TRUE(bytes.Ended());
    EXPECT_FALSE(bytes.Seek(0));  // a file only goes on
    std::fclose(file);

    ByteStream span(want.data(), want.size());
    std::uint8_t past[2];
    EXPECT_TRUE(span.Skip(want.size() - 1));
    EXPECT_FALSE(span.Read(past, 2));  // one byte short: the one there is copied
    EXPECT_EQ(past[0], want.back());
    EXPECT_TRUE(span.Ended());
    ASSERT_TRUE(span.Seek(6));  // a span goes back, and its end is forgotten
    EXPECT_FALSE(span.Ended());
    EXPECT_EQ(span.Byte(), want[6]);
}

class Silent : public Report {
public:
    void ImageStarts(std::uint32_t) override {}
    void ImagePlace(const ImageDesc&) override {}
    void LocalColours(int) override {}
    void ReadFailed() override {}
};

// A photograph larger than a block, its sub-blocks across the blocks' ends, decoded from the
// file pulled block by block: the encoder's own pixels, and the stream ends at its trailer.
TEST(GifStream, APictureDecodedFromTheFileBlockByBlockIsTheEncodersOwn) {
    std::FILE* file = std::fopen(Data("photo640.gif").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ByteStream bytes(file);
    char sig[7];
    ASSERT_TRUE(ReadSignature(bytes, sig));
    GifStream stream(bytes, ClassicQuirks);
    ASSERT_EQ(stream.ReadHead(), GifEnd::EndCode);
    RgbRows screen(stream.gdesc);
    Silent silent;
    const GifEnd end = stream.Frames([&](const GifFrame& frame) {
        return stream.DecodeFrame(frame, screen, silent) == GifEnd::EndCode;
    });
    std::fclose(file);
    EXPECT_EQ(end, GifEnd::Trailer);
    EXPECT_EQ(stream.FramesFound(), 1U);
    EXPECT_TRUE(screen.Rgb() == FileOf("gzip -dc " + Data("photo640.rgb.gz")));
}

// The stream's blocks as bytes: a screen of 2 x 1 with 2 grey colours, images of one pixel.
Bytes Head() { return Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0, 0, 0}; }
Bytes OnePixel() { return Bytes{','} + ImageBlock(1, 0, 1, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}))); }
Bytes Control(std::uint8_t packed, std::uint16_t delay) {
    return Bytes{0x21, 0xF9, 4, packed, static_cast<std::uint8_t>(delay), static_cast<std::uint8_t>(delay >> 8), 0, 0};
}

// Each frame's place is the byte after its separator, with the graphic control read for it
// (the next frame starts without one), and the loop count of the stream's first loop extension.
TEST(GifStream, EachFrameHasItsPlaceAndItsGraphicControl) {
    const Bytes loop{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 5, 0, 0};
    const Bytes bytes = Head() + loop + Control(0x08, 7) + OnePixel() + OnePixel() + Bytes{';'};
    ByteStream stream(bytes.data(), bytes.size());
    stream.Skip(6);
    GifStream gif(stream, EveryGifQuirks);
    ASSERT_EQ(gif.ReadHead(), GifEnd::EndCode);
    GifFrame first, second, none;
    ASSERT_TRUE(gif.NextFrame(first));
    EXPECT_EQ(first.offset, 13U + loop.size() + 8U + 1U);
    EXPECT_EQ(first.control.disposal, 2);
    EXPECT_EQ(first.control.delay, 7);
    EXPECT_TRUE(gif.loop.present);
    EXPECT_EQ(gif.loop.count, 5);
    ASSERT_TRUE(gif.SkipFrame());
    ASSERT_TRUE(gif.NextFrame(second));
    EXPECT_EQ(second.offset, first.offset + OnePixel().size());
    EXPECT_EQ(second.control.disposal, 0);
    EXPECT_EQ(second.control.delay, 0);
    ASSERT_TRUE(gif.SkipFrame());
    EXPECT_FALSE(gif.NextFrame(none));
    EXPECT_EQ(gif.End(), GifEnd::Trailer);
    EXPECT_EQ(CountFrames(bytes.data(), bytes.size(), 10), 2U);
    EXPECT_EQ(CountFrames(bytes.data(), bytes.size(), 1), 1U);
}

// How the block loop ends, for each way a stream can stop after a frame.
TEST(GifStream, TheBlockLoopSaysHowTheStreamEnded) {
    const struct {
        const char* what;
        Bytes after;  // the bytes after one frame
        Quirks quirks;
        bool stop;    // the caller stops after the frame
        GifEnd end;
    } cases[] = {
        {"trailer", {';'}, EveryGifQuirks, false, GifEnd::Trailer},
        {"no trailer", {}, EveryGifQuirks, false, GifEnd::EndOfFile},
        {"cut extension", {0x21, 0xFE, 5, 'a'}, EveryGifQuirks, false, GifEnd::CutExtension},
        {"an extension where extensions end the stream", Control(0, 0) + Bytes{';'}, ClassicQuirks, false,
         GifEnd::ExtensionStops},
        {"unknown block", {0x42, ';'}, EveryGifQuirks, false, GifEnd::UnknownBlock},
        {"the caller stops", {';'}, EveryGifQuirks, true, GifEnd::FrameStops},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Head() + OnePixel() + c.after;
        ByteStream stream(bytes.data(), bytes.size());
        stream.Skip(6);
        GifStream gif(stream, c.quirks);
        ASSERT_EQ(gif.ReadHead(), GifEnd::EndCode) << c.what;
        std::size_t frames = 0;
        const GifEnd end = gif.Frames([&](const GifFrame&) {
            ++frames;
            return gif.SkipFrame() && !c.stop;
        });
        EXPECT_EQ(end, c.end) << c.what;
        EXPECT_EQ(frames, 1U) << c.what;
    }
    // a frame whose data ends the stream, where the caller stops: the end of the file
    const Bytes frame = OnePixel();
    const Bytes cut = Head() + Bytes(frame.begin(), frame.end() - 1);
    ByteStream stream(cut.data(), cut.size());
    stream.Skip(6);
    GifStream gif(stream, EveryGifQuirks);
    ASSERT_EQ(gif.ReadHead(), GifEnd::EndCode);
    EXPECT_EQ(gif.Frames([&](const GifFrame&) { return gif.SkipFrame(); }), GifEnd::EndOfFile);
}

// The words of the ends, as the classic report prints them and a status line says them.
TEST(GifEnd, EachEndHasItsWords) {
    EXPECT_STREQ(WordsOf(GifEnd::StringTooLong).report, "\nCorrupt GIF file (OutCount)\n");
    EXPECT_FALSE(WordsOf(GifEnd::StringTooLong).fatal);
    EXPECT_TRUE(WordsOf(GifEnd::DescriptorShort).fatal);
    EXPECT_EQ(WordsOf(GifEnd::UnalignedPacket).answer, 0);
    EXPECT_EQ(WordsOf(GifEnd::EndCode).report, nullptr);
    EXPECT_EQ(StatusWords(GifEnd::CodeSizeTooLarge, 2), "frame 3's data is corrupt (a code size above 11)");
    EXPECT_EQ(StatusWords(GifEnd::UnknownBlock, 0), "an unknown block follows frame 1");
    EXPECT_EQ(StatusWords(GifEnd::UnknownBlock, NoFrame), "an unknown block comes before the first frame");
    EXPECT_EQ(StatusWords(GifEnd::Trailer, 4), "");
}

}  // namespace
