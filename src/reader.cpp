// The stream's block loop, and what the classic program and --gif89a each do with its blocks.
#include "reader.h"

BlocksEnd Reader::ReadBlocks(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) {
    std::uint16_t error = 0;
    while (error == 0) {
        const int introducer = std::fgetc(fh);
        if (introducer == EOF) return BlocksEnd::EndOfFile;  // a read error counts as the end of the file
        if (introducer == ',') {
            error = Image(fh, head, decoder, report);
        } else if (introducer == '!') {
            bool cut = false;
            if (!Extension(fh, cut)) return cut ? BlocksEnd::CutExtension : BlocksEnd::Stopped;
        } else if (introducer == ';') {
            return BlocksEnd::Trailer;  // nothing after the trailer is read
        } else {
            std::printf("Unknown directive encountered.\n");
            error = 1;
        }
    }
    return std::feof(fh) != 0 ? BlocksEnd::EndOfFile : BlocksEnd::Stopped;
}

std::uint16_t ClassicReader::Image(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) {
    return Answer(decoder.DoImage(fh, head.gdesc, head.GlobalColourTable, canvas_, report));
}

const Picture& ClassicReader::Shown(const Decoder& decoder) {
    picture_ = std::make_unique<ClassicPicture>(canvas_, decoder.idesc, decoder.LocalColourTable);
    return *picture_;
}

std::uint16_t Gif89aReader::Image(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) {
    ++images_;
    composer_.BeforeImage(next_);
    next_ = GraphicControl{};
    const std::uint16_t stop = Answer(decoder.DoImage(fh, head.gdesc, head.GlobalColourTable, composer_, report));
    composer_.AfterImage();
    return stop;
}

// A cut extension ends the stream as the end of the file does.
bool Gif89aReader::Extension(std::FILE* fh, bool& cut) {
    cut = !SkipExtension(fh, next_);
    return !cut;
}
