#include "editor/colour_formats.h"

#include "editor/colour_coding.h"

#include <array>

namespace tsn {

QTextCharFormat colourFormat(int colour)
{
    // Made once: a line's ranges then share them, and colouring a long script allocates a list
    // per line, not a format per run (a heap of tiny blocks freed in bulk stalls the allocator
    // later, at a keystroke).
    static const std::array<QTextCharFormat, kScriptColours.size()> formats = [] {
        std::array<QTextCharFormat, kScriptColours.size()> made;
        for (size_t i = kColourDefault + 1; i < made.size(); ++i)
            made[i].setForeground(
                QColor(kScriptColours[i].red, kScriptColours[i].green, kScriptColours[i].blue));
        return made;
    }();
    return colour > kColourDefault && colour < int(formats.size()) ? formats[size_t(colour)]
                                                                   : QTextCharFormat();
}

QList<QTextLayout::FormatRange> colourRanges(const std::vector<ColourRun>& runs)
{
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(qsizetype(runs.size()));
    for (const ColourRun& run : runs)
        if (run.colour != kColourDefault && run.length > 0)
            ranges.append({run.start, run.length, colourFormat(run.colour)});
    return ranges;
}

} // namespace tsn
