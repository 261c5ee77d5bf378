#include "drender/ddi/escapes.h"

#include <cstring>

#include "common/system/module_path.h"
#include "dproc/exports.h"
#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/render_devmode.h"
#include "drender/ddi/render_model.h"
#include "drender/job/tab_record.h"
#include "drender/job/writer_reset.h"
#include "drender/out/spool_store.h"
#include "drender/out/spooler_info.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"
#include "winplat/spooler.h"

namespace {

const char* const kSprinstExports[] = {"SPRINST_SettingExport", "SPRINST_SettingImport", "SPRINST_PersonalInfoImport",
                                       "SPRINST_DefaultSetting", "SPRINST_GetErrorMsg"};

template <typename T>
T Read(const void* in, size_t offset = 0)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(in) + offset, sizeof v);
    return v;
}

template <typename T>
void Write(void* out, T v)
{
    std::memcpy(out, &v, sizeof v);
}

// The printer named in the escape may be used by the caller with the rights the code needs: an
// export reads the printer's settings, an import or a reset changes them. The spooler decides.
bool CallerHasPrinterRights(const char* printerName, ULONG escape)
{
    WCHAR name[kSprinstPathBytes];
    if (MultiByteToWideZ(printerName, -1, name, static_cast<int>(sizeof name), -1) <= 0) {
        return false;
    }
    PRINTER_DEFAULTSW defaults{nullptr, nullptr,
                               escape == kEscSprinstFirst ? static_cast<ACCESS_MASK>(PRINTER_ACCESS_USE)
                                                          : static_cast<ACCESS_MASK>(PRINTER_ALL_ACCESS)};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, &defaults)) {
        return false;
    }
    ClosePrinter(printer);
    return true;
}

// Whether `dir` (a folder, without or with its last backslash) holds `path`, case ignored.
bool IsInsideFolder(const WCHAR* path, const WCHAR* dir)
{
    size_t n = 0;
    while (dir[n]) {
        ++n;
    }
    while (n > 0 && dir[n - 1] == u'\\') {
        --n;
    }
    WCHAR head[kSprinstPathBytes];
    size_t i = 0;
    for (; i < n && path[i]; ++i) {
        head[i] = path[i];
    }
    if (n == 0 || i < n || n >= kSprinstPathBytes) {
        return false;
    }
    head[n] = 0;
    WCHAR folder[kSprinstPathBytes];
    for (i = 0; i < n; ++i) {
        folder[i] = dir[i];
    }
    folder[n] = 0;
    return lstrcmpiW(head, folder) == 0 && (path[n] == u'\\' || path[n] == 0);
}

// A settings file named by a program through an escape is a file the user could name: a full path
// ("X:\..."), without "." or ".." components, outside the system's folders and the driver's own.
bool IsUserSettingsPath(HMODULE self, const char* ansiPath)
{
    WCHAR path[kSprinstPathBytes];
    if (MultiByteToWideZ(ansiPath, -1, path, static_cast<int>(sizeof path), -1) <= 0) {
        return false;
    }
    const bool drive = ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                       path[1] == u':' && path[2] == u'\\';
    if (!drive) {
        return false;
    }
    for (const WCHAR* part = path + 3; *part;) {
        const WCHAR* end = part;
        while (*end && *end != u'\\' && *end != u'/') {
            ++end;
        }
        const size_t len = static_cast<size_t>(end - part);
        if (len == 0 || (part[0] == u'.' && (len == 1 || (len == 2 && part[1] == u'.')))) {
            return false;
        }
        part = *end ? end + 1 : end;
    }
    WCHAR folder[MAX_PATH];
    if (GetSystemDirectoryW(folder, MAX_PATH) && IsInsideFolder(path, folder)) {
        return false;
    }
    if (GetWindowsDirectoryW(folder, MAX_PATH) && IsInsideFolder(path, folder)) {
        return false;
    }
    if (BuildModuleDirPath(self, u"", folder, MAX_PATH) && IsInsideFolder(path, folder)) {
        return false;
    }
    return true;
}

// Page operators belong on an open page: before the first page the job has not begun (its PJL
// header is still to come), and between pages PCL XL takes no page operator.
bool PageOpen(const PDEV* pdev) { return (pdev->dwJobFlags & kJobPageOpen) != 0; }

// A tab page is a page of its own: it goes between the job's pages, once the job has begun.
bool BetweenPages(const PDEV* pdev) { return pdev->bySessionStarted && !PageOpen(pdev); }

// The job identifier's alphabet: upper-case hexadecimal digits (the adapter's address, or "ACDE48"
// and random digits, then the time), at most 26 before the terminator. It goes into the PJL job
// header, so nothing else is taken.
bool IsJobIdText(const char* text)
{
    for (size_t i = 0; i < kJobIdBytes - 1 && text[i]; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Whether the code is one GDI's QUERYESCSUPPORT may ask about and the handler supports.
ULONG Dispatch(PDEV* pdev, ULONG code, bool asked, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out)
{
    switch (code) {
    case kEscQuerySupport:
    case kEscSetCopyCount:
        return Esc_SetCopyCount(pdev, asked ? kEscQuerySupport : code, cjIn, in, cjOut, out);
    case kEscPassThrough:
    case kEscGetTechnology:
        return 0;
    case kEscSprinstFirst:
    case kEscSprinstFirst + 1:
    case kEscSprinstFirst + 2:
    case kEscSprinstFirst + 3:
    case kEscSprinstErrorMsg:
        return Sprinst_EscapeBridge(GetRenderModule(), u"ZUNTAR_U.DLL", asked ? kEscQuerySupport : code, cjIn,
                                    asked ? &code : in, cjOut, out);
    default:
        break;
    }
    if (asked) {
        return 0;  // the private codes do not fit the 16 bits GDI asks with
    }
    auto needIn = [&](ULONG size) { return in != nullptr && cjIn >= size; };
    switch (code) {
    case ESC_GETPDEV:
        if (!out || cjOut < kPdevSize) {
            return 0;
        }
        std::memcpy(out, pdev, kPdevSize);
        return 1;
    case ESC_SETWMARKDRAW:
    case ESC_SETTABDRAW:
    case ESC_SETTABNUMBER:
    case ESC_SETPAGEFLAGB:
    case ESC_SETPAGEFLAGC: {
        if (!needIn(4)) {
            return 0;
        }
        const LONG v = Read<LONG>(in);
        LONG* field = code == ESC_SETWMARKDRAW   ? &pdev->bWmarkDraw
                      : code == ESC_SETTABDRAW   ? &pdev->bTabDraw
                      : code == ESC_SETTABNUMBER ? &pdev->nTabNumber
                      : code == ESC_SETPAGEFLAGB ? &pdev->nPageFlagB
                                                 : &pdev->nPageFlagC;
        *field = v;
        return 1;
    }
    case ESC_SETPAGEORIGIN:
        if (!needIn(4) || !PageOpen(pdev)) {
            return 0;
        }
        pdev->ptPageOrigin[0] = Read<SHORT>(in, 0);
        pdev->ptPageOrigin[1] = Read<SHORT>(in, 2);
        XL_SetPageOrigin(pdev);
        return 1;
    case ESC_SETINTERSHEETLIST: {
        if (!needIn(kInterSheetHeaderBytes)) {
            return 0;
        }
        // Counted in 64 bits: a hostile row count cannot wrap the size past the check.
        const unsigned long long rows = Read<DWORD>(in, 34);
        const unsigned long long size = kInterSheetHeaderBytes + rows * kInterSheetRowBytes;
        if (size > cjIn) {
            return 0;
        }
        auto* copy = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size)));
        if (!copy) {
            return 0;
        }
        std::memcpy(copy, in, static_cast<size_t>(size));
        BYTE* rowsAt = copy + kInterSheetHeaderBytes;
        std::memcpy(copy + 38, &rowsAt, sizeof rowsAt);
        // A second list replaces the first: the first is freed, not leaked.
        if (pdev->pInterSheetList) {
            GlobalFree(pdev->pInterSheetList);
        }
        pdev->pInterSheetList = copy;
        return 1;
    }
    case ESC_SETPAGETABBYTE: {
        if (!needIn(5)) {
            return 0;
        }
        const DWORD index = Read<DWORD>(in);
        const BYTE value = Read<BYTE>(in, 4);
        if (index < pdev->nPageRecs && pdev->pPageRecs) {
            pdev->pPageRecs[index].attr.byTab = value;
        } else {
            pdev->curPageAttr.byTab = value;
        }
        return 1;
    }
    case ESC_FREEINTERSHEETLIST:
        if (pdev->pInterSheetList) {
            GlobalFree(pdev->pInterSheetList);
            pdev->pInterSheetList = nullptr;
        }
        return 1;
    case ESC_SETCREDINFO:
        if (!needIn(kCredInfoBytes)) {
            return 0;
        }
        ApplyCredInfo(&PdevSettings(pdev), static_cast<const BYTE*>(in));
        return 1;
    case ESC_SETPAGEDEFAULTCTM:
        if (!PageOpen(pdev)) {
            return 0;
        }
        XL_SetPageDefaultCTM(pdev);
        return 1;
    case ESC_SETCLIPTOPAGE:
        if (!PageOpen(pdev)) {
            return 0;
        }
        XL_SetClipToPage(pdev);
        return 1;
    case ESC_BEGINTABRECORD:
        if (!PageOpen(pdev)) {
            return 0;
        }
        Tab_BeginRecord(pdev);
        return 1;
    case ESC_ENDTABRECORD:
        Tab_EndRecord(pdev);
        return 1;
    case ESC_PRINTTABPAGE:
        if (!BetweenPages(pdev)) {
            return 0;
        }
        Tab_PrintTabPage(pdev);
        return 1;
    case ESC_SETJOBID: {
        if (!needIn(kJobIdBytes) || !IsJobIdText(static_cast<const char*>(in))) {
            return 0;
        }
        std::memset(pdev->szJobId, 0, sizeof pdev->szJobId);
        const auto* text = static_cast<const char*>(in);
        for (size_t i = 0; i < kJobIdBytes && text[i]; ++i) {
            pdev->szJobId[i] = text[i];
        }
        pdev->szJobId[kJobIdBytes - 1] = 0;
        return 1;
    }
    case 0x30008:
    case 0x30009:
    case 0x3000A:
    case 0x3000F:
    case 0x30010:
        return 1;
    case ESC_RESETPAGEDRAW:
        ResetPageDrawState(pdev);
        return 1;
    case ESC_RESETXLSTATE:
        XL_ResetPageCache(pdev);
        return 1;
    case ESC_REMOVEFONTS:
        XL_RemoveDownloadedFonts(pdev);
        return 1;
    case ESC_COMMITPAGEDATA:
        Spool_CommitPageData(pdev);
        return 1;
    case ESC_SETCANCEL:
        pdev->bCancel = 1;
        return 1;
    case ESC_GETCANCEL:
        if (!out || cjOut < 4) {
            return 0;
        }
        Write<LONG>(out, pdev->bCancel);
        return 1;
    case ESC_SETOEMDEV:
        if (!needIn(sizeof(OEMDEV))) {
            return 0;
        }
        // Any application can send this escape: the settings it brings are held to the sheet's
        // lists and limits as the job's own settings were.
        std::memcpy(&PdevSettings(pdev), in, sizeof(OEMDEV));
        HoldSettingsToSheet(&pdev->selfDMode, pdev->szPrinterName);
        return 1;
    case ESC_SETDEVBLOCK:
        if (!needIn(sizeof(DEVOPTION))) {
            return 0;
        }
        std::memcpy(&pdev->selfDMode.devDMode.DevOption, in, sizeof(DEVOPTION));
        return 1;
    default:
        return 0;
    }
}

}  // namespace

ULONG Esc_SetCopyCount(PDEV* pdev, ULONG code, ULONG cjIn, const void* in, ULONG cjOut, void* out)
{
    if (code == kEscQuerySupport) {
        return 1;
    }
    if (code != kEscSetCopyCount || !pdev) {
        return 0;
    }
    const LONG count = in && cjIn >= sizeof(LONG) ? Read<LONG>(in) : pdev->nCapCopies;
    pdev->nCapCopies = count;
    if (out && cjOut >= sizeof(LONG)) {
        Write<LONG>(out, count);
    }
    return 1;
}

void ApplyCredInfo(OEMDEV* s, const BYTE* c)
{
    if (!s || !c) {
        return;
    }
    s->byUserType = c[0];
    std::memcpy(s->szUserName, c + 2, 162);
    std::memcpy(s->szUserPass, c + 164, 81);
    s->wUserPassLen = Read<WORD>(c, 246);
    std::memcpy(s->szDepartmentName, c + 248, 9);
    std::memcpy(s->szDepartmentPass, c + 257, 73);
    s->wDepartmentPassLen = Read<WORD>(c, 330);
    s->nServerSetting = Read<SHORT>(c, 332);
    std::memcpy(s->szSecurePrintID, c + 334, 17);
    std::memcpy(s->szSecurePrintKey, c + 351, 73);
    s->wSecurePrintKeyLen = Read<WORD>(c, 424);
}

ULONG Sprinst_EscapeBridge(HMODULE self, const WCHAR* fileName, ULONG escape, ULONG cjIn, const void* in, ULONG cjOut,
                           void* out)
{
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(self, fileName, path, MAX_PATH)) {
        return 0;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return 0;
    }
    FARPROC fns[5];
    for (int i = 0; i < 5; ++i) {
        fns[i] = GetProcAddress(lib, kSprinstExports[i]);
    }
    ULONG answer = 0;
    if (escape == kEscQuerySupport) {
        const ULONG asked = in ? Read<ULONG>(in) : 0;
        answer = asked >= kEscSprinstFirst && asked <= kEscSprinstErrorMsg && fns[asked - kEscSprinstFirst] ? 1 : 0;
    } else if (escape >= kEscSprinstFirst && escape < kEscSprinstErrorMsg) {
        auto fn = reinterpret_cast<PfnSPRINST_Setting>(fns[escape - kEscSprinstFirst]);
        if (fn && in && cjIn >= kSprinstInBytes && out && cjOut >= 4) {
            // The two text fields are forced to end inside their 4,096 bytes.
            char fields[kSprinstInBytes];
            std::memcpy(fields, in, sizeof fields);
            fields[kSprinstPathBytes - 1] = 0;
            fields[kSprinstInBytes - 1] = 0;
            const char* printerName = fields + kSprinstPathBytes;
            if (IsUserSettingsPath(self, fields) && CallerHasPrinterRights(printerName, escape)) {
                Write<LONG>(out, fn(printerName, fields));
                answer = 1;
            }
        }
    } else if (escape == kEscSprinstErrorMsg) {
        auto fn = reinterpret_cast<PfnSPRINST_GetErrorMsg>(fns[4]);
        if (fn && in && cjIn >= 4 && out && cjOut != 0) {
            const char* text = fn(Read<DWORD>(in));
            std::memset(out, 0, cjOut);
            if (text) {
                std::strncpy(static_cast<char*>(out), text, cjOut - 1);
            }
            answer = 1;
        }
    }
    FreeLibrary(lib);
    return answer;
}

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return 0;
    }
    if (escape == kEscQuerySupport) {
        if (!in || cjIn < 2) {
            return 0;
        }
        return Dispatch(pdev, Read<WORD>(in), true, cjIn, in, cjOut, out);
    }
    return Dispatch(pdev, escape, false, cjIn, in, cjOut, out);
}
