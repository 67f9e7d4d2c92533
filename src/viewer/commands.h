// The viewer's commands, one row each: the loop, the help screen and the key bindings read them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "keys.h"

class Viewer;

// Where a command is offered: in the view of a picture, in the grid of thumbnails, or in both.
enum class Where : std::uint8_t { View, Grid, Both };

// What follows a command's change of the view.
enum class After : std::uint8_t {
    Draw,     // one render pass
    Capture,  // one render pass into the capture file, which is closed after it (the turn captures)
    Help,     // the help screen in place of a pass
    Leave,    // the viewer ends
};

struct Command {
    int key;                          // the command's byte; it becomes ViewState::flag
    int alias;                        // another key for it with single keys, 0 for none
    const char* help;                 // its line of the help screen, nullptr for none
    const char* aliasName;            // the alias as the help screen names it
    void (*action)(Viewer& viewer);
    After after;
    bool keysOnly;                    // a command with single keys only
    bool filesOnly = false;           // a command only while the viewer shows one of several files
    bool framesOnly = false;          // a command only while an animation plays
    bool mouseOnly = false;           // a command of the mouse, only while its reports come in
    const char* keysHelp = nullptr;   // with single keys, its line in place of help
    const char* stepHelp = nullptr;   // where "-" zooms out a step, the alias's own line
    bool gridOnly = false;            // in the view, only where there is a grid of thumbnails to go back to
    Where where = Where::View;
};

// What a viewer offers beyond the classic commands.
struct Offer {
    bool keys = false;    // single keys
    bool files = false;   // one of several files
    bool frames = false;  // an animation that plays
    bool mouse = false;   // the mouse's reports
    bool steps = false;   // "-" zooms out one step of its own, rather than as "Z"
    bool grid = false;      // a grid of thumbnails to go back to (g)
    bool gridView = false;  // the grid itself: its own commands, not the view's
};

// Every command, in the order of the help screen.
std::span<const Command> CommandTable();

// The command a key stands for, nullptr when it stands for none. Aliases count only with
// single keys, the commands of several files only with files, and those of frames only while
// they play.
const Command* FindCommand(int key, bool keys, bool files = false, bool frames = false, bool mouse = false);
const Command* FindCommand(int key, const Offer& offer);

// The help screen's lines of the commands, each line "key = what it does"; with single keys the
// aliases stand beside the keys ("z or + = ...") and the lines of the keys of single keys follow.
// With files, the commands of several files are listed too, and with frames those of frames.
void PrintCommandHelp(bool keys, bool files = false, bool frames = false);

// The lines of the keys this viewer offers, each key once: without single keys the classic
// help; with them every key the table answers in that viewer ("-" on a line of its own where
// it zooms out a step, the mouse's where its reports come in), then the line on other keys.
std::string CommandHelp(const Offer& offer);
