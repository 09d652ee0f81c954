#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of a recordset in a few large chunks: each row holds an end offset and a kind per
// cell, then the bytes of its cells back to back; a row starts where its reference says. No heap
// object per cell, and nothing is copied or left half used as the rows grow (a chunk that fills
// up is followed by another); a cell's text is made only when something asks for it
// (value_text.h).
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

private:
    // A row's header: an end offset (relative to its first cell's bytes) per cell, then a kind.
    std::size_t headerBytes() const { return static_cast<std::size_t>(columns_) * 5; }
    const char* rowBase(std::size_t row) const;
    // Room for more bytes of the current row, moving it into a new chunk if it must.
    void makeRoom(std::size_t bytes);

    int columns_;
    std::vector<std::vector<char>> chunks_; // each filled only up to the capacity it was given
    std::vector<std::uint64_t> rowStart_;   // chunk index << 32 | offset in the chunk
    int cellsInRow_ = 0;
};

} // namespace tsn
