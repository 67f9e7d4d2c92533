// Decodes a JPEG file in memory with libjpeg, each row straight to its place in the picture.
#include "formats.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_JPEG)

FormatResult DecodeJpeg(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without JPEG support");
}

FormatResult DecodeJpegStream(std::FILE*, const FormatLimits&) {
    return Refusal("this quibra was built without JPEG support");
}

#else

#include <algorithm>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "exif.h"
#include "orient.h"

namespace {

// A progressive file takes a pass over its coefficients for each scan; encoders write about
// ten. More than this is a file made to be slow.
constexpr int MostScans = 500;

// The scans' work: each scan decodes every block of the components it holds, and the
// encoders' progressions pass over a picture's blocks about five times in all (ten scans,
// most of one component). A file whose scans pass more than this often over a picture of more
// blocks than the floor is made to be slow (scan work bound): refused before a scan is
// decoded. Below the floor, any progression decodes in a few tens of milliseconds.
constexpr std::uint64_t MostPasses = 16;
constexpr std::uint64_t WorkFloor = std::uint64_t{1} << 24;

std::uint32_t Big16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

std::uint64_t Blocks(std::uint64_t samples, std::uint64_t factor, std::uint64_t most) {
    return (samples * factor + most * 8 - 1) / (most * 8);
}

// A file's bytes in order, from memory or from a stream read a block at a time.
class ByteWalk {
public:
    ByteWalk(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteWalk(std::FILE* stream) : stream_(stream) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (at_ == size_ && !Fill()) return -1;
        return data_[at_++];
    }
    // Skips count bytes; false when the file ends first.
    bool Skip(std::size_t count) {
        while (count > size_ - at_) {
            count -= size_ - at_;
            at_ = size_;
            if (!Fill()) return false;
        }
        at_ += count;
        return true;
    }
    // Reads count bytes into out; false when the file ends first.
    bool Read(std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const int byte = Next();
            if (byte < 0) return false;
            out[i] = static_cast<std::uint8_t>(byte);
        }
        return true;
    }
    // Skips to the next 0xFF byte and past it; false at the end.
    bool PastNextFf() {
        for (;;) {
            const void* found = std::memchr(data_ + at_, 0xff, size_ - at_);
            if (found != nullptr) {
                at_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data_) + 1;
                return true;
            }
            at_ = size_;
            if (!Fill()) return false;
        }
    }

private:
    bool Fill() {
        if (stream_ == nullptr) return false;
        size_ = std::fread(block_, 1, sizeof block_, stream_);
        data_ = block_;
        at_ = 0;
        return size_ > 0;
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    std::FILE* stream_ = nullptr;
    std::uint8_t block_[1 << 16];
};

// The markers of a file, read ahead of libjpeg: the frame's components and each scan's, and so
// the blocks all the scans decode. Stops quietly where the file is not as a JPEG file should
// be: libjpeg says what is wrong with it.
struct ScanWork {
    int scans = 0;
    std::uint64_t blocks = 0;  // of the whole picture, every component
    std::uint64_t work = 0;    // summed over the scans
};

ScanWork WorkOfScans(ByteWalk& bytes) {
    ScanWork w;
    struct Component {
        std::uint8_t id, h, v;
    };
    Component components[4] = {};
    int count = 0;
    std::uint32_t width = 0, height = 0, mostH = 1, mostV = 1;
    std::uint8_t segment[2 + 1 + 4 + 1 + 3 * 4];  // as much of a segment as is read
    if (bytes.Next() != 0xff || bytes.Next() != 0xd8) return w;
    int marker = -1;  // read already, after its 0xFF
    for (;;) {
        if (marker < 0) {
            if (bytes.Next() != 0xff) return w;
            marker = bytes.Next();
        }
        while (marker == 0xff) marker = bytes.Next();  // fill bytes
        if (marker < 0 || marker == 0xd9) return w;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            marker = -1;
            continue;
        }
        std::uint8_t size[2];
        if (!bytes.Read(size, 2)) return w;
        const std::size_t length = Big16(size);
        if (length < 2) return w;
        const std::size_t kept = std::min(length - 2, sizeof segment);
        if (!bytes.Read(segment, kept) || !bytes.Skip(length - 2 - kept)) return w;
        const bool frame = (marker >= 0xc0 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && kept >= 6) {
            height = Big16(segment + 1);
            width = Big16(segment + 3);
            count = std::min<int>(segment[5], 4);
            if (kept < 6 + 3u * static_cast<unsigned>(count)) return w;
            w.blocks = 0;
            for (int c = 0; c < count; ++c) {
                components[c] = {segment[6 + 3 * c], static_cast<std::uint8_t>(segment[7 + 3 * c] >> 4),
                                 static_cast<std::uint8_t>(segment[7 + 3 * c] & 15)};
                mostH = std::max<std::uint32_t>(mostH, components[c].h);
                mostV = std::max<std::uint32_t>(mostV, components[c].v);
            }
            for (int c = 0; c < count; ++c)
                w.blocks += Blocks(width, components[c].h, mostH) * Blocks(height, components[c].v, mostV);
        }
        if (marker != 0xda) {
            marker = -1;
            continue;
        }
        // A scan: one component's blocks alone, or several in their units.
        ++w.scans;
        const int inScan = kept >= 1 ? segment[0] : 0;
        if (inScan == 1 && kept >= 2) {
            for (int c = 0; c < count; ++c) {
                if (components[c].id == segment[1])
                    w.work += Blocks(width, components[c].h, mostH) * Blocks(height, components[c].v, mostV);
            }
        } else if (inScan > 1 && kept >= 1 + 2u * static_cast<unsigned>(inScan)) {
            const std::uint64_t units = Blocks(width, 1, mostH) * Blocks(height, 1, mostV);
            for (int i = 0; i < inScan; ++i) {
                for (int c = 0; c < count; ++c) {
                    if (components[c].id == segment[1 + 2 * i]) w.work += units * components[c].h * components[c].v;
                }
            }
        }
        // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
        for (;;) {
            if (!bytes.PastNextFf()) return w;
            int next = bytes.Next();
            while (next == 0xff) next = bytes.Next();
            if (next < 0) return w;
            if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7)) {
                marker = next;
                break;
            }
        }
    }
}

// Why the scans are refused before any is decoded, or an empty string.
std::string ScanRefusal(ByteWalk& bytes) {
    const ScanWork w = WorkOfScans(bytes);
    if (w.scans > MostScans) return "JPEG file: too many scans";
    if (w.blocks == 0 || w.work <= WorkFloor || w.work <= MostPasses * w.blocks) return {};
    return "JPEG file: its " + std::to_string(w.scans) + " scans would pass over its blocks " +
           std::to_string(w.work / w.blocks) + " times, more than the " + std::to_string(MostPasses) + " allowed";
}

// libjpeg's error manager with the way back and the first error's text. Plain data, as is
// all that lives in the frames an error jumps out of.
struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX + 32];
};

struct JpegJob {
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    int orientation;
};

[[noreturn]] void JumpBack(j_common_ptr info, const char* text) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "JPEG file: %s", text);
    std::longjmp(errors->back, 1);
}

[[noreturn]] void JpegError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    // libjpeg's memory is counted against the picture's limit, and a progressive picture
    // that needs more than that for its coefficients is refused as it asks.
    if (info->err->msg_code == JERR_NO_BACKING_STORE) JumpBack(info, "too large to decode within the memory allowed");
    (*info->err->format_message)(info, text);
    JumpBack(info, text);
}

// Warnings that mean the picture's data is missing or damaged refuse the file, so that no
// half picture is shown as though it were whole; the rest (stray bytes between segments,
// unknown revisions) are harmless and dropped, as are trace messages.
void JpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        JpegError(info);
    default:
        info->err->num_warnings++;
    }
}

void JpegSilent(j_common_ptr) {}

void JpegProgress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MostScans) JumpBack(info, "too many scans");
}

int OrientationOf(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 && std::memcmp(marker->data, "Exif\0", 6) == 0)
            return ExifOrientation(marker->data, marker->data_length);
    }
    return 1;
}

// Reads the segments up to the first scan and chooses the output: RGB for grey and colour
// files, the four inks for CMYK and YCCK. False when libjpeg refused the file.
bool ReadHeader(JpegJob& job, const std::uint8_t* data, std::size_t size, std::FILE* stream, std::uint64_t maxMemory) {
    job.info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = JpegError;
    job.errors.manager.emit_message = JpegMessage;
    job.errors.manager.output_message = JpegSilent;
    if (setjmp(job.errors.back) != 0) return false;
    jpeg_create_decompress(&job.info);
    job.info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(maxMemory, LONG_MAX));
    job.progress.progress_monitor = JpegProgress;
    job.info.progress = &job.progress;
    if (stream != nullptr) {
        jpeg_stdio_src(&job.info, stream);
    } else {
        jpeg_mem_src(&job.info, data, static_cast<unsigned long>(size));
    }
    jpeg_save_markers(&job.info, JPEG_APP0 + 1, 0xffff);
    if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) JumpBack(reinterpret_cast<j_common_ptr>(&job.info), "no picture");
    job.orientation = OrientationOf(&job.info);
    const bool inks = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
    job.info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGB;
    return true;
}

struct FromRgb {
    static constexpr int Channels = 3;
    FormatPixel operator()(const JSAMPLE* s) const { return {s[0], s[1], s[2], 1}; }
};

// Inverted inks, as Adobe's encoders write CMYK and ImageMagick after them:
// a sample is 255 less the ink, so red is (1 - cyan) x (1 - black) = c x k / 255, rounded.
struct FromInvertedCmyk {
    static constexpr int Channels = 4;
    static std::uint8_t Times(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }
    FormatPixel operator()(const JSAMPLE* s) const {
        return {Times(s[0], s[3]), Times(s[1], s[3]), Times(s[2], s[3]), 1};
    }
};

// A strip of decoded rows to their places in the picture. Along the picture's rows each
// row goes on its own; when the orientation turns the picture, the strip's rows land side
// by side in the picture's rows, so each pixel of the strip goes with its neighbours from
// the rows below it, and the picture is written a few pixels at a place, not one.
template <class Convert>
void PlaceStrip(const JSAMPARRAY strip, int rows, std::uint32_t width, FormatPixel* to, const Placement& place) {
    const Convert convert;
    if (place.columnStep == 1) {
        for (int r = 0; r < rows; ++r, to += place.rowStep) {
            const JSAMPLE* s = strip[r];
            for (std::uint32_t x = 0; x < width; ++x, s += Convert::Channels) to[x] = convert(s);
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, to += place.columnStep) {
        const std::size_t at = std::size_t{x} * Convert::Channels;
        for (int r = 0; r < rows; ++r) to[r * place.rowStep] = convert(strip[r] + at);
    }
}

// Rows read at once for a turned picture: the pixels of one cache line of the picture.
constexpr int TurnedStripRows = 16;

// A row that libjpeg wrote as red, green, blue and a filler byte: the filler becomes the
// opaque mark, a word a pixel where the machine keeps a word's last byte on top.
void MarkOpaque(FormatPixel* row, std::uint32_t width) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t word;
            std::memcpy(&word, &row[x], sizeof word);
            word = (word & 0x00ffffffu) | 0x01000000u;
            std::memcpy(&row[x], &word, sizeof word);
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x) row[x].opaque = 1;
}

// A picture in its stored row order (orientation 1, or mirrored top to bottom): each row is
// decoded straight into its place, libjpeg's colour conversion writing four bytes a pixel.
bool ReadRowsInPlace(JpegJob& job, const Placement& place, FormatPicture& picture) {
    if (setjmp(job.errors.back) != 0) return false;
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&job.info);
    jpeg_start_decompress(&job.info);
    if (job.info.output_components != 4) JumpBack(common, "unexpected number of colour components");
    if (job.info.output_width != picture.width() || job.info.output_height != picture.height())
        JumpBack(common, "the picture's size changed while decoding");
    while (job.info.output_scanline < job.info.output_height) {
        FormatPixel* to = picture.pixels() + place.start + std::ptrdiff_t{job.info.output_scanline} * place.rowStep;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(to);
        if (jpeg_read_scanlines(&job.info, &row, 1) != 1) JumpBack(common, "a row could not be read");
        MarkOpaque(to, picture.width());
    }
    return true;
}

// Decodes the scans a strip of rows at a time (one row, unless the picture is turned) into
// one buffer and places each strip. False when libjpeg refused the data, or its end came
// early.
bool ReadRows(JpegJob& job, const Placement& place, FormatPicture& picture) {
    if (setjmp(job.errors.back) != 0) return false;
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&job.info);
    jpeg_start_decompress(&job.info);
    const int channels = job.info.out_color_space == JCS_CMYK ? 4 : 3;
    if (job.info.output_components != channels) JumpBack(common, "unexpected number of colour components");
    const std::uint32_t width = job.info.output_width;
    if (width * std::uint64_t{job.info.output_height} != std::uint64_t{picture.width()} * picture.height())
        JumpBack(common, "the picture's size changed while decoding");
    const int stripRows = place.columnStep == 1 ? 1 : TurnedStripRows;
    JSAMPARRAY strip = (*job.info.mem->alloc_sarray)(common, JPOOL_IMAGE, width * channels, stripRows);
    while (job.info.output_scanline < job.info.output_height) {
        const std::ptrdiff_t y = job.info.output_scanline;
        int rows = 0;
        while (rows < stripRows && job.info.output_scanline < job.info.output_height) {
            const JDIMENSION read = jpeg_read_scanlines(&job.info, strip + rows, static_cast<JDIMENSION>(stripRows - rows));
            if (read == 0) JumpBack(common, "a row could not be read");
            rows += static_cast<int>(read);
        }
        FormatPixel* to = picture.pixels() + place.start + y * place.rowStep;
        if (channels == 4) {
            PlaceStrip<FromInvertedCmyk>(strip, rows, width, to, place);
        } else {
            PlaceStrip<FromRgb>(strip, rows, width, to, place);
        }
    }
    return true;
}

// The bytes libjpeg holds while it decodes: a file of several scans keeps every block's
// coefficients (128 bytes a block, the components' blocks rounded up to whole units), and
// the rows in flight.
std::uint64_t LibjpegBytes(jpeg_decompress_struct& info) {
    std::uint64_t bytes = std::uint64_t{info.image_width} * 64 + (1u << 20);
    if (!jpeg_has_multiple_scans(&info)) return bytes;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const std::uint64_t across = (component.width_in_blocks + component.h_samp_factor - 1) /
                                     component.h_samp_factor * component.h_samp_factor;
        const std::uint64_t down = (component.height_in_blocks + component.v_samp_factor - 1) /
                                   component.v_samp_factor * component.v_samp_factor;
        bytes += across * down * 128;
    }
    return bytes;
}

// The file in memory (data, size), or from the start of a stream.
FormatResult DecodeWith(JpegJob& job, const std::uint8_t* data, std::size_t size, std::FILE* stream,
                        const FormatLimits& limits) {
    std::string refusal;
    if (stream != nullptr) {
        ByteWalk walk(stream);
        refusal = ScanRefusal(walk);
        if (refusal.empty() && std::fseek(stream, 0, SEEK_SET) != 0) refusal = "JPEG file: it cannot be read again";
    } else {
        ByteWalk walk(data, size);
        refusal = ScanRefusal(walk);
    }
    if (!refusal.empty()) return Refusal(std::move(refusal));
    if (!ReadHeader(job, data, size, stream, PictureByteLimit(limits))) return Refusal(job.errors.message);
    const std::uint32_t width = job.info.image_width;
    const std::uint32_t height = job.info.image_height;
    refusal = PictureSideRefusal("JPEG", width, height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    const std::uint64_t working = LibjpegBytes(job.info);
    const Reduction reduction = ChooseReduction("JPEG", width, height, limits, 8, [&](std::uint32_t factor) {
        return std::uint64_t{ReducedSide(width, factor)} * ReducedSide(height, factor) * 4 + working;
    });
    if (reduction.factor == 0) return Refusal(reduction.refusal);
    // A first view that needs fewer pixels than the budget allows is decoded at the scale it
    // shows (first view decoded as it is shown), the picture turned as it is shown.
    const Placement whole = PlacementFor(job.orientation, width, height);
    const std::uint32_t factor = std::max(reduction.factor, ViewReduction(whole.width, whole.height, limits.view, 8));
    // libjpeg's DCT scaling: each block decoded straight to factor times fewer pixels a side.
    job.info.scale_num = 1;
    job.info.scale_denom = factor;
    jpeg_calc_output_dimensions(&job.info);
    const std::uint64_t pictureBytes = std::uint64_t{job.info.output_width} * job.info.output_height * 4;
    if (limits.budget != 0) {
        const std::uint64_t allowed = std::min(limits.budget, PictureByteLimit(limits));
        // what the picture leaves of the budget for libjpeg's own memory
        job.info.mem->max_memory_to_use =
            static_cast<long>(std::min<std::uint64_t>(allowed - std::min(allowed, pictureBytes), LONG_MAX));
    }
    const Placement place = PlacementFor(job.orientation, job.info.output_width, job.info.output_height);
    FormatResult result;
    result.picture = FormatPicture::Allocate(place.width, place.height);
    if (result.picture.empty()) return Refusal("JPEG picture of " + std::to_string(place.width) + " x " +
                                               std::to_string(place.height) + " pixels: not enough memory");
    // Rows along the picture's rows, in colour, need no strip of their own.
    const bool inPlace = place.columnStep == 1 && job.info.out_color_space == JCS_EXT_RGB;
    if (inPlace) job.info.out_color_space = JCS_EXT_RGBX;
    if (!(inPlace ? ReadRowsInPlace(job, place, result.picture) : ReadRows(job, place, result.picture)))
        return Refusal(job.errors.message);
    result.width = whole.width;
    result.height = whole.height;
    result.reduction = factor;
    result.budgetReduction = reduction.factor;
    result.fullBytes = reduction.fullBytes;
    return result;
}

FormatResult Decode(const std::uint8_t* data, std::size_t size, std::FILE* stream, const FormatLimits& limits) {
    JpegJob job;
    std::memset(&job, 0, sizeof job);
    std::snprintf(job.errors.message, sizeof job.errors.message, "JPEG file: refused");
    FormatResult result = DecodeWith(job, data, data == nullptr ? 0 : size, stream, limits);
    // Safe after any error: the scans not read are dropped with the structure.
    jpeg_destroy_decompress(&job.info);
    return result;
}

}  // namespace

FormatResult DecodeJpeg(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    return Decode(data, size, nullptr, limits);
}

FormatResult DecodeJpegStream(std::FILE* stream, const FormatLimits& limits) {
    if (std::fseek(stream, 0, SEEK_SET) != 0) return Refusal("JPEG file: it cannot be read from its start");
    return Decode(nullptr, 0, stream, limits);
}

#endif
