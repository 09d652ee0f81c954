#pragma once

#include "dbaccess/row_buffer.h"

#include <QLocale>
#include <QString>

#include <vector>

// A client-side, forward-only row set: every row was fetched when it opened. Read it with
// Eof() / MoveNext() and the fields of the current row by zero-based position or by name
// (names compared without regard to case).
namespace tsn {

class Recordset {
public:
    Recordset(std::vector<QString> columnNames, RowBuffer rows);

    bool Eof() const { return position_ >= rows_.rowCount(); }
    void MoveNext();

    int fieldCount() const { return static_cast<int>(names_.size()); }
    const QString& fieldName(int index) const;
    // The position of a column by name; fails like an unknown item of a collection.
    int fieldIndex(const QString& name) const;

    bool isNull(int index) const;
    bool isNull(const QString& name) const { return isNull(fieldIndex(name)); }
    // The value's text form (value_text.h); Null reads as the empty text.
    QString text(int index) const;
    QString text(const QString& name) const { return text(fieldIndex(name)); }
    CellView cell(int index) const;

    std::size_t rowCount() const { return rows_.rowCount(); }
    // Hands every row over, so a grid can show them without a copy; the recordset is then at
    // its end. position() keeps the row it stood on.
    RowBuffer takeRows();
    std::size_t position() const { return position_; }
    // Every row, the ones before position() included; read-only.
    const RowBuffer& rows() const { return rows_; }
    std::size_t byteSize() const;
    void setLocale(const QLocale& locale) { locale_ = locale; }
    const QLocale& locale() const { return locale_; }

private:
    void checkField(int index) const;

    std::vector<QString> names_;
    RowBuffer rows_;
    std::size_t position_ = 0;
    QLocale locale_;
};

} // namespace tsn
