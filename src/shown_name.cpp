// Names shown safely: a name that holds control characters or bytes that are not UTF-8, quoted.
#include "shown_name.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the printable UTF-8 character at the start of text (at least one byte there),
// or 0 when it is a control character, or a byte that starts no well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a sequence cut
// short).
std::size_t PrintableAt(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t first = byte(0);
    if (first < 0x20 || first == 0x7f) return 0;
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t least = 0;  // the smallest code point a sequence of that length may carry
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        point = first & 0x1fu;
        least = 0x80;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        point = first & 0x0fu;
        least = 0x800;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        point = first & 0x07u;
        least = 0x10000;
    } else {
        return 0;  // a continuation byte, or a lead byte of no well-formed sequence (0xc0, 0xc1, 0xf5-0xff)
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xc0u) != 0x80u) return 0;
        point = (point << 6) | (byte(k) & 0x3fu);
    }
    if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return 0;
    if (point <= 0x9f) return 0;  // C1 controls, U+0080-U+009F: CSI among them, which terminals obey
    return length;
}

bool Plain(std::string_view name) {
    for (std::size_t k = 0; k < name.size();) {
        const std::size_t length = PrintableAt(name.substr(k));
        if (length == 0) return false;
        k += length;
    }
    return true;
}

// A byte as the shell's $'...' writes it.
void Escape(std::uint8_t byte, std::string& out) {
    out += '\\';
    switch (byte) {
        case '\a': out += 'a'; return;
        case '\b': out += 'b'; return;
        case '\t': out += 't'; return;
        case '\n': out += 'n'; return;
        case '\v': out += 'v'; return;
        case '\f': out += 'f'; return;
        case '\r': out += 'r'; return;
        default: break;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string ShownName(std::string_view name) {
    if (Plain(name)) return std::string(name);
    std::string out = "'";
    bool escaping = false;  // inside $'...'
    for (std::size_t k = 0; k < name.size();) {
        const std::size_t length = PrintableAt(name.substr(k));
        if (length == 0) {
            if (!escaping) out += "'$'";
            escaping = true;
            Escape(static_cast<std::uint8_t>(name[k]), out);
            ++k;
            continue;
        }
        if (name[k] == '\'') {
            out += "'\\''";  // closes either quoting, and a new '...' starts
        } else {
            if (escaping) out += "''";
            out.append(name, k, length);
        }
        escaping = false;
        k += length;
    }
    out += '\'';
    return out;
}
