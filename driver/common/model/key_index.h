// A look-up table over a fixed list of keys (names of features, option tables and model lists):
// finds the position of a key in the list without regard to ASCII case, as SameKeyNoCase compares,
// through a hash table instead of comparing it with every key of the list.
#pragma once

#include <cstddef>
#include <vector>

#include "winplat/windows.h"

class KeyIndex {
public:
    // Indexes keys[0..count); a null key is left out. The keys are not copied: they must outlive
    // the index and keep their text.
    KeyIndex(const LPCSTR* keys, size_t count);
    // Indexes the `key` field of each row of a table.
    template <class Row, size_t N>
    KeyIndex(const Row (&rows)[N], LPCSTR Row::*key) : KeyIndex(KeysOf(rows, key).data(), N)
    {}

    // The position of the first key of the list that equals `key` without regard to ASCII case
    // (whole keys: "Enable" never finds "Enabled"); -1 when none. A null key finds an empty one.
    int Find(LPCSTR key) const;

private:
    template <class Row, size_t N>
    static std::vector<LPCSTR> KeysOf(const Row (&rows)[N], LPCSTR Row::*key)
    {
        std::vector<LPCSTR> keys;
        for (const Row& r : rows) {
            keys.push_back(r.*key);
        }
        return keys;
    }

    struct Slot {
        LPCSTR key;  // null: empty
        int position;
    };
    // Open addressing, a power of two at least twice the keys; of keys equal without regard to
    // case only the first is entered.
    std::vector<Slot> slots_;
};
