#include "common/model/key_index.h"

#include <algorithm>

#include "common/system/key_compare.h"

namespace {

// Orders two keys as their texts folded to small letters: below zero when `a` comes first.
int CompareFolded(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(FoldAscii(*a));
        const auto y = static_cast<unsigned char>(FoldAscii(*b));
        if (x != y || x == 0) {
            return static_cast<int>(x) - static_cast<int>(y);
        }
    }
}

}  // namespace

KeyIndex::KeyIndex(const LPCSTR* keys, size_t count)
{
    sorted_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (keys[i]) {
            sorted_.push_back({keys[i], static_cast<int>(i)});
        }
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Slot& a, const Slot& b) {
        const int c = CompareFolded(a.key, b.key);
        return c != 0 ? c < 0 : a.position < b.position;
    });
}

int KeyIndex::Find(LPCSTR key) const
{
    const char* wanted = key ? key : "";
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), wanted,
                               [](const Slot& s, const char* k) { return CompareFolded(s.key, k) < 0; });
    return at != sorted_.end() && CompareFolded(at->key, wanted) == 0 ? at->position : -1;
}
