// The option words in force for this run.
#include "options.h"

#include <cstring>

#include "picture/memory.h"

namespace {

// Turns option words, from the command line or the text of an environment variable, into the
// fields of one Options. ReadOptions walks the words in order and answers itself for the end
// marker, help and version; TakeOption gets the rest and writes straight into the caller's
// Options. Because each word acts on what the earlier ones left, order matters, and the fields set
// before a word that stops the reading stay set. EnvironmentOptions only cuts its text into words
// and judges none of them, and PrintOptionHelp holds the text that describes the same options to
// the user.
bool Is(const char* word, const char* option) { return std::strcmp(word, option) == 0; }

// Everyday use: every GIF, the picture as large as the terminal allows, single keys, and colour
// at a colour terminal, in shapes where the locale can show them (the plan decides those, from
// what the terminal can do).
void Modern(Options& options) {
    options.gif89a = true;
    options.fill = true;
    options.keys = true;
    options.formats = true;
    // A colour chosen by an earlier word stands. A --colour=256 that comes later still sets
    // colour, since that branch does not look at modernColour.
    if (options.colour == ColourMode::Off) options.modernColour = true;
    // Unset is kept apart from None for this test: --pixels=none before --modern stays none, and
    // after it, it replaces Auto, so characters win in either order.
    if (options.pixels == PixelChoice::Unset) options.pixels = PixelChoice::Auto;
    // Unlike --grid, this leaves grid itself false, so plain file names do not ask for thumbnails.
    options.folderGrid = true;
}

// Sets the option the word names; false when it names none.
bool TakeOption(const char* word, Options& options) {
    // Names without a value must match whole, so --fitx is unknown. False stands for an unknown
    // name and for a bad value alike, and the caller reports both as the unknown word.
    if (Is(word, "--gif89a")) {
        options.gif89a = true;
    } else if (Is(word, "--fit")) {
        options.fit = true;
    } else if (Is(word, "--keys")) {
        options.keys = true;
    } else if (Is(word, "--colour")) {
        options.colour = ColourMode::Palette256;
        // Marks the palette above as a starting choice that may be raised to 24 bits; the two
        // branches that name a depth clear the mark, so after --colour --colour=256 the palette is
        // final.
        options.colourFromTerminal = true;
    } else if (Is(word, "--colour=256")) {
        options.colour = ColourMode::Palette256;
        options.colourFromTerminal = false;
    } else if (Is(word, "--colour=24bit")) {
        options.colour = ColourMode::TrueColour;
        options.colourFromTerminal = false;
    } else if (Is(word, "--blocks")) {
        // Sets neither colour nor fill, so the word has no colour of its own to draw with.
        options.blocks = true;
    } else if (Is(word, "--fill")) {
        options.fill = true;
    } else if (std::strncmp(word, "--symbols=", 10) == 0) {
        // The prefix is 10 characters long, so for --symbols=half this points at "half". An empty
        // value matches no set and is refused.
        const char* set = word + 10;
        if (Is(set, "half")) {
            options.symbols = Symbols::Half;
        } else if (Is(set, "quadrant")) {
            options.symbols = Symbols::Quadrant;
        } else if (Is(set, "block")) {
            options.symbols = Symbols::Block;
        } else if (Is(set, "sextant")) {
            options.symbols = Symbols::Sextant;
        } else {
            // Leaves before fill is set, so a refused set name changes nothing in options.
            return false;
        }
        options.fill = true;  // the shapes are drawn from the picture's area means
    } else if (std::strncmp(word, "--pixels=", 9) == 0) {
        const char* kind = word + 9;
        if (Is(kind, "auto")) {
            options.pixels = PixelChoice::Auto;
        } else if (Is(kind, "kitty")) {
            options.pixels = PixelChoice::Kitty;
        } else if (Is(kind, "sixel")) {
            options.pixels = PixelChoice::Sixel;
        } else if (Is(kind, "iterm")) {
            options.pixels = PixelChoice::Iterm;
        } else if (Is(kind, "none")) {
            options.pixels = PixelChoice::None;
        } else {
            return false;
        }
        // the pixels are drawn from the picture's area means, as the filled view's characters are
        if (options.pixels != PixelChoice::None) options.fill = true;
    } else if (Is(word, "--formats")) {
        options.formats = true;
    } else if (Is(word, "--no-mouse")) {
        options.noMouse = true;
    } else if (std::strncmp(word, "--memory=", 9) == 0) {
        options.memory = MemorySize(word + 9);
        // Zero in this field means the default budget, so it cannot also be a size asked for; a
        // value that comes out as 0 is refused as an unknown word.
        if (options.memory == 0) return false;
    } else if (Is(word, "--grid") || std::strncmp(word, "--grid=", 7) == 0) {
        // Both forms share their first six characters, so index 6 holds either the terminating
        // null or the equals sign, and the read stays inside the word.
        if (word[6] == '=') {
            options.gridCount = ParseGridCount(word + 7);
            // No count in the field means that none was asked for, so a value that gives none must
            // be refused here or it would pass for plain --grid. A plain --grid after --grid=4x3
            // keeps the 4x3.
            if (!options.gridCount) return false;
        }
        // the thumbnails of every picture the program reads, each opened in the filled view
        options.grid = true;
        options.gif89a = true;
        options.fill = true;
        options.keys = true;
        options.formats = true;
    } else if (Is(word, "--modern")) {
        Modern(options);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The end of options is the word "--" or the first word that does not begin with it; an
// unknown option ends the reading at once.
OptionWords ReadOptions(int argc, char** argv, Options& options) {
    // Starts past argv[0], which is never looked at as an option.
    int at = 1;
    // A lone "-" fails the two-character test and ends the options, so it is left as a file name,
    // the one for standard input.
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        const char* word = argv[at];
        // Steps over the marker, so a name may itself begin with dashes: in quibra --fit --
        // --odd.gif the marker is word 2 and first is 3. When the marker is the last word, first
        // equals argc.
        if (Is(word, "--")) return OptionWords{OptionOutcome::Run, at + 1, nullptr};
        if (Is(word, "--help")) return OptionWords{OptionOutcome::Help, at, nullptr};
        if (Is(word, "--version")) return OptionWords{OptionOutcome::Version, at, nullptr};
        // The answer carries the argv pointer itself, not a copy, so it is good only as long as
        // argv's words are.
        if (!TakeOption(word, options)) return OptionWords{OptionOutcome::Unknown, at, word};
    }
    return OptionWords{OptionOutcome::Run, at, nullptr};
}

std::vector<std::string> EnvironmentOptions(const std::optional<std::string>& variable) {
    std::vector<std::string> words;
    if (!variable) return words;
    const char* text = variable->c_str();
    // Split on blanks only, as the variable's words hold no quoting (words split on blanks).
    constexpr const char* Blanks = " \t\n";
    // Blanks are skipped before the first word and after each one, so the body always starts on a
    // word's first character and length is at least 1. In " --fit  --keys " the words start at
    // offsets 1 and 8, and the last skip lands on the terminating null.
    for (const char* at = text + std::strspn(text, Blanks); *at != '\0'; at += std::strspn(at, Blanks)) {
        const std::size_t length = std::strcspn(at, Blanks);
        words.emplace_back(at, length);
        at += length;
    }
    return words;
}

void PrintOptionHelp(std::FILE* to) {
    // Written with fputs, so a percent sign in this text would need no doubling. Nothing ties the
    // text to TakeOption: an option added or changed there has to be changed here by hand.
    std::fputs("       quibra [option ...] [--] name.gif [<output width> <output height>]\n"
               "       quibra option ... [--] name ...\n"
               "Options, before the file names (the words of the environment variable\n"
               "QUIBRA_OPTIONS come first):\n"
               "  --gif89a        every GIF: GIF89a files, transparency, animations (the last frame\n"
               "                  as a browser shows it), the whole logical screen in view\n"
               "  --fit           the whole picture in view; without size words, the size of the\n"
               "                  terminal less one column and two lines\n"
               "  --keys          at a terminal, each key acts at once: the arrows pan, + and - zoom,\n"
               "                  PageDown and PageUp as n and p, space plays or pauses an animation\n"
               "                  and . and , step through it, q or Escape leaves, other keys are\n"
               "                  ignored\n"
               "  --colour        each character in its cell's colour: 24-bit where the terminal\n"
               "                  draws it (as COLORTERM, TERM or the terminal says), else 256 colours\n"
               "  --colour=256    colour from the 256-colour palette\n"
               "  --colour=24bit  24-bit colour\n"
               "  --blocks        with colour, two cells to a character in half blocks (UTF-8)\n"
               "  --fill          the picture as large as the terminal allows, every character the\n"
               "                  exact mean of its area; z and + zoom in by 1.5, - zooms out a step\n"
               "  --symbols=SET   with --fill and colour, each character the shape of SET (half,\n"
               "                  quadrant, block or sextant) and two colours that show it best (UTF-8)\n"
               "  --formats       PNG, JPEG, WebP, AVIF, HEIF, JPEG XL and TIFF pictures too, known by\n"
               "                  their first bytes; a directory stands for the pictures in it, in the\n"
               "                  order of their names\n"
               "  --memory=SIZE   the most memory a picture file may take (bytes, or K, M or G): a\n"
               "                  larger PNG or JPEG is shown reduced, another refused; by default the\n"
               "                  smaller of 1G and a quarter of the memory the process may use\n"
               "  --no-mouse      with --keys, the mouse stays the terminal's (to select text); without\n"
               "                  it the wheel zooms about the pointer and a drag pans, under --fill\n"
               "  --grid[=CxR]    at a terminal, the files first as a grid of thumbnails (C across, R\n"
               "                  down, or as many as the terminal holds), read in the background;\n"
               "                  the arrows select, Enter opens, g or Backspace comes back (with\n"
               "                  --gif89a --fill --keys --formats); g under --keys shows the grid\n"
               "  --pixels=KIND   the filled view in the terminal's own pixels: kitty, sixel or iterm as\n"
               "                  named, auto where the terminal answers that it draws them, none for\n"
               "                  characters; with standard output no terminal, the first view alone,\n"
               "                  for the size words' cells\n"
               "  --modern        --gif89a --fill --keys --formats --pixels=auto, and --colour at a\n"
               "                  colour terminal (with --symbols=block in a UTF-8 locale)\n"
               "  --help          this help\n"
               "  --version       the version line\n"
               "  --              ends the options: the next word is a file name\n"
               "After an option, several file names may follow, and - names standard input. Size\n"
               "words stand after one file name alone: when the word after the first name is a\n"
               "number, the words are a name, a width and a height.\n",
               to);
}
