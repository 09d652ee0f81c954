#pragma once

#include <QString>

// The text of an error report and the mail address that carries it.
namespace tsn {

// Five lines: product and version, number, source, description, and a closing " ***** ".
QString errorReportText(const QString& number, const QString& source, const QString& description);

// A mailto address to the mailbox with the subject "Bug Report" and the report as its body.
QString errorReportMailAddress(const QString& mailbox, const QString& reportText);

} // namespace tsn
