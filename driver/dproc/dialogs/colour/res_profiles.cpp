#include "dproc/dialogs/colour/res_profiles.h"

#include <algorithm>
#include <cstring>

#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"
#include "common/system/value_undo.h"
#include "dproc/sheet/driver_facts.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"

namespace {

struct KindNames {
    LPCWSTR tail;
    LPCWSTR countValue;
    LPCWSTR entryFormat;
};
constexpr KindNames kKinds[ProfKindCount] = {
    {u"Printer Resident\\RGB Source Profiles", u"RGBScNum", u"RGBSc%d"},
    {u"Printer Resident\\Simulation Profiles", u"ICCSmNum", u"ICCSm%d"},
    {u"Printer Resident\\Destination Profiles", u"DESTiNum", u"DESTi%d"},
};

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

void EntryName(ProfKind kind, int index, WCHAR (&name)[16]) { wnsprintfW(name, 16, kKinds[kind].entryFormat, index); }

}  // namespace

// The store holds exactly these entries (a list never stored holds none).
static bool IsStoredProfList(HANDLE printer, ProfKind kind, const RESPROFILE* entries, DWORD count)
{
    RESPROFILE* stored = nullptr;
    DWORD storedCount = 0;
    GetProfList(printer, kind, &stored, &storedCount);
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
        for (DWORD i = 0; i < *count; ++i) {
            WCHAR name[16];
            EntryName(kind, static_cast<int>(i), name);
            RESPROFILE entry = {};
            DWORD bytes = sizeof entry;
            if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&entry), &bytes) == ERROR_SUCCESS) {
                (*out)[i] = entry;
            }
        }
    }
    RegCloseKey(key);
}

BOOL SetProfList(HANDLE printer, ProfKind kind, const RESPROFILE* entries, DWORD count)
{
    count = std::min<DWORD>(count, kProfListEntries);
    if (count && !entries) {
        return FALSE;
    }
    HKEY key = nullptr;
    if (OpenKindKey(printer, kind, TRUE, &key) != ERROR_SUCCESS) {
        return FALSE;
    }
    // The count first, then the entries; a failed write puts back every value written so far.
    RegistryStore store(key);
    UndoableWrites writes(store);
    BOOL ok = writes.Set(kKinds[kind].countValue, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
              ERROR_SUCCESS;
    for (DWORD i = 0; ok && i < count; ++i) {
        WCHAR name[16];
        EntryName(kind, static_cast<int>(i), name);
        ok = writes.Set(name, REG_BINARY, reinterpret_cast<const BYTE*>(&entries[i]), sizeof(RESPROFILE)) ==
             ERROR_SUCCESS;
    }
    if (!ok) {
        writes.PutBack();
    }
    RegCloseKey(key);
    return ok;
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
        if (GetSheetProfList(work, kind).pItems) {
            continue;
        }
        RESPROFILE* items = nullptr;
        DWORD count = 0;
        GetProfList(printer, kind, &items, &count);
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
        LocalFree(GetSheetProfList(work, kind).pItems);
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
            GetFieldTextW(rows[i].szText, sizeof rows[i].szText, out, cchOut);
            return;
        }
    }
}

bool SameStoredProfile(const RESPROFILE& a, const RESPROFILE& b)
{
    WCHAR x[41] = {};
    WCHAR y[41] = {};
    GetFieldTextW(a.szDownloadName, sizeof a.szDownloadName, x, 41);
    GetFieldTextW(b.szDownloadName, sizeof b.szDownloadName, y, 41);
    return a.dwSrcType == b.dwSrcType && lstrcmpiW(x, y) == 0;
}
