// Decodes a JPEG file in memory with libjpeg, each row straight to its place in the picture.
#include "formats.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_JPEG)

FormatResult DecodeJpeg(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without JPEG support");
}

#else

#include <algorithm>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "exif.h"
#include "orient.h"

namespace {

// A progressive file takes a pass over its coefficients for each scan; encoders write about
// ten. More than this is a file made to be slow.
constexpr int MostScans = 500;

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
bool ReadHeader(JpegJob& job, const std::uint8_t* data, std::size_t size, std::uint64_t maxMemory) {
    job.info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = JpegError;
    job.errors.manager.emit_message = JpegMessage;
    job.errors.manager.output_message = JpegSilent;
    if (setjmp(job.errors.back) != 0) return false;
    jpeg_create_decompress(&job.info);
    job.info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(maxMemory, LONG_MAX));
    job.progress.progress_monitor = JpegProgress;
    job.info.progress = &job.progress;
    jpeg_mem_src(&job.info, data, static_cast<unsigned long>(size));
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

FormatResult DecodeWith(JpegJob& job, const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    if (!ReadHeader(job, data, size, PictureByteLimit(limits))) return Refusal(job.errors.message);
    std::string refusal = PictureSizeRefusal("JPEG", job.info.image_width, job.info.image_height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    const Placement place = PlacementFor(job.orientation, job.info.image_width, job.info.image_height);
    FormatResult result;
    result.picture = FormatPicture::Allocate(place.width, place.height);
    if (result.picture.empty()) return Refusal("JPEG picture of " + std::to_string(place.width) + " x " +
                                               std::to_string(place.height) + " pixels: not enough memory");
    // Rows along the picture's rows, in colour, need no strip of their own.
    const bool inPlace = place.columnStep == 1 && job.info.out_color_space == JCS_EXT_RGB;
    if (inPlace) job.info.out_color_space = JCS_EXT_RGBX;
    if (!(inPlace ? ReadRowsInPlace(job, place, result.picture) : ReadRows(job, place, result.picture)))
        return Refusal(job.errors.message);
    return result;
}

}  // namespace

FormatResult DecodeJpeg(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    JpegJob job;
    std::memset(&job, 0, sizeof job);
    std::snprintf(job.errors.message, sizeof job.errors.message, "JPEG file: refused");
    FormatResult result = DecodeWith(job, data, data == nullptr ? 0 : size, limits);
    // Safe after any error: the scans not read are dropped with the structure.
    jpeg_destroy_decompress(&job.info);
    return result;
}

#endif
