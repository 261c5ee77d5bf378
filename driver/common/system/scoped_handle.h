// A handle of the system closed when it goes out of scope: registry keys, printers, libraries.
#pragma once

#include "winplat/windows.h"

// Holds `H` (null when empty) and calls `Close` on it at the end of the scope.
template <class H, auto Close>
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(H h) : h_(h) {}
    ~ScopedHandle()
    {
        if (h_) {
            Close(h_);
        }
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    H get() const { return h_; }
    // Where an opening call stores the handle (the holder must be empty).
    H* put() { return &h_; }

private:
    H h_{};
};

using ScopedKey = ScopedHandle<HKEY, &RegCloseKey>;
using ScopedPrinter = ScopedHandle<HANDLE, &ClosePrinter>;
using ScopedLibrary = ScopedHandle<HMODULE, &FreeLibrary>;
