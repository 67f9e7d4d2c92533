// The frame scanner: the stream's head, its blocks one frame at a time, and each frame decoded.
#include "stream.h"

#include <cstring>

GifEnd GifStream::ReadHead() {
    if (!ReadScreenDescriptor(bytes_, gdesc)) return GifEnd::ScreenShort;
    if (!ReadGlobalColours(bytes_, gdesc, GlobalColourTable)) return GifEnd::GlobalColoursShort;
    return GifEnd::EndCode;
}

bool GifStream::NextFrame(GifFrame& frame) {
    for (;;) {
        const int introducer = bytes_.Byte();
        if (introducer < 0) {  // a read error counts as the end of the file
            end_ = GifEnd::EndOfFile;
            return false;
        }
        if (introducer == ',') {
            frame.offset = bytes_.Offset();
            frame.control = next_;
            next_ = GraphicControl{};  // the frame takes it, the one after starts without
            ++found_;
            return true;
        }
        if (introducer == '!') {
            if (decoder_->quirks.extensionEndsStream) {
                end_ = GifEnd::ExtensionStops;
                return false;
            }
            if (SkipExtension(bytes_, next_, loop)) continue;
            end_ = GifEnd::CutExtension;
            return false;
        }
        end_ = introducer == ';' ? GifEnd::Trailer : GifEnd::UnknownBlock;  // nothing after the trailer is read
        return false;
    }
}

GifEnd GifStream::DecodeFrame(const GifFrame& frame, RowSink& rows, Report& report) {
    if (bytes_.Offset() != frame.offset && !bytes_.Seek(frame.offset)) return GifEnd::DescriptorShort;
    return decoder_->DoImage(bytes_, gdesc, GlobalColourTable, rows, report);
}

bool GifStream::SkipFrame() {
    std::uint8_t desc[ImageDescriptorBytes];
    if (!bytes_.Read(desc, sizeof desc)) return false;
    const std::uint8_t info = desc[8];
    if ((info & ColourTableFlag) != 0 && !bytes_.Skip(static_cast<std::size_t>(ColourCount(info)) * sizeof(RGB))) {
        return false;
    }
    if (bytes_.Byte() < 0) return false;  // the minimum code size
    for (;;) {
        const int length = bytes_.Byte();
        if (length < 0) return false;
        if (length == 0) return true;
        if (!bytes_.Skip(static_cast<std::size_t>(length))) return false;
    }
}

GifEnd GifStream::Frames(const std::function<bool(const GifFrame&)>& each) {
    GifFrame frame;
    while (NextFrame(frame)) {
        if (!each(frame)) return bytes_.Ended() ? GifEnd::EndOfFile : GifEnd::FrameStops;
    }
    return end_;
}

std::size_t CountFrames(const std::uint8_t* data, std::size_t size, std::size_t most) {
    ByteStream bytes(data, size);
    char sig[7];
    if (!ReadSignature(bytes, sig) || std::memcmp(sig, "GIF", 3) != 0) return 0;
    GifStream stream(bytes, EveryGifQuirks);
    if (stream.ReadHead() != GifEnd::EndCode) return 0;
    GifFrame frame;
    std::size_t count = 0;
    while (count < most && stream.NextFrame(frame)) {
        ++count;
        if (!stream.SkipFrame()) break;
    }
    return count;
}
