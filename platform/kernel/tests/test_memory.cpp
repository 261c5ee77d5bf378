#include <cstring>

#include "testkit/testkit.h"

namespace {

class MemoryTest : public testkit::PlatformTest {};

TEST_F(MemoryTest, MovableBlocksAreHandlesLockedToPointers)
{
    HGLOBAL h = GlobalAlloc(GHND, 64);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h) << "a movable handle is not the block's address";
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(p[i], 0) << "GMEM_ZEROINIT";
    }
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(GlobalLock(h), p) << "a second lock gives the same address";
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked for good";
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, FixedBlocksAreTheirOwnAddress)
{
    HGLOBAL h = GlobalAlloc(GPTR, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(GlobalSize(h), 16u);
    std::memset(h, 0xAB, 16);
    HGLOBAL grown = GlobalReAlloc(h, 32, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[15], 0xAB) << "contents kept";
    EXPECT_EQ(static_cast<unsigned char*>(grown)[16], 0) << "new tail zeroed";
    EXPECT_EQ(GlobalFree(grown), nullptr);

    HLOCAL l = LocalAlloc(LPTR, 8);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(l)[7], 0);
    EXPECT_EQ(LocalSize(l), 8u);
    EXPECT_EQ(LocalFree(l), nullptr);
}

// A zero-filled movable block is whole from its allocation on, used first by a lock, a resize or
// neither: its size and flags before any use, zeros at its first lock, zeros kept by a resize
// without GMEM_ZEROINIT (grown and shrunk), and a block freed unused. Sizes from a few bytes to
// blocks larger than the allocator maps by default.
TEST_F(MemoryTest, ZeroFilledMovableBlocksBeforeAndAtFirstUse)
{
    for (SIZE_T bytes :
         {SIZE_T(1), SIZE_T(572), SIZE_T(64 * 1024), SIZE_T(64 * 1024 + 1), SIZE_T(300000), SIZE_T(579420)}) {
        SCOPED_TRACE(bytes);
        HGLOBAL locked = GlobalAlloc(GHND, bytes);
        HGLOBAL grown = LocalAlloc(LHND, bytes);
        HGLOBAL shrunk = GlobalAlloc(GHND, bytes);
        HGLOBAL unused = GlobalAlloc(GHND, bytes);
        ASSERT_TRUE(locked && grown && shrunk && unused);
        EXPECT_EQ(GlobalSize(unused), bytes);
        EXPECT_EQ(GlobalFlags(unused), 0u) << "neither locked nor discarded";
        EXPECT_EQ(GlobalHandle(unused), nullptr);

        auto* p = static_cast<unsigned char*>(GlobalLock(locked));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GlobalLock(locked), p);
        EXPECT_EQ(GlobalFlags(locked), 2u);
        EXPECT_EQ(GlobalHandle(p), locked);
        for (SIZE_T i = 0; i < bytes; ++i) {
            ASSERT_EQ(p[i], 0) << i;
        }
        std::memset(p, 0x5A, bytes);
        EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(locked))[bytes - 1], 0x5A) << "the same bytes";

        ASSERT_EQ(LocalReAlloc(grown, bytes + 100, LMEM_MOVEABLE), grown);
        EXPECT_EQ(LocalSize(grown), bytes + 100);
        auto* g = static_cast<unsigned char*>(LocalLock(grown));
        ASSERT_NE(g, nullptr);
        for (SIZE_T i = 0; i < bytes; ++i) {
            ASSERT_EQ(g[i], 0) << i;
        }

        ASSERT_EQ(GlobalReAlloc(shrunk, (bytes + 1) / 2, GMEM_MOVEABLE), shrunk);
        EXPECT_EQ(GlobalSize(shrunk), (bytes + 1) / 2);
        auto* s = static_cast<unsigned char*>(GlobalLock(shrunk));
        ASSERT_NE(s, nullptr);
        for (SIZE_T i = 0; i < (bytes + 1) / 2; ++i) {
            ASSERT_EQ(s[i], 0) << i;
        }

        for (HGLOBAL h : {locked, grown, shrunk, unused}) {
            EXPECT_EQ(GlobalFree(h), nullptr);
        }
    }
    // A zero-size block stays a discarded one, which no lock gives memory.
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalFlags(empty), 0x4000u) << "discarded";
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST_F(MemoryTest, BadHandlesFailWithoutTouchingMemory)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(h), nullptr);
    // Freed twice, an address never handed out, and a pointer into the middle of a block.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    int local = 0;
    EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
    HLOCAL l = LocalAlloc(LMEM_FIXED, 16);
    void* inside = static_cast<char*>(l) + 4;
    EXPECT_EQ(LocalFree(inside), inside);
    EXPECT_EQ(LocalFree(l), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(MemoryTest, PrivateHeapsOwnTheirBlocks)
{
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    auto* a = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[99], 0);
    EXPECT_EQ(HeapSize(heap, 0, a), 100u);
    a = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, a, 200));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[199], 0);

    // A block of one heap is not a block of another.
    HANDLE other = HeapCreate(0, 0, 0);
    EXPECT_FALSE(HeapFree(other, 0, a));
    EXPECT_TRUE(HeapFree(heap, 0, a));
    EXPECT_FALSE(HeapFree(heap, 0, a)) << "double free is refused";
    EXPECT_TRUE(HeapFree(heap, 0, nullptr));

    // Destroying a heap releases what is still allocated in it (the leak checker sees it).
    HeapAlloc(heap, 0, 50);
    HeapAlloc(heap, 0, 60);
    EXPECT_TRUE(HeapDestroy(heap));
    EXPECT_FALSE(HeapDestroy(heap));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
    EXPECT_TRUE(HeapDestroy(other));

    void* p = HeapAlloc(GetProcessHeap(), 0, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, p));
    EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

}  // namespace
