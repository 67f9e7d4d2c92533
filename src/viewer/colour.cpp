// Colours as terminal escape sequences, and the nearest entry of the 256-colour palette.
#include "colour.h"

#include <array>

namespace {

constexpr int CubeLevel[6] = {0, 95, 135, 175, 215, 255};

// For every component value, the nearest cube level (the lower one on a tie).
constexpr std::array<std::uint8_t, 256> NearestCube = [] {
    std::array<std::uint8_t, 256> nearest{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int k = 1; k < 6; ++k) {
            const int d = CubeLevel[k] - v;
            const int e = CubeLevel[best] - v;
            if (d * d < e * e) best = k;
        }
        nearest[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(best);
    }
    return nearest;
}();

// The grey level nearest to a colour depends only on R + G + B: for every such sum, the k of the
// nearest level 8 + 10 k (the lower one on a tie).
constexpr std::array<std::uint8_t, 766> NearestGrey = [] {
    std::array<std::uint8_t, 766> nearest{};
    for (int sum = 0; sum < 766; ++sum) {
        // the squared distance to grey g is 3 g g - 2 g sum + (the same for every g)
        int best = 0;
        long bestCost = 0;
        for (int k = 0; k < 24; ++k) {
            const long g = 8 + 10 * k;
            const long cost = 3 * g * g - 2 * g * sum;
            if (k == 0 || cost < bestCost) {
                best = k;
                bestCost = cost;
            }
        }
        nearest[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(best);
    }
    return nearest;
}();

int Square(int v) { return v * v; }

}  // namespace

std::uint8_t Nearest256(const Colour& c) {
    const int r = NearestCube[c.red];
    const int g = NearestCube[c.green];
    const int b = NearestCube[c.blue];
    const int cube = Square(CubeLevel[r] - c.red) + Square(CubeLevel[g] - c.green) + Square(CubeLevel[b] - c.blue);
    const int k = NearestGrey[static_cast<std::size_t>(c.red + c.green + c.blue)];
    const int level = 8 + 10 * k;
    const int grey = Square(level - c.red) + Square(level - c.green) + Square(level - c.blue);
    if (grey < cube) return static_cast<std::uint8_t>(232 + k);
    return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}
