// The classic report on standard output, and what each way an image ends prints and answers.
#pragma once

#include <cstdint>
#include <string>

#include "gif/outcome.h"
#include "gif/sinks.h"

// The decoder's report as the program prints it, each line on standard output.
class ReportPrinter : public Report {
public:
    ~ReportPrinter() override { Flush(); }
    ReportPrinter() = default;
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // Where frames play at a terminal, whose standard output writes every line on its own:
    // the lines are held and written some at a time (their bytes and order unchanged).
    bool holdLines = false;

    void ImageStarts(std::uint32_t number) override;
    void ImagePlace(const ImageDesc& desc) override;
    void LocalColours(int entries) override;
    void ReadFailed() override;
    // A message in the report's place among its lines.
    void Say(const char* text);
    // Writes out the lines held.
    void Flush();

private:
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string held_;
};

// Prints what the way an image ended says (in the report's place), and answers the block
// loop's stop flag: 0 reads on, 1 stops. The ends the classic program cannot go on from end it
// (ERROR).
std::uint16_t Answer(GifEnd end, ReportPrinter& report);
