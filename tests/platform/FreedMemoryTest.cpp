#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

#ifdef __GLIBC__
// A large block gets pages of its own even after a larger one was freed, which left to itself
// glibc takes as the size from which on blocks are mapped (and serves smaller ones from its heap,
// where growing one copies it).
TEST(FreedMemoryTest, LargeBlocksKeepPagesOfTheirOwn)
{
    platform::keepLargeBlocksMapped();
    constexpr size_t larger = 24 << 20;
    constexpr size_t large = 6 << 20;
    auto *first = static_cast<char *>(std::malloc(larger));
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, larger);
    std::free(first);
    const size_t mappedBefore = mallinfo2().hblkhd;
    auto *block = static_cast<char *>(std::malloc(large));
    ASSERT_NE(block, nullptr);
    std::memset(block, 2, large);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + large);
    // Grown, it stays mapped and keeps what it held.
    block = static_cast<char *>(std::realloc(block, 2 * large));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + 2 * large);
    EXPECT_EQ(block[large - 1], 2);
    std::free(block);
}
#endif

} // namespace
