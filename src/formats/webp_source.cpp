// Decodes a WebP file in memory with libwebp, opened when the first WebP file is read: a still
// picture straight into the picture block, an animation's first frame through its demuxer, and
// an animation's frames one after another.
#include "formats.h"
#include "webp_frames.h"
#include "library.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_WEBP)

// Turns WebP bytes into RGBA pixels through libwebp functions looked up at run time. DecodeWebp
// reads the header, checks the size, allocates the picture, then fills it either directly or, for
// an animation, through FirstFrame. WebpFrames::Open makes the same checks but hands back a
// LibraryFrames, which keeps a demuxer decoder alive and composes one frame per Next. Both paths
// end in MarkOpacity, since the fourth byte is plain alpha until then. Without library support,
// both entry points only report a refusal.
FormatResult DecodeWebp(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without WebP support");
}

// Fails the way the full version does, with null and a reason, so callers need no build check.
std::unique_ptr<WebpFrames> WebpFrames::Open(const std::uint8_t*, std::size_t, const FormatLimits&,
                                             std::string& refusal) {
    refusal = "this quibra was built without WebP support";
    return nullptr;
}

#else

#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {

// Taking the types from libwebp's headers lets the compiler check each call. The Internal names
// are the exported ones: the public WebPGetFeatures is an inline wrapper that adds the ABI
// version, which callers here pass themselves.
struct WebpLibrary {
    decltype(&WebPGetFeaturesInternal) getFeatures = nullptr;
    decltype(&WebPDecodeRGBAInto) decodeInto = nullptr;
};

// The first four are set by Open, the other five only by OpenForFrames. Code that called just
// Open, as FirstFrame does, must not use those five, which are still null.
struct WebpAnimationLibrary {
    decltype(&WebPAnimDecoderOptionsInitInternal) initOptions = nullptr;
    decltype(&WebPAnimDecoderNewInternal) create = nullptr;
    decltype(&WebPAnimDecoderGetNext) next = nullptr;
    decltype(&WebPAnimDecoderDelete) destroy = nullptr;
    decltype(&WebPAnimDecoderGetInfo) info = nullptr;
    decltype(&WebPAnimDecoderReset) reset = nullptr;
    decltype(&WebPAnimDecoderGetDemuxer) demuxer = nullptr;
    decltype(&WebPDemuxGetFrame) frame = nullptr;
    decltype(&WebPDemuxReleaseIterator) release = nullptr;
};

// The chain stops at the first symbol not found and leaves the later pointers null, so lib is
// usable only after true.
bool Open(WebpLibrary& lib, std::string& why) {
    void* so = OpenLibrary(QUIBRA_SONAME_WEBP, why);
    return so != nullptr && FindSymbol(so, QUIBRA_SONAME_WEBP, "WebPGetFeaturesInternal", lib.getFeatures, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBP, "WebPDecodeRGBAInto", lib.decodeInto, why);
}

bool Open(WebpAnimationLibrary& lib, std::string& why) {
    void* so = OpenLibrary(QUIBRA_SONAME_WEBPDEMUX, why);
    return so != nullptr &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderOptionsInitInternal", lib.initOptions, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderNewInternal", lib.create, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderGetNext", lib.next, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderDelete", lib.destroy, why);
}

// Needed by name: inside WebpFrames::Open, a plain Open would find the static member and hide
// these overloads.
bool OpenStill(WebpLibrary& lib, std::string& why) { return Open(lib, why); }

// The same with what stepping through every frame needs besides.
bool OpenForFrames(WebpAnimationLibrary& lib, std::string& why) {
    if (!Open(lib, why)) return false;
    // Open does not hand back its library handle, so it is asked for again.
    void* so = OpenLibrary(QUIBRA_SONAME_WEBPDEMUX, why);
    return so != nullptr && FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderGetInfo", lib.info, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderReset", lib.reset, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPAnimDecoderGetDemuxer", lib.demuxer, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPDemuxGetFrame", lib.frame, why) &&
           FindSymbol(so, QUIBRA_SONAME_WEBPDEMUX, "WebPDemuxReleaseIterator", lib.release, why);
}

// Owns the decoder from construction and destroys it with itself. ReadDurations must succeed
// before the first Next, because the number of durations is what bounds the frames.
class LibraryFrames : public WebpFrames {
public:
    LibraryFrames(const WebpAnimationLibrary& lib, WebPAnimDecoder* decoder, const WebPAnimInfo& info)
        : lib_(lib), decoder_(decoder), info_(info) {}
    ~LibraryFrames() override { lib_.destroy(decoder_); }
    // A copy would destroy the same decoder twice.
    LibraryFrames(const LibraryFrames&) = delete;
    LibraryFrames& operator=(const LibraryFrames&) = delete;

    // Reads each frame's duration from the demuxer's frame headers.
    bool ReadDurations() {
        const WebPDemuxer* demux = lib_.demuxer(decoder_);
        // The demuxer counts frames from 1; asking for frame 0 would give the last one.
        for (std::uint32_t n = 1; n <= info_.frame_count; ++n) {
            WebPIterator it;
            if (!lib_.frame(demux, static_cast<int>(n), &it)) return false;
            // A negative duration would turn into a huge unsigned one, so it becomes 0.
            durations_.push_back(it.duration > 0 ? static_cast<std::uint32_t>(it.duration) : 0);
            lib_.release(&it);
        }
        return true;
    }

    std::uint32_t Width() const override { return info_.canvas_width; }
    std::uint32_t Height() const override { return info_.canvas_height; }
    const std::vector<std::uint32_t>& Durations() const override { return durations_; }
    std::uint32_t LoopCount() const override { return info_.loop_count; }
    std::size_t Position() const override { return position_; }
    // Decoder and position must go back together, or Position() would name a different frame from
    // the one Next composes.
    void Rewind() override {
        lib_.reset(decoder_);
        position_ = 0;
    }
    bool Next(FormatPixel* into) override {
        std::uint8_t* frame = nullptr;
        int timestamp = 0;
        // False at the end of the animation as well as for damaged data; callers tell them apart
        // by comparing Position() with the number of durations. Neither case moves the position.
        if (position_ >= durations_.size() || lib_.next(decoder_, &frame, &timestamp) == 0) return false;
        const std::uint64_t count = std::uint64_t{info_.canvas_width} * info_.canvas_height;
        // The frame buffer belongs to the decoder, which reuses it for the next frame, so the
        // pixels are copied out. The caller's buffer must hold the full canvas at four bytes a
        // pixel.
        std::memcpy(into, frame, static_cast<std::size_t>(count * 4));
        MarkOpacity(into, count);
        ++position_;
        return true;
    }

private:
    // Held by value, since the table it is copied from is a local of WebpFrames::Open.
    WebpAnimationLibrary lib_;
    WebPAnimDecoder* decoder_;
    WebPAnimInfo info_;
    std::vector<std::uint32_t> durations_;
    std::size_t position_ = 0;
};

// An animation's first frame, composed on its canvas as the demuxer draws it.
FormatResult FirstFrame(const std::uint8_t* data, std::size_t size, FormatResult result) {
    // The result passed in must already have its pixels allocated at the canvas size, which is the
    // size the decoder's frame has.
    WebpAnimationLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("WebP file: " + why);
    WebPAnimDecoderOptions options;
    // Fails when the library's demuxer ABI does not match the headers built against.
    if (!lib.initOptions(&options, WEBP_DEMUX_ABI_VERSION)) return Refusal("WebP file: libwebp could not start");
    // Plain RGBA, not premultiplied, in the byte order the copy into FormatPixel relies on.
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData bytes{data, size};
    // (the demuxer reads an animation only whole: animated WebP cut short)
    WebPAnimDecoder* decoder = lib.create(&bytes, &options, WEBP_DEMUX_ABI_VERSION);
    if (decoder == nullptr) return Refusal("WebP file: the animation cannot be read");
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    const bool got = lib.next(decoder, &frame, &timestamp) != 0;
    // Copied before destroy, which frees the frame's memory. The outcome is kept in got so that
    // the decoder is released on success and failure alike.
    if (got) {
        const std::uint64_t bytesInPicture = std::uint64_t{result.picture.width()} * result.picture.height() * 4;
        std::memcpy(result.picture.pixels(), frame, static_cast<std::size_t>(bytesInPicture));
    }
    lib.destroy(decoder);
    if (!got) return Refusal("WebP file: the first frame's data is damaged");
    return result;
}

}  // namespace

FormatResult DecodeWebp(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    WebpLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("WebP file: " + why);
    WebPBitstreamFeatures features;
    const VP8StatusCode status = lib.getFeatures(data, size, &features, WEBP_DECODER_ABI_VERSION);
    // Told apart from other failures so that a file cut short in its header gets its own message.
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return Refusal("WebP file: the file ends before the picture does");
    if (status != VP8_STATUS_OK) return Refusal("WebP file: not a picture libwebp reads");
    // The size comes from the headers, before any pixel is decoded (decompression bomb).
    std::string refusal = PictureSizeRefusal("WebP", static_cast<std::uint32_t>(features.width),
                                             static_cast<std::uint32_t>(features.height), limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    FormatResult result = AllocatePicture("WebP", static_cast<std::uint32_t>(features.width),
                                          static_cast<std::uint32_t>(features.height));
    if (!result.reason.empty()) return result;
    FormatPicture& picture = result.picture;
    // Taken before result is moved into FirstFrame below; the count is needed again after that.
    const std::uint64_t count = std::uint64_t{picture.width()} * picture.height();
    // libwebp's plain decoder does not take animated files, hence the two paths. The still path
    // passes the buffer size and row stride in bytes: a 100 x 50 picture gives 20000 and 400.
    if (features.has_animation) {
        result = FirstFrame(data, size, std::move(result));
        if (!result.ok()) return result;
    } else if (lib.decodeInto(data, size, reinterpret_cast<std::uint8_t*>(picture.pixels()),
                              static_cast<std::size_t>(count * 4), static_cast<int>(picture.width() * 4)) == nullptr) {
        return Refusal("WebP file: the picture's data is damaged or cut short");
    }
    // FirstFrame leaves raw alpha behind, so this one call serves both paths.
    MarkOpacity(result.picture.pixels(), count);
    return result;
}

// The decoder changes hands here: until LibraryFrames is made, each failure after create must
// destroy it by hand; afterwards the unique_ptr does.
std::unique_ptr<WebpFrames> WebpFrames::Open(const std::uint8_t* data, std::size_t size, const FormatLimits& limits,
                                             std::string& refusal) {
    WebpLibrary still;
    WebpAnimationLibrary lib;
    std::string why;
    // Two libraries are needed: the still one reads the header for the size check, the demuxer one
    // steps through frames.
    if (!OpenStill(still, why) || !OpenForFrames(lib, why)) {
        refusal = "WebP file: " + why;
        return nullptr;
    }
    WebPBitstreamFeatures features;
    if (still.getFeatures(data, size, &features, WEBP_DECODER_ABI_VERSION) != VP8_STATUS_OK) {
        refusal = "WebP file: not a picture libwebp reads";
        return nullptr;
    }
    // The canvas's size from the header, before the demuxer makes its canvases (decompression bomb).
    refusal = PictureSizeRefusal("WebP", static_cast<std::uint32_t>(features.width),
                                 static_cast<std::uint32_t>(features.height), limits);
    // An empty refusal means the size is accepted, and it stays empty when the frames are
    // returned.
    if (!refusal.empty()) return nullptr;
    WebPAnimDecoderOptions options;
    if (!lib.initOptions(&options, WEBP_DEMUX_ABI_VERSION)) {
        refusal = "WebP file: libwebp could not start";
        return nullptr;
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    // Only a view: the decoder goes on reading from data, so the caller's bytes must outlive the
    // returned frames.
    const WebPData bytes{data, size};
    // (the demuxer reads an animation only whole: animated WebP cut short)
    WebPAnimDecoder* decoder = lib.create(&bytes, &options, WEBP_DEMUX_ABI_VERSION);
    if (decoder == nullptr) {
        refusal = "WebP file: the animation cannot be read";
        return nullptr;
    }
    WebPAnimInfo info;
    if (!lib.info(decoder, &info)) {
        lib.destroy(decoder);
        refusal = "WebP file: the animation cannot be read";
        return nullptr;
    }
    auto frames = std::make_unique<LibraryFrames>(lib, decoder, info);
    if (!frames->ReadDurations()) {
        refusal = "WebP file: a frame's header cannot be read";
        // Returning drops frames, whose destructor releases the decoder; calling destroy here too
        // would free it twice.
        return nullptr;
    }
    return frames;
}

#endif
