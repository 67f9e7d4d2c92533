// The option words that turn on what the program does beyond the classic viewer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "viewer/grid.h"
#include "viewer/viewer.h"

// What --pixels names: the terminal's own pixels as it answers (auto), one kind of them, or none.
enum class PixelChoice : std::uint8_t { Unset, Auto, None, Kitty, Sixel, Iterm };

// The option words of a run. Every field false or Off is the classic program, byte for byte.
struct Options {
    bool gif89a = false;  // every GIF: extensions, transparency, disposal, the whole screen
    bool fit = false;     // the whole picture in view
    bool keys = false;    // single keys in a terminal, the picture redrawn in place
    ColourMode colour = ColourMode::Off;  // as chosen (under --colour alone the palette, which the plan
                                          // raises to 24 bits where the terminal draws them)
    bool colourFromTerminal = false;      // --colour alone: 24-bit where the terminal draws it
    bool modernColour = false;            // --modern with no colour chosen before it: colour at a colour
                                          // terminal, in the block set's shapes where UTF-8 and none chosen
    bool blocks = false;  // two cells to a character in half blocks (with colour, in UTF-8)
    bool fill = false;    // the picture as large as the terminal allows, every sample a true mean
    Symbols symbols = Symbols::None;  // the shapes of a character under --fill (with colour, in UTF-8)
    bool formats = false; // PNG and JPEG files too
    bool noMouse = false; // with single keys, the terminal keeps the mouse for its own selection
    std::uint64_t memory = 0;  // --memory=SIZE: the most bytes a picture file's picture may take; 0: the default
    bool grid = false;    // at a terminal, the files first as a grid of thumbnails
    bool folderGrid = false;  // --modern: a directory among the names opens the grid, as --grid does
    std::optional<GridCount> gridCount;  // the thumbnails across and down, when asked for
    PixelChoice pixels = PixelChoice::Unset;  // the terminal's own pixels: as named, or as the terminal answers

    bool operator==(const Options&) const = default;

    // Whether any option word was read: several file names may then follow the options.
    bool Any() const { return *this != Options{}; }
};

// How the option words before the file name end.
enum class OptionOutcome : std::uint8_t {
    Run,      // on to the file name
    Help,     // --help was asked for
    Version,  // --version was asked for
    Unknown,  // a word that is no option
};

struct OptionWords {
    OptionOutcome outcome;
    int first;             // the word that holds the file name (argc when there is none)
    const char* word;      // the unknown word
};

// Reads the option words that stand before the file name into options, in order; --help,
// --version and an unknown word end the reading at once.
OptionWords ReadOptions(int argc, char** argv, Options& options);

// The words of the environment variable QUIBRA_OPTIONS (its text, as it stands), split on blanks,
// tabs and line ends: option words that stand before those of the command line. None when it is
// unset or blank.
std::vector<std::string> EnvironmentOptions(const std::optional<std::string>& text);

// The help screen's lines for the command line and the options.
void PrintOptionHelp(std::FILE* to);
