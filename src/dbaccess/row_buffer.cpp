#include "dbaccess/row_buffer.h"

#include "support/huge_pages.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tsn {
namespace {

// Chunks start small, for the many short results of the browser, and grow to this.
constexpr std::size_t kFirstChunk = std::size_t{64} << 10;
constexpr std::size_t kLargestChunk = std::size_t{4} << 20;

std::uint32_t readEnd(const char* header, int column)
{
    std::uint32_t end = 0;
    std::memcpy(&end, header + static_cast<std::size_t>(column) * sizeof end, sizeof end);
    return end;
}

} // namespace

RowBuffer::RowBuffer(int columnCount) : columns_(columnCount) {}

void RowBuffer::makeRoom(std::size_t bytes)
{
    // Offsets in a chunk are 32 bits.
    if (!chunks_.empty() && chunks_.back().capacity() - chunks_.back().size() >= bytes &&
        chunks_.back().size() + bytes <= UINT32_MAX)
        return;
    std::size_t rowBegin = 0;
    std::size_t rowBytes = 0;
    if (!rowStart_.empty() && !chunks_.empty() && rowStart_.back() >> 32 == chunks_.size() - 1) {
        rowBegin = static_cast<std::size_t>(rowStart_.back() & 0xFFFFFFFFu);
        rowBytes = chunks_.back().size() - rowBegin;
    }
    const std::size_t previous = chunks_.empty() ? 0 : chunks_.back().capacity();
    const std::size_t capacity =
        std::max(std::clamp(previous * 2, kFirstChunk, kLargestChunk), (rowBytes + bytes) * 2);
    if (rowBytes + bytes > UINT32_MAX)
        throw std::length_error("a row of more than 4 GB");
    std::vector<char> chunk;
    chunk.reserve(capacity);
    adviseHugePages(chunk.data(), capacity);
    if (rowBytes > 0) {
        // The row begun in the full chunk moves whole into the new one.
        std::vector<char>& full = chunks_.back();
        chunk.insert(chunk.end(), full.begin() + static_cast<std::ptrdiff_t>(rowBegin), full.end());
        full.resize(rowBegin);
        rowStart_.back() = static_cast<std::uint64_t>(chunks_.size()) << 32;
    }
    chunks_.push_back(std::move(chunk));
}

void RowBuffer::beginRow()
{
    makeRoom(headerBytes());
    std::vector<char>& chunk = chunks_.back();
    rowStart_.push_back(static_cast<std::uint64_t>(chunks_.size() - 1) << 32 | chunk.size());
    chunk.insert(chunk.end(), headerBytes(), '\0');
    cellsInRow_ = 0;
}

void RowBuffer::appendCell(CellKind kind, std::string_view bytes)
{
    makeRoom(bytes.size());
    std::vector<char>& chunk = chunks_.back();
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    const std::size_t rowBegin = static_cast<std::size_t>(rowStart_.back() & 0xFFFFFFFFu);
    const std::uint64_t end = chunk.size() - rowBegin - headerBytes();
    if (end > UINT32_MAX)
        throw std::length_error("a row of more than 4 GB");
    const auto end32 = static_cast<std::uint32_t>(end);
    char* header = chunk.data() + rowBegin;
    std::memcpy(header + static_cast<std::size_t>(cellsInRow_) * sizeof end32, &end32,
                sizeof end32);
    header[static_cast<std::size_t>(columns_) * sizeof end32 +
           static_cast<std::size_t>(cellsInRow_)] = static_cast<char>(kind);
    ++cellsInRow_;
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

const char* RowBuffer::rowBase(std::size_t row) const
{
    const std::uint64_t start = rowStart_[row];
    return chunks_[static_cast<std::size_t>(start >> 32)].data() +
           static_cast<std::size_t>(start & 0xFFFFFFFFu);
}

CellView RowBuffer::cell(std::size_t row, int column) const
{
    const char* header = rowBase(row);
    const char* data = header + headerBytes();
    const std::uint32_t begin = column == 0 ? 0 : readEnd(header, column - 1);
    const std::uint32_t end = readEnd(header, column);
    const auto kind =
        static_cast<CellKind>(header[static_cast<std::size_t>(columns_) * sizeof(std::uint32_t) +
                                     static_cast<std::size_t>(column)]);
    return {kind, std::string_view(data + begin, end - begin)};
}

std::size_t RowBuffer::byteSize() const
{
    std::size_t bytes = sizeof *this + rowStart_.capacity() * sizeof(std::uint64_t) +
                        chunks_.capacity() * sizeof(std::vector<char>);
    for (const std::vector<char>& chunk : chunks_)
        bytes += chunk.capacity();
    return bytes;
}

} // namespace tsn
