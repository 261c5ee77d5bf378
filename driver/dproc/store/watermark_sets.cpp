/*
 * Keeps lists of watermark records and their order as numbered values behind the ValueStore
 * interface, so ReadSet and WriteSet serve both the printer's data and the user's registry key.
 * The public functions check their arguments, open the handle or key, wrap it in a store and pass
 * it to these helpers. Both list writers go through WriteValues, which remembers what each write
 * replaced so that PutBack can undo a partial write. GetWMarkOrder matches stored entries to
 * records by title and completes them from the two lists it is given.
 */
#include "dproc/store/watermark_sets.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"
#include "common/system/value_store.h"
#include "dproc/texts/watermark_lists.h"

namespace {

constexpr WCHAR kCountValue[] = u"WMInfoCnt";
// The order has no count: it is read up to its first missing entry, never past this many.
constexpr DWORD kOrderValuesRead = 100;

// The shared set in the printer data: a value taken out of the set keeps its name and is emptied.
class SharedSetStore final : public ValueStore {
public:
    explicit SharedSetStore(HANDLE printer) : data_(printer) {}
    LONG Query(LPCWSTR name, DWORD* type, BYTE* data, DWORD size, DWORD* got) override
    {
        return data_.Query(name, type, data, size, got);
    }
    LONG Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) override
    {
        return data_.Set(name, type, data, size);
    }
    LONG Delete(LPCWSTR name) override
    {
        // The size passed is 0, so this byte is not stored; it just gives Set a valid pointer. An
        // emptied record fails ReadSet's exact size check, so the count has to be lowered before
        // records are taken out.
        BYTE none = 0;
        return data_.Set(name, REG_BINARY, &none, 0);
    }

private:
    PrinterDataStore data_;
};

// Each pattern character is widened by its value, so patterns must be plain ASCII, and the
// finished name must fit 32 characters with its terminator. Records count from 1 and order entries
// from 0: RecordName(1) is "WaterMark1", OrderName(7) is "WMOrder07".
std::u16string NumberedName(const char* pattern, DWORD number)
{
    WCHAR name[32];
    std::u16string wide(pattern, pattern + std::strlen(pattern));
    wsprintfW(name, wide.c_str(), number);
    return name;
}
std::u16string RecordName(DWORD number) { return NumberedName("WaterMark%d", number); }
std::u16string OrderName(DWORD index) { return NumberedName("WMOrder%02d", index); }

bool ReadCount(ValueStore& store, DWORD* count)
{
    DWORD type = 0;
    DWORD got = 0;
    DWORD value = 0;
    // The size decides, not the type: a value that is not exactly four bytes counts as no count,
    // and `*count` is left untouched.
    if (store.Query(kCountValue, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &got) != ERROR_SUCCESS ||
        got != sizeof value) {
        return false;
    }
    *count = value;
    return true;
}

// Reads a set of at most `cap` records; `exact` demands 449 bytes of each, else shorter ones pass.
DWORD ReadSet(ValueStore& store, DWORD cap, bool exact, WMINFO** out)
{
    DWORD count = 0;
    if (!ReadCount(store, &count)) {
        return 0;
    }
    // A stored count is not trusted for the allocation: 45 with a cap of 30 reads the first 30
    // records.
    if (count > cap) {
        count = cap;
    }
    LocalBlock<WMINFO> records;
    // One record more than needed, so a stored count of 0 still yields a buffer to hand out.
    if (!records.Allocate(count + 1)) {
        return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        const std::u16string name = RecordName(i + 1);
        DWORD type = 0;
        DWORD got = 0;
        if (store.Query(name.c_str(), &type, reinterpret_cast<BYTE*>(&records[i]), sizeof(WMINFO), &got) !=
                ERROR_SUCCESS ||
            got > sizeof(WMINFO) || (exact && got != sizeof(WMINFO))) {
            // One bad record drops the whole set. `*out` is assigned after the loop, so it keeps
            // the null its callers put there.
            return 0;
        }
        // Reached with a short value only when `exact` is false: a 400-byte value has its last 49
        // bytes cleared.
        if (got < sizeof(WMINFO)) {
            std::memset(reinterpret_cast<BYTE*>(&records[i]) + got, 0, sizeof(WMINFO) - got);
        }
        SanitizeWMark(records[i]);
    }
    *out = records.Release();
    return count;
}

// A value as it was before a write replaced it.
struct OldValue {
    // Tells an empty value from a missing one: PutBack writes the first back with no bytes and
    // deletes the second.
    bool existed = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

OldValue Remember(ValueStore& store, LPCWSTR name)
{
    OldValue old;
    DWORD type = 0;
    DWORD got = 0;
    // The first query passes no buffer and just asks for the size. Values emptied by
    // SharedSetStore::Delete end here, with nothing more to read.
    if (store.Query(name, &type, nullptr, 0, &got) == ERROR_SUCCESS && got == 0) {
        old.existed = true;
        old.type = type;
        return old;
    }
    old.bytes.resize(got);
    // `got` is both the buffer size passed in and the size returned, hence the second resize. For
    // a missing value `got` is 0 or this query fails, and `existed` stays false either way.
    if (got != 0 && store.Query(name, &type, old.bytes.data(), got, &got) == ERROR_SUCCESS) {
        old.existed = true;
        old.type = type;
        old.bytes.resize(got);
    }
    return old;
}

bool Exists(ValueStore& store, LPCWSTR name)
{
    DWORD type = 0;
    DWORD got = 0;
    const LONG status = store.Query(name, &type, nullptr, 0, &got);
    // With no buffer, a store may report success or ERROR_MORE_DATA for a value that has bytes;
    // both mean it is there.
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

// Puts the values `names` back as `replaced` remembers them (those that did not exist are taken out).
void PutBack(ValueStore& store, const std::vector<std::u16string>& names, const std::vector<OldValue>& replaced)
{
    // Runs over `replaced`, which may be shorter than `names`; entry j of one belongs to entry j
    // of the other because WriteValues fills it in name order. Results are ignored, so one value
    // that cannot be restored does not stop the rest.
    for (size_t j = 0; j < replaced.size(); ++j) {
        const OldValue& old = replaced[j];
        if (old.existed) {
            store.Set(names[j].c_str(), old.type, old.bytes.data(), static_cast<DWORD>(old.bytes.size()));
        } else {
            store.Delete(names[j].c_str());
        }
    }
}

// Writes the values `names` with `data` (`size` bytes each) in order, remembering what each one
// replaced; on the first failure puts back what was replaced so far. True when all were written.
bool WriteValues(ValueStore& store, const std::vector<std::u16string>& names, const BYTE* data, DWORD size,
                 std::vector<OldValue>& replaced)
{
    for (size_t i = 0; i < names.size(); ++i) {
        replaced.push_back(Remember(store, names[i].c_str()));
        // The entries must lie back to back in `data`: with 449-byte records the third starts at
        // byte 898.
        if (store.Set(names[i].c_str(), REG_BINARY, data + i * size, size) != ERROR_SUCCESS) {
            // The value whose write failed was not replaced, so its memory is dropped first. If
            // the third write fails, the first two values are put back.
            replaced.pop_back();
            PutBack(store, names, replaced);
            return false;
        }
    }
    return true;
}

// Writes a set: the records, then the count, then the records past the new count are taken out
// (up to the old count, stopping at the first that is not stored).
bool WriteSet(ValueStore& store, const WMINFO* records, DWORD count)
{
    DWORD oldCount = 0;
    // The old count must be read before the new one overwrites it, as the clean-up at the end
    // needs it.
    const bool hadCount = ReadCount(store, &oldCount);
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < count; ++i) {
        names.push_back(RecordName(i + 1));
    }
    std::vector<OldValue> replaced;
    if (!WriteValues(store, names, reinterpret_cast<const BYTE*>(records), sizeof(WMINFO), replaced)) {
        return false;
    }
    // Until this succeeds the previous count still stands. On failure all records are put back,
    // and those that did not exist before are taken out again.
    if (store.Set(kCountValue, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) != ERROR_SUCCESS) {
        PutBack(store, names, replaced);
        return false;
    }
    // Going from 5 records to 3 takes out WaterMark4 and WaterMark5. The break keeps a huge old
    // count from causing a long run of deletes. A failed delete is harmless to readers, since
    // ReadSet does not go past the count.
    for (DWORD n = count + 1; hadCount && n <= oldCount; ++n) {
        const std::u16string name = RecordName(n);
        if (!Exists(store, name.c_str())) {
            break;
        }
        store.Delete(name.c_str());
    }
    return true;
}

std::u16string TitleOf(const WMINFO& record)
{
    // The same 32 characters as the name field of an order entry, so a title cut on writing still
    // equals the title compared on reading.
    WCHAR title[32];
    GetFieldTextW(record.szWmkTitle, sizeof record.szWmkTitle, title, 32);
    return title;
}

}  // namespace

void SanitizeWMark(WMINFO& record)
{
    const WMINFO& tpl = GetNewWatermarkTemplate();
    TerminateFieldTextA(record.szKey, sizeof record.szKey);
    TerminateFieldTextW(record.szWmkTitle, sizeof record.szWmkTitle);
    TerminateFieldTextW(record.szWmkStr, sizeof record.szWmkStr);
    TerminateFieldTextW(record.szFontName, sizeof record.szFontName);
    if (record.nStyle < 1 || record.nStyle > 4) {
        record.nStyle = tpl.nStyle;
    }
    if (record.wFrame < 1 || record.wFrame > 3) {
        record.wFrame = tpl.wFrame;
    }
    // Only the top byte is tested, but a bad one replaces the whole colour: 0x02112233 becomes the
    // template's colour, while 0xFF112233 stays.
    const DWORD marker = record.crColor & 0xFF000000u;
    if (marker != 0 && marker != 0xFF000000u) {
        record.crColor = tpl.crColor;
    }
}

DWORD GetPublicWMarkList(HANDLE printer, WMINFO** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    SharedSetStore store(printer);
    return ReadSet(store, kMaxPublicWMarks, true, out);
}

BOOL SetPublicWMarkList(LPCWSTR printerName, const WMINFO* records, DWORD count)
{
    // A null list with a count of 0 is valid and clears the set: no record is written, the count
    // becomes 0 and the old records are emptied.
    if (!printerName || (!records && count != 0)) {
        return FALSE;
    }
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    ScopedPrinter printer;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), printer.put(), &access)) {
        return FALSE;
    }
    return WritePublicWMarks(printer.get(), records, count);
}

BOOL WritePublicWMarks(HANDLE printer, const WMINFO* records, DWORD count)
{
    if (!printer || (!records && count != 0)) {
        return FALSE;
    }
    SharedSetStore store(printer);
    return WriteSet(store, records, count) ? TRUE : FALSE;
}

DWORD GetPrivateWMarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMINFO** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    ScopedKey key;
    if (OpenUserPrinterKey(vendor, printerName, driverName, nullptr, FALSE, key.put()) != ERROR_SUCCESS) {
        return 0;
    }
    RegistryStore store(key.get());
    return ReadSet(store, kMaxPrivateWMarks, false, out);
}

BOOL SetPrivateWMarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMINFO* records, DWORD count)
{
    if (!records && count != 0) {
        return FALSE;
    }
    ScopedKey key;
    if (OpenUserPrinterKey(vendor, printerName, driverName, nullptr, TRUE, key.put()) != ERROR_SUCCESS) {
        return FALSE;
    }
    RegistryStore store(key.get());
    // The count is not limited here, while GetPrivateWMarkList returns at most kMaxPrivateWMarks
    // records, so callers should stay within that.
    return WriteSet(store, records, count) ? TRUE : FALSE;
}

DWORD GetWMarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD publicCount,
                    const WMINFO* publicMarks, DWORD privateCount, const WMINFO* privateMarks, WMORDER** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!publicMarks) {
        publicCount = 0;
    }
    if (!privateMarks) {
        privateCount = 0;
    }
    const DWORD total = publicCount + privateCount;
    LocalBlock<WMORDER> entries;
    if (total == 0 || !entries.Allocate(total)) {
        return 0;
    }
    // One flag per record, set once the record has been placed or passed over, shared by the
    // stored entries and the append step below.
    std::vector<bool> publicNamed(publicCount);
    std::vector<bool> privateNamed(privateCount);
    // The record of the set `isPublic` titled `name` that no entry names yet; -1 when none.
    auto findFree = [&](bool isPublic, const std::u16string& name) -> long {
        const WMINFO* set = isPublic ? publicMarks : privateMarks;
        const DWORD n = isPublic ? publicCount : privateCount;
        std::vector<bool>& named = isPublic ? publicNamed : privateNamed;
        for (DWORD i = 0; i < n; ++i) {
            if (TitleOf(set[i]) == name) {
                // The first record with the title decides. If it is already named the search ends
                // with -1, and a later record of the same title is not tried.
                return named[i] ? -1 : static_cast<long>(i);
            }
        }
        return -1;
    };
    DWORD kept = 0;
    ScopedKey key;
    if (OpenUserPrinterKey(vendor, printerName, driverName, u"WMOrder", FALSE, key.put()) == ERROR_SUCCESS) {
        RegistryStore store(key.get());
        for (DWORD index = 0; index < kOrderValuesRead && kept < total; ++index) {
            const std::u16string name = OrderName(index);
            WMORDER entry{};
            DWORD type = 0;
            DWORD got = 0;
            const LONG status = store.Query(name.c_str(), &type, reinterpret_cast<BYTE*>(&entry), sizeof entry, &got);
            // A missing value ends the order, whereas an unreadable one or one of the wrong size
            // is skipped and the entries after it still count.
            if (status == ERROR_FILE_NOT_FOUND) {
                break;
            }
            if (status != ERROR_SUCCESS || got != sizeof entry) {
                continue;
            }
            // Must come before findFree, which builds a string from the name and relies on its
            // terminator.
            TerminateFieldTextW(entry.szName, sizeof entry.szName);
            const bool isPublic = entry.bPublic != 0;
            const long at = findFree(isPublic, entry.szName);
            // The entry names a watermark that is no longer in its set, or one that an earlier
            // entry already placed.
            if (at < 0) {
                continue;
            }
            (isPublic ? publicNamed : privateNamed)[static_cast<size_t>(at)] = true;
            entries[kept].bPublic = isPublic ? 1 : 0;
            std::memcpy(entries[kept].szName, entry.szName, sizeof entry.szName);
            ++kept;
        }
    }
    auto append = [&](bool isPublic) {
        const WMINFO* set = isPublic ? publicMarks : privateMarks;
        const DWORD n = isPublic ? publicCount : privateCount;
        std::vector<bool>& named = isPublic ? publicNamed : privateNamed;
        for (DWORD i = 0; i < n && kept < total; ++i) {
            if (named[i]) {
                continue;
            }
            // A title two records share is named once, by the first of them.
            const long first = findFree(isPublic, TitleOf(set[i]));
            // Must follow the findFree call: a record already flagged would not find itself and
            // would be left out. With shared titles A, B, A and a stored order of just B, the
            // first A is appended, the last A gets -1 and is skipped, and two of the three slots
            // are used.
            named[i] = true;
            if (first != static_cast<long>(i)) {
                continue;
            }
            entries[kept].bPublic = isPublic ? 1 : 0;
            CopyWideCut(entries[kept].szName, 32, TitleOf(set[i]).c_str());
            ++kept;
        }
    };
    append(true);
    append(false);
    if (kept == 0) {
        return 0;
    }
    *out = entries.Release();
    return kept;
}

BOOL SetWMarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMORDER* entries, DWORD count)
{
    if (!entries && count != 0) {
        // No entries with a count of 0 is allowed; it removes the stored order, so GetWMarkOrder
        // falls back to record order.
        return FALSE;
    }
    ScopedKey key;
    if (OpenUserPrinterKey(vendor, printerName, driverName, u"WMOrder", TRUE, key.put()) != ERROR_SUCCESS) {
        return FALSE;
    }
    RegistryStore store(key.get());
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < count; ++i) {
        names.push_back(OrderName(i));
    }
    std::vector<OldValue> replaced;
    // On failure WriteValues has already restored the entries it overwrote, and the old tail has
    // not been touched yet.
    if (!WriteValues(store, names, reinterpret_cast<const BYTE*>(entries), sizeof(WMORDER), replaced)) {
        return FALSE;
    }
    // Without a count, leftover entries would be read as part of the new order. Writing 4 entries
    // over 6 deletes WMOrder04 and WMOrder05, then stops when deleting the missing WMOrder06
    // fails.
    for (DWORD index = count; index < kOrderValuesRead; ++index) {
        if (store.Delete(OrderName(index).c_str()) != ERROR_SUCCESS) {
            break;
        }
    }
    return TRUE;
}
