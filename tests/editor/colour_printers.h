#pragma once

#include "editor/rtf_reader.h"
#include "testing/qt_printers.h"

#include <ostream>

// Readable colour runs in failure messages.
namespace tsn {
inline void PrintTo(const ColourRun& run, std::ostream* out)
{
    *out << "{" << run.start << "," << run.length << "," << run.colour << "}";
}
} // namespace tsn
