// The classic report on standard output, and what each image's end prints and answers.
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

std::uint16_t Answer(GifEnd end) {
    const EndWords& words = WordsOf(end);
    if (words.fatal) ERROR(words.report);
    if (words.report != nullptr) std::printf("%s", words.report);
    return words.answer;
}
