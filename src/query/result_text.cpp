#include "query/result_text.h"

#include "dbaccess/app_error.h"
#include "dbaccess/recordset.h"
#include "query/cstring.h"

namespace tsn {
namespace {

const QLatin1StringView kLineEnd("\r\n");

template <typename View> View trimSpaces(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

bool isAscii(std::string_view bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

void catValue(const Recordset& rs, int column, cString& out)
{
    // Most cells are ASCII text or integers, whose text is their bytes: those go in without a
    // QString of their own. Everything else takes the recordset's text rules.
    const CellView cell = rs.cell(column);
    if ((cell.kind == CellKind::Text || cell.kind == CellKind::Integer) && isAscii(cell.bytes)) {
        out.Cat(trimSpaces(
            QLatin1StringView(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()))));
        return;
    }
    if (cell.kind == CellKind::Null)
        return;
    out.Cat(trimSpaces(QStringView(rs.text(column))));
}

} // namespace

long buildResultText(Recordset& rs, const QString& separator, cString& resultText,
                     const std::atomic<bool>* stop)
{
    const int columns = rs.fieldCount();
    QString header;
    for (int i = 0; i < columns; ++i) {
        if (i == 0) {
            header = rs.fieldName(0);
        } else {
            header += separator;
            header += trimSpaces(QStringView(rs.fieldName(i)));
        }
    }
    resultText.setText(header);
    // A cell's text takes about a character per byte that the rows hold for it, and its row's
    // bookkeeping covers the separators and line ends.
    resultText.reserve(header.size() + 2 + qsizetype(rs.rows().byteSize()));
    resultText.Cat(kLineEnd);

    long rows = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                resultText.Cat(separator);
            catValue(rs, i, resultText);
        }
        resultText.Cat(kLineEnd);
        if (++rows % 4096 == 0 && stop && stop->load(std::memory_order_relaxed))
            throw AppError(kErrDataAccess, QStringLiteral("Tessellon.ResultText"),
                           QStringLiteral("Operation canceled"));
    }
    return rows;
}

QByteArray resultFileContents(const QString& resultText)
{
    QByteArray contents = resultText.toUtf8();
    contents.append("\r\n");
    return contents;
}

} // namespace tsn
