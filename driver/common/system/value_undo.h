// Writes to a ValueStore that can be taken back, for stores that must be written whole or not at
// all: each write first remembers the value it replaces (or that there was none), and PutBack puts
// every remembered value back as it was, the last written first (a value that did not exist is
// deleted).
#pragma once

#include <string>
#include <vector>

#include "common/system/value_store.h"
#include "winplat/windows.h"

class UndoableWrites {
public:
    explicit UndoableWrites(ValueStore& store) : store_(store) {}
    UndoableWrites(const UndoableWrites&) = delete;
    UndoableWrites& operator=(const UndoableWrites&) = delete;

    // The store's Set, after remembering what `name` holds now.
    LONG Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size);
    // Puts back every value written through this object; then forgets them.
    void PutBack();

private:
    struct Replaced {
        std::u16string name;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> bytes;
    };
    ValueStore& store_;
    std::vector<Replaced> replaced_;
};
