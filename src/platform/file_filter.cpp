/*
 * Translates a filter string of alternating descriptions and patterns into Qt's form and hands it
 * to a file dialog.
 */
#include "platform/file_filter.h"

#include <QFileDialog>
#include <QStringList>

namespace tsn {

QString toQtFileFilter(const QString& systemFilter)
{
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs, so a last description without a pattern is dropped.
    // "Text|*.txt;*.log|All|*.*" splits into four parts and becomes "Text (*.txt *.log);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(),
                                                 patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void applyFileFilter(QFileDialog& dialog, const QString& systemFilter)
{
    // The dialog then shows each filter without the patterns we added: the description alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(toQtFileFilter(systemFilter));
}

} // namespace tsn
