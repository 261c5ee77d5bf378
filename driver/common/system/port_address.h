// The network address of a printer's device, found from the printer's port: the port's monitor is
// asked through the spooler's XcvData interface ("IPAddress") and, failing that, the addresses that
// well-known port monitors keep in the registry are read.
//
// Result convention of the lookups: TRUE when an address was found; then either it was converted
// to the ANSI code page (terminator included) into `out` and *needed holds the bytes written, or
// `out` was missing or smaller than that, nothing was written, *needed holds the bytes needed and
// the last error is ERROR_INSUFFICIENT_BUFFER. FALSE when no address was found; an empty address,
// and one that converts to no bytes at all, count as none. `needed` may be null.
#pragma once

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// The address behind the port of printer `printerName` (opened with default access; its
// PRINTER_INFO_2 pPortName as it stands).
BOOL GetPrinterPortAddress(LPCWSTR printerName, LPSTR out, DWORD cbOut, LPDWORD needed);

// While one lives on a thread, GetPrinterPortAddress gives a printer it has answered before on that
// thread the same answer, without asking the spooler and the registry again: for one call into the
// driver that asks for one printer's device address several times over (the document events at the
// start of a job ask it for the login, its verification and the device's passphrase), so that the
// call asks once. Scopes nest; the answers are forgotten when the outermost one ends. One thread's
// scopes at a time keep answers: a scope opened meanwhile on another thread keeps none.
class PrinterAddressScope {
public:
    PrinterAddressScope();
    ~PrinterAddressScope();
    PrinterAddressScope(const PrinterAddressScope&) = delete;
    PrinterAddressScope& operator=(const PrinterAddressScope&) = delete;

private:
    bool active_ = false;  // this scope keeps answers (its thread's)
};
// The address of port `portName`: on Windows NT 5 or later through XcvData on ",XcvPort <port>",
// else, or when that finds none, from the registry.
BOOL GetPortAddress(LPCWSTR portName, LPSTR out, DWORD cbOut, LPDWORD needed);
// XcvDataW "IPAddress" of WINSPOOL.DRV (loaded from the system directory for the call) on the
// printer-configuration handle `xcvName` (opened with SERVER_ACCESS_ADMINISTER). An address counts
// only when the monitor answers the data call with ERROR_SUCCESS.
BOOL GetPortAddressByXcv(LPCWSTR xcvName, LPSTR out, DWORD cbOut, LPDWORD needed);
// The first of the port monitors' registry values under HKEY_LOCAL_MACHINE
// "System\CurrentControlSet\Control\Print\Monitors\<monitor>\Ports\<port>" that holds an address
// (at most 512 bytes of REG_SZ): "IPAddress" of the standard TCP/IP monitor (its "HostName" when
// the port was made with a host name), then the other monitors of kPortMonitorAddrKeys in order.
BOOL GetPortAddressFromRegistry(LPCWSTR portName, LPSTR out, DWORD cbOut, LPDWORD needed);

// The device address of the printer as its device option block says, into `out` (cbOut bytes,
// ANSI code page, terminated): address kind (CustomAcquisition) 0 takes the address of the port of
// the printer (PRINTER_INFO_1 name, at most 62 characters), emptying `out` when there is none or it
// does not fit; kind 2 takes the stored address (IPAddress); any other kind leaves `out` alone.
// TRUE when `out` holds an address afterwards.
BOOL GetDevAddressForPrinter(HANDLE printer, const DEVOPTION* devOption, LPSTR out, DWORD cbOut);

// Whether `address` (at most 62 characters) is a host name or an IP literal: letters, digits, "-"
// and "." (a name or IPv4), or hexadecimal digits, ":" and "." (IPv6, also in brackets). Anything
// else (a "/", a quote, a blank, "@", a "%" ...) is refused, and so is an empty text.
BOOL IsValidDeviceAddress(LPCSTR address);
