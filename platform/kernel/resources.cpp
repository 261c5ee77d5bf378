// Resources: each module carries its compiled resource scripts (the standard .res format) in
// an ELF section named ".rsrc"; these functions find and hand out the entries.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/byte_order.h"
#include "kernel/internal.h"
#include "outfile/input_file.h"

namespace zplat {
namespace {

// The little-endian WORD or DWORD at `off`; false when it runs past the end.
template <class T>
bool ReadAt(std::string_view bytes, size_t off, T& out)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    // Comparing what is left after `off` keeps a huge offset from wrapping in a sum, and the first
    // test keeps the subtraction itself from wrapping.
    if (off > bytes.size() || bytes.size() - off < sizeof(T)) {
        return false;
    }
    const char* at = bytes.data() + off;
    out = static_cast<T>(sizeof(T) == 2 ? LoadLe16(at) : LoadLe32(at));
    return true;
}

// Finds the ".rsrc" section of an ELF64 file and leaves its bytes in `set`: mapped from the file
// with `inPlace`, else copied. Nothing is left when there is none.
void ReadRsrcSection(const std::string& posixPath, bool inPlace, ResourceSet& set)
{
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(posixPath, {.usersOwn = false}, st, refused);
    // A file that cannot be opened leaves the set empty, just like a file without the section; the
    // caller is not told which it was.
    if (fd < 0) {
        return;
    }
    const uint64_t fileSize = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    // pread may give fewer bytes than asked, so the read goes on until `n` are in and starts again
    // after a signal. End of file counts as failure, so no header or section is used half filled.
    auto readAt = [fd](uint64_t off, void* dst, size_t n) {
        size_t done = 0;
        while (done < n) {
            const ssize_t got = pread(fd, static_cast<char*>(dst) + done, n - done, static_cast<off_t>(off + done));
            if (got <= 0) {
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                return false;
            }
            done += static_cast<size_t>(got);
        }
        return true;
    };
    Elf64_Ehdr eh{};
    // The table offset is checked before it is subtracted, and the division avoids an overflowing
    // product: with 10000 bytes and a table at 9000, the 1000 left hold 15 headers of 64 bytes, so
    // a count of 16 is refused. The name table's index must lie below the count because it indexes
    // `sh` further down.
    if (!readAt(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum || eh.e_shoff > fileSize ||
        (fileSize - eh.e_shoff) / sizeof(Elf64_Shdr) < eh.e_shnum) {
        close(fd);
        return;
    }
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    const Elf64_Shdr* strs =
        readAt(eh.e_shoff, sh.data(), sh.size() * sizeof(Elf64_Shdr)) ? &sh[eh.e_shstrndx] : nullptr;
    std::string names;
    // The size comes from the file, so it is held to the file's length and to 64 MiB before memory
    // is taken for it. If any of this fails, `names` stays empty and the loop below matches no
    // section.
    if (strs && strs->sh_offset <= fileSize && strs->sh_size <= fileSize - strs->sh_offset &&
        strs->sh_size <= (64u << 20)) {
        names.resize(strs->sh_size);
        if (!readAt(strs->sh_offset, names.data(), names.size())) {
            names.clear();
        }
    }
    for (const auto& s : sh) {
        // The string's own closing null stops strcmp even when the last name in the table has no
        // end.
        if (names.empty() || s.sh_name >= names.size() || std::strcmp(names.c_str() + s.sh_name, ".rsrc") != 0) {
            continue;
        }
        // The first section of this name decides: if it has no bytes in the file or reaches past
        // its end, the search stops with nothing found.
        if (s.sh_type == SHT_NOBITS || s.sh_offset > fileSize || s.sh_size > fileSize - s.sh_offset || s.sh_size == 0) {
            break;
        }
        if (inPlace) {
            // From the page that holds the section's first byte to its last byte.
            const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
            // mmap takes only offsets that are multiples of the page size. With 4096-byte pages, a
            // section of 300 bytes at 5000 is mapped from 4096 with length 1204, and its bytes
            // begin 904 into the mapping.
            const uint64_t start = s.sh_offset - s.sh_offset % page;
            const size_t length = static_cast<size_t>(s.sh_offset + s.sh_size - start);
            void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
            if (at != MAP_FAILED) {
                set.mapped = at;
                set.mappedSize = length;
                set.bytes = std::string_view(static_cast<const char*>(at) + (s.sh_offset - start), s.sh_size);
                break;
            }
        }
        // Reached for a copy and also when mapping failed. `bytes` is a view of `copied`, so
        // `copied` must not change once the view is set.
        set.copied.resize(s.sh_size);
        if (readAt(s.sh_offset, set.copied.data(), set.copied.size())) {
            set.bytes = set.copied;
        } else {
            set.copied.clear();
        }
        break;
    }
    // A mapping made above stays valid after the descriptor is closed; it ends in the destructor
    // of the set.
    close(fd);
}

std::u16string UpperAscii(std::u16string s)
{
    for (auto& c : s) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
    }
    return s;
}

// Reads an ordinal-or-string field of a resource header; false when it runs past `end`.
bool ReadIdOrName(std::string_view b, size_t& off, size_t end, bool& isId, WORD& id, std::u16string& name)
{
    WORD first = 0;
    if (off + 2 > end || !ReadAt(b, off, first)) {
        return false;
    }
    // 0xFFFF marks an ordinal, held in the next WORD: the bytes FF FF 06 00 give id 6 and move
    // `off` by 4. Any other first WORD is already the first character of a name.
    if (first == 0xFFFF) {
        if (off + 4 > end || !ReadAt(b, off + 2, id)) {
            return false;
        }
        isId = true;
        off += 4;
        return true;
    }
    isId = false;
    name.clear();
    // The name runs to its null, and `off` ends up behind that null. `end` is the end of the
    // header, so a name without a null fails instead of running on into the data.
    for (;;) {
        WORD c = 0;
        if (off + 2 > end || !ReadAt(b, off, c)) {
            return false;
        }
        off += 2;
        if (c == 0) {
            break;
        }
        name += static_cast<char16_t>(c);
    }
    name = UpperAscii(name);
    return true;
}

// Walks the entries from the start of the section, recording offsets relative to `set.bytes`. On a
// malformed header it returns false with the earlier entries still in the set; LoadResourceSet
// drops them. Fewer than 8 bytes at the end are ignored.
bool ParseRes(ResourceSet& set)
{
    const std::string_view b = set.bytes;
    size_t off = 0;
    while (off + 8 <= b.size()) {
        DWORD dataSize = 0, headerSize = 0;
        ReadAt(b, off, dataSize);
        ReadAt(b, off + 4, headerSize);
        // Each size is checked against what remains before it is subtracted, so nothing wraps. The
        // lower bound also makes every round move forward, so the loop ends.
        if (headerSize < 24 || headerSize > b.size() - off || dataSize > b.size() - off - headerSize) {
            return false;
        }
        size_t hdrEnd = off + headerSize;
        size_t p = off + 8;
        ResEntry e;
        if (!ReadIdOrName(b, p, hdrEnd, e.typeIsId, e.typeId, e.typeName) ||
            !ReadIdOrName(b, p, hdrEnd, e.nameIsId, e.nameId, e.nameName)) {
            return false;
        }
        // The fixed fields start on a DWORD boundary: in a header at 0, an ordinal type (4 bytes)
        // and the name "AB" with its null (6) end at 18, and the fields start at 20.
        p = (p + 3) & ~size_t(3);
        // DataVersion (4), MemoryFlags (2), LanguageId (2), Version (4), Characteristics (4)
        if (p + 16 > hdrEnd) {
            return false;
        }
        // The result needs no check, since the 16 bytes from `p` were just shown to lie inside the
        // header.
        ReadAt(b, p + 6, e.language);
        e.offset = hdrEnd;
        e.size = dataSize;
        // The leading empty entry of each compiled script carries type 0 and no data.
        bool empty = dataSize == 0 && e.typeIsId && e.typeId == 0;
        if (!empty) {
            set.entries.push_back(e);
        }
        // Padding after the data is skipped but not counted in `size`: data of 5 bytes at 32 ends
        // at 37, and the next entry starts at 40. A last entry without padding may push `off` past
        // the end, which just ends the loop.
        off = (hdrEnd + dataSize + 3) & ~size_t(3);
    }
    return true;
}

// A type or name as FindResourceW takes it: an ordinal, "#n" for an ordinal, or a name compared
// without regard to ASCII case; `valid` false for a "#" followed by anything but digits, which
// names nothing.
struct Key {
    bool valid = true;
    bool isId = true;
    WORD id = 0;
    std::u16string name;  // upper case
};

// "#10" and MAKEINTRESOURCEW(10) give the same key, the digits adding up as 1, then 1 * 10 + 0.
// Names are put in upper case here, as ReadIdOrName does for the entries, so that a plain
// comparison ignores ASCII case.
Key ToKey(LPCWSTR key)
{
    Key k;
    if (IS_INTRESOURCE(key)) {
        k.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(key));
        return k;
    }
    std::u16string text = WideFromPtr(key, 256);
    if (!text.empty() && text[0] == u'#') {
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] < u'0' || text[i] > u'9') {
                k.valid = false;
                return k;
            }
            k.id = static_cast<WORD>(k.id * 10 + (text[i] - u'0'));
        }
        return k;
    }
    k.isId = false;
    k.name = UpperAscii(text);
    return k;
}

// Orders keys: ordinals first, by number, then names.
int CompareKey(bool aIsId, WORD aId, const std::u16string& aName, bool bIsId, WORD bId, const std::u16string& bName)
{
    // An ordinal and a name are never equal, so ordinal 5 and a resource named "5" stay two
    // resources.
    if (aIsId != bIsId) {
        return aIsId ? -1 : 1;
    }
    if (aIsId) {
        return aId < bId ? -1 : aId > bId ? 1 : 0;
    }
    return aName.compare(bName) < 0 ? -1 : aName.compare(bName) > 0 ? 1 : 0;
}

int CompareType(const ResEntry& e, const Key& k)
{
    return CompareKey(e.typeIsId, e.typeId, e.typeName, k.isId, k.id, k.name);
}

int CompareName(const ResEntry& e, const Key& k)
{
    return CompareKey(e.nameIsId, e.nameId, e.nameName, k.isId, k.id, k.name);
}

// Sorts indices by type, then name, and leaves the entries where they are. The stable sort keeps
// the languages of one resource in file order, which PickLanguage's last choice relies on. Find
// searches this index by halves, so it must be built again if the entries change.
void BuildKeyIndex(ResourceSet& set)
{
    const auto& entries = set.entries;
    set.byKey.resize(entries.size());
    for (uint32_t i = 0; i < set.byKey.size(); ++i) {
        set.byKey[i] = i;
    }
    std::stable_sort(set.byKey.begin(), set.byKey.end(), [&entries](uint32_t a, uint32_t b) {
        const ResEntry& x = entries[a];
        const ResEntry& y = entries[b];
        if (int c = CompareKey(x.typeIsId, x.typeId, x.typeName, y.typeIsId, y.typeId, y.typeName)) {
            return c < 0;
        }
        return CompareKey(x.nameIsId, x.nameId, x.nameName, y.nameIsId, y.nameId, y.nameName) < 0;
    });
}

// Picks among the languages of one resource (the entries byKey[first..last)): the exact language
// when one is asked for, else the user's language, its primary language, neutral, U.S. English,
// then the first.
const ResEntry* PickLanguage(const ResourceSet& set, size_t first, size_t last, int wanted)
{
    if (first == last) {
        return nullptr;
    }
    auto entry = [&set](size_t k) { return &set.entries[set.byKey[k]]; };
    // A language asked for by number has no fallback: without an exact match the result is null,
    // which Find reports as a missing language.
    if (wanted >= 0) {
        for (size_t k = first; k < last; ++k) {
            if (entry(k)->language == wanted) {
                return entry(k);
            }
        }
        return nullptr;
    }
    if (last - first == 1) {
        return entry(first);  // whichever rule picks, it picks the only one
    }
    const LANGID user = GetUserDefaultLangID();
    using Rule = bool (*)(WORD language, LANGID user);
    const Rule rules[] = {
        [](WORD language, LANGID u) { return language == u; },
        [](WORD language, LANGID u) { return PRIMARYLANGID(language) == PRIMARYLANGID(u); },
        [](WORD language, LANGID) { return language == 0; },
        [](WORD language, LANGID) { return language == 0x0409; },
    };
    // Each rule goes over all the languages before the next is tried, so a better match late in
    // the run beats a weaker one before it. For a user with 0x0407 and entries 0x0409 and 0x0807,
    // the second rule picks 0x0807, whose primary language is the same.
    for (Rule rule : rules) {
        for (size_t k = first; k < last; ++k) {
            if (rule(entry(k)->language, user)) {
                return entry(k);
            }
        }
    }
    return entry(first);
}

// The HRSRC is the address of an entry inside the module's set and holds no reference to it, so it
// is good only while that set lives and its entries do not move.
HRSRC Find(HMODULE hModule, LPCWSTR type, LPCWSTR name, int lang)
{
    auto set = ModuleResources(hModule);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Key typeKey = ToKey(type);
    const Key nameKey = ToKey(name);
    const auto& entries = set->entries;
    // The run of entries of the type, then the run of the name inside it.
    auto first = std::lower_bound(set->byKey.begin(), set->byKey.end(), typeKey,
                                  [&entries](uint32_t i, const Key& k) { return CompareType(entries[i], k) < 0; });
    // lower_bound gives only the place where the type would stand, so the entry there must still
    // be compared.
    const bool typeFound = typeKey.valid && first != set->byKey.end() && CompareType(entries[*first], typeKey) == 0;
    auto at = first;
    auto end = first;
    if (typeFound && nameKey.valid) {
        // The comparison turns false at the first entry of another type, so the search can run to
        // the end of the index without first finding where the type ends.
        at = std::lower_bound(first, set->byKey.end(), nameKey, [&](uint32_t i, const Key& k) {
            return CompareType(entries[i], typeKey) == 0 && CompareName(entries[i], k) < 0;
        });
        for (end = at; end != set->byKey.end() && CompareType(entries[*end], typeKey) == 0 &&
                       CompareName(entries[*end], nameKey) == 0;
             ++end) {}
    }
    const size_t from = static_cast<size_t>(at - set->byKey.begin());
    const size_t to = static_cast<size_t>(end - set->byKey.begin());
    const ResEntry* e = PickLanguage(*set, from, to, lang);
    if (!e) {
        // An empty run means that the type or the name is missing; a run with entries but no pick
        // means that only the language is.
        SetLastError(!typeFound   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                     : from == to ? ERROR_RESOURCE_NAME_NOT_FOUND
                                  : ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(e));
}

// The entry behind an HRSRC of the given module, or null.
const ResEntry* EntryOf(const ResourceSet& set, HRSRC h)
{
    auto* p = reinterpret_cast<const ResEntry*>(h);
    // A handle from another module points outside this array and is refused.
    if (set.entries.empty() || p < set.entries.data() || p >= set.entries.data() + set.entries.size()) {
        return nullptr;
    }
    return p;
}

}  // namespace

ResourceSet::~ResourceSet()
{
    if (mapped) {
        munmap(mapped, mappedSize);
    }
}

// Never returns null. A section that does not parse as a whole gives a set without entries, so
// lookups in it fail as for a type that is not there. The index comes last because it needs the
// final entries.
std::shared_ptr<ResourceSet> LoadResourceSet(const std::string& posixPath, bool inPlace)
{
    auto set = std::make_shared<ResourceSet>();
    ReadRsrcSection(posixPath, inPlace, *set);
    if (!ParseRes(*set)) {
        set->entries.clear();
    }
    BuildKeyIndex(*set);
    return set;
}

}  // namespace zplat

using namespace zplat;

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) { return Find(hModule, lpType, lpName, -1); }

HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage)
{
    // Language 0 asks for the usual order of choice, not for the neutral entry alone.
    return Find(hModule, lpType, lpName, wLanguage == 0 ? -1 : wLanguage);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    auto set = ModuleResources(hModule);
    const ResEntry* e = set ? EntryOf(*set, hResInfo) : nullptr;
    if (!e) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The data stays valid while the module is loaded, as on Windows.
    return const_cast<char*>(set->bytes.data() + e->offset);
}

// LoadResource already returns the address of the data inside the set, so there is nothing to
// lock, and FreeResource has nothing to give back.
LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    auto set = ModuleResources(hModule);
    const ResEntry* e = set ? EntryOf(*set, hResInfo) : nullptr;
    // A size of 0 can also belong to an entry without data; only the failure sets the error.
    if (!e) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return e->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Strings are stored in blocks of 16, numbered from 1: string 100 is in block (100 >> 4) + 1 =
    // 7, at position 100 & 15 = 4.
    HRSRC r = FindResourceW(hInstance, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING);
    const WCHAR* text = nullptr;
    WORD len = 0;
    if (r) {
        auto* p = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, r)));
        DWORD size = SizeofResource(hInstance, r);
        DWORD off = 0;
        bool ok = true;
        // Each string is a WORD length followed by that many characters, without a null, so the
        // ones before it must be stepped over to reach it. Both the length and the text are
        // checked against the block's size.
        for (UINT i = 0; i <= (uID & 15); ++i) {
            if (off + 2 > size) {
                ok = false;
                break;
            }
            len = LoadLe16(p + off);
            if (off + 2 + len * 2u > size) {
                ok = false;
                break;
            }
            text = reinterpret_cast<const WCHAR*>(p + off + 2);
            off += 2 + len * 2u;
        }
        // `text` and `len` may still describe an earlier string of the block, so they are cleared.
        if (!ok) {
            text = nullptr;
            len = 0;
        }
    }
    // With size 0, `lpBuffer` is really the address of a pointer. The text it receives has no
    // closing null, so the caller must go by the returned length.
    if (cchBufferMax == 0) {
        // Length query: hand out the text in place.
        *reinterpret_cast<const WCHAR**>(lpBuffer) = len ? text : nullptr;
        if (!len) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        }
        return len;
    }
    // One place is kept for the null: a text of 10 characters in a buffer of 8 gives 7 and the
    // null.
    int n = len < cchBufferMax - 1 ? len : cchBufferMax - 1;
    if (n > 0) {
        std::memcpy(lpBuffer, text, static_cast<size_t>(n) * sizeof(WCHAR));
    }
    lpBuffer[n > 0 ? n : 0] = 0;
    // An empty string in the block is reported in the same way as one that was not found.
    if (!len) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    return n;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = nullptr;
    // Size 0 makes LoadStringW store the address of the text in `text`, so the whole string is
    // converted, whatever its length.
    int len = LoadStringW(hInstance, uID, reinterpret_cast<LPWSTR>(&text), 0);
    lpBuffer[0] = 0;
    if (len <= 0) {
        return 0;
    }
    // Convert, then cut at the buffer without splitting a double-byte character.
    int need = WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
    std::string tmp(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, len, tmp.data(), need, nullptr, nullptr);
    int n = 0;
    while (n < need) {
        // Walking from the start is the way to tell lead bytes from trail bytes, whose values can
        // overlap. With a single byte, then a double-byte character, a buffer of 3 keeps only the
        // first byte, since 1 + 2 exceeds the 2 places before the null.
        int step = (IsDBCSLeadByte(static_cast<BYTE>(tmp[static_cast<size_t>(n)])) && n + 1 < need) ? 2 : 1;
        if (n + step > cchBufferMax - 1) {
            break;
        }
        n += step;
    }
    std::memcpy(lpBuffer, tmp.data(), static_cast<size_t>(n));
    lpBuffer[n] = 0;
    return n;
}
