// Reading the fixtures: a file's bytes, and the pixels ImageMagick decoded from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The path of a file in the fixtures folder.
std::string FixturePath(const std::string& name);

// The whole file; empty when it cannot be read.
Bytes ReadFile(const std::string& path);

// An 8-bit RGBA PAM as make_fixtures.sh writes them.
struct ExpectedPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgba;  // four bytes a pixel
};

// A test's name for a fixture file: its letters and digits, the rest as '_'.
std::string FixtureTestName(const std::string& file);

// Reads FILE.pam for the fixture FILE; width 0 when it cannot be read.
ExpectedPixels ReadExpected(const std::string& name);
