/*
 * Gives the identifier last kept by SendJobId and the printer's name to a library loaded just for
 * this call; a step that fails ends it silently.
 */
#include "duicore/docevents/job_notify.h"

#include "common/system/module_path.h"
#include "common/system/printer_info.h"
#include "duicore/docevents/job_id.h"
#include "duicore/startup/uicore_startup.h"

void NotifyPrintJob(HANDLE printer)
{
    WCHAR name[MAX_PATH];
    // Double-byte code pages take up to two bytes per character; a longer result makes the
    // conversion return 0.
    char name8[2 * MAX_PATH] = {};
    if (!GetPrinterNameByHandle(printer, name, MAX_PATH) || !name[0] ||
        WideCharToMultiByte(CP_ACP, 0, name, -1, name8, sizeof name8, nullptr, nullptr) == 0) {
        return;
    }
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(GetUiCoreModule(), u"ZUNTAR_N.DLL", path, MAX_PATH)) {
        return;
    }
    HMODULE notify = LoadLibraryW(path);
    if (!notify) {
        return;
    }
    if (auto setNotify = reinterpret_cast<PfnSetNotifyPrint>(GetProcAddress(notify, kNotifyPrintExport))) {
        setNotify(LastJobId(), name8);
    }
    FreeLibrary(notify);
}
