// Profile files (a user's personal information, the older platform's form list) are named by users:
// whatever their bytes, the profile reader keeps every text it hands out inside the caller's buffer
// and terminated, its lists ended by two nulls, and what the section read gives agrees with what the
// key reads give.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platctl/control.h"
#include "winplat/desktop.h"
#include "winplat/windows.h"

namespace {

// The length of a list of null-ended texts (the final null not counted); -1 when it does not end
// within `chars`.
long ListLength(const std::vector<WCHAR>& buf, DWORD chars)
{
    for (DWORD i = 0; i + 1 < chars; ++i) {
        if (buf[i] == 0 && buf[i + 1] == 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameKey(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

// A value as the key read gives it: one pair of enclosing quotes removed.
std::u16string Unquoted(const std::u16string& v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/zuntar-fuzz-profile-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        return std::string(name);
    }();
    static const std::u16string wide(path.begin(), path.end());
    if (size < 1) {
        return 0;
    }
    // The first byte picks the code page and the buffer size; the rest is the file.
    ZPlat_SetAnsiCodePage(data[0] & 1 ? 932 : 1252);
    const DWORD chars = 2 + (data[0] >> 1) * 4;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) || std::fclose(f) != 0) {
        std::abort();
    }

    // A text with a null in it is cut there in a list: the agreement of the section read and the key
    // reads is checked only for files without one.
    const uint8_t* file = data + 1;
    const size_t bytes = size - 1;
    const bool wideFile = bytes >= 2 && file[0] == 0xFF && file[1] == 0xFE;
    bool hasNull = false;
    for (size_t i = wideFile ? 2 : 0; i < bytes; i += wideFile ? 2 : 1) {
        hasNull = hasNull || (file[i] == 0 && (!wideFile || (i + 1 < bytes && file[i + 1] == 0)));
    }

    std::vector<WCHAR> sections(chars + 1, 0x5A5A);
    const DWORD got = GetPrivateProfileStringW(nullptr, nullptr, u"", sections.data(), chars, wide.c_str());
    Check(got <= chars - 1 && sections[chars] == 0x5A5A && ListLength(sections, chars) >= 0);
    // Every section: its whole entry list, then each key's value.
    std::vector<WCHAR> all(1 << 16);
    for (const WCHAR* s = sections.data(); *s; s += std::char_traits<char16_t>::length(s) + 1) {
        std::vector<WCHAR> entries(chars + 1, 0x5A5A);
        const DWORD n = GetPrivateProfileSectionW(s, entries.data(), chars, wide.c_str());
        Check(n <= chars - 1 && entries[chars] == 0x5A5A && ListLength(entries, chars) >= 0);
        // The first entry of each key says what the key read gives (when the whole list fits).
        const DWORD whole = GetPrivateProfileSectionW(s, all.data(), static_cast<DWORD>(all.size()), wide.c_str());
        std::vector<std::u16string> seen;
        for (const WCHAR* e = all.data(); whole + 2 < all.size() && *e;
             e += std::char_traits<char16_t>::length(e) + 1) {
            const std::u16string entry(e);
            const size_t eq = entry.find(u'=');
            const std::u16string key = entry.substr(0, eq);
            bool first = true;
            for (const std::u16string& k : seen) {
                first = first && !SameKey(k, key);
            }
            seen.push_back(key);
            std::vector<WCHAR> value(chars + 1, 0x5A5A);
            const DWORD v = GetPrivateProfileStringW(s, key.c_str(), u"-", value.data(), chars, wide.c_str());
            Check(v <= chars - 1 && value[v] == 0 && value[chars] == 0x5A5A);
            GetPrivateProfileIntW(s, key.c_str(), 7, wide.c_str());
            std::vector<WCHAR> full(all.size(), 0);
            GetPrivateProfileStringW(s, key.c_str(), u"-", full.data(), static_cast<DWORD>(full.size()), wide.c_str());
            const std::u16string expected =
                Unquoted(eq == std::u16string::npos ? std::u16string() : entry.substr(eq + 1));
            Check(hasNull || !first || expected.empty() || std::u16string(full.data()) == expected);
        }
    }
    return 0;
}
