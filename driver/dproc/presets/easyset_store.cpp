/*
 * Presets travel between an in-memory list and numbered values in a store. Saving packs the chosen
 * nodes into one block of records and cuts it into chunks; loading joins the chunks again and
 * appends the records one by one. The shared and the personal side differ in the store object and
 * the node filter, and share the chunk code underneath. The order is kept apart from the records
 * and only rearranges nodes already in a list, so presets must be loaded before ApplyEasySetOrder
 * can place them. Writers return 0 on failure and leave the reason in the last error.
 */
#include "dproc/presets/easyset_store.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"
#include "common/system/value_store.h"

namespace {

constexpr WCHAR kDataCount[] = u"EasySetDataCnt";
constexpr WCHAR kOrderCount[] = u"EasySetOrderCnt";
// The characters an order value is read into, terminator included.
constexpr DWORD kOrderValueChars = 96;
// "EasySetOrder%02d" runs to two digits.
constexpr DWORD kMaxOrderValues = 99;

// The user's printer key, created when missing; null when it cannot be had.
HKEY OpenPresetKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    HKEY key = nullptr;
    // The error comes back as a return value; it is moved to the last error so that callers can
    // simply return 0 on a null key.
    const LONG rc = ::OpenUserPrinterKey(vendor, printerName, driverName, nullptr, TRUE, &key);
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return nullptr;
    }
    return key;
}

// Chunk numbers start at 1 and are padded to four digits, enough for kMaxEasySetChunks + 1, the
// highest number WriteChunks asks for.
struct ChunkName {
    explicit ChunkName(DWORD n) { wsprintfW(text, u"EasySetData%04d", static_cast<int>(n)); }
    WCHAR text[32] = {};
};

struct OrderName {
    explicit OrderName(DWORD n) { wsprintfW(text, u"EasySetOrder%02d", static_cast<int>(n)); }
    WCHAR text[32] = {};
};

// A DWORD value; false unless it is stored as exactly four bytes.
bool QueryDword(ValueStore& store, LPCWSTR name, DWORD* value)
{
    DWORD type = 0;
    DWORD got = 0;
    DWORD v = 0;
    if (store.Query(name, &type, reinterpret_cast<BYTE*>(&v), sizeof v, &got) != ERROR_SUCCESS || got != sizeof v) {
        return false;
    }
    *value = v;
    return true;
}

LONG SetDword(ValueStore& store, LPCWSTR name, DWORD value)
{
    return store.Set(name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The chunks a store holds: the count as stored (or none), then the chunks 1 to the count (at most
// kMaxEasySetChunks) back to back, up to the first chunk that cannot be read whole.
struct StoredChunks {
    // Tells a stored count of 0 from no count at all, so that RestoreChunks knows whether to write
    // the value back or delete it.
    bool hasCount = false;
    DWORD count = 0;   // as stored
    DWORD chunks = 0;  // chunks read
    // Chunk n is at index n - 1. A stored chunk may be shorter than kEasySetChunkBytes, so its
    // place in `bytes` is the sum of the sizes before it, not a multiple of the chunk size.
    DWORD sizes[kMaxEasySetChunks] = {};
    DWORD types[kMaxEasySetChunks] = {};
    LocalBlock<BYTE> bytes;
    size_t length = 0;
};

// Reads the store's chunks into `out`; false only when memory runs out.
bool ReadChunks(ValueStore& store, StoredChunks& out)
{
    out.hasCount = QueryDword(store, kDataCount, &out.count);
    // The stored count is only an upper bound: a count of 5000 reads at most 1024 chunks, and
    // without a count nothing is read.
    const DWORD want = out.hasCount ? (out.count < kMaxEasySetChunks ? out.count : kMaxEasySetChunks) : 0;
    // want <= kMaxEasySetChunks, so the product fits in size_t.
    if (!out.bytes.Allocate(static_cast<size_t>(want) * kEasySetChunkBytes)) {
        return false;
    }
    for (DWORD n = 1; n <= want; ++n) {
        DWORD type = 0;
        DWORD got = 0;
        const ChunkName name(n);
        // Each chunk lands directly behind the previous one. Earlier chunks took at most
        // kEasySetChunkBytes each, so a full chunk of room is left here. The totals move only
        // after a good read, so a failed chunk leaves no trace in `length` or `chunks`.
        if (store.Query(name.text, &type, out.bytes.Get() + out.length, kEasySetChunkBytes, &got) != ERROR_SUCCESS ||
            got > kEasySetChunkBytes) {
            break;
        }
        out.sizes[n - 1] = got;
        out.types[n - 1] = type;
        out.length += got;
        ++out.chunks;
    }
    return true;
}

// Puts back what ReadChunks read, after `written` new chunks went in: the old chunks, none of the
// new ones behind them, the old count (or none).
void RestoreChunks(ValueStore& store, const StoredChunks& old, DWORD written)
{
    size_t at = 0;
    for (DWORD n = 1; n <= old.chunks; ++n) {
        const ChunkName name(n);
        store.Set(name.text, old.types[n - 1], old.bytes.Get() + at, old.sizes[n - 1]);
        at += old.sizes[n - 1];
    }
    // With 2 old chunks and 4 written, chunks 1 and 2 were rewritten above and 3 and 4 are deleted
    // here.
    for (DWORD n = old.chunks + 1; n <= written; ++n) {
        const ChunkName name(n);
        store.Delete(name.text);
    }
    if (old.hasCount) {
        SetDword(store, kDataCount, old.count);
    } else {
        store.Delete(kDataCount);
    }
}

LONG WriteChunks(ValueStore& store, const BYTE* bytes, DWORD length)
{
    // Null bytes are allowed with length 0, which stores a count of 0 and removes the old chunks.
    if (length && !bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Rounds up: 40,000 bytes make 2 full chunks and one of 7,232, so 3.
    const DWORD count = length / kEasySetChunkBytes + (length % kEasySetChunkBytes ? 1 : 0);
    if (count > kMaxEasySetChunks) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // New chunks overwrite the old ones under the same names, so the old contents must be in
    // memory before the first write.
    StoredChunks old;
    if (!ReadChunks(store, old)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    DWORD written = 0;
    LONG rc = ERROR_SUCCESS;
    for (DWORD n = 1; n <= count && rc == ERROR_SUCCESS; ++n) {
        const DWORD at = (n - 1) * kEasySetChunkBytes;
        const DWORD size = length - at < kEasySetChunkBytes ? length - at : kEasySetChunkBytes;
        const ChunkName name(n);
        rc = store.Set(name.text, REG_BINARY, bytes + at, size);
        // Stays at the last chunk that went in, which tells RestoreChunks how far to clean up.
        written = rc == ERROR_SUCCESS ? n : written;
    }
    // The count follows the chunks, so the new count is never stored before every chunk it covers.
    if (rc == ERROR_SUCCESS) {
        rc = SetDword(store, kDataCount, count);
    }
    if (rc != ERROR_SUCCESS) {
        RestoreChunks(store, old, written);
        // Set after the restore, whose own store calls could change the last error.
        SetLastError(static_cast<DWORD>(rc));
        return 0;
    }
    // Clears chunks left by a longer earlier save and stops at the first delete that fails,
    // normally the first missing name. The result of the save does not depend on it, because
    // readers stop at the count.
    for (DWORD n = count + 1; n <= kMaxEasySetChunks + 1; ++n) {
        const ChunkName name(n);
        if (store.Delete(name.text) != ERROR_SUCCESS) {
            break;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}

// Appends the records of the store to the list as kind `personal`, within the list's limits.
LONG ReadRecords(ValueStore& store, EASYSETLIST* list, LONG personal)
{
    if (!list) {
        return 0;
    }
    StoredChunks chunks;
    if (!ReadChunks(store, chunks)) {
        return 0;
    }
    // Records may straddle a chunk boundary, so they are parsed only from the joined bytes, and
    // only up to the length really read.
    return AppendEasySetRecords(list, chunks.bytes.Get(), chunks.length, personal);
}

// The records of the list's nodes that `take` accepts, back to back, into `out`; false when memory
// runs out or they would be more than a store holds.
template <class Take>
bool CollectRecords(const EASYSETLIST* list, Take take, LocalBlock<BYTE>& out, DWORD* length)
{
    // Summed in 64 bits because the 32-bit text lengths could wrap a DWORD and slip past the size
    // check below.
    uint64_t total = 0;
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = n->pNext) {
        total += take(*n) ? sizeof(EASYSETHDR) + static_cast<uint64_t>(n->hdr.dwTextLen) : 0;
    }
    if (total > static_cast<uint64_t>(kMaxEasySetChunks) * kEasySetChunkBytes) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    if (!out.Allocate(static_cast<size_t>(total))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    size_t at = 0;
    // The second pass fills a buffer sized by the first, so `take` must give the same answer for a
    // node both times.
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = n->pNext) {
        if (take(*n)) {
            std::memcpy(out.Get() + at, &n->hdr, sizeof n->hdr);
            std::memcpy(out.Get() + at + sizeof n->hdr, n->pText, n->hdr.dwTextLen);
            at += sizeof n->hdr + n->hdr.dwTextLen;
        }
    }
    *length = static_cast<DWORD>(total);
    return true;
}

// A built-in node that is not personal belongs to neither store; only the saved order mentions it.
bool IsStoredShared(const EASYSETNODE& n) { return !n.bBuiltIn && !n.bPersonal; }
bool IsStoredPersonal(const EASYSETNODE& n) { return n.bPersonal != 0; }

// The decimal number at the start of `text` (an optional sign, digits), 0 without digits.
LONG LeadingNumber(const WCHAR* text)
{
    bool negative = false;
    if (*text == u'-' || *text == u'+') {
        negative = *text == u'-';
        ++text;
    }
    int64_t v = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        v = v * 10 + (*text - u'0');
        // Clamping at every digit keeps the next multiplication within 64 bits: 99999999999 gives
        // 2147483647.
        if (v > INT32_MAX) {
            v = INT32_MAX;
        }
    }
    return static_cast<LONG>(negative ? -v : v);
}

}  // namespace

LONG AppendEasySetRecords(EASYSETLIST* list, const BYTE* data, size_t size, LONG personal)
{
    if (!list || !data) {
        return 0;
    }
    const uint64_t length = size;
    uint64_t at = 0;
    LONG added = 0;
    // `at` never passes `length`, so the unsigned difference cannot wrap; a remainder shorter than
    // a header ends the walk.
    while (length - at >= sizeof(EASYSETHDR)) {
        // Counted afresh for every record, because the list may already hold presets, including
        // some of the other kind.
        const LONG ofKind = personal ? CountPrivateEasySets(list) : CountPublicEasySets(list);
        if (ofKind >= (personal ? kMaxPrivateEasySets : kMaxPublicEasySets) || CountEasySets(list) >= kMaxEasySets) {
            break;
        }
        EASYSETHDR hdr;
        // Texts have any byte length, so a header can start at an unaligned address and is copied
        // out instead of being read in place.
        std::memcpy(&hdr, data + at, sizeof hdr);
        // In 64 bits even a dwTextLen of 0xFFFFFFFF gives an end beyond `length` and is refused,
        // where 32-bit arithmetic could wrap to a small value.
        const uint64_t end = at + sizeof hdr + static_cast<uint64_t>(hdr.dwTextLen);
        if (!IsEasySetHeaderValid(hdr) || end > length) {
            break;
        }
        EASYSETNODE* node = NewEasySetNode(hdr, data + at + sizeof hdr, hdr.dwTextLen);
        if (!node) {
            break;
        }
        if (!AddEasySet(list, node, personal)) {
            // A node the list did not accept still belongs to this function.
            FreeEasySetNode(node);
            break;
        }
        ++added;
        at = end;
    }
    return added;
}

LONG WritePublicEasySetData(HANDLE printer, const BYTE* bytes, DWORD length)
{
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    PrinterDataStore store(printer);
    return WriteChunks(store, bytes, length);
}

LONG WritePrivateEasySetData(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const BYTE* bytes, DWORD length)
{
    // Declared before the store that uses the handle, so the key is closed only after the store is
    // gone. On a null key OpenPresetKey has already set the last error.
    ScopedKey key(OpenPresetKey(vendor, printerName, driverName));
    if (!key.get()) {
        return 0;
    }
    RegistryStore store(key.get());
    return WriteChunks(store, bytes, length);
}

LONG SavePublicEasySets(const EASYSETLIST* list, HANDLE printer)
{
    LocalBlock<BYTE> records;
    DWORD length = 0;
    // When no node matches, the length is 0 and the save still runs, so removing the last shared
    // preset empties the store.
    if (!CollectRecords(list, IsStoredShared, records, &length)) {
        return 0;
    }
    return WritePublicEasySetData(printer, records.Get(), length);
}

LONG SavePublicEasySetsByName(const EASYSETLIST* list, LPCWSTR printerName)
{
    if (!printerName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // OpenPrinterW takes a non-const name, hence the writable copy.
    std::u16string name = printerName;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    ScopedPrinter printer;
    // Administer access is requested at the open, so a refusal comes before any chunk is read or
    // written. Every open failure is reported as ERROR_ACCESS_DENIED.
    if (!OpenPrinterW(name.data(), printer.put(), &admin)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return SavePublicEasySets(list, printer.get());
}

LONG SavePrivateEasySets(const EASYSETLIST* list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    LocalBlock<BYTE> records;
    DWORD length = 0;
    if (!CollectRecords(list, IsStoredPersonal, records, &length)) {
        return 0;
    }
    return WritePrivateEasySetData(vendor, printerName, driverName, records.Get(), length);
}

LONG ReadPublicEasySets(HANDLE printer, EASYSETLIST* list)
{
    if (!printer) {
        return 0;
    }
    PrinterDataStore store(printer);
    return ReadRecords(store, list, 0);
}

LONG ReadPrivateEasySets(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EASYSETLIST* list)
{
    // Reading goes through the same helper as writing, so it also creates a missing key.
    ScopedKey key(OpenPresetKey(vendor, printerName, driverName));
    if (!key.get()) {
        return 0;
    }
    RegistryStore store(key.get());
    return ReadRecords(store, list, 1);
}

LONG ReadEasySetOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EASYSETORDER* order)
{
    if (!order) {
        return 0;
    }
    *order = EASYSETORDER{};
    ScopedKey key(OpenPresetKey(vendor, printerName, driverName));
    if (!key.get()) {
        return 0;
    }
    RegistryStore store(key.get());
    DWORD count = 0;
    if (!QueryDword(store, kOrderCount, &count)) {
        return 0;
    }
    // A skipped value uses up no entry: with a count of 3 and value 02 unreadable, values 01 and
    // 03 become entries 0 and 1.
    for (DWORD i = 1; i <= count && i <= kMaxOrderValues && order->nCount < kMaxEasySets; ++i) {
        WCHAR text[kOrderValueChars] = {};
        DWORD type = 0;
        DWORD got = 0;
        const OrderName name(i);
        // One character short of the buffer: the last one stays the terminator.
        if (store.Query(name.text, &type, reinterpret_cast<BYTE*>(text), sizeof text - sizeof(WCHAR), &got) !=
            ERROR_SUCCESS) {
            continue;
        }
        EASYSETORDERENTRY& e = order->aEntry[order->nCount++];
        const WCHAR* comma = text;
        while (*comma && *comma != u',') {
            ++comma;
        }
        if (*comma == u',') {
            // "1,Draft, fast" gives a personal entry named "Draft, fast", since only the first
            // comma separates.
            e.bPersonal = LeadingNumber(text) != 0 ? 1 : 0;
            CopyWideCut(e.szName, kEasySetNameChars, comma + 1);
        }
    }
    return 1;
}

LONG WriteEasySetOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const EASYSETORDER* order)
{
    if (!order) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ScopedKey key(OpenPresetKey(vendor, printerName, driverName));
    if (!key.get()) {
        return 0;
    }
    RegistryStore store(key.get());
    const DWORD count = order->nCount < 0 ? 0 : order->nCount > kMaxEasySets ? kMaxEasySets : order->nCount;
    for (DWORD i = 1; i <= count; ++i) {
        const EASYSETORDERENTRY& e = order->aEntry[i - 1];
        WCHAR name[kEasySetNameChars];
        GetFieldTextW(e.szName, sizeof e.szName, name, kEasySetNameChars);
        WCHAR text[kOrderValueChars] = {};
        // The flag, the comma, at most 31 name characters and the terminator take 34 of the 96
        // characters.
        const int chars = wsprintfW(text, u"%d,%s", e.bPersonal ? 1 : 0, name);
        const OrderName value(i);
        const LONG rc = store.Set(value.text, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>((chars + 1) * sizeof(WCHAR)));
        if (rc != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(rc));
            return 0;
        }
    }
    for (DWORD i = count + 1; i <= kMaxOrderValues; ++i) {
        const OrderName value(i);
        if (store.Delete(value.text) != ERROR_SUCCESS) {
            break;
        }
    }
    const LONG rc = SetDword(store, kOrderCount, count);
    SetLastError(static_cast<DWORD>(rc));
    return rc == ERROR_SUCCESS ? 1 : 0;
}

// Shared and personal presets are stored separately, so neither store can tell how the two kinds
// are mixed in the list; this order records it across both.
LONG SaveEasySetOrder(const EASYSETLIST* list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    EASYSETORDER order{};
    for (const EASYSETNODE* n = GetFirstEasySet(list); n && order.nCount < kMaxEasySets; n = n->pNext) {
        EASYSETORDERENTRY& e = order.aEntry[order.nCount++];
        GetFieldTextW(n->hdr.szName, sizeof n->hdr.szName, e.szName, kEasySetNameChars);
        e.bPersonal = n->bPersonal ? 1 : 0;
    }
    return WriteEasySetOrder(vendor, printerName, driverName, &order);
}

void ApplyEasySetOrder(const EASYSETORDER* order, EASYSETLIST* list)
{
    if (!order || !list) {
        return;
    }
    // Copies only the list's head, not its nodes: the same nodes are relinked in place, and `list`
    // must not be walked until its ends are set again below.
    EASYSETLIST rest = *list;  // what no entry took yet
    EASYSETLIST result{};
    auto append = [&](EASYSETNODE* node) {
        // Has to come first, because the lines after it overwrite the links by which the node
        // hangs in `rest`. pNext needs no write here: the next append sets it, and the last node
        // appended was alone in `rest` with nothing behind it.
        RemoveEasySet(&rest, node);
        node->pPrev = result.pTail;
        (result.pTail ? result.pTail->pNext : result.pHead) = node;
        result.pTail = node;
    };
    const LONG count = order->nCount < 0 ? 0 : order->nCount > kMaxEasySets ? kMaxEasySets : order->nCount;
    for (LONG i = 0; i < count; ++i) {
        WCHAR name[kEasySetNameChars];
        GetFieldTextW(order->aEntry[i].szName, sizeof order->aEntry[i].szName, name, kEasySetNameChars);
        // Searching `rest` lets each node be taken once, so two equal entries take two equal nodes
        // in turn, and an entry whose preset is gone is passed over. List A, B, C with the order
        // C, A becomes C, A, B.
        if (EASYSETNODE* node = FindEasySet(&rest, name, order->aEntry[i].bPersonal)) {
            append(node);
        }
    }
    while (EASYSETNODE* node = rest.pHead) {
        append(node);
    }
    // Only the ends are copied back. Nodes keep their addresses, so the other fields of `list`
    // stay valid, and what RemoveEasySet changed in `rest` is dropped.
    list->pHead = result.pHead;
    list->pTail = result.pTail;
}
