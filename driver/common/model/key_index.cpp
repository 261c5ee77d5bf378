#include "common/model/key_index.h"

#include <algorithm>

namespace {

// A byte with an ASCII capital letter made small, as FoldAscii (kept here so that it inlines).
inline unsigned char Fold(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

// Orders two keys as their texts folded to small letters: below zero when `a` comes first.
int CompareFolded(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char x = Fold(*a);
        const unsigned char y = Fold(*b);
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
