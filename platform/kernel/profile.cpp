// Settings files ("[section]" lines and "key=value" lines): GetPrivateProfileStringW and
// WritePrivateProfileStringW. Sections and keys compare without regard to case; the first of
// equal names counts. A file is read as UTF-16 when it starts with its byte-order mark, as UTF-8
// with that mark, else in the ANSI code page; it is written back in the form it was read (a new
// file in the ANSI code page), and as UTF-16 when a character would not survive the code page.
// A name without a folder is a file of the state folder's "Windows" folder, where Windows keeps
// such files in its own folder.
//
// Such files are named by users and by other files: they are read through the reader of every
// such file (outfile/input_file.h: opened without waiting, regular files of the user's or root's
// only, at most kProfileFileMaxBytes, read once, whole; a text with a null or a last line without
// its line end, a file cut short, is not taken) and written through the writer of the command's files
// (outfile/output_file.h: a new owner-only file beside the old one, renamed over it, never through
// a link, FIFO, device or another user's file), so a failed write leaves the old file whole.
#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

#include "kernel/internal.h"
#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "winplat/desktop.h"
#include "winplat/user_files.h"

namespace zplat {
namespace {

// Profile files may hold passwords (a user's personal information): what was read of them is
// cleared before its memory goes back.
template <class Text>
void Wipe(Text& text)
{
    std::fill(text.begin(), text.end(), typename Text::value_type{});
}

struct IniFile {
    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    ~IniFile()
    {
        for (std::u16string& line : lines) {
            Wipe(line);
        }
    }
    enum class Form { Ansi, Utf8, Utf16 } form = Form::Ansi;
    std::vector<std::u16string> lines;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string Trim(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return std::u16string(s.substr(b, e - b));
}

// The section a line opens ("[name]"), if it opens one.
std::optional<std::u16string> SectionOf(const std::u16string& line)
{
    std::u16string t = Trim(line);
    if (t.empty() || t[0] != u'[') {
        return std::nullopt;
    }
    const size_t close = t.find(u']');
    return Trim(std::u16string_view(t).substr(1, (close == std::u16string::npos ? t.size() : close) - 1));
}

// The key of an entry line (the whole trimmed line when it has no '='), and its value.
std::u16string KeyOf(const std::u16string& line, std::u16string* value = nullptr)
{
    const size_t eq = line.find(u'=');
    if (value) {
        *value = eq == std::u16string::npos ? std::u16string() : Trim(std::u16string_view(line).substr(eq + 1));
    }
    return Trim(std::u16string_view(line).substr(0, eq));
}

bool IsEntry(const std::u16string& line)
{
    std::u16string t = Trim(line);
    return !t.empty() && t[0] != u';' && !SectionOf(line);
}

// The POSIX path of a settings file's name; none (with the error set) for a name the platform
// cannot map.
std::optional<std::string> IniPath(LPCWSTR name)
{
    std::u16string n = WideFromPtr(name, MAX_PATH);
    if (n.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    if (n.find_first_of(u"\\/:") == std::u16string::npos) {
        std::string dir = StateDir();
        if (dir.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::nullopt;
        }
        dir += "/Windows";
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastError(ErrnoToWin(errno));
            return std::nullopt;
        }
        return dir + "/" + Utf16ToUtf8(n);
    }
    return ToPosix(n);
}

// Profile files are small (a few kilobytes); this is far above any real one.
constexpr uint64_t kProfileFileMaxBytes = 1u << 20;

// Reads a settings file; false (error set) when it cannot be read: missing (ERROR_FILE_NOT_FOUND),
// not a regular file (ERROR_BAD_FILE_TYPE, ERROR_DIRECTORY_NOT_SUPPORTED), above the cap
// (ERROR_FILE_TOO_LARGE), another user's (ERROR_ACCESS_DENIED), a text with a null or a last line
// without its line end (ERROR_INVALID_DATA), ...
bool ReadIni(const std::string& path, IniFile& out)
{
    std::string bytes;
    const infile::ReadResult r = infile::ReadWholeFile(path, kProfileFileMaxBytes, bytes);
    if (r.refusal != infile::Refusal::None) {
        SetLastError(UserFileReadError(r));
        return false;
    }
    std::u16string text;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        out.form = IniFile::Form::Utf16;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        }
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        out.form = IniFile::Form::Utf8;
        text = Utf8ToUtf16(std::string_view(bytes).substr(3));
    } else if (!bytes.empty()) {
        out.form = IniFile::Form::Ansi;
        const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.resize(static_cast<size_t>(std::max(n, 0)));
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<LPWSTR>(text.data()), n);
    }
    // A text file holds no null, and every line a writer writes ends with its line end: a file with a
    // null, or whose last line has no end (cut short, a password with it), is not taken.
    if (text.find(u'\0') != std::u16string::npos || (!text.empty() && text.back() != u'\n')) {
        Wipe(text);
        Wipe(bytes);
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find(u'\n', start);
        if (nl == std::u16string::npos) {
            nl = text.size();
        }
        std::u16string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        out.lines.push_back(line);
        Wipe(line);
        start = nl + 1;
    }
    Wipe(text);
    Wipe(bytes);
    return true;
}

// Writes a settings file in one step; false (error set) when it cannot be written.
bool WriteIni(const std::string& path, IniFile& f)
{
    std::u16string text;
    for (const std::u16string& l : f.lines) {
        text += l;
        text += u"\r\n";
    }
    std::string bytes;
    if (f.form == IniFile::Form::Ansi && !text.empty()) {
        BOOL lost = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.data()),
                                          static_cast<int>(text.size()), nullptr, 0, nullptr, &lost);
        if (lost || n <= 0) {
            f.form = IniFile::Form::Utf16;
        } else {
            bytes.resize(static_cast<size_t>(n));
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.data()),
                                static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
        }
    }
    if (f.form == IniFile::Form::Utf8) {
        bytes = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    } else if (f.form == IniFile::Form::Utf16) {
        bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    }
    const std::string error = outfile::WriteWholeFile(path, bytes, outfile::kPrivateMode, outfile::Ownership::User);
    if (!error.empty()) {
        Log(error);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Copies texts into a caller's buffer the way the profile functions do: one text truncated to
// size - 1 characters; a list of texts (each ended by a null, the list by another) truncated to
// size - 2 with the last text cut and ended by two nulls.
DWORD CopyOut(const std::vector<std::u16string>& texts, bool list, LPWSTR buf, DWORD size)
{
    if (!buf || size == 0) {
        return 0;
    }
    if (!list) {
        const std::u16string& t = texts.empty() ? std::u16string() : texts[0];
        const size_t n = std::min<size_t>(t.size(), size - 1);
        std::copy_n(t.data(), n, buf);
        buf[n] = 0;
        return static_cast<DWORD>(n);
    }
    if (size < 2) {
        buf[0] = 0;
        return 0;
    }
    size_t at = 0;
    for (const std::u16string& t : texts) {
        if (at + t.size() + 2 > size) {
            // The texts before may have filled the buffer to its last character: nothing more then.
            const size_t n = at + 2 <= size ? size - 2 - at : 0;
            std::copy_n(t.data(), n, buf + at);
            buf[size - 2] = 0;
            buf[size - 1] = 0;
            return size - 2;
        }
        std::copy(t.begin(), t.end(), buf + at);
        at += t.size();
        buf[at++] = 0;
    }
    buf[at] = 0;
    if (at == 0) {
        buf[1] = 0;
    }
    return static_cast<DWORD>(at == 0 ? 0 : at);
}

// A value as the profile functions give it: without one pair of enclosing quotes.
std::u16string Unquote(const std::u16string& v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

// With a section and a key: the key's value (enclosing quotes removed), else the default (its
// trailing blanks removed). Without a section: the names of every section; without a key: the
// keys of the section; each ended by a null, the list by another. Returns the characters copied
// without the last null; a text that does not fit is cut (size - 1; size - 2 for lists).
WINBASEAPI DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                          LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    const bool list = !lpAppName || !lpKeyName;
    std::u16string def = lpDefault ? WideFromPtr(lpDefault) : std::u16string();
    while (!def.empty() && def.back() == u' ') {
        def.pop_back();
    }
    std::vector<std::u16string> found;
    IniFile f;
    std::optional<std::string> path = IniPath(lpFileName);
    const bool read = path && ReadIni(*path, f);
    const std::u16string app = lpAppName ? WideFromPtr(lpAppName) : std::u16string();
    const std::u16string key = lpKeyName ? WideFromPtr(lpKeyName) : std::u16string();
    bool inSection = false, haveValue = false;
    for (const std::u16string& line : f.lines) {
        if (std::optional<std::u16string> s = SectionOf(line)) {
            if (!lpAppName) {
                found.push_back(*s);
            }
            inSection = lpAppName && SameAsciiNoCase(*s, app);
            continue;
        }
        if (!inSection || !IsEntry(line)) {
            continue;
        }
        std::u16string value;
        std::u16string k = KeyOf(line, &value);
        if (!lpKeyName) {
            found.push_back(k);
        } else if (!haveValue && SameAsciiNoCase(k, key)) {
            found.push_back(Unquote(value));
            haveValue = true;
        }
    }
    if (!list && !haveValue) {
        found = {def};
    }
    if (read) {
        SetLastError(ERROR_SUCCESS);
    }
    return CopyOut(found, list, lpReturnedString, nSize);
}

WINBASEAPI DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return CopyOut({}, true, lpReturnedString, nSize);
    }
    IniFile f;
    std::optional<std::string> path = IniPath(lpFileName);
    const bool read = path && ReadIni(*path, f);
    const std::u16string app = WideFromPtr(lpAppName);
    std::vector<std::u16string> found;
    bool inSection = false;
    for (const std::u16string& line : f.lines) {
        if (std::optional<std::u16string> s = SectionOf(line)) {
            inSection = SameAsciiNoCase(*s, app);
            continue;
        }
        if (inSection && IsEntry(line)) {
            std::u16string value;
            const std::u16string key = KeyOf(line, &value);
            found.push_back(line.find(u'=') == std::u16string::npos ? key : key + u"=" + value);
        }
    }
    const DWORD got = CopyOut(found, true, lpReturnedString, nSize);
    for (std::u16string& text : found) {
        Wipe(text);
    }
    if (read) {
        SetLastError(ERROR_SUCCESS);
    }
    return got;
}

WINBASEAPI UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    WCHAR text[32] = {};
    if (!lpAppName || !lpKeyName || GetPrivateProfileStringW(lpAppName, lpKeyName, u"", text, 32, lpFileName) == 0) {
        return static_cast<UINT>(nDefault);
    }
    const WCHAR* c = text;
    while (*c == u' ' || *c == u'\t') {
        ++c;
    }
    const bool negative = *c == u'-';
    c += negative || *c == u'+';
    if (*c < u'0' || *c > u'9') {
        return static_cast<UINT>(nDefault);
    }
    long long value = 0;
    for (; *c >= u'0' && *c <= u'9' && value <= 0xFFFFFFFFLL; ++c) {
        value = value * 10 + (*c - u'0');
    }
    return static_cast<UINT>(negative ? -value : value);
}

// Sets a key's value (adding the key, the section and the file as needed); a null text deletes
// the key, a null key the whole section.
WINBASEAPI BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<std::string> path = IniPath(lpFileName);
    if (!path) {
        return FALSE;
    }
    IniFile f;
    if (!ReadIni(*path, f) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return FALSE;
    }
    const std::u16string app = WideFromPtr(lpAppName), key = lpKeyName ? WideFromPtr(lpKeyName) : std::u16string();
    // The section's lines: [begin, end) with its header at begin.
    size_t begin = f.lines.size(), end = f.lines.size();
    for (size_t i = 0; i < f.lines.size(); ++i) {
        if (std::optional<std::u16string> s = SectionOf(f.lines[i])) {
            if (begin != f.lines.size()) {
                end = i;
                break;
            }
            if (SameAsciiNoCase(*s, app)) {
                begin = i;
            }
        }
    }
    const bool haveSection = begin != f.lines.size();
    if (!lpKeyName) {
        if (haveSection) {
            f.lines.erase(f.lines.begin() + static_cast<ptrdiff_t>(begin),
                          f.lines.begin() + static_cast<ptrdiff_t>(end));
        }
        return haveSection ? WriteIni(*path, f) : TRUE;
    }
    size_t at = f.lines.size();
    if (haveSection) {
        for (size_t i = begin + 1; i < end; ++i) {
            if (IsEntry(f.lines[i]) && SameAsciiNoCase(KeyOf(f.lines[i]), key)) {
                at = i;
                break;
            }
        }
    }
    const std::u16string entry = lpString ? key + u"=" + WideFromPtr(lpString) : std::u16string();
    if (!lpString) {
        if (at == f.lines.size()) {
            return TRUE;
        }
        f.lines.erase(f.lines.begin() + static_cast<ptrdiff_t>(at));
    } else if (at != f.lines.size()) {
        f.lines[at] = KeyOf(f.lines[at]) + u"=" + WideFromPtr(lpString);  // the key as it was written
    } else if (haveSection) {
        // After the section's last entry, before any blank lines that end it.
        size_t put = end;
        while (put > begin + 1 && Trim(f.lines[put - 1]).empty()) {
            --put;
        }
        f.lines.insert(f.lines.begin() + static_cast<ptrdiff_t>(put), entry);
    } else {
        f.lines.push_back(u"[" + app + u"]");
        f.lines.push_back(entry);
    }
    return WriteIni(*path, f);
}
