#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Reads back the script editor's documents: the plain text as the editor's Text reads it (each
// paragraph mark CR LF) and where the text is coloured.
namespace tsn {

// Characters [start, start + length) of a text shown in colour `colour` of the document's colour
// table. Text outside every run is in the editor's default colour (index 0), which has no runs.
struct ColourRun {
    int start = 0;
    int length = 0;
    int colour = 0;
    bool operator==(const ColourRun&) const = default;
};

struct RtfContent {
    QString text;
    // In text order, never overlapping, never crossing a line break; touching runs of one colour
    // are merged, so equal colouring gives equal runs however the groups were nested.
    std::vector<ColourRun> runs;
};

// Understands what the document builder writes: groups, \cfN, \par, \uN with its fallback
// character, the escaped \\ \{ \}, and the colour table (skipped). Other control words are
// ignored and raw CR and LF are not text. "\par\par" written back to back is the Enter on the last
// line and gives one line break. A fragment without header reads in the default colour.
RtfContent readRtf(QStringView rtf);

} // namespace tsn
