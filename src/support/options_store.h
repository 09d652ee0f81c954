#pragma once

#include "support/file_replace.h"
#include "support/options.h"

// The record of the run read from and written to Options.DAT (options_file holds the text).
namespace modFunctions {

// Fills the record from the file, writing the default file first when it cannot be read.
void Load_Options();
// Writes the record to the file. A failed write leaves the record and the old file as they are and
// shows nothing itself: the caller tells the user. A record the file could not give back whole
// (options_file::fitsTheFile) is not written: that fails too, with its reason.
tsn::FileReplaceResult Save_Options(const tsn::OptionsRecord& record);

} // namespace modFunctions
