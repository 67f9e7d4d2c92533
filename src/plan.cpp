// The plan made from the options and the terminal's abilities.
#include "plan.h"

#include "viewer/rawmode.h"
#include "viewer/terminal.h"

namespace {

// The set of shapes --modern draws with: the best of half, quadrant and block on the project's
// quality bench (see the README).
constexpr Symbols ModernSymbols = Symbols::Block;

}  // namespace

bool WantsAnswers(const Options& options) { return options.keys; }

void AskTheTerminal(const Options& options, TerminalAbilities& terminal) {
    if (!WantsAnswers(options) || !terminal.inputTerminal || !terminal.outputTerminal) return;
    if (TakeKeyboard()) AskTerminal(terminal);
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
    // no option asks for pixels yet: characters, whatever the terminal draws
    setup.graphics = Graphics::None;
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
