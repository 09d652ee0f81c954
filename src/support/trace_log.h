#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tsn {

// Every query text the program traced during the run, with its outcome, newest first. The entries
// are kept apart and joined only when the whole text is asked for, so a long run does not copy its
// growing log on every entry.
class TraceLog : public QObject {
    Q_OBJECT
public:
    explicit TraceLog(QObject* parent = nullptr);

    void add(const QString& entry);

    // Each entry followed by CR LF CR LF, newest first.
    QString text() const;
    qsizetype count() const { return entries_.size(); }
    // Newest first.
    QStringList entries() const;

signals:
    void entryAdded(const QString& entry);

private:
    QStringList entries_; // oldest first
};

// The log of this run.
TraceLog& traceLog();

} // namespace tsn
