/*
 * Builds, checks and frees the record behind one open property sheet. CreateSheetInstance puts it
 * on a private heap, enters it in g_live, fills in the printer and the sheet kind, has the DEVMODE
 * bundle built and copied, and then adds pages, scratch values and help path. IsValidSheetInstance
 * accepts a pointer only after finding its address in g_live, and DestroySheetInstance relies on
 * that check before it touches the memory.
 */
#include "duicore/sheet/sheet_instance.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/system/printer_info.h"
#include "dproc/exports.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/startup/page_thunks.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr WCHAR kHelpFileName[] = u"ZUNTAR__.HLP";
constexpr DWORD kTitleChars = 48;  // 47 characters and the terminator

// The page ids of each sheet, in page order.
const LONG kDocumentPages[] = {100, 101, 110, 113, 104, 105, 187};
const LONG kDevicePages[] = {156, 157};

// Where a page's title is in the model's display strings.
struct TitleRow {
    // Ids 102, 107, 109, 112 and 161 are in neither page list above, so BuildPageTable never asks
    // for their titles; they matter only to a caller that passes its own rows to LoadPageTitles.
    LONG pageId;
    const char* section;
    const char* key;
};
const TitleRow kTitles[] = {
    {100, "Property_1", "Prop_Basic"},           {101, "Property_2", "Prop_Layout"},
    {110, "Property_12", "Prop_Finisher"},       {109, "Property_12", "Prop_Finisher"},
    {113, "Property_3", "Prop_CoverPage"},       {112, "Property_3", "Prop_CoverPage"},
    {104, "Property_4", "Prop_WatermarksForms"}, {105, "Property_6", "Prop_Quality"},
    {187, "Property_Other", "Prop_Other"},       {156, "Property_10", "Prop_Configure"},
    {102, "Property_10", "Prop_Configure"},      {157, "Property_11", "Prop_Settings"},
    {107, "Property_11", "Prop_Settings"},       {161, "Property_13", "Prop_Initialize"},
};

// The instances this module made and have not been destroyed. One sheet per process is the rule;
// the table lets a forged UserData be refused without reading through it.
constexpr int kMaxLiveInstances = 8;
// A null entry is a free slot.
const SHEETINSTANCE* g_live[kMaxLiveInstances] = {};

// Compares addresses only and never reads through inst. The null test is needed because free slots
// hold null, so a search for null would succeed whenever the table has room.
bool IsLive(const SHEETINSTANCE* inst)
{
    return inst && std::find(std::begin(g_live), std::end(g_live), inst) != std::end(g_live);
}

// Records a new instance; false when the table is full.
bool AddLive(const SHEETINSTANCE* inst)
{
    auto free = std::find(std::begin(g_live), std::end(g_live), nullptr);
    if (free == std::end(g_live)) {
        return false;
    }
    *free = inst;
    return true;
}

void DropLive(const SHEETINSTANCE* inst)
{
    for (const SHEETINSTANCE*& slot : g_live) {
        if (slot == inst) {
            slot = nullptr;
        }
    }
}

const TitleRow* FindTitle(LONG pageId)
{
    for (const TitleRow& r : kTitles) {
        if (r.pageId == pageId) {
            return &r;
        }
    }
    return nullptr;
}

// Clears all cch characters first, so the result is terminated and nothing old stays behind it;
// src must therefore not lie inside dst. With cch 48 at most 47 characters are copied, and a null
// src gives an empty string.
void CopyName(LPWSTR dst, DWORD cch, LPCWSTR src)
{
    std::memset(dst, 0, cch * sizeof(WCHAR));
    for (DWORD i = 0; src && i + 1 < cch && src[i]; ++i) {
        dst[i] = src[i];
    }
}

// The Windows 2000 shell opens the per-user defaults as an ordinary document sheet: the process is
// explorer.exe of the Windows folder, pdmIn equals pdmOut and cbOut is 0.
bool IsShellDefaultsSheet(const DOCUMENTPROPERTYHEADER& doc)
{
    if (GetOsVersionClass() != kOsWin2000 || doc.pdmIn != doc.pdmOut || doc.cbOut != 0) {
        return false;
    }
    WCHAR exe[MAX_PATH] = {};
    WCHAR windows[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const UINT w = GetWindowsDirectoryW(windows, MAX_PATH);
    // The 14 is the 13 characters of "\explorer.exe" plus the terminator, so a Windows folder of
    // up to 245 characters passes. A module path that fills the buffer was cut short and cannot be
    // compared.
    if (n == 0 || n >= MAX_PATH || w == 0 || w + 14 >= MAX_PATH) {
        return false;
    }
    lstrcatW(windows, u"\\explorer.exe");
    return lstrcmpiW(exe, windows) == 0;
}

// The order decides: DM_ADVANCED wins over DM_USER_DEFAULT when both are set, and the shell test
// runs only when neither is.
LONG DocumentKind(const DOCUMENTPROPERTYHEADER& doc)
{
    if (doc.fMode & DM_ADVANCED) {
        return SHEET_Advanced;
    }
    if (doc.fMode & DM_USER_DEFAULT) {
        return SHEET_UserDefault;
    }
    return IsShellDefaultsSheet(doc) ? SHEET_UserDefault : SHEET_Document;
}

// The user's "ExcelJobCtrl" for the printer into the SHEETWORK; without a stored value the model's
// default, and the per-user printer key is created (empty) for the pages to write into.
void LoadExcelJobCtrl(SHEETINSTANCE* inst)
{
    const MODELINFO* mi = GetUiCoreModel();
    const DWORD modelDefault = mi ? static_cast<DWORD>(mi->nExcelJobCtrl) : 0;
    DWORD value = modelDefault;
    if (!ReadExcelJobCtrl(inst->hPrinter, &value, GetUiCoreVendorName(), modelDefault)) {
        // Set again so that the result does not depend on what a failed read left in value.
        value = modelDefault;
        WCHAR path[MAX_PATH * 2];
        HKEY key = nullptr;
        if (BuildUserPrinterKeyPath(inst->hPrinter, GetUiCoreVendorName(), path, MAX_PATH * 2) &&
            RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
                ERROR_SUCCESS) {
            // Only the key's existence matters, so it is closed at once; if it cannot be created,
            // the sheet still opens with the default.
            RegCloseKey(key);
        }
    }
    const LONG v = static_cast<LONG>(value);
    std::memcpy(&inst->Work.nExcelJobCtrl, &v, sizeof v);
}

// "<driver directory>\3\ZUNTAR__.HLP"; empty when the directory cannot be read or is too long.
void LoadHelpPath(SHEETINSTANCE* inst)
{
    WCHAR dir[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed)) {
        return;
    }
    const int len = lstrlenW(dir);
    // Counts "\3\" as 3, the file name as 12 and the terminator as 1, so a directory of up to 244
    // characters fits. On either early return szHelpPath keeps the zeros of the fresh allocation.
    if (len + 3 + lstrlenW(kHelpFileName) + 1 > MAX_PATH) {
        return;
    }
    WCHAR path[MAX_PATH] = {};
    lstrcpyW(path, dir);
    lstrcatW(path, u"\\3\\");
    lstrcatW(path, kHelpFileName);
    std::memcpy(inst->szHelpPath, path, sizeof path);
}

}  // namespace

bool IsValidSheetInstance(const SHEETINSTANCE* inst)
{
    // This lookup has to come first: once an instance is destroyed its heap is gone, and reading
    // the fields below could fault.
    if (!IsLive(inst)) {
        return false;
    }
    SHEETINSTANCE* self = nullptr;
    SHEETINSTANCE* selfEnd = nullptr;
    DWORD size = 0;
    std::memcpy(&self, &inst->pSelf, sizeof self);
    std::memcpy(&selfEnd, &inst->pSelfEnd, sizeof selfEnd);
    std::memcpy(&size, &inst->dwSize, sizeof size);
    return self == inst && selfEnd == inst && size == kSheetInstanceSize;
}

void ClearSheetScratch(SHEETINSTANCE* inst, LONG kind)
{
    if (!inst) {
        return;
    }
    std::memset(inst->abDefaultOEMDev, 0, sizeof inst->abDefaultOEMDev);
    std::memset(inst->abBackupOEMDev, 0, sizeof inst->abBackupOEMDev);
    BYTE* words = reinterpret_cast<BYTE*>(inst) + offsetof(SHEETINSTANCE, byReserved43706);
    // Clears by offset everything from byReserved43706 up to Work, so a field added between them
    // is cleared too. nDefaultOrDevice lies in that span and has to be written after this call.
    std::memset(words, 0, offsetof(SHEETINSTANCE, Work) - offsetof(SHEETINSTANCE, byReserved43706));
    const LONG one = kind == SHEET_UserDefault || kind == SHEET_Device ? 1 : 0;
    std::memcpy(&inst->nDefaultOrDevice, &one, sizeof one);
    std::memset(&inst->Work, 0, sizeof inst->Work);
}

void LoadPageTitles(SHEETPAGEROW* rows, LONG count)
{
    if (!rows || count <= 0) {
        return;
    }
    HMODULE u = LoadSiblingLibrary(u"ZUNTAR_U.DLL");
    auto fn = u ? reinterpret_cast<PfnSetDispStringSingle>(GetProcAddress(u, "SetDispStringSingle")) : nullptr;
    for (LONG i = 0; fn && i < count; ++i) {
        const TitleRow* t = FindTitle(rows[i].nPageId);
        if (!t) {
            continue;
        }
        // Room for anything the lookup writes: it writes at most 48 characters.
        WCHAR text[MAX_PATH] = {};
        // The buffer starts as zeros, so a lookup that writes nothing gives an empty title. The
        // terminator is then forced at index 47, in case all 48 characters were written.
        fn(GetUiCoreModule(), t->section, t->key, text);
        text[kTitleChars - 1] = 0;
        CopyName(rows[i].szTitle, kTitleChars, text);
    }
    if (u) {
        // Gives back the reference taken above; fn must not be called after this.
        FreeLibrary(u);
    }
}

void BuildPageTable(SHEETINSTANCE* inst, LONG kind)
{
    const LONG* ids = kind == SHEET_Device ? kDevicePages : kDocumentPages;
    // Any kind other than SHEET_Device gets the document pages, so the advanced and per-user
    // default sheets show the same seven.
    const LONG n = kind == SHEET_Device ? LONG(std::size(kDevicePages)) : LONG(std::size(kDocumentPages));
    for (LONG i = 0; i < n && i < kSheetPageRows; ++i) {
        SHEETPAGEROW row{};
        row.pfnDlgProc = FindPageThunk(ids[i]);
        row.nPageId = ids[i];
        row.dwFlags = kPageHasHelp;
        std::memcpy(&inst->aPage[i], &row, sizeof row);
    }
    inst->nPageCount = n;
    LoadPageTitles(inst->aPage, n);
    CopyName(inst->szHelpFile, MAX_PATH, kHelpFileName);
    inst->dwFlagWord = 0;
}

SHEETINSTANCE* CreateSheetInstance(const DOCUMENTPROPERTYHEADER* doc, const DEVICEPROPERTYHEADER* dev)
{
    if (!doc && !dev) {
        return nullptr;
    }
    // The maximum size of 0 lets the heap grow. Since the instance lives in it, destroying the
    // heap is all that is needed to free the instance, here and in DestroySheetInstance.
    HANDLE heap = HeapCreate(0, kSheetInstanceSize, 0);
    if (!heap) {
        return nullptr;
    }
    auto* inst = static_cast<SHEETINSTANCE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kSheetInstanceSize));
    if (!inst || !AddLive(inst)) {
        HeapDestroy(heap);
        return nullptr;
    }
    // IsValidSheetInstance refuses the instance until these two pointers and the size are set,
    // even though it is already in g_live.
    inst->pSelf = inst;
    inst->pSelfEnd = inst;
    inst->dwSize = kSheetInstanceSize;
    inst->hHeap = heap;

    LONG kind = SHEET_Device;
    // The document header wins when both are given.
    if (doc) {
        inst->hPrinter = doc->hPrinter;
        if (doc->pszPrinterName) {
            CopyName(inst->szPrinterName, MAX_PATH, doc->pszPrinterName);
        } else {
            GetPrinterNameByHandle(doc->hPrinter, inst->szPrinterName, MAX_PATH);
        }
        kind = DocumentKind(*doc);
        inst->dwPermission = (doc->fMode & DM_NOPERMISSION) ? 0 : 1;
        inst->fMode = doc->fMode;
    } else {
        inst->hPrinter = dev->hPrinter;
        CopyName(inst->szPrinterName, MAX_PATH, dev->pszPrinterName);
        inst->dwPermission = (dev->Flags & DPS_NOPERMISSION) ? 0 : 1;
        inst->fMode = 0;
    }
    inst->nSheetKind = kind;
    inst->byHostKind = kind == SHEET_Device ? 1 : 0;

    // A device sheet, or a document without an input DEVMODE, has nothing to merge and builds the
    // bundle without kBuildModify.
    const DEVMODEW* in = doc ? doc->pdmIn : nullptr;
    UdcBuildSelfDMode(inst->abCurBundle, in, inst->hPrinter, inst->szPrinterName,
                      in ? kBuildWholeBundle | kBuildModify : kBuildWholeBundle);
    // Keeps the settings as they were at opening beside the working copy. Both pointers below lead
    // into the instance itself, so it cannot be moved or copied byte by byte.
    std::memcpy(inst->abInitBundle, inst->abCurBundle, sizeof inst->abCurBundle);
    inst->pCurBundle = reinterpret_cast<SELFDMODE*>(inst->abCurBundle);
    inst->pInitBundle = reinterpret_cast<SELFDMODE*>(inst->abInitBundle);

    BuildPageTable(inst, kind);
    inst->nPageCount = std::min<LONG>(inst->nPageCount, kSheetPageRows);
    // Must come before LoadExcelJobCtrl, which stores its value in the Work area cleared here.
    ClearSheetScratch(inst, kind);
    LoadExcelJobCtrl(inst);
    LoadHelpPath(inst);
    inst->dwState = kSheetComplete;
    return inst;
}

void DestroySheetInstance(SHEETINSTANCE* inst)
{
    // A second call for the same instance ends here, because the first one removed it from g_live.
    if (!IsValidSheetInstance(inst)) {
        return;
    }
    DropLive(inst);
    ClearSheetScratch(inst, inst->nSheetKind);
    // The handle is stored in the memory that HeapDestroy releases. Afterwards inst and its bundle
    // pointers are dangling.
    HANDLE heap = inst->hHeap;
    inst->pSelf = nullptr;
    inst->pSelfEnd = nullptr;
    HeapDestroy(heap);
}
