// One run of the viewer: its view state, its screen and capture, the geometry and the picture.
#pragma once

#include <cstdint>
#include <optional>

#include "../picture/frames.h"

#include "../picture/picture.h"
#include "capture.h"
#include "geometry.h"
#include "keys.h"
#include "pixel_screen.h"
#include "playback.h"
#include "render.h"
#include "screen.h"
#include "viewer.h"

struct Command;
struct Offer;

class Viewer {
public:
    Viewer(const Picture& picture, const ViewerSetup& setup, std::int16_t gx, std::int16_t gy, const char* name,
           FrameSource* frames = nullptr, FinerSource* finer = nullptr);
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The command loop: until the user leaves, or the input ends, or n or p asks for another
    // file; answers which.
    ViewerEnd Run();

    // One render pass over the view, into the capture file too when capturing: in characters,
    // or in the terminal's own pixels (whose capture is the plain characters of the same view).
    void Pass(bool capturing);

    ViewState vs;
    ViewScreen screen;
    Capture capture;
    const Picture& picture;
    const ViewerSetup setup;
    const ViewGeometry& geometry;  // chosen once, from the setup
    const char* name;              // the file's name, for the capture
    int key = 0;                   // the key of the turn as it was typed (an alias, or the command's own); 0 for none
    std::optional<ViewerEnd> ending;  // set by n and p: the viewer ends after this command
    Pointer pointer;               // where the mouse's command of the turn points

    // An animation's frames, while they play: space, "." and ",".
    bool Playing() const { return playback_.has_value(); }
    void PlayOrPause();
    void StepFrame(int direction);

private:
    enum class Input : std::uint8_t;
    int NextKey(Input input);
    const Command* NextCommand(Input input);
    Offer Offers(Input input) const;
    void Redraw();
    void FollowTerminal();
    bool TakeTextArea();
    void EndScreen();
    void ShowFrame(std::size_t k);
    void NameFrame();
    bool Coalescing(Input input) const;
    void DrawPending();
    void DropPending();
    void Sharpen();

    // The output size, in characters: in the terminal's own pixels, their room.
    void SizeTo(int columns, int lines);
    // In the terminal's own pixels without a terminal to draw in place: the first view alone.
    void DrawAlone();

    PixelScreen pixels_;
    ClassicView classic_;
    FitView fit_;
    FillView fill_;
    KeyReader keys_;
    MouseGestures gestures_;
    bool mouse_ = false;  // the mouse's reports are on
    FrameSource* frames_;
    FinerSource* finer_;  // a picture held reduced to its first view, or null
    std::optional<Playback> playback_;  // at a terminal, the clock of the frames' playing
    // A turn's picture (or help screen) not drawn yet, because more keys were typed ahead.
    std::optional<After> pending_;
    int noCommand_ = 0;  // a key of no command typed after it, whose remark waits too; 0 for none
};
