#include "drender/job/overlay_form.h"

#include <cstring>

#include "common/settings/form_file.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "common/system/host_info.h"
#include "common/system/module_path.h"
#include "common/system/printer_info.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"
#include "common/system/whole_file.h"
#include "dproc/exports.h"
#include "drender/ddi/render_model.h"

namespace {

constexpr const WCHAR* kUserKeyFormat = u"Software\\%s\\%s\\%s";
constexpr const WCHAR* kFormCount = u"FormCount";
constexpr DWORD kFormBlock = 65536;
constexpr const char* kNoOverlay = "the job prints without the overlay";
constexpr const char* kFormRefused = "the form was refused and the job was not printed";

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

// Copies the record's bytes from its store to `out`, in steps of at most 65,536 bytes.
BOOL CopyRecordBytes(const PAGEREC* record, BYTE* out)
{
    DWORD done = 0;
    while (record && done < record->dwLength) {
        const DWORD want = record->dwLength - done < kFormBlock ? record->dwLength - done : kFormBlock;
        DWORD got = 0;
        if (!record->pStore || !Spool_ReadAt(record->pStore, record->dwOffset + done, out + done, want, &got) ||
            got == 0) {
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
    const DWORD length = record ? record->dwLength : 0;
    if (length > kFormFileMaxBytes - kVfoHeaderBytes) {
        LogFileProblem(path, "the form would be larger than a form file may be (64 MiB)", "the form was not created");
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
    }
    LocalBlock<BYTE> bytes;
    if (!bytes.Allocate(kVfoHeaderBytes + length)) {
        return FALSE;
    }
    std::memcpy(bytes.Get(), header->bytes, kVfoHeaderBytes);
    if (!CopyRecordBytes(record, bytes.Get() + kVfoHeaderBytes)) {
        LogFileProblem(path, "the form file could not be written (its page cannot be read back)",
                       "the form was not created");
        return FALSE;
    }
    // The file chooser asked before it named a file that exists.
    return WriteWholeFile(path, bytes.Get(), kVfoHeaderBytes + length, "the form was not created");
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
        const auto ask = reinterpret_cast<PfnGetFormFileName>(GetProcAddress(lib.get(), "GetFormFileName"));
        if (!ask) {
            return FALSE;
        }
        chosen = ask(&req);
    }
    if (!chosen) {
        LogFileProblem(pdev->szPrinterName, "no file was chosen for the overlay form",
                       "the form was not made, and the job was not printed");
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
    if (!Ovl_WriteFormFile(path, &header, &pdev->pPageRecs[0])) {
        return FALSE;
    }
    if (!Ovl_AddFormToList(GetRenderVendorName(), pdev->szPrinterName, path, lstrlenW(path))) {
        LogFileProblem(path, "the form file was written, but the user's form list could not take it",
                       "import the form with Browse to list it");
        return FALSE;
    }
    return TRUE;
}

BOOL Ovl_ReadFormHeader(LPCWSTR path, VFOHEADER* header)
{
    if (!path || !header) {
        return FALSE;
    }
    FormFile form;
    if (ReadFormFile(path, GetRenderVendorName(), &form, kNoOverlay) != FormRefusal::None) {
        return FALSE;
    }
    *header = form.header;
    return TRUE;
}

namespace {

// The form's drawing into the store (from the store's offset 0), in blocks of 65,536 bytes.
BOOL StoreFormBody(const FormFile& form, SPOOLSTORE* store)
{
    DWORD offset = 0;
    while (offset < form.bodySize) {
        const DWORD n = form.bodySize - offset < kFormBlock ? form.bodySize - offset : kFormBlock;
        if (!Spool_WriteAt(store, offset, form.body + offset, n)) {
            return FALSE;
        }
        offset += n;
    }
    return TRUE;
}

}  // namespace

BOOL Ovl_LoadFormData(LPCWSTR path, DWORD dataOffset, SPOOLSTORE* store)
{
    if (!path || !store || dataOffset != kVfoHeaderBytes) {
        return FALSE;
    }
    FormFile form;
    return ReadFormFile(path, GetRenderVendorName(), &form, kNoOverlay) == FormRefusal::None &&
           StoreFormBody(form, store);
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
    // One read of the file: the bytes checked are the bytes that join the job. What the check finds
    // is kept for the file, so that the sheet lists a refused form as such without reading it whole.
    FormFile form;
    const FormRefusal refusal = ReadFormFile(path, GetRenderVendorName(), &form, nullptr);
    if (refusal != FormRefusal::None) {
        const DWORD error = GetLastError();
        if (refusal == FormRefusal::Unreadable && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
            // A form file that was moved or deleted: the job prints without it.
            LogFileProblem(path, "it is missing", kNoOverlay);
            return FALSE;
        }
        // A form that is there but refused never joins the job, and the job does not print
        // without the overlay the user chose.
        LogFileProblem(path, form.reason, kFormRefused);
        pdev->dwJobFlags |= kJobWriteFailed;
        SetLastError(error);
        return FALSE;
    }
    if (!StoreFormBody(form, store)) {
        Spool_Reset(store, TRUE);
        return FALSE;
    }
    return TRUE;
}
