// What the settings code asks the spooler and the per-user registry about a printer: its names and
// attributes, and the per-user "ExcelJobCtrl" switch under the per-user printer key
// "Software\<vendor>\<driver name>\<printer name>" of HKEY_CURRENT_USER.
#pragma once

#include <cstddef>

#include "common/system/heap_block.h"
#include "winplat/windows.h"

// Bytes of the stack buffer a spooler record is first asked into: a printer's PRINTER_INFO_2 with
// this driver's DEVMODE fits.
constexpr DWORD kSpoolerRecordFirstTry = 16384;

// The record that `call(buffer, bytes, &needed)` fetches through the spooler's size protocol, handed
// to `use(const BYTE*)`: asked first into a buffer on the stack, and only when it does not fit
// asked again into a block of the size the first call named. False (and `use` not called) when it
// cannot be had.
template <class Call, class Use>
bool UseSpoolerRecord(Call call, Use use)
{
    alignas(std::max_align_t) BYTE first[kSpoolerRecordFirstTry];
    DWORD needed = 0;
    if (call(first, kSpoolerRecordFirstTry, &needed)) {
        use(static_cast<const BYTE*>(first));
        return true;
    }
    LocalBlock<BYTE> rec;
    if (needed <= kSpoolerRecordFirstTry || !rec.Allocate(needed) || !call(rec.Get(), needed, &needed)) {
        return false;
    }
    use(static_cast<const BYTE*>(rec.Get()));
    return true;
}

// PRINTER_INFO_1 pName, at most cch - 1 characters: 1, or 0 (and an empty text) when it cannot be had.
BOOL GetPrinterNameByHandle(HANDLE printer, LPWSTR out, DWORD cch);
// DRIVER_INFO_1 pName, the same way.
BOOL GetDriverNameByHandle(HANDLE printer, LPWSTR out, DWORD cch);
// The driver name of PRINTER_INFO_2 of the printer; without a handle the printer is opened by name
// (default access) and closed again. 0 without either, or when it cannot be had.
BOOL GetPrinterDriverName2(HANDLE printer, LPCWSTR printerName, LPWSTR out, DWORD cch);
// PRINTER_INFO_2 Attributes.
BOOL GetPrinterAttributes(HANDLE printer, DWORD* attributes);
// 1 when the printer is a connection to another machine's printer: it has no key under
// HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control\Print\Printers\<name>", the name of
// PRINTER_INFO_2 (at most 259 characters) with every backslash turned into a comma. 0 when the key
// exists, when it cannot be opened for another reason and when the name cannot be had.
BOOL IsPrinterConnection(HANDLE printer);

// The per-user printer key path "Software\<vendor>\<driver>\<printer>", the printer name without
// its leading backslashes: 1, or 0 when a name cannot be had or the path does not fit `cch`.
BOOL BuildUserPrinterKeyPath(HANDLE printer, LPCWSTR vendor, LPWSTR out, DWORD cch);

// The user's "ExcelJobCtrl" value for the printer: 1 and the value when it exists (REG_DWORD); 0 and
// `modelDefault` otherwise. The key is opened, never created.
BOOL ReadExcelJobCtrl(HANDLE printer, DWORD* value, LPCWSTR vendor, DWORD modelDefault);
// The stored value, or `modelDefault`.
DWORD GetExcelJobCtrl(HANDLE printer, LPCWSTR vendor, DWORD modelDefault);
// Writes the value into the existing key: 1, or 0 when the key does not exist or the write fails.
BOOL WriteExcelJobCtrl(HANDLE printer, DWORD value, LPCWSTR vendor);
