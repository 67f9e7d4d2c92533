// Decodes GIF87a files written by other encoders and compares with the pixels they wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "harness.h"
#include "support.h"

namespace {

std::string DataPath(const std::string& name) { return std::string(QUIBRA_TEST_DATA) + "/" + name; }

// A file that cannot be opened gives empty bytes, not an error, so the callers' checks on counts
// and sizes have to catch it.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Decodes every image block of the file onto the canvas.
void DecodeFile(Harness& h, const std::string& path) {
    const Bytes bytes = ReadAll(path);
    int images = 0;
    Printed([&] { images = DecodeGifBytes(h, bytes.data(), bytes.size()); });
    ASSERT_GT(images, 0);
}

class EncoderFile : public testing::TestWithParam<const char*> {};

// Each fixture is three files of one name: the .gif to decode, the .rgb with three bytes a pixel,
// frame after frame, and the .geom with width, height, left and top for each frame.
TEST_P(EncoderFile, DecodesToThePixelsTheEncoderWrote) {
    const std::string name = GetParam();
    Harness decoded;
    DecodeFile(decoded, DataPath(name + ".gif"));
    const GIFdescriptor& gdesc = decoded.head.gdesc;
    const RGB* LocalColourTable = decoded.decoder->LocalColourTable;
    std::uint8_t* const* BitPlane = decoded.canvas->BitPlane;
    const Bytes rgb = ReadAll(DataPath(name + ".rgb"));
    // The temporary ifstream lives to the end of this statement, long enough for the string to
    // copy its buffer.
    std::istringstream geom(std::string(std::istreambuf_iterator<char>(std::ifstream(DataPath(name + ".geom")).rdbuf()), {}));

    // Paint the frames in file order onto a screen of optional colours.
    std::vector<std::optional<RGB>> screen(std::size_t{gdesc.gd_Width} * gdesc.gd_Height);
    // Runs on through all frames without a reset, since their pixels follow one another in the
    // .rgb file.
    std::size_t at = 0;
    int w = 0, h = 0, x = 0, y = 0, frames = 0;
    while (geom >> w >> h >> x >> y) {
        ++frames;
        // Where frames overlap, the later one replaces the earlier one's colour.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c, at += 3)
                screen[static_cast<std::size_t>(y + r) * gdesc.gd_Width + static_cast<std::size_t>(x + c)] =
                    RGB{rgb[at], rgb[at + 1], rgb[at + 2]};
    }
    ASSERT_GT(frames, 0);
    ASSERT_EQ(at, rgb.size());

    int covered = 0;
    for (int r = 0; r < gdesc.gd_Height; ++r) {
        for (int c = 0; c < gdesc.gd_Width; ++c) {
            const auto& want = screen[static_cast<std::size_t>(r) * gdesc.gd_Width + static_cast<std::size_t>(c)];
            // No frame painted this pixel, so there is no colour to hold the canvas to.
            if (!want) continue;
            ++covered;
            // Colours are compared, not indices, so the order of the palette does not matter.
            const RGB got = LocalColourTable[BitPlane[r][c]];
            ASSERT_TRUE(got.rgb_Red == want->rgb_Red && got.rgb_Green == want->rgb_Green &&
                        got.rgb_Blue == want->rgb_Blue)
                << name << " at column " << c << ", row " << r << ": index " << int{BitPlane[r][c]} << " is "
                << int{got.rgb_Red} << "," << int{got.rgb_Green} << "," << int{got.rgb_Blue} << ", wanted "
                << int{want->rgb_Red} << "," << int{want->rgb_Green} << "," << int{want->rgb_Blue};
        }
    }
    // A screen pixel counts once however many frames paint it, but its bytes are in the .rgb file
    // once per frame. A fixture of several frames must therefore repeat exactly 12 x 8 = 96
    // pixels, 288 bytes.
    EXPECT_EQ(covered * 3, static_cast<int>(rgb.size()) - (frames > 1 ? 3 * 12 * 8 : 0));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncoderFile,
                         testing::Values("two", "four", "shapes16", "interlaced", "interlaced64", "noise256",
                                         "offset", "multi", "w96", "w100", "w95", "no-clear"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest allows no hyphen in a test name: "no-clear" runs as
                             // no_clear, while GetParam keeps the hyphen for the file names.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
