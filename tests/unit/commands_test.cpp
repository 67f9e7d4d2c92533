// Unit tests of the viewer's command table and the keys that reach its rows.
#include <gtest/gtest.h>

#include <string>

#include "viewer/commands.h"
#include "viewer/keys.h"

namespace {

// Every key and alias reaches its own row, so that no row hides another; an alias is a key of
// single keys only, and the commands of several files are commands only with files.
TEST(CommandTable, EveryKeyAndAliasReachesItsOwnRow) {
    for (const Command& row : CommandTable()) {
        EXPECT_EQ(FindCommand(row.key, true, true, true), &row) << "key " << row.key;
        EXPECT_EQ(FindCommand(row.key, false, true, true), row.keysOnly ? nullptr : &row) << "key " << row.key;
        EXPECT_EQ(FindCommand(row.key, true, false, true), row.filesOnly ? nullptr : &row) << "key " << row.key;
        EXPECT_EQ(FindCommand(row.key, true, true, false), row.framesOnly ? nullptr : &row) << "key " << row.key;
        if (row.alias == 0) continue;
        EXPECT_EQ(FindCommand(row.alias, true, true, true), &row) << "alias " << row.alias;
        EXPECT_EQ(FindCommand(row.alias, false, true, true), nullptr) << "alias " << row.alias;
    }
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
