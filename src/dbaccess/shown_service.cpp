#include "dbaccess/shown_service.h"

#include "dbaccess/secret_text.h"

#include <QList>

namespace tsn {
namespace {

struct PasswordValue {
    qsizetype from = 0; // the value as written, braces included
    qsizetype to = 0;
    QString value; // as the driver reads it
};

bool namesPassword(QStringView key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

// Reads the attributes as a driver does: "key=value" parts split at ";", a value that starts
// with "{" runs to its closing "}" (a doubled "}" inside it is one) and may hold ";".
QList<PasswordValue> passwordValues(const QString& t)
{
    QList<PasswordValue> found;
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype equals = t.indexOf(QLatin1Char('='), i);
        const qsizetype semicolon = t.indexOf(QLatin1Char(';'), i);
        if (equals < 0)
            break;
        if (semicolon >= 0 && semicolon < equals) {
            i = semicolon + 1;
            continue;
        }
        const QStringView key = QStringView(t).sliced(i, equals - i).trimmed();
        qsizetype v = equals + 1;
        while (v < t.size() && t[v] == QLatin1Char(' '))
            ++v;
        PasswordValue part{v, v, {}};
        if (v < t.size() && t[v] == QLatin1Char('{')) {
            qsizetype c = v + 1;
            for (; c < t.size(); ++c) {
                if (t[c] != QLatin1Char('}')) {
                    part.value += t[c];
                } else if (c + 1 < t.size() && t[c + 1] == QLatin1Char('}')) {
                    part.value += QLatin1Char('}');
                    ++c;
                } else {
                    ++c;
                    break;
                }
            }
            part.to = c;
            const qsizetype end = t.indexOf(QLatin1Char(';'), c);
            i = end < 0 ? t.size() : end + 1;
        } else {
            const qsizetype end = t.indexOf(QLatin1Char(';'), v);
            part.to = end < 0 ? t.size() : end;
            part.value = t.sliced(v, part.to - v).trimmed();
            i = part.to + 1;
        }
        if (namesPassword(key) && part.to > part.from)
            found.append(part);
    }
    return found;
}

} // namespace

QString shownService(const QString& service)
{
    QString shown = service;
    const QList<PasswordValue> values = passwordValues(service);
    // From the end, so that each span still stands where it was found.
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        shown.replace(it->from, it->to - it->from, QLatin1String(kPasswordMask));
    return shown;
}

QStringList servicePasswords(const QString& service)
{
    QStringList passwords;
    for (const PasswordValue& part : passwordValues(service))
        if (!part.value.isEmpty())
            passwords << part.value;
    return passwords;
}

} // namespace tsn
