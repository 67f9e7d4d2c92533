// kitty's graphics: pictures sent once (RGB or RGBA, compressed, base64 in chunks) and placed by id.
#pragma once

#include "pixels.h"

#include <cstdint>
#include <string>
#include <vector>

// The most base64 bytes a chunk of a picture carries.
constexpr std::size_t kKittyChunk = 4096;

struct KittySettings {
    // the id of the first picture sent (the next ones count up from it, never 0)
    std::uint32_t first_id = 1;
    // the terminal's largest picture
    PixelSize largest = {10000, 10000};
};

// Appends the chunks that send view as picture id without showing it: RGB when every pixel is
// opaque (alpha 255), else RGBA; zlib-compressed where the build has zlib; no answer asked for.
void AppendKittySend(const PixelView& view, std::uint32_t id, Passthrough through, std::string& out);

class KittyCanvas : public PixelCanvas, public KeptPictures {
public:
    KittyCanvas(CellSize cell, Passthrough through, const KittySettings& settings = {});
    // Sends view as a picture of its own and shows it at its own size; the picture drawn before
    // is forgotten once this one is shown.
    void Draw(const PixelView& view, CellPlace at, std::string& out) override;
    void Clear(std::string& out) override;
    // The cursor stays where the picture's top-left corner is.
    CellSpan Cells(std::int32_t width, std::int32_t height) const override;
    PixelSize MaxSize() const override { return settings_.largest; }
    KeptPictures* Keeper() override { return this; }

    std::uint32_t Send(const PixelView& picture, std::string& out) override;
    // What is shown (by Draw or Show) is replaced: one picture is in view at a time.
    void Show(std::uint32_t id, PixelRect source, CellPlace at, CellSpan cells, std::string& out) override;
    void ShowBeside(std::uint32_t id, CellPlace at, std::string& out) override;
    void Unplace(std::uint32_t id, std::string& out) override;
    void Forget(std::uint32_t id, std::string& out) override;
    void ForgetAll(std::string& out) override;
    // The pictures sent and not yet forgotten, oldest first.
    const std::vector<std::uint32_t>& Sent() const { return sent_; }

private:
    void Place(std::uint32_t id, const PixelRect* source, CellPlace at, const CellSpan* cells, std::string& out);
    // Takes the picture shown away, forgetting it if Draw sent it.
    void Unshow(std::string& out);
    void Command(const char* text, std::string& out);

    KittySettings settings_;
    std::uint32_t next_id_;
    std::vector<std::uint32_t> sent_;
    std::uint32_t shown_ = 0;  // 0: none
    bool shown_was_drawn_ = false;
};
