// The classic report on standard output, and what each image's end prints and answers.
#include "report.h"

#include <cstdarg>
#include <cstdio>

#include "base/fatal.h"
#include "base/wrap16.h"

namespace {

// Held lines are written once they reach this many bytes.
constexpr std::size_t HeldBytes = 16384;

}  // namespace

void ReportPrinter::Line(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    if (!holdLines) {
        std::vprintf(format, args);
    } else {
        std::va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, format, args);
        if (n > 0) {
            const std::size_t at = held_.size();
            held_.resize(at + static_cast<std::size_t>(n) + 1);
            std::vsnprintf(held_.data() + at, static_cast<std::size_t>(n) + 1, format, again);
            held_.pop_back();  // (the terminating zero)
        }
        va_end(again);
        if (held_.size() >= HeldBytes) Flush();
    }
    va_end(args);
}

void ReportPrinter::Say(const char* text) { Line("%s", text); }

void ReportPrinter::Flush() {
    if (held_.empty()) return;
    std::fwrite(held_.data(), 1, held_.size(), stdout);
    held_.clear();
}

void ReportPrinter::ImageStarts(std::uint32_t number) {
    Line("Image #%ld encountered.\n", static_cast<long>(number));
}

// The numbers are the 16-bit sums printed as signed numbers (report of wrapped offsets).
void ReportPrinter::ImagePlace(const ImageDesc& d) {
    Line("Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n", int{wrap16(d.id_Left)},
                int{wrap16(d.id_Left + d.id_Width - 1)}, int{wrap16(d.id_Top)}, int{wrap16(d.id_Top + d.id_Height - 1)},
                (d.id_Info & InterlaceFlag) != 0 ? "" : "not ");
}

void ReportPrinter::LocalColours(int entries) { Line("Local colour map contains %d entries.\n", entries); }

void ReportPrinter::ReadFailed() { Line("\nI/O Error during decompression.\n"); }

std::uint16_t Answer(GifEnd end, ReportPrinter& report) {
    const EndWords& words = WordsOf(end);
    if (words.fatal) {
        report.Flush();
        ERROR(words.report);
    }
    if (words.report != nullptr) report.Say(words.report);
    return words.answer;
}
