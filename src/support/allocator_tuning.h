#pragma once

// Tunes the C library's allocator for an interactive program, before anything is allocated.
//
// Colouring a long script frees hundreds of thousands of tiny blocks. glibc keeps such blocks in
// its fast bins and merges them all at the next large request, which then stalls whatever made
// it, a keystroke as likely as anything, for 10 to 20 ms. Without fast bins a freed block is
// merged as it is freed, a little at a time. Elsewhere this does nothing.
namespace tsn {

void tuneAllocator();

} // namespace tsn
