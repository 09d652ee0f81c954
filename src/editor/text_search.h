#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Finding a text in a script, as Edit > Find and Replace do it: with or without regard to case,
// as a whole word or anywhere, forward or backward from a position and around the end once.
// Positions count a line break as one character, as the editor's document does.
namespace tsn {

struct SearchOptions {
    bool matchCase = false;
    // The match stands alone: no letter, digit or underscore touches it on either side.
    bool wholeWord = false;
};

struct TextMatch {
    int position = -1;
    int length = 0;
    // The search went past the end (or, backward, past the start) to find it.
    bool wrapped = false;
    bool found() const { return position >= 0; }
};

// Forward: the first match that starts at `from` or after, else the first from the start.
// Backward: the last match that ends at `from` or before, else the last one in the text.
TextMatch findText(QStringView text, QStringView what, int from, bool backward,
                   const SearchOptions& options);

// Every match from the start, none overlapping the one before it.
std::vector<int> findAll(QStringView text, QStringView what, const SearchOptions& options);

// Whether [position, position + what.size()) of the text is a match.
bool isMatchAt(QStringView text, int position, QStringView what, const SearchOptions& options);

} // namespace tsn
