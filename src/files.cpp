// Several files after the options: the one shown, the way on, and the files skipped.
#include "files.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/fatal.h"
#include "folder.h"
#include "input.h"
#include "load.h"
#include "plan.h"
#include "shown_name.h"
#include "thumbnails.h"
#include "viewer/grid.h"
#include "viewer/grid_view.h"
#include "viewer/viewer.h"

namespace {

// The files of the run, and standard input's bytes when one of them is "-".
class Files {
public:
    Files(int count, char** names, const Options& options, const RunLimits& limits)
        : count_(count), names_(names), options_(options), limits_(limits) {}

    // Standard input read whole, before any key is read, when a file is named "-"; keys then come
    // from the terminal opened again, where there is one.
    void ReadInput(TerminalAbilities& terminal);

    // Reads file k into a fresh picture, the last one's memory given back first; false, the
    // reason added to the note, when it cannot be shown (file that cannot be read).
    bool Load(int k);

    const char* Name(int k) const { return names_[k]; }
    // as the terminal and the messages show it (names shown quoted)
    std::string ShownName(int k) const { return IsInput(k) ? "standard input" : ::ShownName(names_[k]); }
    const Picture& Shown() const { return *loaded_->picture; }
    FrameSource* Frames() const { return loaded_->frames; }
    FinerSource* Finer() const { return loaded_->finer.get(); }
    const std::string& Note() const { return loaded_->note; }  // why its frames do not play
    int status = 0;      // 1 once a file could not be read
    std::string note;    // the files skipped since the last one shown
    bool plays = false;  // from the plan: an animation's frames play
    FormatLimits::View view;  // from the plan: the first view each picture file is decoded for
    std::string said;    // why the last file that could not be shown could not, naming it

    bool IsInput(int k) const { return NamesStandardInput(options_, names_[k]); }

private:
    int count_;
    char** names_;
    const Options& options_;
    const RunLimits& limits_;
    FileBytes input_;
    std::string inputTrouble_;  // why standard input is no picture, or empty
    std::unique_ptr<LoadedPicture> loaded_;
};

void Files::ReadInput(TerminalAbilities& terminal) {
    for (int k = 0; k < count_; ++k) {
        if (!IsInput(k)) continue;
        inputTrouble_ = ReadStandardInput(input_, terminal.inputTerminal, limits_.inputClosed);
        if (inputTrouble_.empty()) terminal.inputTerminal = KeysFromTheTerminal();
        return;
    }
}

bool Files::Load(int k) {
    if (count_ > 1) std::printf("File %d of %d: %s\n", k + 1, count_, ShownName(k).c_str());
    loaded_.reset();
    std::string why;
    try {
        if (IsInput(k) && !inputTrouble_.empty()) ErrorWithHint("Open error\n", inputTrouble_.c_str());
        PictureSource source;
        OpenPicture(names_[k], IsInput(k) ? &input_ : nullptr, source);
        loaded_ = std::make_unique<LoadedPicture>();
        loaded_->plays = plays;
        loaded_->view = view;
        LoadPicture(source, options_, limits_, *loaded_);
        if (loaded_->picture != nullptr) return true;
        why = "its stream stops before its trailer";
    } catch (const ProgramEnd& end) {
        status = end.status != 0 ? end.status : status;
        why = end.reason.empty() ? "cannot be read" : end.reason;
    }
    loaded_.reset();
    // the reason names the file already where it starts with its name
    const std::string name = ShownName(k);
    said = why.compare(0, name.size(), name) == 0 ? why : name + ": " + why;
    note += (note.empty() ? "" : "; ") + said + " (skipped)";
    return false;
}

// The first file from `from` on, stepping by step, that can be shown; -1 when none can.
int FindFrom(Files& files, int from, int step, int count) {
    for (int k = from; k >= 0 && k < count; k += step) {
        if (files.Load(k)) return k;
    }
    return -1;
}

}  // namespace

int RunFiles(int count, char** names, const Options& options, const RunLimits& limits, const OutputPlace& output,
             TerminalAbilities& terminal, const std::string& note) {
    Files files(count, names, options, limits);
    files.note = note;
    files.ReadInput(terminal);
    AskTheTerminal(options, terminal);
    ViewerSetup plan = PlanFor(options, terminal, output.sizeFromTerminal);
    PicturesAlone(plan);
    files.plays = plan.plays;
    files.view = FirstViewFor(plan, output.gx, output.gy);
    // The grid of thumbnails is drawn only where keys come from a terminal and the pictures go
    // to it (grid without a terminal): elsewhere the files are shown one after another.
    const bool gridAt = plan.inPlace;
    std::unique_ptr<ThumbnailReader> thumbnails;  // read once the grid is first shown, kept while the run lasts
    std::optional<GridPlace> place;
    std::optional<int> back;  // the file the grid comes back to
    bool toGrid = options.grid && gridAt;
    std::string gridNote = toGrid ? note : std::string();  // the first screen's note, where the grid is first
    int shown = toGrid ? -1 : FindFrom(files, 0, 1, count);
    bool anyShown = false;
    for (;;) {
        if (toGrid) {
            if (thumbnails == nullptr) {
                std::vector<std::string> paths, shownNames;
                for (int k = 0; k < count; ++k) {
                    paths.emplace_back(files.IsInput(k) ? "" : files.Name(k));
                    shownNames.emplace_back(files.ShownName(k));
                }
                thumbnails = std::make_unique<ThumbnailReader>(std::move(paths), std::move(shownNames), options,
                                                               limits.pictureBytes);
                place.emplace(count);
            }
            GridView grid(*thumbnails, *place, plan, options.gridCount);
            const GridEnd end = grid.Run(gridNote, back);
            plan.typed.clear();  // the keys typed ahead went to the grid
            gridNote.clear();
            files.note.clear();
            if (end.leave) break;
            back = end.open;
            if (!files.Load(end.open)) {
                gridNote = files.said;  // back to the grid, which says why
                continue;
            }
            anyShown = true;
            shown = end.open;
            toGrid = false;
        }
        if (shown < 0) break;
        anyShown = true;
        ViewerSetup setup = plan;
        setup.grid = gridAt;
        const char* note = files.note.empty() ? nullptr : files.note.c_str();
        const std::string name = files.ShownName(shown);
        setup.file = FilePlace{name.c_str(), shown + 1, count, note};
        if (note == nullptr && !files.Note().empty()) note = files.Note().c_str();
        setup.file.note = note;
        const ViewerEnd end = show(files.Shown(), setup, output.gx, output.gy, files.Name(shown), files.Frames(),
                                   files.Finer());
        plan.typed.clear();  // the keys typed ahead went to the first file's viewer
        files.note.clear();
        if (end == ViewerEnd::Leave) break;
        if (end == ViewerEnd::Grid) {
            toGrid = true;
            back = shown;
            continue;
        }
        const int step = end == ViewerEnd::Next ? 1 : -1;
        const int next = FindFrom(files, shown + step, step, count);
        if (next >= 0) {
            shown = next;
            continue;
        }
        // None can be shown that way: back to the one shown before, which says so (no file that way).
        files.note += step > 0 ? "; no file after it" : "; no file before it";
        if (!files.Load(shown)) shown = FindFrom(files, 0, 1, count);
    }
    if (anyShown || files.status == 0) std::printf("End of GIF session\n");
    return files.status;
}

std::vector<std::string> WithFolders(int count, char** names, std::string& note) {
    std::vector<std::string> all;
    for (int k = 0; k < count; ++k) {
        const bool folder = std::strcmp(names[k], "-") != 0 && IsDirectory(names[k]);
        FolderPictures pictures = folder ? ListPictures(names[k]) : FolderPictures{};
        if (pictures.names.empty()) {
            all.emplace_back(names[k]);
        } else {
            all.insert(all.end(), std::make_move_iterator(pictures.names.begin()),
                       std::make_move_iterator(pictures.names.end()));
        }
        if (!folder || pictures.skipped == 0) continue;
        note += (note.empty() ? "" : "; ") + ShownName(names[k]) + ": " + std::to_string(pictures.skipped) +
                (pictures.skipped == 1 ? " entry that is no picture passed over" : " entries that are no pictures passed over");
    }
    return all;
}
