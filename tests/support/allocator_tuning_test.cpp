#include "support/allocator_tuning.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Tiny blocks freed in bulk stay in no fast bin, so no later request has to merge them all.
TEST(AllocatorTuning, TinyBlocksFreedInBulkWaitInNoFastBin)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    tsn::tuneAllocator();
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 100000; ++i)
            blocks.emplace_back(new char[24 + i % 64]);
    }
    EXPECT_EQ(mallinfo2().fsmblks, 0u);
#else
    GTEST_SKIP() << "the C library here has no fast bins to tune, or a sanitizer replaces it";
#endif
}

} // namespace
