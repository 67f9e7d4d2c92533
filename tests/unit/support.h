// Helpers shared by the unit tests: in-memory streams, fresh state, captured output, code packing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gif/bytes.h"

using Bytes = std::vector<std::uint8_t>;

// A read-only stream over the bytes (kept alive for the rest of the test program).
ByteStream* Stream(const Bytes& bytes);

// Standard output printed while fn runs.
std::string Printed(const std::function<void()>& fn);

// Packs (code, width) pairs least significant bit first.
Bytes PackCodes(const std::vector<std::pair<int, int>>& codes);

// Splits data into sub-blocks of at most chunk bytes, with a terminator unless told not to.
Bytes SubBlocks(const Bytes& data, std::size_t chunk = 255, bool terminator = true);

// An image block after its separator: descriptor, optional colour table, code size, data.
Bytes ImageBlock(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                 std::uint8_t info, const Bytes& colours, std::uint8_t minCodeSize, const Bytes& data);

Bytes operator+(Bytes a, const Bytes& b);
