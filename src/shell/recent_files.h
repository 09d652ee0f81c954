#pragma once

#include "support/file_replace.h"

#include <QString>
#include <QStringList>

// The scripts last opened or saved, newest first, for the File menu. They live in Recent.DAT
// beside Options.DAT: UTF-8, one path a line, CR LF line ends. The list is a convenience, so a
// file that cannot be read is an empty list, and a line that is not a path is dropped.
namespace tsn::recent_files {

inline constexpr int kMaxRecentFiles = 8;

// Recent.DAT in the folder of the options file.
QString listFileBeside(const QString& optionsFile);

QStringList decode(const QString& text);
QByteArray encode(const QStringList& paths);

// The list with the path at its top, once, and no more than kMaxRecentFiles entries. The path is
// made absolute; one that cannot stand on a line of the file (it holds a line break) is not
// added.
QStringList withFile(const QStringList& paths, const QString& path);
QStringList withoutFile(QStringList paths, const QString& path);

QStringList load(const QString& listFile);
FileReplaceResult save(const QString& listFile, const QStringList& paths);

} // namespace tsn::recent_files
