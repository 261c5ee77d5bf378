// Blocks of the platform's heaps as the driver uses them: fixed, zero-filled blocks of the local
// heap (LocalAlloc(LPTR)) and of the global heap (GlobalAlloc(GPTR)).
//
// A function that allocates a block and frees it before it returns holds it in a LocalBlock or a
// GlobalBlock: the block is freed when its owner goes out of scope, on every path, unless it was
// handed on with Release(). A block whose ownership leaves the function as soon as it is made (a
// list stored in the model record, a row of a table) is allocated raw, with a comment saying so.
#pragma once

#include <cstddef>
#include <cstring>

#include "winplat/windows.h"

// Frees a block of the local or the global heap; null is ignored.
inline void FreeLocalBlock(void* p)
{
    if (p) {
        LocalFree(p);
    }
}

inline void FreeGlobalBlock(void* p)
{
    if (p) {
        GlobalFree(p);
    }
}

enum class HeapKind { Local, Global };

template <class T, HeapKind Kind>
class HeapBlock {
public:
    HeapBlock() = default;
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock() { Reset(); }

    // A zero-filled block of `n` elements (one byte when `n` is 0); false when memory runs out or
    // the size overflows (the old block is kept then).
    bool Allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T)) {
            return false;
        }
        T* p = Raw(n ? n * sizeof(T) : 1);
        if (!p) {
            return false;
        }
        Adopt(p);
        return true;
    }
    // Grows to `n` elements, keeping the first `used`; the new elements are zero. False as Allocate.
    bool Grow(size_t n, size_t used)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T)) {
            return false;
        }
        T* p = Raw(n * sizeof(T));
        if (!p) {
            return false;
        }
        if (p_ && used) {
            std::memcpy(static_cast<void*>(p), p_, used * sizeof(T));
        }
        Adopt(p);
        return true;
    }
    void Reset()
    {
        if (Kind == HeapKind::Local) {
            FreeLocalBlock(p_);
        } else {
            FreeGlobalBlock(p_);
        }
        p_ = nullptr;
    }
    // Takes over a block of the same heap (the old one is freed).
    void Adopt(T* p)
    {
        Reset();
        p_ = p;
    }
    // Hands the block on: the caller owns it from here.
    T* Release()
    {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator[](size_t i) const { return p_[i]; }

private:
    static T* Raw(size_t bytes)
    {
        void* p = Kind == HeapKind::Local ? static_cast<void*>(LocalAlloc(LPTR, bytes))
                                          : static_cast<void*>(GlobalAlloc(GPTR, bytes));
        return static_cast<T*>(p);
    }

    T* p_ = nullptr;
};

template <class T>
using LocalBlock = HeapBlock<T, HeapKind::Local>;
template <class T>
using GlobalBlock = HeapBlock<T, HeapKind::Global>;
