#pragma once

#include <QString>

#include <cstdint>

// The options of new query windows and of the editor: one record for the whole run, filled from
// Options.DAT at start-up and changed by View > Options.
namespace tsn {

struct OptionsRecord {
    QString OutputResults;             // "Grid", "Comma Seperated Values(CSV)" or "File"
    std::int16_t ShowResults = 0;      // check-box state, 0 or 1
    std::int16_t ShowEP = 0;           // check-box state, 0 or 1
    QString QueryTemplate;             // default script of new query windows
    std::int32_t RecordLimit = 0;      // 0: no limit
    std::int16_t ColourCodeScript = 0; // colouring is on only when exactly 1
};

} // namespace tsn

namespace modFunctions {

// The record of this run; every field empty or 0 until Load_Options has read the file.
tsn::OptionsRecord& Options();
// Where Options.DAT lives; the main window sets it at start-up.
void setOptionsFilePath(const QString& path);
QString optionsFilePath();

} // namespace modFunctions
