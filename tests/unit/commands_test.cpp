// Unit tests of the viewer's command table and the keys that reach its rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/commands.h"
#include "viewer/keys.h"

namespace {

// Every key and alias reaches its own row where the row is offered (the view's rows in the view,
// the grid's in the grid, h and q in both), so that no row hides another; an alias is a key of
// single keys only, the commands of several files are commands only with files, those of the
// mouse only while its reports come in, and "back to the grid" only where there is one.
TEST(CommandTable, EveryKeyAndAliasReachesItsOwnRow) {
    for (const Command& row : CommandTable()) {
        for (const bool inGrid : {false, true}) {
            if (row.where == (inGrid ? Where::View : Where::Grid)) {
                EXPECT_NE(FindCommand(row.key, Offer{true, true, true, true, false, true, inGrid}), &row)
                    << "key " << row.key << (inGrid ? " in the grid" : " in the view");
                continue;
            }
            const auto offer = [inGrid](bool keys, bool files, bool frames, bool mouse, bool grid) {
                return Offer{keys, files, frames, mouse, false, grid, inGrid};
            };
            EXPECT_EQ(FindCommand(row.key, offer(true, true, true, true, true)), &row) << "key " << row.key;
            EXPECT_EQ(FindCommand(row.key, offer(false, true, true, true, true)), row.keysOnly ? nullptr : &row)
                << "key " << row.key;
            EXPECT_EQ(FindCommand(row.key, offer(true, false, true, true, true)), row.filesOnly ? nullptr : &row)
                << "key " << row.key;
            EXPECT_EQ(FindCommand(row.key, offer(true, true, false, true, true)), row.framesOnly ? nullptr : &row)
                << "key " << row.key;
            EXPECT_EQ(FindCommand(row.key, offer(true, true, true, false, true)), row.mouseOnly ? nullptr : &row)
                << "key " << row.key;
            EXPECT_EQ(FindCommand(row.key, offer(true, true, true, true, false)), row.gridOnly ? nullptr : &row)
                << "key " << row.key;
            if (row.alias == 0) continue;
            EXPECT_EQ(FindCommand(row.alias, offer(true, true, true, true, true)), &row) << "alias " << row.alias;
            EXPECT_EQ(FindCommand(row.alias, offer(false, true, true, true, true)), nullptr) << "alias " << row.alias;
        }
    }
}

// The key a line of the help of single keys names, as a user reads it; -1 for a name that is
// none of these.
int KeyNamed(const std::string& name) {
    static const std::map<std::string, int> names = {
        {"Space", ' '},           {"Escape", KeyEscape},     {"Left arrow", KeyLeft},    {"Right arrow", KeyRight},
        {"Up arrow", KeyUp},      {"Down arrow", KeyDown},   {"PageDown", KeyPageDown},  {"PageUp", KeyPageUp},
        {"Wheel up", KeyWheelUp}, {"Wheel down", KeyWheelDown}, {"Drag", KeyDrag},
        {"Backspace", KeyBackspace}, {"Enter", '\n'}, {"Click", KeyClick},
    };
    if (name.size() == 1) return static_cast<unsigned char>(name[0]);
    const auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

// The lines of a help text, without their line feeds.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Under single keys, in every viewer (files or not, frames or not, the mouse or not, "-" a step
// or not), the help names each key once, every key it names is one the table answers in that
// viewer, and every key the table answers there is named; the last line is about other keys.
TEST(CommandHelp, NamesEveryKeyOfTheViewerOnce) {
    std::vector<int> candidates;
    for (int key = 0; key < 256; ++key) candidates.push_back(key);
    for (int key = KeyUp; key <= KeyClick; ++key) candidates.push_back(key);
    for (int key : {int{KeyOther}, int{KeyRedraw}, int{KeyTick}, int{KeyMouse}, int{KeyWork}, EOF}) candidates.push_back(key);
    for (int bits = 0; bits < 64; ++bits) {
        const Offer offer{true,
                          (bits & 1) != 0,
                          (bits & 2) != 0,
                          (bits & 4) != 0,
                          (bits & 8) != 0,
                          (bits & 16) != 0,
                          (bits & 32) != 0};
        const std::string where = "files " + std::to_string(offer.files) + " frames " + std::to_string(offer.frames) +
                                  " mouse " + std::to_string(offer.mouse) + " steps " + std::to_string(offer.steps) +
                                  " grid " + std::to_string(offer.grid) + " in the grid " +
                                  std::to_string(offer.gridView);
        const std::vector<std::string> lines = Lines(CommandHelp(offer));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Any other key is passed over") << where;
        std::set<int> named;
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            const std::string& line = lines[k];
            const std::size_t equals = line.find(" = ");
            ASSERT_NE(equals, std::string::npos) << line;
            std::string keys = line.substr(0, equals);
            std::vector<std::string> names;
            const std::size_t orAt = keys.find(" or ");
            names.push_back(keys.substr(0, orAt));
            if (orAt != std::string::npos) names.push_back(keys.substr(orAt + 4));
            for (const std::string& name : names) {
                const int key = KeyNamed(name);
                ASSERT_NE(key, -1) << "\"" << name << "\" in " << line;
                EXPECT_TRUE(named.insert(key).second) << name << " named twice, " << where;
                EXPECT_NE(FindCommand(key, offer), nullptr) << line << ", " << where;
            }
        }
        for (int key : candidates) {
            if (FindCommand(key, offer) != nullptr) {
                EXPECT_EQ(named.count(key), 1U) << "key " << key << ", " << where;
            }
        }
    }
}

// "-" is said as the view does it: a step out of its own where the view zooms in steps, else
// the first view as "Z"; the mouse's lines only while its reports come in.
TEST(CommandHelp, SaysWhatMinusAndTheMouseDo) {
    const auto has = [](const std::string& help, const std::string& line) {
        return help.find("\n" + line + "\n") != std::string::npos;
    };
    const std::string steps = CommandHelp(Offer{true, false, false, true, true});
    EXPECT_TRUE(has(steps, "Z = Zoom out to normal size")) << steps;
    EXPECT_TRUE(has(steps, "- = Zoom out one step")) << steps;
    EXPECT_TRUE(has(steps, "Wheel up = Zoom in about the pointer")) << steps;
    EXPECT_TRUE(has(steps, "Drag = Pan with the pointer")) << steps;
    const std::string whole = CommandHelp(Offer{true, false, false, false, false});
    EXPECT_TRUE(has(whole, "Z or - = Zoom out to normal size")) << whole;
    EXPECT_EQ(whole.find("Wheel"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("- = Zoom out one step"), std::string::npos) << whole;
    // without single keys, the classic lines alone: no h, no aliases, no mouse
    const std::string classic = CommandHelp(Offer{false, false, false, true, true});
    EXPECT_TRUE(has(classic, "Z = Zoom out to normal size")) << classic;
    EXPECT_EQ(classic.find("h = "), std::string::npos) << classic;
    EXPECT_EQ(classic.find(" or "), std::string::npos) << classic;
    EXPECT_EQ(classic.find("Wheel"), std::string::npos) << classic;
}

// Space, "." and "," are commands only while an animation plays, and only with single keys:
// otherwise the classic program still leaves on them, and single keys pass them over.
TEST(CommandTable, TheCommandsOfFrames) {
    for (int key : {' ', '.', ','}) {
        const Command* playing = FindCommand(key, true, false, true);
        ASSERT_NE(playing, nullptr) << key;
        EXPECT_EQ(playing->key, key);
        EXPECT_EQ(FindCommand(key, true, false, false), nullptr) << key;
        EXPECT_EQ(FindCommand(key, false, false, true), nullptr) << key;
    }
}

// With several files, n and PageDown go on, p and PageUp back; without them, n and p are no
// commands (so that the classic program still leaves on them), and the page keys neither.
TEST(CommandTable, TheCommandsOfSeveralFiles) {
    struct Case {
        int key;
        bool keys, files;
        int command;  // the row's key, 0 for none
    };
    const Case cases[] = {
        {'n', false, true, 'n'},        {'p', false, true, 'p'},        {'n', true, true, 'n'},
        {KeyPageDown, true, true, 'n'}, {KeyPageUp, true, true, 'p'},   {KeyPageDown, false, true, 0},
        {'n', false, false, 0},         {'p', true, false, 0},          {KeyPageUp, true, false, 0},
    };
    for (const Case& c : cases) {
        const Command* row = FindCommand(c.key, c.keys, c.files);
        EXPECT_EQ(row == nullptr ? 0 : row->key, c.command)
            << "key " << c.key << (c.keys ? " with" : " without") << " single keys, files " << c.files;
    }
}

// Without single keys, exactly the sixteen classic command bytes are commands.
TEST(CommandTable, TheClassicCommandsAreTheSixteenBytes) {
    std::string found;
    for (int byte = 0; byte < 256; ++byte) {
        if (FindCommand(byte, false) != nullptr) found += static_cast<char>(byte);
    }
    EXPECT_EQ(found, "1234FZcdfhilruvz");
    EXPECT_EQ(FindCommand(EOF, false), nullptr);
}

TEST(CommandTable, KeysOfSingleKeys) {
    struct Case {
        int key;
        bool keys;
        int command;  // the row's key, 0 for none
        After after;
    };
    const Case cases[] = {
        {'+', true, 'z', After::Draw},      {'+', false, 0, After::Draw},
        {'-', true, 'Z', After::Draw},      {'-', false, 0, After::Draw},
        {KeyUp, true, 'u', After::Draw},    {KeyDown, true, 'd', After::Draw},
        {KeyRight, true, 'r', After::Draw}, {KeyLeft, true, 'l', After::Draw},
        {KeyUp, false, 0, After::Draw},     {'q', true, 'q', After::Leave},
        {'q', false, 0, After::Draw},       {KeyEscape, true, 'q', After::Leave},
        {KeyEscape, false, 0, After::Draw}, {'c', true, 'c', After::Capture},
        {'h', true, 'h', After::Help},      {'x', true, 0, After::Draw},
        {'V', true, 0, After::Draw},        {'\n', true, 0, After::Draw},
        {KeyOther, true, 0, After::Draw},   {KeyRedraw, true, 0, After::Draw},
        {EOF, true, 0, After::Draw},
    };
    for (const Case& c : cases) {
        const Command* row = FindCommand(c.key, c.keys);
        if (c.command == 0) {
            EXPECT_EQ(row, nullptr) << "key " << c.key << (c.keys ? " with" : " without") << " single keys";
            continue;
        }
        ASSERT_NE(row, nullptr) << "key " << c.key;
        EXPECT_EQ(row->key, c.command) << "key " << c.key;
        EXPECT_EQ(row->after, c.after) << "key " << c.key;
    }
}

}  // namespace
