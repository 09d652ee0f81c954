#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of a recordset in one compact buffer: the bytes of every cell back to back, an end
// offset and a kind per cell, a start offset per row. No heap object per cell; a cell's text is
// made only when something asks for it (value_text.h).
namespace tsn {

enum class CellKind : std::uint8_t {
    Null,
    Integer, // decimal digits with an optional leading '-'
    Real,    // the 8 bytes of a double
    Decimal, // an exact number as the server wrote it, '.' as the decimal point
    Text,    // UTF-8
    Date,    // "YYYY-MM-DD", optionally followed by " HH:MM:SS" and a fraction
    Binary,  // raw bytes
};

struct CellView {
    CellKind kind = CellKind::Null;
    std::string_view bytes;
};

class RowBuffer {
public:
    explicit RowBuffer(int columnCount = 0);

    int columnCount() const { return columns_; }
    std::size_t rowCount() const { return rowStart_.size(); }

    // Starts a row; exactly columnCount() cells must follow before the next row starts.
    void beginRow();
    void appendCell(CellKind kind, std::string_view bytes);
    void appendNull() { appendCell(CellKind::Null, {}); }
    void appendReal(double value);

    CellView cell(std::size_t row, int column) const;
    static double realValue(std::string_view bytes);

    // Bytes held, buffers and bookkeeping included.
    std::size_t byteSize() const;
    void reserveBytes(std::size_t bytes) { bytes_.reserve(bytes); }

private:
    int columns_;
    std::string bytes_;
    std::vector<std::uint64_t> rowStart_;
    std::vector<std::uint32_t> cellEnd_; // relative to the row's start
    std::vector<CellKind> kinds_;
};

} // namespace tsn
