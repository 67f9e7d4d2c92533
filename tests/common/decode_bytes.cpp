// Decodes a whole GIF87a stream held in memory onto a fresh canvas.
#include "decode_bytes.h"

#include <cstdio>
#include <cstring>

#include "canvas.h"
#include "gif/image.h"
#include "gif/table.h"
#include "program_state.h"

// Decodes through the program's global state: DecodeGifBytesWith resets it, has ReadScreen fill
// the descriptor and colour table, then hands the image blocks to the decoder one by one. The
// reset must come first, since it zeroes what ReadScreen writes. DecodeGifBytes is the same path
// with DoImage.
std::size_t ReadScreen(const std::uint8_t* data, std::size_t size) {
    if (size < 13) return 0;
    gdesc.gd_Width = static_cast<std::uint16_t>(data[6] | data[7] << 8);
    gdesc.gd_Height = static_cast<std::uint16_t>(data[8] | data[9] << 8);
    gdesc.gd_ColInfo = data[10];
    gdesc.gd_BackGround = data[11];
    gdesc.gd_PixelAspect = data[12];
    std::size_t at = 13;
    // The low three bits give the size: 7 means 2 << 7 = 256 colours, 768 bytes.
    const std::size_t colours = std::size_t{2} << (gdesc.gd_ColInfo & 7);
    if ((gdesc.gd_ColInfo & 0x80) != 0) {
        if (size < at + 3 * colours) return 0;
        std::memcpy(GlobalColourTable, data + at, 3 * colours);
        at += 3 * colours;
    } else {
        for (std::size_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            GlobalColourTable[i] = RGB{grey, grey, grey};
        }
    }
    return at;
}

int DecodeGifBytes(const std::uint8_t* data, std::size_t size) { return DecodeGifBytesWith(DoImage, data, size); }

int DecodeGifBytesWith(std::uint16_t (*decode)(std::FILE*), const std::uint8_t* data, std::size_t size) {
    const DecoderSetup setup = Setup;  // the caller's choice of placement survives the reset
    ResetState();
    Setup = setup;
    const std::size_t at = ReadScreen(data, size);
    if (at == 0) return -1;
    AllocateCanvas();

    // The stream is opened for reading only, so the cast never leads to a write into data.
    std::FILE* fh = fmemopen(const_cast<std::uint8_t*>(data + at), size - at, "rb");
    if (fh == nullptr) return -1;
    int images = 0;
    for (int c = std::fgetc(fh); c == ','; c = std::fgetc(fh)) {
        // Counted before decoding, so an image that stops the loop is included.
        ++images;
        if (decode(fh) != 0) break;
    }
    std::fclose(fh);
    return images;
}
