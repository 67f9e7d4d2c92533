// The block loop's frames, and what the classic program, --gif89a and an animation each do with them.
#include "reader.h"

#include <cstdio>

namespace {

// The report of an image refused its memory stops where the refusal is met: what the decoder
// goes on to say of it is not printed.
class UntilRefused : public Report {
public:
    UntilRefused(Report& report, const Composer& composer) : report_(report), composer_(composer) {}
    void ImageStarts(std::uint32_t number) override { report_.ImageStarts(number); }
    void ImagePlace(const ImageDesc& desc) override { report_.ImagePlace(desc); }
    void LocalColours(int entries) override { report_.LocalColours(entries); }
    void ReadFailed() override {
        if (!composer_.Refused()) report_.ReadFailed();
    }

private:
    Report& report_;
    const Composer& composer_;
};

}  // namespace

GifEnd Reader::ReadBlocks(GifStream& stream, ReportPrinter& report) {
    bool refused = false;
    const GifEnd end = stream.Frames([&](const GifFrame& frame) {
        ++images_;
        const std::uint16_t stop = Image(stream, frame, report);
        refused = Refused();
        return stop == 0 && !refused;
    });
    if (end == GifEnd::UnknownBlock && !refused) report.Say(WordsOf(end).report);
    report.Flush();
    return refused ? GifEnd::FrameNoMemory : end;
}

std::uint16_t ClassicReader::Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) {
    return Answer(stream.DecodeFrame(frame, canvas_, report), report);
}

const Picture& ClassicReader::Shown(const GifStream& stream) {
    const Decoder& decoder = stream.decoder();
    picture_ = std::make_unique<ClassicPicture>(canvas_, decoder.idesc, decoder.LocalColourTable);
    return *picture_;
}

std::uint16_t Gif89aReader::Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) {
    composer_.BeforeImage(frame.control);
    UntilRefused said(report, composer_);
    const GifEnd end = stream.DecodeFrame(frame, composer_, said);
    if (composer_.Refused()) return 1;  // (the driver says so)
    if (composer_.Full()) {
        pastBudget_ = true;  // screen past the budget: the stream stops here, as one cut short (the driver says so)
        return 1;
    }
    const std::uint16_t stop = Answer(end, report);
    composer_.AfterImage();
    return stop;
}

std::uint16_t AnimationReader::Image(GifStream&, const GifFrame& frame, ReportPrinter& report) {
    return Answer(animation_.Take(frame, report), report);
}
