// DDProc_GetPrinterIPAddress: the device address by the device option block.
#include "common/settings/devmode_records.h"
#include "common/system/field_text.h"
#include "common/system/port_address.h"
#include "ddproc/exports.h"

BOOL WINAPI DDProc_GetPrinterIPAddress(LPCWSTR printerName, const DEVOPTION* devOption, LPSTR out, DWORD cbOut,
                                       LPDWORD needed)
{
    if (!devOption) {
        return FALSE;
    }
    if (devOption->CustomAcquisition == 0) {
        // The port lookup reports a found address that did not fit as found; here it is a failure,
        // with the size needed.
        DWORD size = 0;
        const BOOL found = GetPrinterPortAddress(printerName, out, cbOut, &size);
        if (needed) {
            *needed = size;
        }
        return found && out && size <= cbOut ? TRUE : FALSE;
    }
    constexpr size_t kChars = sizeof(devOption->IPAddress) / sizeof(WCHAR);
    WCHAR address[kChars];
    if (!GetFieldTextW(devOption->IPAddress, sizeof(devOption->IPAddress), address, kChars)) {
        return FALSE;
    }
    const int length = WideCharToMultiByte(GetACP(), 0, address, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return FALSE;
    }
    if (!out || cbOut < static_cast<DWORD>(length)) {
        if (needed) {
            *needed = static_cast<DWORD>(length);
        }
        return FALSE;
    }
    return WideCharToMultiByte(GetACP(), 0, address, -1, out, static_cast<int>(cbOut), nullptr, nullptr) > 0 ? TRUE
                                                                                                             : FALSE;
}
