#include "query/failure_message.h"

namespace tsn {

QString failureMessage(const QString& description, const QString& statement)
{
    // Thirty characters, not thirty UTF-16 units: a cut never splits a surrogate pair.
    qsizetype cut = 0;
    for (int characters = 0; characters < 30 && cut < statement.size(); ++characters) {
        const bool pair = statement[cut].isHighSurrogate() && cut + 1 < statement.size() &&
                          statement[cut + 1].isLowSurrogate();
        cut += pair ? 2 : 1;
    }
    QString message = description;
    message.remove(u'\n');
    message += QStringLiteral("    (");
    message += QStringView(statement).left(cut);
    message += QStringLiteral("...)");
    return message;
}

} // namespace tsn
