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

void* RawAlloc(size_t bytes, bool zero)
{
    // Zero-byte requests still get a distinct block.
    void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    return p;
}

std::atomic<SIZE_T> g_allocLimit{0};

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
        if (bytes) {
            b.data = RawAlloc(bytes, zero);
            if (!b.data) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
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
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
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
    if (IsMovableHandle(h)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
        if (it == g.movable.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (!it->second.data) {
            return nullptr;  // zero-size (discarded) block
        }
        if (it->second.lockCount < GMEM_LOCKCOUNT) {
            it->second.lockCount++;
        }
        return it->second.data;
    }
    if (g.fixed.count(h) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

BOOL MemUnlock(HGLOBAL h)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    if (IsMovableHandle(h)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
        if (it == g.movable.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (it->second.lockCount == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        it->second.lockCount--;
        if (it->second.lockCount == 0) {
            SetLastError(NO_ERROR);
            return FALSE;
        }
        return TRUE;
    }
    if (g.fixed.count(h) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetLastError(NO_ERROR);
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
        if (IsMovableHandle(h)) {
            auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
            if (it == g.movable.end()) {
                SetLastError(ERROR_INVALID_HANDLE);
                return h;
            }
            toFree = it->second.data;
            g.movable.erase(it);
        } else {
            auto it = g.fixed.find(h);
            if (it == g.fixed.end()) {
                SetLastError(ERROR_INVALID_HANDLE);
                return h;
            }
            toFree = h;
            g.fixed.erase(it);
        }
    }
    std::free(toFree);
    return nullptr;
}

SIZE_T MemSize(HGLOBAL h)
{
    GlobalState& g = G();
    std::lock_guard<std::mutex> l(g.lock);
    if (IsMovableHandle(h)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
        if (it != g.movable.end()) {
            return it->second.size;
        }
    } else {
        auto it = g.fixed.find(h);
        if (it != g.fixed.end()) {
            return it->second;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HGLOBAL MemReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags)
{
    GlobalState& g = G();
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    std::lock_guard<std::mutex> l(g.lock);
    if (IsMovableHandle(h)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
        if (it == g.movable.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        MovableBlock& b = it->second;
        void* p = std::realloc(b.data, bytes ? bytes : 1);
        if (!p) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (zero && bytes > b.size) {
            std::memset(static_cast<char*>(p) + b.size, 0, bytes - b.size);
        }
        b.data = p;
        b.size = bytes;
        return h;
    }
    auto it = g.fixed.find(h);
    if (it == g.fixed.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    size_t old = it->second;
    if (bytes > old && !(flags & GMEM_MOVEABLE)) {
        // A fixed block may only move when the caller allows it.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = std::realloc(h, bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (zero && bytes > old) {
        std::memset(static_cast<char*>(p) + old, 0, bytes - old);
    }
    g.fixed.erase(it);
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
    if (IsMovableHandle(hMem)) {
        auto it = g.movable.find(reinterpret_cast<uintptr_t>(hMem));
        if (it != g.movable.end()) {
            return it->second.lockCount | (it->second.data ? 0u : 0x4000u /* discarded */);
        }
    } else if (g.fixed.count(hMem)) {
        return 0;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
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
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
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
    auto it = heap->blocks.find(lpMem);
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t old = it->second;
    if ((dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) && dwBytes > old) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = std::realloc(lpMem, dwBytes ? dwBytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > old) {
        std::memset(static_cast<char*>(p) + old, 0, dwBytes - old);
    }
    heap->blocks.erase(it);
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
        auto it = heap->blocks.find(lpMem);
        if (it == heap->blocks.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        heap->blocks.erase(it);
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
    auto it = heap->blocks.find(const_cast<void*>(lpMem));
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    return it->second;
}

HANDLE GetProcessHeap()
{
    std::call_once(g_processHeapOnce, [] { g_processHeap = InsertHandle(std::make_shared<HeapObject>()); });
    return g_processHeap;
}
