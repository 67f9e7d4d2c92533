// The classic report on standard output, and what each way an image ends prints and answers.
#pragma once

#include <cstdint>

#include "gif/outcome.h"
#include "gif/sinks.h"

// The decoder's report as the program prints it, each line on standard output.
class ReportPrinter : public Report {
public:
    void ImageStarts(std::uint32_t number) override;
    void ImagePlace(const ImageDesc& desc) override;
    void LocalColours(int entries) override;
    void ReadFailed() override;
};

// Prints what the way an image ended says, and answers the block loop's stop flag: 0 reads
// on, 1 stops. The ends the classic program cannot go on from end it (ERROR).
std::uint16_t Answer(GifEnd end);
