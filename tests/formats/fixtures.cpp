// Reading the fixtures: a file's bytes, and the pixels ImageMagick decoded from it.
#include "fixtures.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

// The folder is fixed at build time by the macro, and the name is appended unchanged.
std::string FixturePath(const std::string& name) { return std::string(QUIBRA_FORMATS_DATA) + "/" + name; }

std::string FixtureTestName(const std::string& file) {
    std::string name = file;
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

ExpectedPixels ReadExpected(const std::string& name) {
    const Bytes bytes = ReadFile(FixturePath(name + ".pam"));
    const std::string text(bytes.begin(), bytes.end());
    const std::string end = "ENDHDR\n";
    const std::size_t body = text.find(end);
    ExpectedPixels expected;
    // Every early return hands back the untouched result, whose width 0 marks failure. This check
    // also comes before the header is cut out, because body must be a real position there.
    if (text.rfind("P7\n", 0) != 0 || body == std::string::npos) return expected;
    std::istringstream header(text.substr(3, body - 3));
    std::string key;
    std::string value;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The header is read as pairs of words, and keys not tested here are passed over.
    while (header >> key >> value) {
        if (key == "WIDTH") width = static_cast<std::uint32_t>(std::stoul(value));
        if (key == "HEIGHT") height = static_cast<std::uint32_t>(std::stoul(value));
        if ((key == "DEPTH" && value != "4") || (key == "MAXVAL" && value != "255")) return expected;
    }
    const std::size_t start = body + end.size();
    // The pixel data must match the declared size exactly: 3 x 2 pixels need 24 bytes, and one
    // more or less is refused.
    if (bytes.size() - start != std::size_t{width} * height * 4) return expected;
    expected.width = width;
    expected.height = height;
    expected.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return expected;
}
