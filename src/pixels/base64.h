// Bytes as base64 (the standard alphabet, with padding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void AppendBase64(const std::uint8_t* bytes, std::size_t size, std::string& out);
