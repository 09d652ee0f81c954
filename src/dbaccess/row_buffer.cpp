#include "dbaccess/row_buffer.h"

#include <cstring>
#include <stdexcept>

namespace tsn {

RowBuffer::RowBuffer(int columnCount) : columns_(columnCount) {}

void RowBuffer::beginRow()
{
    rowStart_.push_back(bytes_.size());
}

void RowBuffer::appendCell(CellKind kind, std::string_view bytes)
{
    bytes_.append(bytes.data(), bytes.size());
    const std::uint64_t relative = bytes_.size() - rowStart_.back();
    if (relative > UINT32_MAX)
        throw std::length_error("a row of more than 4 GB");
    cellEnd_.push_back(static_cast<std::uint32_t>(relative));
    kinds_.push_back(kind);
}

void RowBuffer::appendReal(double value)
{
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    appendCell(CellKind::Real, std::string_view(raw, sizeof raw));
}

double RowBuffer::realValue(std::string_view bytes)
{
    double value = 0;
    if (bytes.size() == sizeof value)
        std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

CellView RowBuffer::cell(std::size_t row, int column) const
{
    const std::size_t index =
        row * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    const std::uint64_t base = rowStart_[row];
    const std::uint64_t begin = column == 0 ? base : base + cellEnd_[index - 1];
    const std::uint64_t end = base + cellEnd_[index];
    return {kinds_[index], std::string_view(bytes_).substr(begin, end - begin)};
}

std::size_t RowBuffer::byteSize() const
{
    return sizeof *this + bytes_.capacity() + rowStart_.capacity() * sizeof(std::uint64_t) +
           cellEnd_.capacity() * sizeof(std::uint32_t) + kinds_.capacity() * sizeof(CellKind);
}

} // namespace tsn
