// The plan made from the options and the terminal's abilities.
#include "plan.h"

#include <fcntl.h>
#include <unistd.h>

#include "viewer/rawmode.h"
#include "viewer/terminal.h"

namespace {

// The set of shapes --modern draws with: the best of half, quadrant and block on the project's
// quality bench (see the README).
constexpr Symbols ModernSymbols = Symbols::Block;

}  // namespace

bool WantsAnswers(const Options& options) {
    return options.keys || (options.pixels != PixelChoice::Unset && options.pixels != PixelChoice::None);
}

void AskTheTerminal(const Options& options, TerminalAbilities& terminal) {
    if (!WantsAnswers(options)) return;
    // a preview for a file manager: no terminal to ask, but the one the program runs under may
    // say its cell's pixels
    if (!terminal.outputTerminal && terminal.cellWidth == 0) CellFromControllingTerminal(terminal);
    if (!terminal.inputTerminal || !terminal.outputTerminal) return;
    if (TakeKeyboard()) {
        AskTerminal(terminal);
        if (!options.keys) RestoreTerminal();  // the answers were all it was taken for
    }
}

void PicturesAlone(ViewerSetup& setup) {
    // pixels alone: the picture's bytes to standard output, the program's text nowhere
    if (setup.graphics == Graphics::None || setup.inPlace || setup.pictureOut >= 0) return;
    std::fflush(stdout);
    const int picture = dup(STDOUT_FILENO);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (picture < 0 || nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0) {
        if (picture >= 0) close(picture);
        if (nothing >= 0) close(nothing);
        return;
    }
    close(nothing);
    fcntl(picture, F_SETFD, FD_CLOEXEC);
    setup.pictureOut = picture;
}

bool TerminalOutput(const Options& options, const TerminalAbilities& terminal, std::int16_t& gx, std::int16_t& gy) {
    return (options.fit || options.fill) && OutputSizeFor(terminal.columns, terminal.lines, gx, gy);
}

ViewerSetup PlanFor(const Options& options, const TerminalAbilities& terminal, bool sizeFromTerminal) {
    const ColourMode depth = terminal.trueColour ? ColourMode::TrueColour : ColourMode::Palette256;
    ColourMode colour = options.colourFromTerminal ? depth : options.colour;
    Symbols chosen = options.symbols;
    // --modern colours a colour terminal, in shapes where the locale shows them
    if (options.modernColour && terminal.colourTerminal) {
        if (colour == ColourMode::Off) colour = depth;
        if (chosen == Symbols::None && terminal.utf8) chosen = ModernSymbols;
    }

    ViewerSetup setup;
    setup.colour = colour;
    const bool shapes = colour != ColourMode::Off && terminal.utf8;
    setup.blocks = options.blocks && shapes;
    // under --fill half blocks are the half set's shapes on the area means
    setup.symbols = !shapes ? Symbols::None : chosen != Symbols::None ? chosen
                                            : options.fill && options.blocks ? Symbols::Half
                                                                             : Symbols::None;
    setup.view = options.fill ? ViewMode::Fill : options.fit ? ViewMode::Fit : ViewMode::Classic;
    setup.keys = options.keys;
    setup.mouse = options.keys && !options.noMouse;
    setup.inPlace = options.keys && terminal.inputTerminal && terminal.outputTerminal;
    setup.plays = setup.inPlace;  // an animation plays where its frames are drawn in place
    setup.plainOnSignal = colour != ColourMode::Off && terminal.outputTerminal;
    setup.sizeFromTerminal = sizeFromTerminal;
    if (terminal.background) {
        const Rgb24& b = *terminal.background;
        setup.background = Colour{b.red, b.green, b.blue};
    }
    // the terminal's own pixels: as named, wherever it is (through a multiplexer's passthrough);
    // as the terminal answers only where both standard streams are the terminal
    switch (options.pixels) {
        case PixelChoice::Unset:
        case PixelChoice::None: setup.graphics = Graphics::None; break;
        case PixelChoice::Auto:
            setup.graphics = terminal.inputTerminal && terminal.outputTerminal ? terminal.graphics : Graphics::None;
            break;
        case PixelChoice::Kitty: setup.graphics = Graphics::Kitty; break;
        case PixelChoice::Sixel: setup.graphics = Graphics::Sixel; break;
        case PixelChoice::Iterm: setup.graphics = Graphics::Iterm; break;
    }
    if (setup.graphics != Graphics::None) setup.view = ViewMode::Fill;
    const bool named = options.pixels != PixelChoice::Auto;
    if (named && terminal.multiplexer) setup.through = terminal.screen ? Passthrough::Screen : Passthrough::Tmux;
    if (terminal.cellWidth != 0 && terminal.cellHeight != 0) setup.cell = CellSize{terminal.cellWidth, terminal.cellHeight};
    if (terminal.registers != 0) setup.registers = terminal.registers;
    if (terminal.sixelWidth != 0 && terminal.sixelHeight != 0) setup.largestSixel = PixelSize{terminal.sixelWidth, terminal.sixelHeight};
    setup.typed = terminal.typed;
    return setup;
}

FormatLimits::View FirstViewFor(const ViewerSetup& setup, std::int16_t gx, std::int16_t gy) {
    const ViewSamples samples = FirstViewSamples(setup, gx, gy);
    FormatLimits::View view;
    if (samples.columns < 1 || samples.lines < 1) return view;
    view.across = static_cast<std::uint32_t>(samples.columns * samples.across);
    view.down = static_cast<std::uint32_t>(samples.lines * samples.down);
    view.wide = static_cast<std::uint32_t>(samples.down);
    view.tall = static_cast<std::uint32_t>(2 * samples.across);
    return view;
}
