// The terminal output: named sequences and colours on standard output, and a refused capture.
#include "output.h"

#include <cstdio>

#include "../base/fatal.h"

namespace {

// Writes value without leading zeros and returns the new end, with no terminator; value must be 0
// to 999, as only three digits are made.
char* Decimal(char* at, int value) {
    if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
    // For 205 this gives 20 % 10, the 0 that must stay between 2 and 5.
    if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
}

char* Put(char* at, std::string_view text) {
    for (char c : text) *at++ = c;
    return at;
}

}  // namespace

void WriteSequence(std::string_view named) { std::fwrite(named.data(), 1, named.size(), stdout); }

// printf takes a row of any size, where Decimal stops at 999.
void WriteRowStart(int row) {
    WriteSequence(sequence::RowStart);
    std::printf("%d", row);
    WriteSequence(sequence::RowEnd);
}

void WriteCursorAt(int row, int column) {
    WriteSequence(sequence::CellStart);
    std::printf("%d", row);
    WriteSequence(sequence::CellNext);
    std::printf("%d", column);
    WriteSequence(sequence::CellEnd);
}

void WriteColour(int layer, bool trueColour, std::int32_t value) {
    // The longest form, ESC [ 38;2;255;255;255 m, takes 19 characters; Put and Decimal check no
    // bounds.
    char text[24];
    char* at = Put(text, sequence::SgrStart);
    at = Decimal(at, layer);
    if (trueColour) {
        at = Put(at, sequence::Rgb);
        for (int shift : {16, 8, 0}) {
            at = Put(at, sequence::SgrNext);
            // Red comes first: 0x0A80FF gives 10, 128, 255.
            at = Decimal(at, value >> shift & 0xFF);
        }
    } else {
        at = Put(at, sequence::Palette);
        at = Put(at, sequence::SgrNext);
        at = Decimal(at, value);
    }
    at = Put(at, sequence::SgrEnd);
    std::fwrite(text, 1, static_cast<std::size_t>(at - text), stdout);
}

void CaptureFailed(bool coloured) {
    if (coloured) WriteColourReset();  // a coloured line may stand unfinished
    // ERROR must not return, since the function is declared noreturn.
    ERROR("Unable to write to quibras.\n");
}
