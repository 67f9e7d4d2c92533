// The classic report on standard output, and the one table of what each image's end prints.
#include "report.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/wrap16.h"

void ReportPrinter::ImageStarts(std::uint32_t number) {
    std::printf("Image #%ld encountered.\n", static_cast<long>(number));
}

// The numbers are the 16-bit sums printed as signed numbers (report of wrapped offsets).
void ReportPrinter::ImagePlace(const ImageDesc& d) {
    std::printf("Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n", int{wrap16(d.id_Left)},
                int{wrap16(d.id_Left + d.id_Width - 1)}, int{wrap16(d.id_Top)}, int{wrap16(d.id_Top + d.id_Height - 1)},
                (d.id_Info & InterlaceFlag) != 0 ? "" : "not ");
}

void ReportPrinter::LocalColours(int entries) { std::printf("Local colour map contains %d entries.\n", entries); }

void ReportPrinter::ReadFailed() { std::printf("\nI/O Error during decompression.\n"); }

namespace {

// What each way an image ends prints (null: nothing), whether the program ends there, and the
// block loop's answer otherwise.
struct Ending {
    ImageEnd end;
    const char* message;
    bool fatal;
    std::uint16_t answer;
};

constexpr Ending Endings[] = {
    {ImageEnd::EndCode, nullptr, false, 0},
    {ImageEnd::EarlyTerminator, nullptr, false, 0},  // the terminator has been read already
    {ImageEnd::UnalignedPacket, "Warning:  Unaligned packet.\n", false, 0},
    {ImageEnd::StreamEndsAfterData, nullptr, false, 1},
    {ImageEnd::ReadFailure, nullptr, false, 1},  // (the code reader reported each failure as it came)
    {ImageEnd::ReadFailureAfterClear, nullptr, false, 1},
    // a string longer than the longest allowed: none of its pixels is placed
    {ImageEnd::StringTooLong, "\nCorrupt GIF file (OutCount)\n", false, 1},
    // a first free code past the 4096-entry table cannot be decoded
    {ImageEnd::CodeSizeTooLarge, "\nCorrupt GIF file (code size)\n", false, 1},
    {ImageEnd::DescriptorShort, "Error reading image descriptor.\n", true, 1},
    {ImageEnd::LocalColoursShort, "......Error reading local colour\n", true, 1},
    {ImageEnd::CodeSizeMissing, "\n......I/O Error during decompression.\n", true, 1},
};

}  // namespace

std::uint16_t Answer(ImageEnd end) {
    for (const Ending& e : Endings) {
        if (e.end != end) continue;
        if (e.fatal) ERROR(e.message);
        if (e.message != nullptr) std::printf("%s", e.message);
        return e.answer;
    }
    return 1;
}
