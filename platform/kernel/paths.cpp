// Windows-form paths over the POSIX file system: drive C: is the POSIX root.
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/internal.h"

namespace zplat {

// Translates names and paths between the Windows form callers use (UTF-16, backslashes, drive C:)
// and the UTF-8 POSIX form the file system takes. ToPosix checks and normalises the text first,
// encodes it with Utf16ToUtf8, and only then lets ResolveCase look at the disk for names that
// differ in case. ToWindows goes the other way through Utf8ToUtf16, after making the path
// absolute. The exported functions at the end wrap these two for fixed caller buffers. Nothing is
// cached between calls, but relative paths depend on the current directory.
std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The second unit is skipped here, or it would be seen again as a
            // lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so it turns into U+FFFD;
            // such a name does not survive a round trip.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte form: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Never fails: a malformed sequence yields U+FFFD and decoding goes on. The lead byte is consumed
// before its continuation bytes are checked, so the loop advances on whatever input it gets.
std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c = 0xFFFD;
        size_t need = 0;
        uint32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, need = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, need = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, need = 3, min = 0x10000;
        }
        ++i;
        if (b >= 0x80 && need == 0) {
            c = 0xFFFD;
        }
        size_t k = 0;
        // Stops at the first byte that is not a continuation byte and leaves it unread, so a
        // truncated sequence does not swallow the character after it.
        for (; k < need && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k, ++i) {
            c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        // The minimum rejects overlong forms: C0 AF would decode to 0x2F, a slash, but lies below
        // 0x80 and becomes U+FFFD. Encoded surrogates and values past 0x10FFFF go the same way.
        if (k < need || (need && c < min) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Null gives an empty string, and text longer than maxChars is cut without an error.
std::u16string WideFromPtr(LPCWSTR s, size_t maxChars)
{
    std::u16string out;
    if (!s) {
        return out;
    }
    for (size_t i = 0; i < maxChars && s[i]; ++i) {
        out += s[i];
    }
    return out;
}

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Folding maps one unit to one unit, so strings of different length can be refused before any
// comparison.
bool SameFolded(std::u16string_view a, std::u16string_view b, char16_t (*fold)(char16_t))
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

// On failure the last error is set here, so callers just return. The caller picks the code for a
// name that does not convert or does not fit in MAX_PATH * 4 units, terminator included.
std::optional<std::u16string> AnsiNameArg(LPCSTR name, DWORD tooLong)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    WCHAR wide[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH * 4) == 0) {
        SetLastError(tooLong);
        return std::nullopt;
    }
    return std::u16string(wide);
}

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) { return SameAsciiNoCase(Utf8ToUtf16(a), Utf8ToUtf16(b)); }

bool Exists(const std::string& p)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat st {};
    return lstat(p.c_str(), &st) == 0;
}

// Finds each missing component of an absolute or relative path by a case-insensitive match.
std::string ResolveCase(const std::string& path)
{
    // An exact match wins and costs one lstat; directories are read only when the path as written
    // is missing.
    if (path.empty() || Exists(path)) {
        return path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    bool absolute = path[0] == '/';
    // Empty components are skipped, so "/a//b/" splits into "a" and "b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > start) {
            parts.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    std::string cur = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string cand = cur + parts[i];
        if (!Exists(cand)) {
            std::string dir = cur.empty() ? "." : cur;
            DIR* d = opendir(dir.c_str());
            std::string found;
            int matches = 0;
            if (d) {
                while (dirent* e = readdir(d)) {
                    if (EqualNoCase(e->d_name, parts[i])) {
                        found = e->d_name;
                        ++matches;
                    }
                }
                closedir(d);
            }
            // Only a unique match is taken. With both "Foo" and "FOO" on disk, "foo" is ambiguous
            // and stays as written, just as when nothing matches or the directory cannot be read.
            if (matches != 1) {
                // Leave the rest as written: the caller's open reports what is missing.
                for (size_t j = i; j < parts.size(); ++j) {
                    cur += parts[j];
                    if (j + 1 < parts.size()) {
                        cur += "/";
                    }
                }
                return cur;
            }
            cand = cur + found;
        }
        cur = cand;
        if (i + 1 < parts.size()) {
            cur += "/";
        }
    }
    return cur;
}

}  // namespace

// Returns null with the last error set when the text is no usable path; the file itself need not
// exist. A relative path stays relative. With resolveCase false the result depends on the text
// alone, which LoadLibraryExW relies on when it compares load paths.
std::optional<std::string> ToPosix(std::u16string_view win, bool resolveCase)
{
    if (win.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::u16string p(win);
    for (auto& c : p) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    // Long-path prefix.
    if (p.rfind(u"//?/", 0) == 0) {
        p.erase(0, 4);
    }
    // Network paths are refused. This has to follow the prefix removal, since the long-path prefix
    // also starts with two separators.
    if (p.size() >= 2 && p[0] == u'/' && p[1] == u'/') {
        SetLastError(ERROR_BAD_NETPATH);
        return std::nullopt;
    }
    bool rooted = false;
    if (p.size() >= 2 && p[1] == u':') {
        char16_t drive = UpperAscii(p[0]);
        if (drive != u'C') {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::nullopt;
        }
        p.erase(0, 2);
        // "C:\x" is rooted, while "C:x" is left relative to the current directory; a bare "C:"
        // means the root.
        rooted = !p.empty() && p[0] == u'/';
        if (p.empty()) {
            p = u"/";
            rooted = true;
        }
    } else {
        rooted = p[0] == u'/';
    }
    // Runs after the drive is cut off, so a colon found here is out of place.
    for (char16_t c : p) {
        if (c < 0x20 || c == u':' || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*') {
            SetLastError(ERROR_INVALID_NAME);
            return std::nullopt;
        }
    }
    // Lexical normalisation of "." and ".." as Windows does for full paths.
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find(u'/', start);
        if (slash == std::u16string::npos) {
            slash = p.size();
        }
        std::u16string part = p.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == u".") {
            continue;
        }
        if (part == u"..") {
            // At the root ".." is dropped ("/../a" gives "/a"), but a relative path keeps what it
            // cannot cancel: "a/../../b" gives "../b".
            if (!parts.empty() && parts.back() != u"..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::u16string joined = rooted ? u"/" : u"";
    for (size_t i = 0; i < parts.size(); ++i) {
        joined += parts[i];
        if (i + 1 < parts.size()) {
            joined += u'/';
        }
    }
    // A relative path that cancels itself out, such as "a/..", names the current directory.
    if (joined.empty()) {
        joined = u".";
    }
    std::string out = Utf16ToUtf8(joined);
    return resolveCase ? ResolveCase(out) : out;
}

// A relative path is joined to the current directory, but "." and ".." are kept; ToPosix removes
// them if the result is passed back.
std::u16string ToWindows(const std::string& posixPath)
{
    std::string abs = posixPath;
    if (abs.empty() || abs[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) {
            abs = std::string(cwd) + (abs.empty() ? "" : "/" + abs);
        }
    }
    std::u16string w = u"C:" + Utf8ToUtf16(abs);
    for (auto& c : w) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    // Collapse doubled separators.
    std::u16string out;
    // Doubles arise, for example, when the current directory is "/" and "x" is joined as "//x".
    for (char16_t c : w) {
        if (c == u'\\' && !out.empty() && out.back() == u'\\') {
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace zplat

using namespace zplat;

// Returns the length without the terminator. A path that is refused or does not fit gives 0 and an
// empty string, never a cut path.
DWORD ZPlat_ToPosixPath(LPCWSTR windowsPath, char* out, DWORD outSize)
{
    if (!windowsPath || !out || outSize == 0) {
        return 0;
    }
    auto p = ToPosix(WideFromPtr(windowsPath, 32767));
    if (!p || p->size() + 1 > outSize) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, p->c_str(), p->size() + 1);
    return static_cast<DWORD>(p->size());
}

// Sizes here count UTF-16 units, not bytes; a result that does not fit gives 0 and an empty
// string.
DWORD ZPlat_ToWindowsPath(const char* posixPath, LPWSTR out, DWORD outChars)
{
    if (!posixPath || !out || outChars == 0) {
        return 0;
    }
    std::u16string w = ToWindows(posixPath);
    if (w.size() + 1 > outChars) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(w.size());
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size())) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    const std::u16string w = ToWindows(buf.data());
    // The two results count differently: a short buffer gets the size needed with the terminator,
    // success the length without it. For "C:\tmp", a buffer of 6 returns 7 and a buffer of 7
    // returns 6.
    if (!lpBuffer || nBufferLength <= w.size()) {
        return static_cast<DWORD>(w.size() + 1);
    }
    std::memcpy(lpBuffer, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(w.size());
}
