/*
 * Reads and writes the lists of printer-resident profiles in the user's registry and moves them in
 * and out of the sheet's work area. Each list is a count value plus numbered entry values under a
 * key of its own kind. The sheet functions load missing lists, save those that differ from the
 * store, and free the blocks. Writes go through an undo record, so a failure puts the earlier
 * values back. The last two functions serve display and comparison of single entries.
 */
#include "dproc/store/res_profiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"
#include "common/system/value_undo.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"

namespace {

// The registry names of one kind of list: its subkey, its count value and the pattern of its entry
// values.
struct KindNames {
    LPCWSTR tail;
    LPCWSTR countValue;
    LPCWSTR entryFormat;
};
// Indexed by ProfKind, so the rows must keep the order of that enum.
constexpr KindNames kKinds[ProfKindCount] = {
    {u"Printer Resident\\RGB Source Profiles", u"RGBScNum", u"RGBSc%d"},
    {u"Printer Resident\\Simulation Profiles", u"ICCSmNum", u"ICCSm%d"},
    {u"Printer Resident\\Destination Profiles", u"DESTiNum", u"DESTi%d"},
};

// Returns a Win32 error code; on success the caller closes the key. Readers pass FALSE for
// `create` and writers TRUE.
LONG OpenKindKey(HANDLE printer, ProfKind kind, BOOL create, HKEY* key)
{
    WCHAR printerName[MAX_PATH] = {};
    if (!GetPrinterNameByHandle(printer, printerName, MAX_PATH)) {
        return ERROR_INVALID_PARAMETER;
    }
    WCHAR driverName[MAX_PATH] = {};
    lstrcpynW(driverName, GetPrinterDriverName(printer), MAX_PATH);
    return OpenUserPrinterKey(GetVendorName(), printerName, driverName, kKinds[kind].tail, create, key);
}

// The index is at most 11, so the longest name, "DESTi11", fits well within 16 characters.
void EntryName(ProfKind kind, int index, WCHAR (&name)[16]) { wnsprintfW(name, 16, kKinds[kind].entryFormat, index); }

}  // namespace

// The store holds exactly these entries (a list never stored holds none).
static bool IsStoredProfList(HANDLE printer, ProfKind kind, const RESPROFILE* entries, DWORD count)
{
    RESPROFILE* stored = nullptr;
    // Stays 0 when nothing is stored, which makes an empty list equal to one never stored.
    DWORD storedCount = 0;
    GetProfList(printer, kind, &stored, &storedCount);
    // The entries are compared as raw bytes, so a difference behind a name's terminator also
    // counts as a change.
    const bool same = stored && storedCount == count && std::memcmp(stored, entries, count * sizeof(RESPROFILE)) == 0;
    LocalFree(stored);
    return same;
}

void GetProfList(HANDLE printer, ProfKind kind, RESPROFILE** out, DWORD* count)
{
    if (!out || !count) {
        return;
    }
    *out = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
    if (!*out) {
        return;
    }
    HKEY key = nullptr;
    // The caller keeps the zero-filled block here, and its count is left as it was.
    if (OpenKindKey(printer, kind, FALSE, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD stored = 0;
    DWORD type = 0;
    DWORD size = sizeof stored;
    if (RegQueryValueExW(key, kKinds[kind].countValue, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
            ERROR_SUCCESS &&
        size == sizeof stored) {
        *count = std::min<DWORD>(stored, kProfListEntries);
        // An entry that cannot be read keeps its index and stays zero-filled; the ones after it
        // don't move up.
        for (DWORD i = 0; i < *count; ++i) {
            WCHAR name[16];
            EntryName(kind, static_cast<int>(i), name);
            // Read into a local first: a failed read, for example of a value larger than an entry,
            // then leaves nothing half-written in the block. A shorter value leaves the rest of
            // the entry zero.
            RESPROFILE entry = {};
            DWORD bytes = sizeof entry;
            if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&entry), &bytes) == ERROR_SUCCESS) {
                (*out)[i] = entry;
            }
        }
    }
    RegCloseKey(key);
}

namespace {

// The count, then the entries (at most 12), through `writes`; false at the first failed write.
bool WriteProfList(UndoableWrites& writes, ProfKind kind, const RESPROFILE* entries, DWORD count)
{
    // Cut before the count is stored, so the stored count never exceeds the entries written: 15 is
    // stored as 12.
    count = std::min<DWORD>(count, kProfListEntries);
    if (count && !entries) {
        return false;
    }
    if (writes.Set(kKinds[kind].countValue, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) !=
        ERROR_SUCCESS) {
        return false;
    }
    for (DWORD i = 0; i < count; ++i) {
        WCHAR name[16];
        EntryName(kind, static_cast<int>(i), name);
        if (writes.Set(name, REG_BINARY, reinterpret_cast<const BYTE*>(&entries[i]), sizeof(RESPROFILE)) !=
            ERROR_SUCCESS) {
            return false;
        }
    }
    return true;
}

}  // namespace

BOOL SetProfList(HANDLE printer, ProfKind kind, const RESPROFILE* entries, DWORD count)
{
    HKEY key = nullptr;
    // The arguments are checked first, so a bad call does not create the key.
    if ((count && !entries) || OpenKindKey(printer, kind, TRUE, &key) != ERROR_SUCCESS) {
        return FALSE;
    }
    // The count first, then the entries; a failed write puts back every value written so far.
    RegistryStore store(key);
    // The undo record works through `store` on the open key, so PutBack has to run before the key
    // is closed.
    UndoableWrites writes(store);
    const bool ok = WriteProfList(writes, kind, entries, count);
    if (!ok) {
        writes.PutBack();
    }
    RegCloseKey(key);
    return ok ? TRUE : FALSE;
}

BOOL SetProfLists(HANDLE printer, const RESPROFLIST (&lists)[ProfKindCount])
{
    // Starts as nulls so that the closing loop can skip the keys that were never opened.
    HKEY keys[ProfKindCount] = {};
    bool ok = true;
    // All three keys are opened before anything is written, so a key that can't be had leaves the
    // values untouched.
    for (int k = 0; k < ProfKindCount && ok; ++k) {
        ok = OpenKindKey(printer, static_cast<ProfKind>(k), TRUE, &keys[k]) == ERROR_SUCCESS;
    }
    if (ok) {
        RegistryStore stores[ProfKindCount] = {RegistryStore(keys[0]), RegistryStore(keys[1]), RegistryStore(keys[2])};
        // Holds one undo record for each list begun. After a failure in the second list there are
        // two, and only those are put back.
        std::vector<std::unique_ptr<UndoableWrites>> writes;
        for (int k = 0; k < ProfKindCount && ok; ++k) {
            writes.push_back(std::make_unique<UndoableWrites>(stores[k]));
            const RESPROFLIST& list = lists[k];
            // A list without a block is written with count 0, and a negative count is raised to 0
            // before the cast, which would otherwise turn it into a huge number.
            ok =
                WriteProfList(*writes.back(), static_cast<ProfKind>(k), list.pItems,
                              list.pItems ? static_cast<DWORD>(std::clamp<LONG>(list.nCount, 0, kProfListEntries)) : 0);
        }
        // A failed write puts back what every list wrote, the last written first.
        for (auto w = writes.rbegin(); !ok && w != writes.rend(); ++w) {
            (*w)->PutBack();
        }
    }
    // Runs on success and failure alike, after the stores and undo records have gone out of scope.
    for (HKEY key : keys) {
        if (key) {
            RegCloseKey(key);
        }
    }
    return ok ? TRUE : FALSE;
}

void GetRGBSrcProfList(HANDLE printer, RESPROFILE** out, DWORD* count)
{
    GetProfList(printer, ProfKindRGBSrc, out, count);
}
void GetSimProfList(HANDLE printer, RESPROFILE** out, DWORD* count) { GetProfList(printer, ProfKindSim, out, count); }
void GetDestProfList(HANDLE printer, RESPROFILE** out, DWORD* count) { GetProfList(printer, ProfKindDest, out, count); }

BOOL SetRGBSrcProfList(HANDLE printer, const RESPROFILE* entries, DWORD count)
{
    return SetProfList(printer, ProfKindRGBSrc, entries, count);
}
BOOL SetSimProfList(HANDLE printer, const RESPROFILE* entries, DWORD count)
{
    return SetProfList(printer, ProfKindSim, entries, count);
}
BOOL SetDestProfList(HANDLE printer, const RESPROFILE* entries, DWORD count)
{
    return SetProfList(printer, ProfKindDest, entries, count);
}

// Any kind other than the first two is taken as the destination list.
RESPROFLIST GetSheetProfList(const SHEETWORK* work, ProfKind kind)
{
    switch (kind) {
    case ProfKindRGBSrc:
        return {work->pRGBSrcProfList, work->nRGBSrcProfCount};
    case ProfKindSim:
        return {work->pSimProfList, work->nSimProfCount};
    default:
        return {work->pDestProfList, work->nDestProfCount};
    }
}

// Replaces the pointer without freeing the old block. LoadSheetProfLists calls it only where there
// is none, and FreeSheetProfLists frees the block beforehand.
void SetSheetProfList(SHEETWORK* work, ProfKind kind, RESPROFLIST list)
{
    switch (kind) {
    case ProfKindRGBSrc:
        work->pRGBSrcProfList = list.pItems;
        work->nRGBSrcProfCount = list.nCount;
        break;
    case ProfKindSim:
        work->pSimProfList = list.pItems;
        work->nSimProfCount = list.nCount;
        break;
    default:
        work->pDestProfList = list.pItems;
        work->nDestProfCount = list.nCount;
        break;
    }
}

void LoadSheetProfLists(SHEETWORK* work, HANDLE printer)
{
    if (!work) {
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        const auto kind = static_cast<ProfKind>(k);
        // A block already there is kept, so a second call does not overwrite changes made in the
        // sheet.
        if (GetSheetProfList(work, kind).pItems) {
            continue;
        }
        RESPROFILE* items = nullptr;
        // Must start at 0, because GetProfList leaves it alone when no count is stored.
        DWORD count = 0;
        GetProfList(printer, kind, &items, &count);
        // With nothing stored the sheet still gets a block, with count 0; a later save then
        // compares it as an empty list.
        SetSheetProfList(work, kind, {items, items ? static_cast<LONG>(count) : 0});
    }
}

BOOL SaveSheetProfLists(const SHEETWORK* work, HANDLE printer)
{
    if (!work) {
        return FALSE;
    }
    BOOL ok = TRUE;
    for (int k = 0; k < ProfKindCount; ++k) {
        const auto kind = static_cast<ProfKind>(k);
        const RESPROFLIST list = GetSheetProfList(work, kind);
        const auto count = static_cast<DWORD>(std::clamp<LONG>(list.nCount, 0, kProfListEntries));
        // The comparison comes before the write, so an unchanged list never reaches SetProfList,
        // which would create its key. A failure is remembered and the loop goes on to the other
        // lists.
        if (list.pItems && !IsStoredProfList(printer, kind, list.pItems, count) &&
            !SetProfList(printer, kind, list.pItems, count)) {
            ok = FALSE;
        }
    }
    return ok;
}

void FreeSheetProfLists(SHEETWORK* work)
{
    if (!work) {
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        const auto kind = static_cast<ProfKind>(k);
        // LocalFree accepts null, so lists never loaded need no check.
        LocalFree(GetSheetProfList(work, kind).pItems);
        // Clearing the pointer prevents a second free and lets LoadSheetProfLists read the list
        // again.
        SetSheetProfList(work, kind, {nullptr, 0});
    }
}

void GetProfLocationText(DWORD id, LPWSTR out, size_t cchOut)
{
    if (!out || cchOut == 0) {
        return;
    }
    out[0] = 0;
    const MODELINFO* mi = GetModelInfo();
    const OUTTRAYROW* rows = mi ? mi->pProfLocation : nullptr;
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        if (static_cast<DWORD>(rows[i].hd.nId) == id) {
            // The source limit is in bytes and the target limit in characters.
            GetFieldTextW(rows[i].szText, sizeof rows[i].szText, out, cchOut);
            return;
        }
    }
}

bool SameStoredProfile(const RESPROFILE& a, const RESPROFILE& b)
{
    // 41 characters is the length of the download name field itself.
    WCHAR x[41] = {};
    WCHAR y[41] = {};
    GetFieldTextW(a.szDownloadName, sizeof a.szDownloadName, x, 41);
    GetFieldTextW(b.szDownloadName, sizeof b.szDownloadName, y, 41);
    // The profile names take no part: entries that differ only there count as the same.
    return a.dwSrcType == b.dwSrcType && lstrcmpiW(x, y) == 0;
}
