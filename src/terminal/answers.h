// The terminal's answers to the start-up questions, picked out of the bytes standard input gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A colour of 8 bits a channel.
struct Rgb24 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb24&) const = default;
};

// What the terminal said; every field left as it is where it said nothing.
struct TerminalAnswers {
    bool attributes = false;  // the device attributes came: the last answer, so the wait ends
    bool sixel = false;       // they list 4, sixel graphics
    bool kitty = false;       // the graphics query was answered OK
    std::string version;      // the terminal's name and version (XTVERSION), or empty
    std::optional<Rgb24> background;
    std::uint16_t cellWidth = 0;   // the cell in pixels
    std::uint16_t cellHeight = 0;
    std::uint16_t areaWidth = 0;   // the text area in pixels
    std::uint16_t areaHeight = 0;
    std::uint16_t registers = 0;   // sixel colour registers
    std::uint16_t sixelWidth = 0;  // the largest sixel
    std::uint16_t sixelHeight = 0;
};

// Reads the bytes that come back after the questions, in pieces as they arrive: each answer is
// picked out whole (an answer split between two pieces too), and every other byte is a key typed
// meanwhile, kept in order for the viewer (an arrow key's sequence among them). Sequences that
// are neither an answer nor a key are dropped.
class AnswerScanner {
public:
    // The most bytes scanned: far more than every answer together. Past it the terminal is taken
    // to answer garbage, and what it said is ignored.
    static constexpr std::size_t Budget = 4096;
    // The longest answer kept; a longer one is dropped whole.
    static constexpr std::size_t LongestAnswer = 256;
    // The most bytes of keys typed while the answers came (a key held down repeats about 30
    // times a second, an arrow three bytes each). More is no typing but garbage the terminal
    // sent, and none of it is taken for a key.
    static constexpr std::size_t MostTyped = 64;

    void Feed(const char* bytes, std::size_t count);
    // The wait is over: an Escape typed last is a key; an answer cut short is dropped.
    void Finish();

    bool Done() const { return answers_.attributes && !Overflowed(); }
    bool Overflowed() const { return fed_ > Budget; }
    // What the terminal said; nothing at all when it said too much.
    TerminalAnswers Answers() const { return Overflowed() ? TerminalAnswers{} : answers_; }
    // The keys typed while the answers came, in order; none when the terminal said too much, or
    // when more came than anyone types.
    std::string Typed() const { return Overflowed() || tooManyKeys_ ? std::string{} : typed_; }

private:
    enum class State : std::uint8_t { Text, Escape, Control, String, StringEscape };
    void Take(char byte);
    void Append(char byte);
    void Key(const std::string& bytes);
    void Complete();
    void Control();
    void String();

    TerminalAnswers answers_;
    std::string typed_;
    std::string sequence_;   // the sequence being read, from its Escape on
    bool tooLong_ = false;   // the sequence being read is past LongestAnswer: it is dropped
    bool tooManyKeys_ = false;  // more than MostTyped bytes of keys came
    State state_ = State::Text;
    std::size_t fed_ = 0;
};
