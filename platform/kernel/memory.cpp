// Global and local memory (fixed and movable blocks) and private heaps.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "kernel/internal.h"

#define ERROR_NOT_LOCKED 158L

namespace zplat {
namespace {

// A fixed block is returned as a pointer; a movable block as a handle value that can never be a
// pointer we return (pointers are 16-byte aligned, handles end in binary 100).
struct MovableBlock {
    void* data = nullptr;
    size_t size = 0;
    UINT lockCount = 0;
    // A zero-filled block that has no memory yet: it gets its zeroed bytes at its first lock or
    // resize, so a block that is allocated and never used touches no page.
    bool unbacked = false;
};

struct GlobalState {
    std::mutex lock;
    std::unordered_map<void*, size_t> fixed;  // pointer -> size
    std::unordered_map<uintptr_t, MovableBlock> movable;
    uintptr_t nextHandle = 0x10004;
};

GlobalState& G()
{
    static GlobalState* g = new GlobalState;
    return *g;
}

bool IsMovableHandle(HGLOBAL h) { return (reinterpret_cast<uintptr_t>(h) & 0xF) == 0x4; }

// A new block; null with ERROR_NOT_ENOUGH_MEMORY when there is no room.
void* RawAlloc(size_t bytes, bool zero)
{
    // Zero-byte requests still get a distinct block.
    void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return p;
}

// Gives a block of old bytes (null: none yet) the new size, zeroing what it gains when asked;
// null with ERROR_NOT_ENOUGH_MEMORY when there is no room (the block is then left as it was).
void* RawResize(void* block, size_t old, size_t bytes, bool zero)
{
    void* p = std::realloc(block, bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (zero && bytes > old) {
        std::memset(static_cast<char*>(p) + old, 0, bytes - old);
    }
    return p;
}

// Gives an unbacked movable block its zeroed bytes; false, with ERROR_NOT_ENOUGH_MEMORY and the
// block left as it was, when there is no room.
bool BackBlock(MovableBlock& b)
{
    if (!b.unbacked) {
        return true;
    }
    void* p = RawAlloc(b.size, true);
    if (!p) {
        return false;
    }
    b.data = p;
    b.unbacked = false;
    return true;
}

std::atomic<SIZE_T> g_allocLimit{0};

// The block a handle names, looked up under g.lock: a movable block, or the size of a fixed one.
// Neither, with ERROR_INVALID_HANDLE, for a handle that names no block.
struct Block {
    MovableBlock* movable = nullptr;
    size_t* fixedSize = nullptr;
    explicit operator bool() const { return movable || fixedSize; }
};

Block FindBlock(GlobalState& g, HGLOBAL h)
{
    Block b;
    if (IsMovableHandle(h)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
        b.movable = it == g.movable.end() ? nullptr : &it->second;
    } else {
        auto it = g.fixed.find(h);
        b.fixedSize = it == g.fixed.end() ? nullptr : &it->second;
    }
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return b;
}

HGLOBAL MemAlloc(UINT flags, SIZE_T bytes)
{
    const SIZE_T limit = g_allocLimit.load();
    if (bytes > (SIZE_T(1) << 40) || (limit != 0 && bytes >= limit)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    GlobalState& g = G();
    if (flags & GMEM_MOVEABLE) {
        MovableBlock b;
        // Zero-filled blocks of any size get their memory on first use: a large one is not always
        // mapped fresh by the allocator (a process may keep large blocks in its heap), and clearing
        // it there would touch every page of a block that may never be used.
        if (zero && bytes) {
            b.size = bytes;
            b.unbacked = true;
        } else if (bytes) {
            b.data = RawAlloc(bytes, zero);
            if (!b.data) {
                return nullptr;
            }
            b.size = bytes;
        }
        std::lock_guard<std::mutex> l(g.lock);
        uintptr_t h = g.nextHandle;
        g.nextHandle += 0x10;
        g.movable.emplace(h, b);
        return reinterpret_cast<HGLOBAL>(h);
    }
    void* p = RawAlloc(bytes, zero);
    if (!p) {
        return nullptr;
    }
    std::lock_guard<std::mutex> l(g.lock);
    g.fixed.emplace(p, bytes);
    return p;
}

LPVOID MemLock(HGLOBAL h)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    Block b = FindBlock(g, h);
    if (!b.movable) {
        return b ? h : nullptr;
    }
    if (!BackBlock(*b.movable)) {
        return nullptr;
    }
    if (!b.movable->data) {
        return nullptr;  // zero-size (discarded) block
    }
    if (b.movable->lockCount < GMEM_LOCKCOUNT) {
        b.movable->lockCount++;
    }
    return b.movable->data;
}

BOOL MemUnlock(HGLOBAL h)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    Block b = FindBlock(g, h);
    if (b.movable) {
        if (b.movable->lockCount == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--b.movable->lockCount != 0) {
            return TRUE;
        }
    }
    if (b) {
        SetLastError(NO_ERROR);  // unlocked now, or a fixed block (never locked)
    }
    return FALSE;
}

HGLOBAL MemFree(HGLOBAL h)
{
    if (!h) {
        return nullptr;
    }
    GlobalState& g = G();
    void* toFree = nullptr;
    {
        std::lock_guard<std::mutex> l(g.lock);
        Block b = FindBlock(g, h);
        if (!b) {
            return h;
        }
        if (b.movable) {
            toFree = b.movable->data;
            g.movable.erase(reinterpret_cast<uintptr_t>(h));
        } else {
            toFree = h;
            g.fixed.erase(h);
        }
    }
    std::free(toFree);
    return nullptr;
}

SIZE_T MemSize(HGLOBAL h)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    Block b = FindBlock(g, h);
    return b.movable ? b.movable->size : b.fixedSize ? *b.fixedSize : 0;
}

HGLOBAL MemReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    Block b = FindBlock(g, h);
    if (!b || (b.movable && !BackBlock(*b.movable))) {
        return nullptr;
    }
    size_t old = b.movable ? b.movable->size : *b.fixedSize;
    if (b.fixedSize && bytes > old && !(flags & GMEM_MOVEABLE)) {
        // A fixed block may only move when the caller allows it.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = RawResize(b.movable ? b.movable->data : h, old, bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!p) {
        return nullptr;
    }
    if (b.movable) {
        b.movable->data = p;
        b.movable->size = bytes;
        return h;
    }
    g.fixed.erase(h);
    g.fixed.emplace(p, bytes);
    return p;
}

// ---- private heaps

struct HeapObject : KObject {
    HeapObject() : KObject(Type::Heap) {}
    ~HeapObject() override
    {
        for (auto& kv : blocks) {
            std::free(kv.first);
        }
    }
    // The size of a block of this heap, looked up under lock; null, with ERROR_INVALID_PARAMETER,
    // for a pointer that is none.
    size_t* Find(const void* p)
    {
        auto it = blocks.find(const_cast<void*>(p));
        if (it == blocks.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return &it->second;
    }
    std::mutex lock;
    std::unordered_map<void*, size_t> blocks;
};

std::shared_ptr<HeapObject> HeapFromHandle(HANDLE h);

HANDLE g_processHeap = nullptr;
std::once_flag g_processHeapOnce;

}  // namespace
}  // namespace zplat

using namespace zplat;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return MemAlloc(uFlags, dwBytes); }

void ZPlat_SetAllocLimit(SIZE_T bytes) { g_allocLimit.store(bytes); }
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) { return MemReAlloc(hMem, dwBytes, uFlags); }
LPVOID GlobalLock(HGLOBAL hMem) { return MemLock(hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return MemUnlock(hMem); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return MemFree(hMem); }
SIZE_T GlobalSize(HGLOBAL hMem) { return MemSize(hMem); }

UINT GlobalFlags(HGLOBAL hMem)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    Block b = FindBlock(g, hMem);
    if (b.movable) {
        return b.movable->lockCount | (b.movable->data || b.movable->unbacked ? 0u : 0x4000u /* discarded */);
    }
    return b ? 0 : GMEM_INVALID_HANDLE;
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    void* p = const_cast<void*>(pMem);
    if (g.fixed.count(p)) {
        return p;
    }
    for (auto& kv : g.movable) {
        if (kv.second.data == p) {
            return reinterpret_cast<HGLOBAL>(kv.first);
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return MemAlloc(uFlags, uBytes); }
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return MemReAlloc(hMem, uBytes, uFlags); }
LPVOID LocalLock(HLOCAL hMem) { return MemLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return MemUnlock(hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return MemFree(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return MemSize(hMem); }

namespace zplat {
namespace {
std::shared_ptr<HeapObject> HeapFromHandle(HANDLE h)
{
    return std::static_pointer_cast<HeapObject>(LookupHandle(h, KObject::Type::Heap));
}
}  // namespace
}  // namespace zplat

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) { return InsertHandle(std::make_shared<HeapObject>()); }

BOOL HeapDestroy(HANDLE hHeap)
{
    if (hHeap == g_processHeap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RemoveHandle(hHeap, KObject::Type::Heap) ? TRUE : FALSE;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    auto heap = HeapFromHandle(hHeap);
    if (!heap || dwBytes > (SIZE_T(1) << 40)) {
        SetLastError(heap ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* p = RawAlloc(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p) {
        return nullptr;
    }
    std::lock_guard<std::mutex> l(heap->lock);
    heap->blocks.emplace(p, dwBytes);
    return p;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes)
{
    auto heap = HeapFromHandle(hHeap);
    if (!heap) {
        return nullptr;
    }
    std::lock_guard<std::mutex> l(heap->lock);
    size_t* old = heap->Find(lpMem);
    if (!old) {
        return nullptr;
    }
    if ((dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) && dwBytes > *old) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = RawResize(lpMem, *old, dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p) {
        return nullptr;
    }
    heap->blocks.erase(lpMem);
    heap->blocks.emplace(p, dwBytes);
    return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem)
{
    auto heap = HeapFromHandle(hHeap);
    if (!heap) {
        return FALSE;
    }
    if (!lpMem) {
        return TRUE;
    }
    {
        std::lock_guard<std::mutex> l(heap->lock);
        if (!heap->Find(lpMem)) {
            return FALSE;
        }
        heap->blocks.erase(lpMem);
    }
    std::free(lpMem);
    return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem)
{
    auto heap = HeapFromHandle(hHeap);
    if (!heap) {
        return static_cast<SIZE_T>(-1);
    }
    std::lock_guard<std::mutex> l(heap->lock);
    size_t* size = heap->Find(lpMem);
    return size ? *size : static_cast<SIZE_T>(-1);
}

HANDLE GetProcessHeap()
{
    std::call_once(g_processHeapOnce, [] { g_processHeap = InsertHandle(std::make_shared<HeapObject>()); });
    return g_processHeap;
}
