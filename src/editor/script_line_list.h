#pragma once

#include "editor/line_store.h"

#include <vector>

// A script's lines held in memory: the colouring engine's store when no document holds the text
// (the engine on its own, as its tests and benchmark drive it).
namespace tsn {

class ScriptLineList final : public LineStore {
public:
    ScriptLineList();
    ~ScriptLineList() override;
    ScriptLineList(const ScriptLineList&) = delete;
    ScriptLineList& operator=(const ScriptLineList&) = delete;

    int count() const override { return int(lines_.size()); }
    int length() const override { return length_; }
    int lineLength(int line) const override { return int(lines_[size_t(line)]->text.size()); }
    int lineStart(int line) const override;
    LineColumn locate(int position) const override;
    QStringView text(int line) const override { return lines_[size_t(line)]->text; }
    const LineState* state(int line) const override { return &lines_[size_t(line)]->state; }
    std::optional<std::size_t> textHash(int line) const override
    {
        return lineTextHash(lines_[size_t(line)]->text);
    }

    void assign(QStringView text) override;
    Replaced edited(int position, int removed, QStringView added, int linesBefore) override;
    void breakAtMarker(int line, int column) override;
    void fillWithEmptyLines(int lines) override;
    void uncolour(int line) override { lines_[size_t(line)]->state.coloured = false; }
    void colour(int line, QString&& text, LineState&& state) override;

private:
    struct Line {
        QString text;
        LineState state;
    };
    void replace(int first, int count, std::vector<QString>&& texts);

    // Owned. Plain pointers, so that a line inserted into a long script moves the rest as one
    // block of memory; unique_ptrs are moved one at a time, which an Enter on a long script felt.
    std::vector<Line*> lines_;
    int length_ = 0;
    // The start of one line, kept near the last edit: consecutive keystrokes land close to each
    // other, so finding a position walks a few lines instead of the whole script.
    mutable int cacheLine_ = 0;
    mutable int cacheStart_ = 0;
};

// The lines of a text (CR LF, CR, LF or U+2029 breaks) and its length with each break counted once.
std::vector<QString> splitScriptLines(QStringView text, int& length);

} // namespace tsn
