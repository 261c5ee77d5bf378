// The exports of the setting interface (exports.h), which the renderer's escapes 10000 to 10004
// and `zuntar settings` reach by name.
#include "dproc/exports.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/texts/sprinst_errmsg.h"

// Thin boundary between the library's named exports and its internals: each setting call passes
// its arguments on unchanged and returns the inner routine's status. Nothing is checked or stored
// at this level, so a new rule belongs in the routine called.
LONG WINAPI SPRINST_SettingExport(LPCSTR printerName, LPCSTR path) { return SprinstExport(printerName, path); }

LONG WINAPI SPRINST_SettingImport(LPCSTR printerName, LPCSTR path) { return SprinstImport(printerName, path); }

LONG WINAPI SPRINST_DefaultSetting(LPCSTR printerName, LPCSTR path) { return SprinstDefault(printerName, path); }

LONG WINAPI SPRINST_PersonalInfoImport(LPCSTR printerName, LPCSTR path)
{
    return SprinstPersonalInfo(printerName, path);
}

LONG WINAPI SPRINST_SettingCheck(LPCSTR printerName, LPCSTR path, LPSTR report, DWORD reportBytes)
{
    return SprinstCheckImport(printerName, path, report, reportBytes);
}

LPCSTR WINAPI SPRINST_GetErrorMsg(DWORD code)
{
    const LPCSTR text = GetSprinstErrMsgText(static_cast<int>(code));
    // A code without a text gives an empty string, so callers can print the result without a null
    // test.
    return text ? text : "";
}

OEMDEV* WINAPI FindOEMDevPtr(DEVMODEW* dm) { return FindOEMDevBlock(dm); }
