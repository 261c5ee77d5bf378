// Trying the stored credentials on the device: the login address of a printer, the device options
// brought up to date from the device, and one silent login. One routine for both callers: ZUNTAR_U's
// authentication dialogs (its own exports, VlntOwnExports) and ZUNTAR_C's print-time check (ZUNTAR_U's
// exports bound by name, BindVlntVerifyExports); that is why the routines are defined here.
#pragma once

#include <cstring>

#include "common/auth/vlnt_records.h"
#include "common/settings/devmode_records.h"
#include "common/system/field_text.h"
#include "common/system/port_address.h"
#include "dproc/exports.h"
#include "winplat/windows.h"

// The room of a login address (the port's address or the stored one, terminated).
constexpr DWORD kLoginAddressBytes = 260;

// The exports a verification needs; a null member is an export the module does not have.
struct VlntVerifyExports {
    PfnVLNT_Hidden_StartupAndConnect connect;
    PfnVLNT_Cleanup cleanup;
    PfnVLNT_GetAuthDevOption getAuthDevOption;
};

// ZUNTAR_U's exports taken from `zuntarU` by name (all null without a module).
inline VlntVerifyExports BindVlntVerifyExports(HMODULE zuntarU)
{
    if (!zuntarU) {
        return {};
    }
    return {
        reinterpret_cast<PfnVLNT_Hidden_StartupAndConnect>(GetProcAddress(zuntarU, "VLNT_Hidden_StartupAndConnect")),
        reinterpret_cast<PfnVLNT_Cleanup>(GetProcAddress(zuntarU, "VLNT_Cleanup")),
        reinterpret_cast<PfnVLNT_GetAuthDevOption>(GetProcAddress(zuntarU, "VLNT_GetAuthDevOption"))};
}

// The address a login goes to (the device option block's address kind: the printer's port, or the
// stored address); `out` is zero-filled first and holds at most size - 1 characters, empty when
// there is none.
inline void GetLoginDevAddress(HANDLE printer, const DEVOPTION* devOption, LPSTR out, DWORD size)
{
    if (!out || size == 0) {
        return;
    }
    std::memset(out, 0, size);
    if (!GetDevAddressForPrinter(printer, devOption, out, size)) {
        std::memset(out, 0, size);
    }
    out[size - 1] = 0;
}

// The device's authentication options into `devOption` (in place): VLNT_GetAuthDevOption's result,
// 1 when they were refreshed; 0 without the export or without a login address.
inline int RefreshAuthDevOption(const VlntVerifyExports& fns, HANDLE printer, DEVOPTION* devOption)
{
    char address[kLoginAddressBytes];
    if (!fns.getAuthDevOption || !devOption) {
        return 0;
    }
    GetLoginDevAddress(printer, devOption, address, sizeof address);
    if (!address[0]) {
        return 0;
    }
    int changed = 0;
    return fns.getAuthDevOption(printer, address, devOption, &changed);
}
inline int RefreshAuthDevOption(HMODULE zuntarU, HANDLE printer, DEVOPTION* devOption)
{
    return RefreshAuthDevOption(BindVlntVerifyExports(zuntarU), printer, devOption);
}

// One silent login with the credentials of `oem` at `address`: 0 when the device accepted them,
// the device's result code otherwise; 1 when the address is empty, an export is missing or no
// connection comes back (ZUNTAR_O is then not loaded). `detail` is emptied first and takes the
// device's detail text when there is one (cut to `size` - 1 bytes, terminated). The credentials
// are deciphered only inside the connection call.
inline int VerifyDeviceAuth(const VlntVerifyExports& fns, HANDLE printer, LPCSTR address, const OEMDEV* oem,
                            LPSTR detail, DWORD size)
{
    if (detail && size) {
        std::memset(detail, 0, size);
    }
    if (!address || !address[0] || !oem || !fns.connect || !fns.cleanup) {
        return 1;
    }
    VLNTCONN* conn = fns.connect(printer, oem, address, 0);
    if (!conn) {
        return 1;
    }
    const int code = static_cast<int>(conn->dwResult);
    if (conn->pszErrorText && detail && size) {
        CopyTextCut(detail, size, conn->pszErrorText, kVlntErrorTextBytes);
    }
    fns.cleanup(conn);
    return code;
}
inline int VerifyDeviceAuth(HMODULE zuntarU, HANDLE printer, LPCSTR address, const OEMDEV* oem, LPSTR detail,
                            DWORD size)
{
    return VerifyDeviceAuth(BindVlntVerifyExports(zuntarU), printer, address, oem, detail, size);
}
