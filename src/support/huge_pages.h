#pragma once

#include <cstddef>

// Asks the system to back a large buffer that is about to be filled with huge pages: a result of
// tens of megabytes otherwise costs one page fault per 4 KB as it is written. Only the whole huge
// pages inside the buffer are asked for; where the system has no such thing, nothing happens.
namespace tsn {

void adviseHugePages(void* buffer, std::size_t bytes);

} // namespace tsn
