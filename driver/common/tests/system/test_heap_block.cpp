#include <cstdint>

#include "common/system/heap_block.h"
#include "testkit/testkit.h"

namespace {

// Whether `p` is a live block of the platform's heaps, and its size.
SIZE_T LiveBytes(const void* p) { return LocalSize(const_cast<void*>(p)); }

TEST(HeapBlockTest, FreesItsBlockOnEveryPathUnlessReleased)
{
    LONG* freed = nullptr;
    LONG* kept = nullptr;
    {
        LocalBlock<LONG> block;
        ASSERT_TRUE(block.Allocate(4));
        freed = block.Get();
        EXPECT_EQ(LiveBytes(freed), 4 * sizeof(LONG));
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(block[i], 0);  // zero-filled
        }
        GlobalBlock<LONG> handedOn;
        ASSERT_TRUE(handedOn.Allocate(1));
        kept = handedOn.Release();
        EXPECT_EQ(handedOn.Get(), nullptr);
    }
    EXPECT_EQ(LiveBytes(freed), 0u);
    EXPECT_EQ(LiveBytes(kept), sizeof(LONG));
    FreeGlobalBlock(kept);
    EXPECT_EQ(LiveBytes(kept), 0u);

    // Adopting or allocating again frees the block held before; Reset frees it at once.
    GlobalBlock<BYTE> block;
    ASSERT_TRUE(block.Allocate(0));  // one byte, never a null block
    BYTE* first = block.Get();
    EXPECT_EQ(LiveBytes(first), 1u);
    ASSERT_TRUE(block.Allocate(8));
    EXPECT_EQ(LiveBytes(first), 0u);
    block.Adopt(static_cast<BYTE*>(GlobalAlloc(GPTR, 2)));
    EXPECT_EQ(LiveBytes(block.Get()), 2u);
    BYTE* adopted = block.Get();
    block.Reset();
    EXPECT_EQ(block.Get(), nullptr);
    EXPECT_EQ(LiveBytes(adopted), 0u);

    FreeLocalBlock(nullptr);  // null is ignored
    FreeGlobalBlock(nullptr);
}

TEST(HeapBlockTest, GrowsKeepingTheUsedElementsAndFailsWithoutLosingTheBlock)
{
    GlobalBlock<DWORD> block;
    ASSERT_TRUE(block.Allocate(2));
    block[0] = 7;
    block[1] = 9;
    DWORD* before = block.Get();
    ASSERT_TRUE(block.Grow(5, 2));
    EXPECT_EQ(LiveBytes(before), 0u);
    EXPECT_EQ(LiveBytes(block.Get()), 5 * sizeof(DWORD));
    const DWORD expected[5] = {7, 9, 0, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(block[i], expected[i]) << i;
    }

    // A size that overflows is refused and the block held stays as it was.
    DWORD* held = block.Get();
    EXPECT_FALSE(block.Allocate(SIZE_MAX / 2));
    EXPECT_FALSE(block.Grow(SIZE_MAX / 2, 5));
    EXPECT_EQ(block.Get(), held);
    EXPECT_EQ(block[1], 9u);
}

}  // namespace
