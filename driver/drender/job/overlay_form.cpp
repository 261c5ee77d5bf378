#include "drender/job/overlay_form.h"

#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "common/system/host_info.h"
#include "common/system/module_path.h"
#include "common/system/printer_info.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"
#include "drender/ddi/render_model.h"

namespace {

constexpr const WCHAR* kUserKeyFormat = u"Software\\%s\\%s\\%s";
constexpr const WCHAR* kFormCount = u"FormCount";
constexpr DWORD kFormBlock = 65536;
constexpr const char* kNoOverlay = "the job prints without the overlay";

using GetFormFileNameProc = BOOL(WINAPI*)(FORMFILEREQ*);

void CloseFile(HANDLE h) { CloseHandle(h); }
using ScopedFile = ScopedHandle<HANDLE, &CloseFile>;

HANDLE OpenForReading(LPCWSTR path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// Reads until `length` bytes are there or the file ends; FALSE on a failed read.
BOOL ReadFull(HANDLE file, BYTE* buffer, DWORD length, DWORD* got)
{
    *got = 0;
    while (*got < length) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + *got, length - *got, &n, nullptr)) {
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        *got += n;
    }
    return TRUE;
}

// Writes all `length` bytes, repeating partial writes; FALSE on a failed or zero-byte write.
BOOL WriteFull(HANDLE file, const BYTE* bytes, DWORD length)
{
    DWORD done = 0;
    while (done < length) {
        DWORD n = 0;
        if (!WriteFile(file, bytes + done, length - done, &n, nullptr) || n == 0) {
            return FALSE;
        }
        done += n;
    }
    return TRUE;
}

// The driver name of the printer (DRIVER_INFO_1); empty when the printer cannot be opened.
void PrinterDriverName(LPCWSTR printerName, WCHAR (&out)[MAX_PATH])
{
    out[0] = 0;
    WCHAR name[MAX_PATH];
    if (!printerName || lstrlenW(printerName) >= MAX_PATH) {
        return;
    }
    lstrcpyW(name, printerName);
    ScopedPrinter printer;
    if (OpenPrinterW(name, printer.put(), nullptr)) {
        GetDriverNameByHandle(printer.get(), out, MAX_PATH);
    }
}

BOOL CopyRecordToFile(HANDLE file, const PAGEREC* record)
{
    if (!record || record->dwLength == 0) {
        return TRUE;
    }
    LocalBlock<BYTE> buffer;
    if (!record->pStore || !buffer.Allocate(kFormBlock)) {
        return FALSE;
    }
    DWORD done = 0;
    while (done < record->dwLength) {
        const DWORD want = record->dwLength - done < kFormBlock ? record->dwLength - done : kFormBlock;
        DWORD got = 0;
        if (!Spool_ReadAt(record->pStore, record->dwOffset + done, buffer.Get(), want, &got) || got == 0 ||
            !WriteFull(file, buffer.Get(), got)) {
            return FALSE;
        }
        done += got;
    }
    return TRUE;
}

}  // namespace

BOOL FormatUserKeyPath(LPCWSTR format, LPCWSTR vendor, LPCWSTR printerName, LPWSTR out, DWORD capacity)
{
    if (!out || capacity == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (!format || !vendor || !printerName) {
        return FALSE;
    }
    WCHAR driver[MAX_PATH];
    PrinterDriverName(printerName, driver);
    const WCHAR* bare = printerName;
    while (*bare == u'\\') {
        ++bare;
    }
    // The formatter cuts at the buffer's end: a result that fills it may have been cut.
    const int n = wnsprintfW(out, static_cast<int>(capacity), format, vendor, driver, bare);
    if (n < 0 || static_cast<DWORD>(n) + 1 >= capacity) {
        out[0] = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL Ovl_WriteFormFile(LPCWSTR path, const VFOHEADER* header, const PAGEREC* record)
{
    if (!path || !header) {
        return FALSE;
    }
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LogFileProblem(path, OpenProblem(GetLastError()), "the form was not created");
        return FALSE;
    }
    const BOOL ok = WriteFull(file, header->bytes, kVfoHeaderBytes) && CopyRecordToFile(file, record);
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(path);
        LogFileProblem(path, "the form file could not be written", "the form was not created");
    }
    return ok;
}

BOOL Ovl_AddFormToList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR path, DWORD pathChars)
{
    WCHAR keyPath[3 * MAX_PATH];
    if (!path || pathChars == 0 || !FormatUserKeyPath(kUserKeyFormat, vendor, printerName, keyPath, 3 * MAX_PATH)) {
        return FALSE;
    }
    ScopedKey key;
    if (OpenCurrentUserKey(TRUE, keyPath, key.put()) != ERROR_SUCCESS) {
        return FALSE;
    }
    DWORD count = 0;
    DWORD type = 0;
    DWORD size = sizeof count;
    const LONG rc = RegQueryValueExW(key.get(), kFormCount, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
    const DWORD n = rc == ERROR_SUCCESS && size == sizeof count ? count + 1 : 1;
    if (n == 0 || n > 0x7FFFFFFF) {
        return FALSE;  // a count that cannot grow
    }
    WCHAR name[24];
    wsprintfW(name, u"Form%d", static_cast<LONG>(n));
    if (RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), pathChars * sizeof(WCHAR)) !=
        ERROR_SUCCESS) {
        return FALSE;
    }
    return RegSetValueExW(key.get(), kFormCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n) ==
           ERROR_SUCCESS;
}

BOOL Ovl_RegisterCreatedForm(PDEV* pdev)
{
    if (!IsValidPdev(pdev) || pdev->nPageRecs == 0 || !pdev->pPageRecs) {
        return FALSE;
    }
    const OEMDEV& s = PdevSettings(pdev);
    WCHAR driver[MAX_PATH];
    PrinterDriverName(pdev->szPrinterName, driver);
    FORMFILEREQ req{};
    SetFormReqImportFlag(&req, 0);
    SetFormReqText(&req, FormReqField::VendorName, GetRenderVendorName());
    SetFormReqText(&req, FormReqField::PrinterName, pdev->szPrinterName);
    SetFormReqText(&req, FormReqField::DriverName, driver);
    SetFormReqOwner(&req, GetActiveWindow());

    WCHAR libPath[MAX_PATH];
    if (!BuildModuleDirPath(GetRenderModule(), u"ZUNTAR_U.DLL", libPath, MAX_PATH)) {
        return FALSE;
    }
    BOOL chosen = FALSE;
    {
        ScopedLibrary lib(LoadLibraryW(libPath));
        if (!lib.get()) {
            return FALSE;
        }
        const auto ask = reinterpret_cast<GetFormFileNameProc>(GetProcAddress(lib.get(), "GetFormFileName"));
        if (!ask) {
            return FALSE;
        }
        chosen = ask(&req);
    }
    if (!chosen) {
        return FALSE;
    }
    WCHAR path[kFormPathChars];
    GetFormReqPath(&req, path);
    if (!path[0]) {
        return FALSE;
    }
    FormHeaderInfo info{};
    GetFormReqFormName(&req, info.szFormName);
    info.nPaperWidth = s.sizOutPaper.cx;
    info.nPaperLength = s.sizOutPaper.cy;
    info.wColor = s.nColorMode == 1 ? 1 : 2;
    info.wOrientation = s.nOrientation == 2 ? 2 : 1;
    info.wResolution = static_cast<WORD>(s.nResoH);
    VFOHEADER header;
    BuildVfoHeader(info, &header);
    return Ovl_WriteFormFile(path, &header, &pdev->pPageRecs[0]) &&
           Ovl_AddFormToList(GetRenderVendorName(), pdev->szPrinterName, path, lstrlenW(path));
}

BOOL Ovl_ReadFormHeader(LPCWSTR path, VFOHEADER* header)
{
    if (!path || !header) {
        return FALSE;
    }
    ScopedFile file(OpenForReading(path));
    if (!file.get()) {
        LogFileProblem(path, OpenProblem(GetLastError()), kNoOverlay);
        return FALSE;
    }
    DWORD got = 0;
    if (!ReadFull(file.get(), header->bytes, 8, &got) || got < 8) {
        LogFileProblem(path, "it is too short for a form file", kNoOverlay);
        return FALSE;
    }
    const VfoCheck check = CheckVfoStart(header->bytes);
    if (check != VfoCheck::Ok) {
        LogFileProblem(path, VfoCheckText(check), kNoOverlay);
        return FALSE;
    }
    if (!ReadFull(file.get(), header->bytes + 8, kVfoHeaderBytes - 8, &got) || got < kVfoHeaderBytes - 8) {
        LogFileProblem(path, "its form file header is cut short", kNoOverlay);
        return FALSE;
    }
    return TRUE;
}

BOOL Ovl_LoadFormData(LPCWSTR path, DWORD dataOffset, SPOOLSTORE* store)
{
    if (!path || !store) {
        return FALSE;
    }
    ScopedFile file(OpenForReading(path));
    if (!file.get()) {
        LogFileProblem(path, OpenProblem(GetLastError()), kNoOverlay);
        return FALSE;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < static_cast<LONGLONG>(dataOffset)) {
        LogFileProblem(path, "its form data would start beyond the end of the file", kNoOverlay);
        return FALSE;
    }
    LARGE_INTEGER at{};
    at.QuadPart = dataOffset;
    LocalBlock<BYTE> buffer;
    if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) || !buffer.Allocate(kFormBlock)) {
        return FALSE;
    }
    DWORD offset = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFull(file.get(), buffer.Get(), kFormBlock, &got)) {
            LogFileProblem(path, "its form data cannot be read", kNoOverlay);
            return FALSE;
        }
        if (got > 0) {
            if (!Spool_WriteAt(store, offset, buffer.Get(), got)) {
                return FALSE;
            }
            offset += got;
        }
        if (got < kFormBlock) {
            return TRUE;
        }
    }
}

namespace {

// "X:\\..." or "\\\\server\\...".
bool IsFullFormPath(const WCHAR* path)
{
    const auto letter = [](WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const auto separator = [](WCHAR c) { return c == u'\\' || c == u'/'; };
    if (letter(path[0]) && path[1] == u':' && separator(path[2])) {
        return true;
    }
    return separator(path[0]) && separator(path[1]) && path[2] != 0;
}

}  // namespace

BOOL Ovl_LoadSelectedForm(PDEV* pdev, SPOOLSTORE* store)
{
    if (!IsValidPdev(pdev) || !store) {
        return FALSE;
    }
    Spool_Reset(store, TRUE);
    const LONG pos = PdevSettings(pdev).nFormListPos;
    if (pos < 0) {
        return FALSE;
    }
    WCHAR name[24];
    wsprintfW(name, u"Form%d", pos + 1);
    // At most 260 characters; the stored value has no terminator of its own.
    WCHAR path[kFormPathChars + 1] = {};
    if (GetOSVersionClass() == 0) {
        // The older platform keeps the user's forms in the profile file "VXFORM.INI" of the Windows
        // folder, in the section of the printer's name as given (the form dialogs write them there).
        WCHAR ini[MAX_PATH] = {};
        const UINT n = GetWindowsDirectoryW(ini, MAX_PATH);
        if (n == 0 || n >= MAX_PATH - 12) {
            return FALSE;
        }
        lstrcatW(ini, ini[n - 1] == u'\\' ? u"VXFORM.INI" : u"\\VXFORM.INI");
        if (GetPrivateProfileStringW(pdev->szPrinterName, name, u"", path, kFormPathChars + 1, ini) == 0) {
            return FALSE;
        }
    } else {
        WCHAR keyPath[3 * MAX_PATH];
        if (!FormatUserKeyPath(kUserKeyFormat, GetRenderVendorName(), pdev->szPrinterName, keyPath, 3 * MAX_PATH)) {
            return FALSE;
        }
        ScopedKey key;
        if (OpenCurrentUserKey(FALSE, keyPath, key.put()) != ERROR_SUCCESS) {
            return FALSE;
        }
        DWORD type = 0;
        DWORD size = kFormPathChars * sizeof(WCHAR);
        const LONG rc = RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
        if (rc == ERROR_MORE_DATA) {
            LogFileProblem(name, "the form's path is longer than 260 characters", kNoOverlay);
            return FALSE;
        }
        if (rc != ERROR_SUCCESS || type != REG_SZ) {
            return FALSE;
        }
        path[size / sizeof(WCHAR) < kFormPathChars ? size / sizeof(WCHAR) : kFormPathChars] = 0;
    }
    // The driver lists form files by their full path; anything else (an overlay the device keeps,
    // listed as "id,name,location", or a value another program wrote) names no file here and is
    // never opened relative to the current folder.
    if (!IsFullFormPath(path)) {
        LogFileProblem(name, "the form entry is not a full file path", kNoOverlay);
        return FALSE;
    }
    VFOHEADER header;
    if (!Ovl_ReadFormHeader(path, &header)) {
        return FALSE;
    }
    Spool_Reset(store, TRUE);
    if (!Ovl_LoadFormData(path, VfoHeaderSize(header), store)) {
        Spool_Reset(store, TRUE);
        return FALSE;
    }
    return TRUE;
}
