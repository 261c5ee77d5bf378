/*
 * Answers questions about a printer by passing spooler calls to UseSpoolerRecord and copying the
 * wanted member out inside the callback, while the record's buffer still exists. The per-user
 * switch builds on the two name lookups: they supply the key path, OpenUserPrinterKey opens it,
 * and the read and write functions close it again. The name, attribute and switch queries set
 * their output to an empty text, zero or the default before the spooler or registry is asked, so a
 * failure leaves a defined value. Nothing is kept between calls.
 */
#include "common/system/printer_info.h"

#include <cstring>

#include "common/system/heap_block.h"

namespace {

// A name that is too long is cut and still counts as success: with cch 4, "Office" becomes "Off".
// A null name leaves an empty text and gives FALSE.
BOOL CopyName(LPCWSTR name, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (!name) {
        return FALSE;
    }
    lstrcpynW(out, name, static_cast<int>(cch));
    return TRUE;
}

// The name member `name` of the record of type Info that `call` fetches, into `out`.
template <class Info, class Call>
BOOL FetchName(Call call, LPWSTR Info::*name, LPWSTR out, DWORD cch)
{
    // Stays FALSE both when the record cannot be had and when its name member is null, so the
    // result of UseSpoolerRecord need not be looked at.
    BOOL copied = FALSE;
    UseSpoolerRecord(call,
                     [&](const BYTE* rec) { copied = CopyName(reinterpret_cast<const Info*>(rec)->*name, out, cch); });
    return copied;
}

// Appends `part` to `out` (room for `cch` characters): false when it does not fit.
bool Append(LPWSTR out, DWORD cch, DWORD& used, LPCWSTR part)
{
    for (; *part; ++part) {
        // The extra one keeps room for the terminator: with cch 4, three characters fit and the
        // fourth finds 3 + 1 >= 4. On false the text is partial and not yet terminated, so callers
        // must give it up.
        if (used + 1 >= cch) {
            return false;
        }
        out[used++] = *part;
    }
    out[used] = 0;
    return true;
}

constexpr WCHAR kExcelJobCtrl[] = u"ExcelJobCtrl";

HKEY OpenUserPrinterKey(HANDLE printer, LPCWSTR vendor)
{
    // 796 characters: after "Software\", two separators, two names of at most 259 and the
    // terminator, 266 remain for the vendor.
    WCHAR path[3 * MAX_PATH + 16];
    if (!BuildUserPrinterKeyPath(printer, vendor, path, 3 * MAX_PATH + 16)) {
        return nullptr;
    }
    HKEY key = nullptr;
    return RegOpenKeyW(HKEY_CURRENT_USER, path, &key) == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

BOOL GetPrinterNameByHandle(HANDLE printer, LPWSTR out, DWORD cch)
{
    if (out && cch) {
        out[0] = 0;
    }
    if (!printer) {
        return FALSE;
    }
    return FetchName([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 1, b, n, need); },
                     &PRINTER_INFO_1W::pName, out, cch);
}

BOOL GetDriverNameByHandle(HANDLE printer, LPWSTR out, DWORD cch)
{
    if (out && cch) {
        out[0] = 0;
    }
    if (!printer) {
        return FALSE;
    }
    return FetchName([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer, nullptr, 1, b, n, need); },
                     &DRIVER_INFO_1W::pName, out, cch);
}

BOOL GetPrinterDriverName2(HANDLE printer, LPCWSTR printerName, LPWSTR out, DWORD cch)
{
    if (out && cch) {
        out[0] = 0;
    }
    // Stays null when the caller supplied a handle, so that the caller's handle is not closed
    // below.
    HANDLE opened = nullptr;
    if (!printer) {
        if (!printerName || !printerName[0]) {
            return FALSE;
        }
        // OpenPrinterW takes a writable string, hence the copy, which cuts the name at 259
        // characters.
        WCHAR name[MAX_PATH];
        lstrcpynW(name, printerName, MAX_PATH);
        if (!OpenPrinterW(name, &opened, nullptr)) {
            return FALSE;
        }
        printer = opened;
    }
    const BOOL ok = FetchName([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); },
                              &PRINTER_INFO_2W::pDriverName, out, cch);
    if (opened) {
        ClosePrinter(opened);
    }
    return ok;
}

BOOL GetPrinterAttributes(HANDLE printer, DWORD* attributes)
{
    *attributes = 0;
    if (!printer) {
        return FALSE;
    }
    return UseSpoolerRecord(
               [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); },
               [&](const BYTE* rec) { *attributes = reinterpret_cast<const PRINTER_INFO_2W*>(rec)->Attributes; })
               ? TRUE
               : FALSE;
}

BOOL IsPrinterConnection(HANDLE printer)
{
    if (!printer) {
        return FALSE;
    }
    WCHAR name[MAX_PATH];
    if (!FetchName([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); },
                   &PRINTER_INFO_2W::pPrinterName, name, MAX_PATH)) {
        return FALSE;
    }
    // A backslash would split the name into key levels: "\\srv\Laser" has to be looked up as the
    // single key ",,srv,Laser".
    for (WCHAR* p = name; *p; ++p) {
        if (*p == u'\\') {
            *p = u',';
        }
    }
    // The fixed prefix has 48 characters and the name at most 259, so with the terminator 308 of
    // the 324 are used.
    WCHAR path[MAX_PATH + 64];
    DWORD used = 0;
    path[0] = 0;
    if (!Append(path, MAX_PATH + 64, used, u"System\\CurrentControlSet\\Control\\Print\\Printers\\") ||
        !Append(path, MAX_PATH + 64, used, name)) {
        return FALSE;
    }
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
    if (rc == ERROR_SUCCESS) {
        RegCloseKey(key);
    }
    return rc == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
}

BOOL BuildUserPrinterKeyPath(HANDLE printer, LPCWSTR vendor, LPWSTR out, DWORD cch)
{
    WCHAR printerName[MAX_PATH];
    WCHAR driverName[MAX_PATH];
    if (!out || cch == 0 || !vendor || !GetPrinterNameByHandle(printer, printerName, MAX_PATH) ||
        !GetDriverNameByHandle(printer, driverName, MAX_PATH)) {
        return FALSE;
    }
    const WCHAR* bare = printerName;
    // With the leading backslashes kept, the path would hold empty levels; "\\srv\Laser" ends up
    // as "srv\Laser" below the driver's key.
    while (*bare == u'\\') {
        ++bare;
    }
    DWORD used = 0;
    out[0] = 0;
    // Each part is added at `used`, where the one before ended, and the chain stops at the first
    // that does not fit.
    return Append(out, cch, used, u"Software\\") && Append(out, cch, used, vendor) && Append(out, cch, used, u"\\") &&
           Append(out, cch, used, driverName) && Append(out, cch, used, u"\\") && Append(out, cch, used, bare);
}

BOOL ReadExcelJobCtrl(HANDLE printer, DWORD* value, LPCWSTR vendor, DWORD modelDefault)
{
    *value = modelDefault;
    HKEY key = OpenUserPrinterKey(printer, vendor);
    if (!key) {
        return FALSE;
    }
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // The value is read into `data`, so *value keeps the default until result, type and size have
    // all been checked. A value longer than four bytes fails here with ERROR_MORE_DATA.
    const LONG rc = RegQueryValueExW(key, kExcelJobCtrl, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) {
        return FALSE;
    }
    *value = data;
    return TRUE;
}

DWORD GetExcelJobCtrl(HANDLE printer, LPCWSTR vendor, DWORD modelDefault)
{
    DWORD value = modelDefault;
    // The result can be ignored because `value` holds the default after a failure.
    ReadExcelJobCtrl(printer, &value, vendor, modelDefault);
    return value;
}

BOOL WriteExcelJobCtrl(HANDLE printer, DWORD value, LPCWSTR vendor)
{
    HKEY key = OpenUserPrinterKey(printer, vendor);
    if (!key) {
        return FALSE;
    }
    const LONG rc =
        RegSetValueExW(key, kExcelJobCtrl, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
