// How the viewer's pictures and messages reach the screen: scrolling on, or drawn in place.
#pragma once

#include <string>

// The terminal as the viewer draws on it.
class ViewScreen {
public:
    // From now on every picture is drawn in place at the top of the terminal, with a status
    // line under it where the prompt and the messages would scroll by.
    void DrawInPlace() { drawn_ = true; }
    bool InPlace() const { return drawn_; }

    // Prints a message of the viewer (a command's remark, the capture's notice). In place it is
    // shown on the status line at once, and again under the next picture.
    void Say(const char* message);

    // Around every picture or help screen: in place, the screen is cleared before it and the
    // status line drawn after it (the last message of this turn, else the note, else idle,
    // else the list of keys).
    void BeginScreen();
    void EndScreen(const std::string& idle = {});

    // In place, the status line on this row of the screen (from 1), placed there after each
    // picture; 0: on the line after the picture.
    void StatusOnRow(int row) { statusRow_ = row; }

    // In place, a remark on what the command could not do, for the status line of the next
    // picture (after a measuring pass too). Not in place, nothing.
    void Note(const char* message);

    // Forgets the turn's message.
    void ForgetMessage() { message_[0] = '\0'; }

    // A turn whose picture waits to be drawn (keys typed ahead): while held, a message is kept
    // for the status line but not printed. SkipScreen, for a picture that is never drawn (a
    // later one takes its place), drops the note as its status line would have.
    void Hold(bool held) { held_ = held; }
    void SkipScreen() { note_[0] = '\0'; }

    // In place, replaces the status line with the remark that a key is no command.
    void SayNoCommand(int key);

    // Whether a line of the picture has left a colour set at the terminal (a fatal message in
    // the middle of a coloured line sets it back to plain first).
    bool coloured = false;

    // The colour reset, when the picture has left a colour set.
    void EndColour();

    // From now on, until Free, a picture is drawn into the rectangle whose top-left character is
    // at column and line (from 0) of the screen, each of its lines started there, rather than
    // from the cursor on (the grid's thumbnails).
    void DrawAt(int column, int line) {
        at_ = true;
        column_ = column;
        line_ = line;
    }
    void Free() { at_ = false; }
    // Where the picture's line j starts, when it is drawn into a rectangle: moves the cursor
    // there and answers true; false when it is not.
    bool StartLineAt(int j) const;

    // In place, the status line on line (from 0) of the screen: the file's name and text.
    void StatusOn(int line, const char* text) const;

    // One file of several: every status line starts with its name and place ("b.png 2/3: ").
    void NameFile(const char* name, int number, int count);
    // An animation's frame: every status line then says it after the file's name.
    void NameFrame(const char* text);

private:
    void PrintStatus(const char* text) const;

    bool drawn_ = false;     // pictures drawn in place
    int statusRow_ = 0;      // the status line's row, or 0 for the line after the picture
    bool held_ = false;      // messages kept, not printed
    bool at_ = false;        // a picture drawn into a rectangle from column_ and line_
    int column_ = 0;
    int line_ = 0;
    char message_[128]{};    // the turn's message, without its line feeds; empty for none
    char note_[128]{};       // the remark for the next status line; empty for none
    char file_[128]{};       // the file's name and place, or empty
    char frame_[192]{};      // the frame in view, or empty
};
