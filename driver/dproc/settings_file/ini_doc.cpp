#include "dproc/settings_file/ini_doc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "common/system/heap_block.h"

// The first key line of each key of a section, by key: open addressing over a table whose size is
// a power of two, kept at most half full (a slot without a line is empty). A line is never taken
// out of the index, only replaced by the line that replaces it in the section.
struct IniKeyIndex {
    struct Slot {
        INILINE* line;
        uint32_t hash;   // of the line's key
        uint32_t chars;  // of the line's key
    };
    std::vector<Slot> slots;
    size_t used = 0;
};

namespace {

using Text = std::u16string_view;

constexpr WCHAR kCrLf[] = u"\r\n";

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

// A section with fewer lines is searched line by line.
constexpr size_t kIndexedLines = 16;

// The text without its leading and trailing spaces and tabs.
Text Ini_TrimBlanks(Text t)
{
    while (!t.empty() && IsBlank(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && IsBlank(t.back())) {
        t.remove_suffix(1);
    }
    return t;
}

Text Terminated(LPCWSTR s) { return s ? Text(s) : Text(); }

// Copies `t` into `at` and terminates it; the position behind the terminator.
WCHAR* Put(WCHAR* at, Text t)
{
    if (!t.empty()) {
        std::memcpy(at, t.data(), t.size() * sizeof(WCHAR));
    }
    at[t.size()] = 0;
    return at + t.size() + 1;
}

// The section name of a header line, when the line is one.
bool Ini_ParseSectionName(Text line, Text* name)
{
    const Text t = Ini_TrimBlanks(line);
    if (t.size() < 3 || t.front() != u'[') {
        return false;
    }
    const size_t close = t.find(u']', 1);
    if (close == Text::npos || close < 2) {
        return false;
    }
    *name = t.substr(1, close - 1).substr(0, kIniSectionNameMax);
    return true;
}

// Key and value of a line that is no comment.
void Ini_SplitKeyValue(Text raw, Text* key, Text* value)
{
    const Text t = Ini_TrimBlanks(raw);
    const size_t eq = t.find(u'=');
    if (eq == Text::npos) {
        *key = raw;
        *value = Text();
    } else {
        *key = Ini_TrimBlanks(t.substr(0, eq));
        *value = Ini_TrimBlanks(t.substr(eq + 1));
    }
    *key = key->substr(0, kIniKeyMax);
    *value = value->substr(0, kIniKeyMax);
}

// A zero-filled block for a line node and its texts, freed with FreeLine. Lines come from the C
// heap, not the platform's local heap: a document holds one block per line, and only this file
// allocates and frees them. Null, with ERROR_NOT_ENOUGH_MEMORY, when memory runs out.
INILINE* AllocLine(size_t bytes)
{
    void* block = std::calloc(1, bytes);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return static_cast<INILINE*>(block);
}

void FreeLine(INILINE* line) { std::free(line); }

// A new line node holding `raw` (the node and its texts in one zero-filled block, which the
// document will own); null when memory runs out.
INILINE* Ini_NewLine(Text raw)
{
    const Text lead = Ini_TrimBlanks(raw);
    const bool comment = !lead.empty() && lead.front() == u';';
    Text key;
    Text value;
    if (!comment) {
        Ini_SplitKeyValue(raw, &key, &value);
    }
    const size_t chars = raw.size() + 1 + (comment ? 0 : key.size() + 1 + value.size() + 1);
    INILINE* line = AllocLine(sizeof(INILINE) + chars * sizeof(WCHAR));
    if (!line) {
        return nullptr;
    }
    WCHAR* text = reinterpret_cast<WCHAR*>(line + 1);
    line->pszRaw = text;
    text = Put(text, raw);
    if (comment) {
        line->nKind = INILINE_COMMENT;
        return line;
    }
    line->pszKey = text;
    text = Put(text, key);
    line->pszValue = text;
    Put(text, value);
    line->nKind = key.empty() ? INILINE_BLANK : INILINE_KEY;
    return line;
}

// Drops a section's key index (looked up line by line until it is built again).
void DropKeyIndex(INISECTION* section)
{
    delete section->pKeyIndex;
    section->pKeyIndex = nullptr;
}

// A terminated key with its length and hash (FNV-1a over its characters), found in one pass.
struct HashedKey {
    const WCHAR* text;
    uint32_t chars = 0;
    uint32_t hash = 2166136261u;
    explicit HashedKey(const WCHAR* key) : text(key)
    {
        for (; key[chars] != 0; ++chars) {
            hash = (hash ^ key[chars]) * 16777619u;
        }
    }
};

// The slot of `key` in the index: the one holding its line, or the empty one where it goes.
IniKeyIndex::Slot& SlotOf(IniKeyIndex& index, const HashedKey& key)
{
    const size_t mask = index.slots.size() - 1;
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
        IniKeyIndex::Slot& slot = index.slots[i];
        if (!slot.line || (slot.hash == key.hash && slot.chars == key.chars &&
                           std::memcmp(slot.line->pszKey, key.text, key.chars * sizeof(WCHAR)) == 0)) {
            return slot;
        }
    }
}

// Whether two terminated texts are the same.
bool SameText(const WCHAR* a, const WCHAR* b)
{
    for (; *a == *b; ++a, ++b) {
        if (*a == 0) {
            return true;
        }
    }
    return false;
}

// An empty index of `slots` slots (a power of two); false when memory runs out.
bool ResetIndex(IniKeyIndex& index, size_t slots)
{
    try {
        index.slots.assign(slots, IniKeyIndex::Slot{nullptr, 0, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    index.used = 0;
    return true;
}

// A key line into the section's index, unless an earlier line of that key is there (`replace`:
// the line takes the place of the key's line). When memory runs out the index is dropped.
void IndexKeyLine(INISECTION* section, INILINE* line, bool replace = false)
{
    IniKeyIndex* index = section->pKeyIndex;
    if (!index || line->nKind != INILINE_KEY) {
        return;
    }
    if ((index->used + 1) * 2 > index->slots.size()) {
        IniKeyIndex grown;
        if (!ResetIndex(grown, index->slots.size() * 2)) {
            DropKeyIndex(section);
            return;
        }
        for (const IniKeyIndex::Slot& s : index->slots) {
            if (s.line) {
                SlotOf(grown, HashedKey(s.line->pszKey)) = s;
                ++grown.used;
            }
        }
        *index = std::move(grown);
    }
    const HashedKey key(line->pszKey);
    IniKeyIndex::Slot& slot = SlotOf(*index, key);
    if (!slot.line) {
        slot = IniKeyIndex::Slot{line, key.hash, key.chars};
        ++index->used;
    } else if (replace) {
        slot.line = line;
    }
}

void Ini_AppendLine(INISECTION* section, INILINE* line)
{
    line->pPrev = section->pLast;
    if (section->pLast) {
        section->pLast->pNext = line;
    } else {
        section->pFirst = line;
    }
    section->pLast = line;
    IndexKeyLine(section, line);
}

// A new section at the end of the document; null when memory runs out.
INISECTION* Ini_AddSection(INIDOC* doc, Text name)
{
    auto* section = static_cast<INISECTION*>(LocalAlloc(LPTR, sizeof(INISECTION) + (name.size() + 1) * sizeof(WCHAR)));
    if (!section) {
        return nullptr;
    }
    section->pszName = reinterpret_cast<WCHAR*>(section + 1);
    Put(section->pszName, name);
    section->pPrev = doc->pLast;
    if (doc->pLast) {
        doc->pLast->pNext = section;
    } else {
        doc->pFirst = section;
    }
    doc->pLast = section;
    return section;
}

// One line of parsed text: a header starts a section; any other line goes to the current section
// (the nameless one before the first header).
bool Ini_AddTextLine(INIDOC* doc, INISECTION** current, Text raw)
{
    Text name;
    if (Ini_ParseSectionName(raw, &name)) {
        *current = Ini_AddSection(doc, name);
        return *current != nullptr;
    }
    if (!*current && !(*current = Ini_AddSection(doc, Text()))) {
        return false;
    }
    INILINE* line = Ini_NewLine(raw);
    if (!line) {
        return false;
    }
    Ini_AppendLine(*current, line);
    return true;
}

void FreeLines(INISECTION* section)
{
    DropKeyIndex(section);
    for (INILINE* line = section->pFirst; line;) {
        INILINE* next = line->pNext;
        FreeLine(line);
        line = next;
    }
}

INIDOC* FailFree(INIDOC* doc)
{
    const DWORD error = GetLastError();
    Ini_Free(doc);
    SetLastError(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

bool HasLineEnd(Text t) { return t.find(Text(kCrLf)) != Text::npos; }

// A section name that reads back as itself from its header line.
bool IsWritableSectionName(Text name)
{
    return !name.empty() && name.size() <= kIniSectionNameMax && name.find(u']') == Text::npos && !HasLineEnd(name);
}

// A key that reads back as itself from its key line.
bool IsWritableKey(Text key)
{
    return !key.empty() && Ini_TrimBlanks(key).size() == key.size() && key.front() != u';' && key.front() != u'[' &&
           key.find(u'=') == Text::npos && !HasLineEnd(key);
}

// The value of the first key line `key` of the first section `section`, empty when there is none.
Text FindValue(const INIDOC* doc, LPCWSTR section, LPCWSTR key)
{
    const INILINE* line = Ini_FindKey(Ini_FindSection(doc, section), key);
    return line ? Text(line->pszValue) : Text();
}

bool IsNameArg(LPCWSTR s) { return s && s[0] != 0; }

// The decoded text of a quoted string value (see Ini_GetString) into `out` (room for chars - 1
// characters and the terminator, zeroed by the caller).
void DecodeString(Text v, WCHAR* out, DWORD chars)
{
    if (!v.empty() && v.front() == u'"') {
        const bool closed = v.size() > 1 && v.back() == u'"';
        v.remove_prefix(1);
        if (closed) {
            v.remove_suffix(1);
        }
    }
    DWORD n = 0;
    for (size_t i = 0; i < v.size() && n + 1 < chars; ++i) {
        WCHAR c = v[i];
        if (c == u'\\') {
            if (++i == v.size()) {
                break;
            }
            switch (v[i]) {
            case u'"':
            case u'\'':
            case u'\\':
                c = v[i];
                break;
            case u'n':
                c = u'\n';
                break;
            case u'r':
                c = u'\r';
                break;
            default:
                continue;
            }
        }
        out[n++] = c;
    }
    out[n] = 0;
}

}  // namespace

INIDOC* Ini_New() { return static_cast<INIDOC*>(LocalAlloc(LPTR, sizeof(INIDOC))); }

void Ini_Free(INIDOC* doc)
{
    if (!doc) {
        return;
    }
    for (INISECTION* section = doc->pFirst; section;) {
        INISECTION* next = section->pNext;
        FreeLines(section);
        LocalFree(section);
        section = next;
    }
    LocalFree(doc);
}

INIDOC* Ini_ParseText(const WCHAR* text, size_t chars)
{
    if (!text || chars == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Text all = Text(text, chars);
    const Text body = all.substr(0, all.find(u'\0'));
    if (body.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    INIDOC* doc = Ini_New();
    if (!doc) {
        return nullptr;
    }
    INISECTION* current = nullptr;
    size_t start = 0;
    for (size_t i = 0; i + 1 < body.size(); ++i) {
        if (body[i] == u'\r' && body[i + 1] == u'\n') {
            if (!Ini_AddTextLine(doc, &current, body.substr(start, i - start))) {
                return FailFree(doc);
            }
            start = ++i + 1;
        }
    }
    if (start < body.size() && !Ini_AddTextLine(doc, &current, body.substr(start))) {
        return FailFree(doc);
    }
    return doc;
}

INIDOC* Ini_ParseBuffer(const void* text, size_t bytes)
{
    const size_t chars = bytes / sizeof(WCHAR);
    if (!text || chars == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LocalBlock<WCHAR> copy;
    if (!copy.Allocate(chars)) {
        return nullptr;
    }
    std::memcpy(copy.Get(), text, chars * sizeof(WCHAR));
    return Ini_ParseText(copy.Get(), chars);
}

INIDOC* Ini_ParseUtf8(const void* bytes, size_t count)
{
    if (!bytes || count == 0 || count > kIniFileMaxBytes) {
        SetLastError(count > kIniFileMaxBytes ? ERROR_FILE_TOO_LARGE : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A UTF-8 byte never gives more than one UTF-16 character.
    LocalBlock<WCHAR> wide;
    if (!wide.Allocate(count)) {
        return nullptr;
    }
    const int chars = MultiByteToWideChar(CP_UTF8, 0, static_cast<LPCSTR>(bytes), static_cast<int>(count), wide.Get(),
                                          static_cast<int>(count));
    if (chars <= 0) {
        return nullptr;
    }
    return Ini_ParseText(wide.Get(), static_cast<size_t>(chars));
}

WCHAR* Ini_BuildText(const INIDOC* doc, DWORD* bytes)
{
    if (!doc || !bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *bytes = 0;
    const Text crlf(kCrLf);
    // Two passes over the same walk: the first counts, the second writes.
    size_t total = 0;
    WCHAR* out = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        size_t at = 0;
        const auto emit = [&](Text t) {
            if (out && !t.empty()) {
                std::memcpy(out + at, t.data(), t.size() * sizeof(WCHAR));
            }
            at += t.size();
        };
        LONG lastKind = INILINE_BLANK;
        for (const INISECTION* section = doc->pFirst; section; section = section->pNext) {
            if (section->pszName[0] != 0) {
                emit(u"[");
                emit(section->pszName);
                emit(u"]");
                emit(crlf);
            }
            for (const INILINE* line = section->pFirst; line; line = line->pNext) {
                emit(line->pszRaw);
                emit(crlf);
                lastKind = line->nKind;
            }
            if (section->pNext && lastKind == INILINE_KEY) {
                emit(crlf);
            }
        }
        if (pass == 0) {
            total = at;
            if (total > 0xFFFFFFFFu / sizeof(WCHAR)) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            out = static_cast<WCHAR*>(GlobalAlloc(GPTR, total ? total * sizeof(WCHAR) : 1));
            if (!out) {
                return nullptr;
            }
        }
    }
    *bytes = static_cast<DWORD>(total * sizeof(WCHAR));
    return out;
}

INISECTION* Ini_FindSection(const INIDOC* doc, LPCWSTR name)
{
    if (!doc || !name) {
        return nullptr;
    }
    // Readers take a section's keys one after another: the section found last is tried first. It
    // is the first of its name, as sections are only ever appended (and freed with the document).
    if (doc->pLastFound && SameText(name, doc->pLastFound->pszName)) {
        return doc->pLastFound;
    }
    for (INISECTION* section = doc->pFirst; section; section = section->pNext) {
        if (SameText(name, section->pszName)) {
            doc->pLastFound = section;
            return section;
        }
    }
    return nullptr;
}

INILINE* Ini_FindKey(const INISECTION* section, LPCWSTR key)
{
    if (!section || !key) {
        return nullptr;
    }
    // A section of many lines is indexed at its first look-up (the index is the document's own
    // bookkeeping, which a look-up may start).
    auto* sec = const_cast<INISECTION*>(section);
    if (!sec->pKeyIndex) {
        size_t lines = 0;
        const INILINE* counted = sec->pFirst;
        for (; counted && lines < kIndexedLines; counted = counted->pNext) {
            ++lines;
        }
        if (lines >= kIndexedLines) {
            // Room for every line of the section at most half full.
            for (; counted; counted = counted->pNext) {
                ++lines;
            }
            size_t slots = 2 * kIndexedLines;
            while (slots < 2 * lines) {
                slots *= 2;
            }
            sec->pKeyIndex = new (std::nothrow) IniKeyIndex;
            if (sec->pKeyIndex && !ResetIndex(*sec->pKeyIndex, slots)) {
                DropKeyIndex(sec);
            }
            for (INILINE* line = sec->pFirst; sec->pKeyIndex && line; line = line->pNext) {
                IndexKeyLine(sec, line);
            }
        }
    }
    if (sec->pKeyIndex) {
        return SlotOf(*sec->pKeyIndex, HashedKey(key)).line;
    }
    for (INILINE* line = section->pFirst; line; line = line->pNext) {
        if (line->nKind == INILINE_KEY && SameText(key, line->pszKey)) {
            return line;
        }
    }
    return nullptr;
}

bool Ini_HasValue(const INIDOC* doc, LPCWSTR section, LPCWSTR key) { return !FindValue(doc, section, key).empty(); }

BOOL Ini_GetRaw(const INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, WCHAR* buffer, DWORD chars)
{
    if (!IsNameArg(section) || !IsNameArg(key) || !buffer || chars == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(buffer, 0, chars * sizeof(WCHAR));
    Text value = FindValue(doc, section, key);
    if (value.empty()) {
        value = Terminated(def);
    }
    Put(buffer, value.substr(0, chars - 1));
    return TRUE;
}

BOOL Ini_SetRaw(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    if (!doc || !IsNameArg(section) || !IsNameArg(key) || !IsNameArg(value) || !IsWritableSectionName(section) ||
        !IsWritableKey(key) || HasLineEnd(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Text k(key);
    const Text v(value);
    LocalBlock<WCHAR> text;
    if (!text.Allocate(k.size() + 1 + v.size() + 1)) {
        return FALSE;
    }
    WCHAR* at = text.Get();
    std::memcpy(at, k.data(), k.size() * sizeof(WCHAR));
    at[k.size()] = u'=';
    std::memcpy(at + k.size() + 1, v.data(), v.size() * sizeof(WCHAR));

    INISECTION* sec = Ini_FindSection(doc, section);
    if (!sec && !(sec = Ini_AddSection(doc, section))) {
        return FALSE;
    }
    INILINE* line = Ini_NewLine(text.Get());
    if (!line) {
        return FALSE;
    }
    INILINE* old = Ini_FindKey(sec, key);
    if (!old) {
        Ini_AppendLine(sec, line);
        return TRUE;
    }
    line->pPrev = old->pPrev;
    line->pNext = old->pNext;
    (old->pPrev ? old->pPrev->pNext : sec->pFirst) = line;
    (old->pNext ? old->pNext->pPrev : sec->pLast) = line;
    // The new line is the key's first now; the index holds it in the old one's place.
    IndexKeyLine(sec, line, true);
    FreeLine(old);
    return TRUE;
}

BOOL Ini_SetString(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCWSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Text t(text);
    LocalBlock<WCHAR> quoted;
    if (!quoted.Allocate(2 * t.size() + 3)) {
        return FALSE;
    }
    WCHAR* out = quoted.Get();
    *out++ = u'"';
    for (WCHAR c : t) {
        WCHAR escaped = 0;
        switch (c) {
        case u'\n':
            escaped = u'n';
            break;
        case u'\r':
            escaped = u'r';
            break;
        case u'"':
        case u'\'':
        case u'\\':
            escaped = c;
            break;
        default:
            break;
        }
        if (escaped) {
            *out++ = u'\\';
            c = escaped;
        }
        *out++ = c;
    }
    *out = u'"';
    return Ini_SetRaw(doc, section, key, quoted.Get());
}

BOOL Ini_SetStringA(INIDOC* doc, LPCWSTR section, LPCWSTR key, LPCSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    LocalBlock<WCHAR> wide;
    if (chars <= 0 || !wide.Allocate(static_cast<size_t>(chars)) ||
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.Get(), chars) != chars) {
        return FALSE;
    }
    return Ini_SetString(doc, section, key, wide.Get());
}

BOOL Ini_GetString(const INIDOC* doc, LPCWSTR section, LPCWSTR key, WCHAR* buffer, DWORD chars)
{
    WCHAR raw[kIniStringChars];
    if (!buffer || chars == 0 || !Ini_GetRaw(doc, section, key, nullptr, raw, kIniStringChars)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (raw[0] == 0) {
        return TRUE;
    }
    std::memset(buffer, 0, chars * sizeof(WCHAR));
    DecodeString(raw, buffer, chars);
    return TRUE;
}

BOOL Ini_GetStringA(const INIDOC* doc, LPCWSTR section, LPCWSTR key, CHAR* buffer, DWORD bytes)
{
    WCHAR wide[kIniStringChars] = {};
    if (!buffer || bytes == 0 || !Ini_GetString(doc, section, key, wide, kIniStringChars)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || static_cast<DWORD>(needed) > bytes) {
        buffer[0] = 0;
        SetLastError(needed <= 0 ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, needed, nullptr, nullptr) == needed;
}

BOOL Ini_GetInt(const INIDOC* doc, LPCWSTR section, LPCWSTR key, LONG* value)
{
    WCHAR raw[kIniIntChars];
    if (!value || !Ini_GetRaw(doc, section, key, u"0", raw, kIniIntChars)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const WCHAR* p = raw;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) {
        ++p;
    }
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+') {
        ++p;
    }
    // Saturates at the first step past the 32-bit range.
    constexpr long long kLimit = 2147483648LL;
    long long n = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        n = n * 10 + (*p - u'0');
        if (n > kLimit) {
            n = kLimit;
        }
    }
    n = negative ? -n : n;
    *value = static_cast<LONG>(n > kLimit - 1 ? kLimit - 1 : n);
    return TRUE;
}
