#include "common/model/key_index.h"

#include <cstdint>

#include "common/system/key_compare.h"

namespace {

// FNV-1a of the key with its letters folded: keys that are equal without regard to case hash alike.
uint32_t HashFolded(const char* key)
{
    uint32_t h = 2166136261u;
    for (; *key; ++key) {
        h = (h ^ static_cast<unsigned char>(FoldAscii(*key))) * 16777619u;
    }
    return h;
}

}  // namespace

KeyIndex::KeyIndex(const LPCSTR* keys, size_t count)
{
    size_t size = 8;
    while (size < 2 * count) {
        size *= 2;
    }
    slots_.assign(size, Slot{nullptr, -1});
    const size_t mask = size - 1;
    for (size_t i = 0; i < count; ++i) {
        if (!keys[i]) {
            continue;
        }
        size_t at = HashFolded(keys[i]) & mask;
        while (slots_[at].key && !SameKeyNoCase(slots_[at].key, keys[i])) {
            at = (at + 1) & mask;
        }
        if (!slots_[at].key) {
            slots_[at] = {keys[i], static_cast<int>(i)};
        }
    }
}

int KeyIndex::Find(LPCSTR key) const
{
    const char* wanted = key ? key : "";
    const size_t mask = slots_.size() - 1;
    for (size_t at = HashFolded(wanted) & mask; slots_[at].key; at = (at + 1) & mask) {
        if (SameKeyNoCase(slots_[at].key, wanted)) {
            return slots_[at].position;
        }
    }
    return -1;
}
