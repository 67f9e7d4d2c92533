// The answers' matchers: each kind of answer picked out of the bytes as they come.
#include "answers.h"

#include <string_view>
#include <vector>

#include "sequences.h"

namespace {

constexpr char Escape = '\x1b';
constexpr char Bell = '\x07';

// The numbers of a control sequence's parameters ("62;4;22"), each saturated to 65535; an empty
// one is 0. False when a byte other than a digit or ';' stands among them.
bool Numbers(std::string_view text, std::vector<std::uint16_t>& numbers) {
    numbers.assign(1, 0);
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            const std::uint32_t value = numbers.back() * 10u + static_cast<std::uint32_t>(c - '0');
            numbers.back() = static_cast<std::uint16_t>(value > 65535 ? 65535 : value);
        } else {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel of "rgb:RRRR/GGGG/BBBB": one to four hex digits, scaled to 8 bits.
bool Channel(std::string_view text, std::uint8_t& level) {
    if (text.empty() || text.size() > 4) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    const std::uint32_t most = (1u << (4 * text.size())) - 1;
    level = static_cast<std::uint8_t>((value * 255 + most / 2) / most);
    return true;
}

// The background's answer: "11;rgb:RRRR/GGGG/BBBB".
std::optional<Rgb24> Background(std::string_view body) {
    constexpr std::string_view Head = "11;rgb:";
    if (body.substr(0, Head.size()) != Head) return std::nullopt;
    body.remove_prefix(Head.size());
    Rgb24 colour;
    std::uint8_t* levels[3] = {&colour.red, &colour.green, &colour.blue};
    for (int k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? body.find('/') : body.size();
        if (end == std::string_view::npos || !Channel(body.substr(0, end), *levels[k])) return std::nullopt;
        body.remove_prefix(k < 2 ? end + 1 : end);
    }
    return colour;
}

}  // namespace

void AnswerScanner::Feed(const char* bytes, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (++fed_ > Budget) return;  // answers past the budget: the rest is not looked at
        Take(bytes[k]);
    }
}

void AnswerScanner::Finish() {
    if (state_ == State::Escape) Key(sequence_);  // Escape, typed last
    // an answer cut short is dropped
    state_ = State::Text;
    sequence_.clear();
    tooLong_ = false;
}

void AnswerScanner::Key(const std::string& bytes) {
    if (typed_.size() + bytes.size() > MostTyped) {
        tooManyKeys_ = true;  // too many keys: none of them is one
        return;
    }
    typed_ += bytes;
}

void AnswerScanner::Append(char byte) {
    if (tooLong_) return;
    if (sequence_.size() >= LongestAnswer) {
        tooLong_ = true;  // answer too long: dropped whole
        sequence_.clear();
        return;
    }
    sequence_ += byte;
}

void AnswerScanner::Take(char byte) {
    switch (state_) {
        case State::Text:
            if (byte == Escape) {
                sequence_.assign(1, byte);
                tooLong_ = false;
                state_ = State::Escape;
            } else {
                Key(std::string(1, byte));
            }
            return;
        case State::Escape:
            if (byte == '[') {
                Append(byte);
                state_ = State::Control;
            } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
                Append(byte);
                state_ = State::String;
            } else {
                // Escape typed alone: a key, and the byte after it is read afresh
                Key(sequence_);
                state_ = State::Text;
                Take(byte);
            }
            return;
        case State::Control: {
            const auto b = static_cast<unsigned char>(byte);
            if (b < 0x20 || b > 0x7e) {
                // garbage among the answers: a control byte inside a control sequence drops
                // it, and the byte is read afresh
                state_ = State::Text;
                Take(byte);
                return;
            }
            Append(byte);
            if (b >= 0x40) Complete();  // the final byte
            return;
        }
        case State::String:
            if (byte == Bell) {
                Complete();
            } else if (byte == Escape) {
                state_ = State::StringEscape;
            } else {
                Append(byte);
            }
            return;
        case State::StringEscape:
            if (byte == '\\') {
                Complete();
            } else {
                // a string cut short by another sequence: dropped, and that sequence read
                state_ = State::Text;
                Take(Escape);
                Take(byte);
            }
            return;
    }
}

void AnswerScanner::Complete() {
    const State was = state_;
    state_ = State::Text;
    if (tooLong_) {
        tooLong_ = false;
        sequence_.clear();
        return;
    }
    if (was == State::Control) {
        Control();
    } else {
        String();
    }
    sequence_.clear();
}

// ESC [ ... final: the device attributes, the sizes in pixels and the graphics attributes are
// answers; a sequence with no private marker that is none of them is a key (an arrow, PageUp).
void AnswerScanner::Control() {
    std::string_view body(sequence_);
    body.remove_prefix(2);  // ESC [
    const char final = body.back();
    body.remove_suffix(1);
    const char marker = !body.empty() && body.front() >= '<' && body.front() <= '?' ? body.front() : '\0';
    if (marker != '\0') body.remove_prefix(1);
    std::vector<std::uint16_t> n;
    const bool numbers = Numbers(body, n);
    if (marker == '?' && final == 'c' && numbers) {
        answers_.attributes = true;
        // 4 after the class: what the terminal has is listed after its class (the first number)
        for (std::size_t k = 1; k < n.size(); ++k) answers_.sixel = answers_.sixel || n[k] == 4;
        return;
    }
    if (marker == '?' && final == 'S' && numbers && n.size() >= 3 && n[1] == 0) {
        if (n[0] == 1) answers_.registers = n[2];
        if (n[0] == 2 && n.size() >= 4) {
            answers_.sixelWidth = n[2];
            answers_.sixelHeight = n[3];
        }
        return;
    }
    if (marker == '\0' && final == 't' && numbers && n.size() == 3) {
        if (n[0] == 6) {
            answers_.cellHeight = n[1];
            answers_.cellWidth = n[2];
            return;
        }
        if (n[0] == 4) {
            answers_.areaHeight = n[1];
            answers_.areaWidth = n[2];
            return;
        }
    }
    // keys among the answers: a key's sequence, typed while the answers came; any other is
    // garbage among the answers, dropped
    if (marker == '\0') Key(sequence_);
}

// ESC ] (the background), ESC P (the terminal's version), ESC _ (the graphics answer).
void AnswerScanner::String() {
    std::string_view body(sequence_);
    const char kind = body[1];
    body.remove_prefix(2);
    if (kind == ']') {
        if (const std::optional<Rgb24> colour = Background(body)) answers_.background = colour;
    } else if (kind == 'P') {
        constexpr std::string_view Head = ">|";
        if (body.substr(0, Head.size()) != Head) return;
        body.remove_prefix(Head.size());
        std::string version;
        for (char c : body.substr(0, 64)) version += c >= 0x20 && c < 0x7f ? c : '?';
        answers_.version = version;
    } else if (kind == '_') {
        // "Gi=31;OK": the answer to the graphics query, for its image number
        const std::size_t semicolon = body.find(';');
        if (body.empty() || body.front() != 'G' || semicolon == std::string_view::npos) return;
        const std::string_view keys = body.substr(1, semicolon - 1);
        bool ours = false;
        for (std::size_t at = 0; at <= keys.size();) {
            const std::size_t comma = keys.find(',', at);
            const std::size_t end = comma == std::string_view::npos ? keys.size() : comma;
            ours = ours || keys.substr(at, end - at) == sequence::KittyQueryId;
            at = end + 1;
        }
        if (ours && body.substr(semicolon + 1) == "OK") answers_.kitty = true;
    }
}
