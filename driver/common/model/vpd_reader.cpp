// Model description file reader: open, bounded reads, section lookup and typed reads.
#include "common/model/vpd_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"

namespace {

constexpr DWORD kReadChunk = 0x10000000;  // largest single ReadFile request at open

// Reads the file from its current position into `dst` (room for *size bytes); false when a read
// fails. `size` becomes the number of bytes actually read (the file may have shrunk since its size
// was asked).
bool ReadWholeFile(HANDLE h, BYTE* dst, DWORD* size)
{
    DWORD total = 0;
    while (total < *size) {
        DWORD want = *size - total;
        if (want > kReadChunk) {
            want = kReadChunk;
        }
        DWORD got = 0;
        if (!ReadFile(h, dst + total, want, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    *size = total;
    return true;
}

// Walks the section chain from offset 8 as Vpd_FindSection's walk does and passes each header whose
// name is terminated within its field to `visit(offset, name, length)`. The walk ends at a header
// that cannot be read whole, at dwSectionEnd and at a dwNextSection that does not move forward.
// Headers may lie closer together than their size (a damaged chain), so the walk can reach up to
// one section per 4 bytes.
template <class Visit>
void WalkSections(VPDFILE* vf, DWORD bound, Visit&& visit)
{
    DWORD offset = sizeof(VPDHEADER);
    for (;;) {
        VPDSECTION sec;
        if (Vpd_Read(vf, &sec, sizeof sec, offset) < static_cast<int>(sizeof sec)) {
            return;
        }
        const size_t length = TextLengthA(sec.szName, sizeof sec.szName);
        if (length < sizeof sec.szName) {
            visit(offset, sec.szName, length);
        }
        if (sec.dwNextSection <= offset || sec.dwNextSection >= bound) {
            return;
        }
        offset = sec.dwNextSection;
    }
}

}  // namespace

// One section of the index: its offset, its name with ASCII letters folded to lower case (so that
// names compare byte by byte, without regard to case), NUL-terminated, and the name's length.
struct VpdSectionIndexEntry {
    DWORD offset;
    DWORD length;
    char name[sizeof(VPDSECTION::szName)];
};

namespace {

std::string_view EntryName(const VpdSectionIndexEntry& e) { return {e.name, e.length}; }

// Makes the section index in one walk into `entries` (room for `room`): the sections the walk
// reaches, the first of each name only, sorted by name without regard to case. Returns how many
// entries it holds, or, when the walk reaches more than `room` sections, that number (greater than
// `room`; the entries then hold nothing usable).
DWORD FillSectionIndex(VPDFILE* vf, DWORD bound, VpdSectionIndexEntry* entries, DWORD room)
{
    DWORD n = 0;
    WalkSections(vf, bound, [&](DWORD offset, const char* name, size_t length) {
        if (n < room) {
            VpdSectionIndexEntry& e = entries[n];
            e.offset = offset;
            e.length = static_cast<DWORD>(length);
            for (size_t i = 0; i < length; ++i) {
                e.name[i] = FoldAscii(name[i]);
            }
            e.name[length] = '\0';
        }
        ++n;
    });
    if (n > room) {
        return n;
    }
    // The walk only moves forward, so chain order is offset order: sorted by name, then offset;
    // then the first of each name.
    std::sort(entries, entries + n, [](const VpdSectionIndexEntry& a, const VpdSectionIndexEntry& b) {
        const std::string_view x = EntryName(a);
        const std::string_view y = EntryName(b);
        return x != y ? x < y : a.offset < b.offset;
    });
    DWORD kept = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (kept == 0 || EntryName(entries[kept - 1]) != EntryName(entries[i])) {
            entries[kept++] = entries[i];
        }
    }
    return kept;
}

// Room for the section index of a file of `size` bytes: more entries than a sound model file has
// sections (each some hundreds of bytes long). Room an index does not use is never touched.
DWORD IndexRoom(DWORD size) { return 64 + size / 256; }

// Builds the section index at the first look-up into a block of the context's own. False when
// memory runs out (the look-up then walks the chain).
bool BuildSectionIndex(VPDFILE* vf, DWORD bound)
{
    DWORD room = IndexRoom(vf->dwSize);
    // A second walk with room for all the first one reached (more only when the file changed).
    for (int attempt = 0; attempt < 2; ++attempt) {
        LocalBlock<VpdSectionIndexEntry> index;
        if (!index.Allocate(room)) {
            return false;
        }
        const DWORD n = FillSectionIndex(vf, bound, index.Get(), room);
        if (n <= room) {
            vf->pSectionIndex = index.Release();
            vf->dwSectionCount = n;
            return true;
        }
        room = n;
    }
    return false;
}

// The header's dwSectionEnd: read at the first call and kept (the file is taken not to change
// while it is open); a header that cannot be read gives 0 and is read again at the next call.
DWORD SectionEnd(VPDFILE* vf)
{
    if (!vf->bSectionEndRead) {
        VPDHEADER header{};
        if (Vpd_Read(vf, &header, sizeof header, 0) < 0) {
            return 0;
        }
        vf->dwSectionEnd = header.dwSectionEnd;
        vf->bSectionEndRead = TRUE;
    }
    return vf->dwSectionEnd;
}

// Positioned mode's blocks: kCacheBlocks blocks of kBlockBytes, block n of the file in slot
// n % kCacheBlocks. A slot holds the block's number + 1 (0: empty) and how many of its bytes the
// file has (fewer than kBlockBytes: the file ends there). The whole cache stays below 128 KB, the
// size from which the heap maps fresh pages for each allocation and unmaps them at each free.
constexpr DWORD kBlockBytes = 4096;
constexpr DWORD kCacheBlocks = 30;

}  // namespace

struct VpdBlockCache {
    unsigned long long tag[kCacheBlocks];
    DWORD length[kCacheBlocks];
    BYTE data[kCacheBlocks][kBlockBytes];
};
static_assert(sizeof(VpdBlockCache) < 128 * 1024);

namespace {

// Reads block `block` of the file into `slot`; false on a read error, true with a short (or empty)
// block at the end of the file or when the file cannot be positioned there.
bool FillBlock(VPDFILE* vf, DWORD slot, unsigned long long block)
{
    VpdBlockCache& c = *vf->pBlocks;
    c.tag[slot] = 0;
    c.length[slot] = 0;
    const unsigned long long at = block * kBlockBytes;
    LONG high = static_cast<LONG>(at >> 32);
    const DWORD pos = SetFilePointer(vf->hFile, static_cast<LONG>(at & 0xFFFFFFFFu), &high, FILE_BEGIN);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        c.tag[slot] = block + 1;
        return true;
    }
    DWORD total = 0;
    while (total < kBlockBytes) {
        DWORD got = 0;
        if (!ReadFile(vf->hFile, c.data[slot] + total, kBlockBytes - total, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    c.tag[slot] = block + 1;
    c.length[slot] = total;
    return true;
}

// Vpd_Read in positioned mode through the blocks: what reading from `offset` until `count` bytes
// or the end of the file gives.
int ReadThroughBlocks(VPDFILE* vf, BYTE* dst, DWORD count, DWORD offset)
{
    VpdBlockCache& c = *vf->pBlocks;
    DWORD total = 0;
    while (total < count) {
        const unsigned long long at = static_cast<unsigned long long>(offset) + total;
        const unsigned long long block = at / kBlockBytes;
        const DWORD slot = static_cast<DWORD>(block % kCacheBlocks);
        if (c.tag[slot] != block + 1 && !FillBlock(vf, slot, block)) {
            return -1;
        }
        const DWORD from = static_cast<DWORD>(at % kBlockBytes);
        if (from >= c.length[slot]) {
            break;
        }
        const DWORD n = std::min(c.length[slot] - from, count - total);
        std::memcpy(dst + total, c.data[slot] + from, n);
        total += n;
        if (c.length[slot] < kBlockBytes && from + n == c.length[slot]) {
            break;
        }
    }
    return static_cast<int>(total);
}

// Reads exactly `count` bytes or reports failure (a short read counts as failure).
bool ReadWhole(VPDFILE* vf, void* dst, DWORD count, DWORD offset)
{
    return Vpd_Read(vf, dst, count, offset) == static_cast<int>(count);
}

BOOL ReadRecord(VPDFILE* vf, DWORD offset, LPVOID dst, DWORD size)
{
    if (!dst) {
        return FALSE;
    }
    return Vpd_Read(vf, dst, size, offset) > 0;
}

}  // namespace

namespace {

// The piece kept for a model file in the process (ZPlat_ShareFileData): this head, the file's
// dwSize bytes, then, from the next multiple of the entries' alignment, the section index
// (dwSectionCount entries). The file is read straight into the piece, and the index made behind it.
struct SharedModelHead {
    DWORD dwSize;
    DWORD dwSectionEnd;
    DWORD dwSectionCount;
    DWORD dwReserved;
};
static_assert(sizeof(SharedModelHead) % alignof(VpdSectionIndexEntry) == 0);

// The tag of the piece; it names the layout, so that modules built with another one never take it.
constexpr char kSharedModelTag[] = "model file: head, bytes, section index of 40-byte entries";
static_assert(sizeof(VpdSectionIndexEntry) == 40);

// Where the index of a piece for a file of `size` bytes begins.
unsigned long long SharedIndexOffset(DWORD size)
{
    constexpr unsigned long long kAlign = alignof(VpdSectionIndexEntry);
    return sizeof(SharedModelHead) + (static_cast<unsigned long long>(size) + kAlign - 1) / kAlign * kAlign;
}

// Takes the file's bytes and index from the process's shared piece: false when there is none (or
// it does not fit the file's size), the context untouched.
bool TakeSharedModel(VPDFILE* vf, DWORD fileSize)
{
    DWORD cb = 0;
    LPCVOID shared = ZPlat_GetSharedFileData(vf->hFile, kSharedModelTag, &cb);
    if (!shared) {
        return false;
    }
    SharedModelHead head{};
    std::memcpy(&head, shared, cb >= sizeof head ? sizeof head : 0);
    const unsigned long long indexAt = SharedIndexOffset(head.dwSize);
    const unsigned long long want =
        indexAt + static_cast<unsigned long long>(head.dwSectionCount) * sizeof(VpdSectionIndexEntry);
    if (cb < sizeof head || cb != want || head.dwSize != fileSize) {
        ZPlat_ReleaseSharedFileData(shared);
        return false;
    }
    // Never written through: the reads only copy out of these.
    BYTE* base = static_cast<BYTE*>(const_cast<void*>(shared));
    vf->pShared = shared;
    vf->bSharedIndex = TRUE;
    vf->pSectionIndex = reinterpret_cast<VpdSectionIndexEntry*>(base + indexAt);
    vf->dwSectionCount = head.dwSectionCount;
    vf->pBuffer = base + sizeof head;
    vf->dwSize = head.dwSize;
    vf->dwSectionEnd = head.dwSectionEnd;
    vf->bSectionEndRead = TRUE;
    return true;
}

// A fresh piece with room for a file of `size` bytes and `entries` index entries; null when it
// cannot be had.
BYTE* AllocModelPiece(DWORD size, DWORD entries)
{
    const unsigned long long total = SharedIndexOffset(size) + entries * sizeof(VpdSectionIndexEntry);
    return total > 0xFFFFFFFFu ? nullptr : static_cast<BYTE*>(ZPlat_AllocSharedFileData(static_cast<DWORD>(total)));
}

// Makes the section index of the bytes in the context's piece behind them (in a larger piece, the
// bytes copied over, when the piece has no room for it), then leaves the piece to the process for
// the next open of the file (the platform keeps it only for a file at rest). Without memory for a
// larger piece, the index is left to the first look-up and the piece is not left.
void IndexAndShareModel(VPDFILE* vf)
{
    const DWORD bound = SectionEnd(vf);
    if (!vf->bSectionEndRead) {
        return;
    }
    const unsigned long long indexAt = SharedIndexOffset(vf->dwSize);
    auto entriesOf = [&](LPCVOID piece) {
        return reinterpret_cast<VpdSectionIndexEntry*>(static_cast<BYTE*>(const_cast<void*>(piece)) + indexAt);
    };
    const DWORD room = IndexRoom(vf->dwSize);
    DWORD n = FillSectionIndex(vf, bound, entriesOf(vf->pShared), room);
    if (n > room) {
        BYTE* larger = AllocModelPiece(vf->dwSize, n);
        if (!larger) {
            return;
        }
        std::memcpy(larger + sizeof(SharedModelHead), vf->pBuffer, vf->dwSize);
        ZPlat_ReleaseSharedFileData(vf->pShared);
        vf->pShared = larger;
        vf->pBuffer = larger + sizeof(SharedModelHead);
        // The same bytes give the same walk.
        n = FillSectionIndex(vf, bound, entriesOf(larger), n);
    }
    BYTE* piece = static_cast<BYTE*>(const_cast<void*>(vf->pShared));
    vf->pSectionIndex = entriesOf(piece);
    vf->dwSectionCount = n;
    vf->bSharedIndex = TRUE;
    const SharedModelHead head{vf->dwSize, bound, n, 0};
    std::memcpy(piece, &head, sizeof head);
    ZPlat_ShareFileData(
        vf->hFile, kSharedModelTag, piece,
        static_cast<DWORD>(indexAt + static_cast<unsigned long long>(n) * sizeof(VpdSectionIndexEntry)));
}

// Reads the file (`size` bytes by its size) straight into a fresh piece with room behind the bytes
// for the index of a sound model file, and indexes and shares it. False, the context untouched, when
// the piece cannot be had or a read fails.
bool LoadModel(VPDFILE* vf, DWORD size)
{
    BYTE* piece = AllocModelPiece(size, IndexRoom(size));
    if (!piece) {
        return false;
    }
    DWORD got = size;
    const bool read = ReadWholeFile(vf->hFile, piece + sizeof(SharedModelHead), &got);
    SetFilePointer(vf->hFile, 0, nullptr, FILE_BEGIN);
    if (!read) {
        ZPlat_ReleaseSharedFileData(piece);
        return false;
    }
    vf->pShared = piece;
    vf->pBuffer = piece + sizeof(SharedModelHead);
    vf->dwSize = got;
    IndexAndShareModel(vf);
    return true;
}

// Frees what the context holds of the file's bytes and index (or gives back the shared piece).
void DropBufferAndIndex(VPDFILE* vf)
{
    if (!vf->bSharedIndex) {
        FreeLocalBlock(vf->pSectionIndex);
    }
    ZPlat_ReleaseSharedFileData(vf->pShared);
    vf->pShared = nullptr;
    vf->bSharedIndex = FALSE;
    vf->pBuffer = nullptr;
    vf->pSectionIndex = nullptr;
    vf->dwSectionCount = 0;
}

// Vpd_OpenEx; with `loadWhole` false the file is not read into a buffer (positioned mode).
VPDFILE* OpenModelFile(LPCVOID path, BOOL bWidePath, bool loadWhole)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LocalBlock<VPDFILE> vf;
    if (!vf.Allocate(1)) {
        return nullptr;
    }
    vf->bWidePath = bWidePath ? TRUE : FALSE;
    if (vf->bWidePath) {
        LPCWSTR p = static_cast<LPCWSTR>(path);
        const size_t n = TextLengthW(p, MAX_PATH);
        if (n >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return nullptr;
        }
        std::memcpy(vf->wszPath, p, n * sizeof(WCHAR));
        vf->hFile = CreateFileW(vf->wszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        LPCSTR p = static_cast<LPCSTR>(path);
        const size_t n = TextLengthA(p, MAX_PATH);
        if (n >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return nullptr;
        }
        std::memcpy(vf->szPath, p, n);
        vf->hFile = CreateFileA(vf->szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (vf->hFile == INVALID_HANDLE_VALUE) {
        return nullptr;
    }

    DWORD high = 0;
    DWORD size = GetFileSize(vf->hFile, &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) {
        // Size unknown (or beyond what 32-bit offsets reach): positioned mode, size 0.
        return vf.Release();
    }
    if (!loadWhole) {
        vf->dwSize = size;
        return vf.Release();
    }
    if (!TakeSharedModel(vf.Get(), size) && !LoadModel(vf.Get(), size)) {
        // No buffer: positioned mode.
        vf->dwSize = size;
    }
    return vf.Release();
}

}  // namespace

VPDFILE* Vpd_OpenEx(LPCVOID path, BOOL bWidePath) { return OpenModelFile(path, bWidePath, true); }

VPDFILE* Vpd_Open(LPCWSTR path) { return Vpd_OpenEx(path, TRUE); }

VPDFILE* VpdTest_OpenFileReads(LPCWSTR path) { return OpenModelFile(path, TRUE, false); }

BOOL VpdTest_CopySectionIndex(VPDFILE* from, VPDFILE* to)
{
    if (!from || !to) {
        return FALSE;
    }
    const DWORD bound = SectionEnd(from);
    if (!from->bSectionEndRead || (!from->pSectionIndex && !BuildSectionIndex(from, bound))) {
        return FALSE;
    }
    LocalBlock<VpdSectionIndexEntry> copy;
    if (!copy.Allocate(from->dwSectionCount ? from->dwSectionCount : 1)) {
        return FALSE;
    }
    std::memcpy(copy.Get(), from->pSectionIndex, from->dwSectionCount * sizeof(VpdSectionIndexEntry));
    if (!to->bSharedIndex) {
        FreeLocalBlock(to->pSectionIndex);
    }
    // An index in `to`'s piece is left there, unused (the piece is never written).
    to->pSectionIndex = copy.Release();
    to->bSharedIndex = FALSE;
    to->dwSectionCount = from->dwSectionCount;
    to->dwSectionEnd = bound;
    to->bSectionEndRead = TRUE;
    return TRUE;
}

void Vpd_Close(VPDFILE* vf)
{
    if (!vf) {
        return;
    }
    if (vf->hFile && vf->hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(vf->hFile);
    }
    DropBufferAndIndex(vf);
    FreeLocalBlock(vf->pBlocks);
    FreeLocalBlock(vf);
}

void VpdTest_UseFileReads(VPDFILE* vf)
{
    if (vf) {
        DropBufferAndIndex(vf);
        // As an open without the buffer leaves it: the header is read at the first look-up.
        vf->dwSectionEnd = 0;
        vf->bSectionEndRead = FALSE;
    }
}

int Vpd_Read(VPDFILE* vf, LPVOID dst, DWORD count, DWORD offset)
{
    if (!vf || !dst || count == 0) {
        return 0;
    }
    if (count > 0x7FFFFFFFu) {
        count = 0x7FFFFFFFu;
    }
    if (vf->pBuffer) {
        if (offset >= vf->dwSize) {
            return 0;
        }
        DWORD n = vf->dwSize - offset < count ? vf->dwSize - offset : count;
        std::memcpy(dst, vf->pBuffer + offset, n);
        return static_cast<int>(n);
    }

    // Positioned mode: nothing lies at or past the size found at open (the file is taken not to
    // change while it is open, as the buffered mode takes it), so such reads cost no block; the
    // rest is read through the blocks, or straight through the handle when they could not be had.
    // A size of 0 may be a size that could not be had: those reads go to the file.
    if (vf->dwSize != 0) {
        if (offset >= vf->dwSize) {
            return 0;
        }
        if (count > vf->dwSize - offset) {
            count = vf->dwSize - offset;
        }
    }
    if (!vf->pBlocks) {
        // Only the slots' tags and lengths need zeroing; a block's bytes are written before use.
        vf->pBlocks = static_cast<VpdBlockCache*>(LocalAlloc(LMEM_FIXED, sizeof(VpdBlockCache)));
        if (vf->pBlocks) {
            std::memset(vf->pBlocks->tag, 0, sizeof vf->pBlocks->tag);
            std::memset(vf->pBlocks->length, 0, sizeof vf->pBlocks->length);
        }
    }
    if (vf->pBlocks) {
        return ReadThroughBlocks(vf, static_cast<BYTE*>(dst), count, offset);
    }
    LONG high = 0;
    DWORD pos = SetFilePointer(vf->hFile, static_cast<LONG>(offset), &high, FILE_BEGIN);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        return 0;
    }
    DWORD total = 0;
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(vf->hFile, static_cast<BYTE*>(dst) + total, count - total, &got, nullptr)) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return static_cast<int>(total);
}

DWORD Vpd_FindSection(VPDFILE* vf, LPCSTR name)
{
    if (!vf || !name) {
        return 0;
    }
    size_t wantLen = std::strlen(name);
    // Without a header read the look-up walks, and the index waits for a header that reads.
    const DWORD bound = SectionEnd(vf);
    if (!vf->pSectionIndex && vf->bSectionEndRead) {
        BuildSectionIndex(vf, bound);
    }
    if (vf->pSectionIndex) {
        const VpdSectionIndexEntry* first = vf->pSectionIndex;
        const VpdSectionIndexEntry* last = first + vf->dwSectionCount;
        // Every indexed name is shorter than the name field: a longer one names no section.
        char folded[sizeof(VPDSECTION::szName)];
        if (wantLen >= sizeof folded) {
            return 0;
        }
        for (size_t i = 0; i < wantLen; ++i) {
            folded[i] = FoldAscii(name[i]);
        }
        const std::string_view key(folded, wantLen);
        const VpdSectionIndexEntry* at = std::lower_bound(
            first, last, key, [](const VpdSectionIndexEntry& e, std::string_view k) { return EntryName(e) < k; });
        if (at == last || EntryName(*at) != key) {
            return 0;
        }
        return at->offset < bound ? at->offset : 0;
    }

    DWORD found = 0;
    bool done = false;
    WalkSections(vf, bound, [&](DWORD offset, const char* sectionName, size_t length) {
        if (!done && SameTextNoCase(sectionName, length, name, wantLen)) {
            found = offset < bound ? offset : 0;
            done = true;
        }
    });
    return found;
}

BOOL Vpd_ReadSectionHeader(VPDFILE* vf, DWORD offset, VPDSECTION* out)
{
    if (offset == 0) {
        return FALSE;
    }
    return ReadRecord(vf, offset, out, sizeof(VPDSECTION));
}

BOOL Vpd_ReadItemTable(VPDFILE* vf, DWORD offset, VPDITEMTABLE* out)
{
    if (!ReadRecord(vf, offset, out, sizeof(VPDITEMTABLE))) {
        return FALSE;
    }
    // Each item takes at least one u32 slot of the item array, so no valid file counts more
    // items than it has 4-byte words.
    if (vf->dwSize != 0 && out->dwCount > vf->dwSize / 4) {
        out->dwCount = vf->dwSize / 4;
    }
    return TRUE;
}

BOOL Vpd_ReadItem(VPDFILE* vf, DWORD offset, VPDITEM* out)
{
    if (offset == 0) {
        return FALSE;
    }
    return ReadRecord(vf, offset, out, sizeof(VPDITEM));
}

BOOL Vpd_ReadBytes(VPDFILE* vf, DWORD offset, DWORD count, LPVOID dst) { return Vpd_Read(vf, dst, count, offset) >= 0; }

BOOL Vpd_ReadDword(VPDFILE* vf, DWORD offset, DWORD* out) { return Vpd_Read(vf, out, sizeof(DWORD), offset) >= 0; }

// Texts are read in one piece of at most 291 characters; the result is what reading them one
// character at a time up to the first NUL would give.
BOOL Vpd_ReadString(VPDFILE* vf, DWORD offset, LPSTR dst, DWORD cbDst)
{
    if (!vf || !dst) {
        return FALSE;
    }
    // Buffered mode looks for the NUL in the buffer; positioned mode reads the 291 bytes first.
    char work[kVpdMaxText + 1];
    const char* text = work;
    int got = 0;
    if (vf->pBuffer) {
        text = reinterpret_cast<const char*>(vf->pBuffer) + offset;
        got = offset < vf->dwSize ? static_cast<int>(std::min<DWORD>(vf->dwSize - offset, sizeof work)) : 0;
    } else {
        got = Vpd_Read(vf, work, sizeof work, offset);
    }
    if (got < 0) {
        return FALSE;
    }
    // Bytes past the end of the file count as NUL; no NUL within 291 bytes is no text.
    const size_t len = TextLengthA(text, static_cast<size_t>(got));
    if (len == sizeof work) {
        return FALSE;
    }
    if (len + 1 > cbDst) {
        return FALSE;
    }
    std::memcpy(dst, text, len);
    dst[len] = '\0';
    return TRUE;
}

BOOL Vpd_ReadWString(VPDFILE* vf, DWORD offset, LPWSTR dst, DWORD cchDst)
{
    if (!vf || !dst) {
        return FALSE;
    }
    // Buffered mode looks for the terminator in the buffer (where a text may start at any byte);
    // positioned mode reads the 291 units first.
    WCHAR work[kVpdMaxText + 1];
    const BYTE* text = reinterpret_cast<const BYTE*>(work);
    int got = 0;
    if (vf->pBuffer) {
        text = vf->pBuffer + offset;
        got = offset < vf->dwSize ? static_cast<int>(std::min<DWORD>(vf->dwSize - offset, sizeof work)) : 0;
    } else {
        got = Vpd_Read(vf, work, sizeof work, offset);
    }
    // Units that cannot be read (a read error, the end of the file, half a unit) count as NUL.
    const size_t units = got > 0 ? static_cast<size_t>(got) / sizeof(WCHAR) : 0;
    size_t len = 0;
    while (len < units && (text[2 * len] != 0 || text[2 * len + 1] != 0)) {
        ++len;
    }
    if (len > kVpdMaxText || len == 0 || len + 1 > cchDst) {
        return FALSE;
    }
    std::memcpy(dst, text, len * sizeof(WCHAR));
    dst[len] = 0;
    return TRUE;
}

BOOL Vpd_ReadRange(VPDFILE* vf, DWORD offset, VPDRANGE* out)
{
    if (!vf || !out || offset > 0xFFFFFFFFu - kVpdRangeSize) {
        return FALSE;
    }
    // The three leading 12-byte fields are not interpreted, but they must lie inside the file
    // like the rest: the record is read whole or not at all.
    BYTE lead[12];
    for (DWORD i = 0; i < 3; ++i) {
        if (!ReadWhole(vf, lead, sizeof lead, offset + 12 * i)) {
            return FALSE;
        }
    }
    LONG minimum = 0;
    LONG maximum = 0;
    LONG deflt = 0;
    if (!ReadWhole(vf, &minimum, 4, offset + kVpdRangeMinOffset) ||
        !ReadWhole(vf, &maximum, 4, offset + kVpdRangeMinOffset + 4) ||
        !ReadWhole(vf, &deflt, 4, offset + kVpdRangeMinOffset + 8)) {
        return FALSE;
    }
    out->lMax = maximum;
    out->lMin = minimum;
    out->lDefault = deflt;
    return TRUE;
}

BOOL Vpd_ReadRec28(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 28); }
BOOL Vpd_ReadRec32(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 32); }
BOOL Vpd_ReadRec148(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 148); }
BOOL Vpd_ReadRec156(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 156); }
BOOL Vpd_ReadRec320(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 320); }
BOOL Vpd_ReadRec620(VPDFILE* vf, DWORD offset, LPVOID dst) { return ReadRecord(vf, offset, dst, 620); }

BOOL Vpd_GetDefaultItemName(VPDFILE* vf, LPCSTR section, LPSTR dst, DWORD cbDst)
{
    if (!dst || cbDst == 0) {
        return FALSE;
    }
    std::memset(dst, 0, cbDst);
    VPDSECTION sec{};
    DWORD at = Vpd_FindSection(vf, section);
    if (!Vpd_ReadSectionHeader(vf, at, &sec)) {
        return FALSE;
    }
    VPDITEMTABLE table{};
    VPDITEM item{};
    if (!Vpd_ReadItemTable(vf, at + kVpdItemTableOffset, &table) || !Vpd_ReadItem(vf, table.dwDefaultItem, &item)) {
        return FALSE;
    }
    char name[kVpdMaxText + 1] = {};
    if (!Vpd_ReadString(vf, item.dwName, name, sizeof name)) {
        return FALSE;
    }
    size_t len = std::strlen(name);
    if (len >= cbDst - 1) {
        return FALSE;
    }
    std::memcpy(dst, name, len + 1);
    return TRUE;
}
