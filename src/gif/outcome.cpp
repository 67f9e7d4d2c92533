// The one table of what each way a stream or an image ends says.
#include "outcome.h"

#include <cstdint>

namespace {

struct Row {
    GifEnd end;
    EndWords words;
};

constexpr Row Rows[] = {
    {GifEnd::EndCode, {nullptr, false, 0, nullptr}},
    {GifEnd::EarlyTerminator, {nullptr, false, 0, nullptr}},  // the terminator has been read already
    {GifEnd::UnalignedPacket, {"Warning:  Unaligned packet.\n", false, 0, nullptr}},
    {GifEnd::StreamEndsAfterData, {nullptr, false, 1, "the file ends before its trailer"}},
    // (the code reader reported each failure as it came)
    {GifEnd::ReadFailure, {nullptr, false, 1, "the file ends inside frame #"}},
    {GifEnd::ReadFailureAfterClear, {nullptr, false, 1, "the file ends inside frame #"}},
    // a string longer than the longest allowed: none of its pixels is placed (with no limit,
    // only a loop in the tables makes one)
    {GifEnd::StringTooLong, {"\nCorrupt GIF file (OutCount)\n", false, 1, "frame #'s data is corrupt (a loop in its string table)"}},
    // a first free code past the 4096-entry table cannot be decoded
    {GifEnd::CodeSizeTooLarge, {"\nCorrupt GIF file (code size)\n", false, 1, "frame #'s data is corrupt (a code size above 11)"}},
    {GifEnd::DescriptorShort, {"Error reading image descriptor.\n", true, 1, "the file ends inside frame #"}},
    {GifEnd::LocalColoursShort, {"......Error reading local colour\n", true, 1, "the file ends inside frame #"}},
    {GifEnd::CodeSizeMissing, {"\n......I/O Error during decompression.\n", true, 1, "the file ends inside frame #"}},
    {GifEnd::FrameCutShort, {nullptr, false, 1, "frame # is cut short: its data ends before its last pixel"}},
    {GifEnd::FrameNoMemory, {nullptr, false, 1, "not enough memory for frame #"}},
    {GifEnd::FramePastBudget, {nullptr, false, 1, "frame # needs more memory than allowed (--memory raises the limit)"}},
    {GifEnd::Trailer, {nullptr, false, 1, nullptr}},
    {GifEnd::EndOfFile, {nullptr, false, 1, "the file ends before its trailer"}},
    {GifEnd::CutExtension, {nullptr, false, 1, "the file ends inside an extension block"}},
    {GifEnd::ExtensionStops, {nullptr, false, 1, nullptr}},
    {GifEnd::UnknownBlock, {"Unknown directive encountered.\n", false, 1, "an unknown block follows frame #"}},
    {GifEnd::FrameStops, {nullptr, false, 1, nullptr}},
    {GifEnd::Empty, {nullptr, true, 1, "the file is empty"}},
    {GifEnd::NotGif, {nullptr, true, 1, "not a GIF file"}},
    {GifEnd::ScreenShort, {"Error reading screen descriptor\n", true, 1, "the screen descriptor is cut short"}},
    {GifEnd::GlobalColoursShort, {"Error reading global colour\n", true, 1, "the global colour table is cut short"}},
    {GifEnd::ScreenNoMemory, {"Not enough memory\n", true, 1, "not enough memory for a screen of"}},
    {GifEnd::PointNoMemory, {"Not enough memory\n", true, 1, "not enough memory for the first saved point"}},
};

}  // namespace

const EndWords& WordsOf(GifEnd end) {
    for (const Row& r : Rows) {
        if (r.end == end) return r.words;
    }
    static constexpr EndWords none{nullptr, false, 1, nullptr};
    return none;
}

std::string StatusWords(GifEnd end, std::size_t k) {
    if (end == GifEnd::UnknownBlock && k == NoFrame) return "an unknown block comes before the first frame";
    const char* words = WordsOf(end).status;
    std::string said = words != nullptr ? words : "";
    const std::size_t at = said.find('#');
    if (at != std::string::npos) said.replace(at, 1, std::to_string(k + 1));
    return said;
}
