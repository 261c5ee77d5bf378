/*
 * Holds the library's process-wide state and runs its attach and detach. Attach stores the module
 * handle, binds the SNMP functions, loads the dialog library and only arms g_modelData, so the
 * model file is not read yet. The first accessor that needs model data goes through
 * EnsureDDProcModelData, which runs the load once with g_modelLock. The load fills g_dd, the
 * display tables and the colour lists; FreeDDProcModelData undoes this before each new load and at
 * detach.
 */
#include "ddproc/startup/dd_startup.h"

#include <cstring>
#include <mutex>
#include <string>

#include "common/model/color_lists.h"
#include "common/model/dev_options.h"
#include "common/model/option_lists.h"
#include "common/model/vpd_reader.h"
#include "common/settings/settings_defaults.h"
#include "common/system/first_use.h"
#include "common/system/module_path.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_community.h"
#include "ddproc/startup/dd_disp_tables.h"

namespace {

// The model, media and devOptions pointers are owned here, built by one load and freed together;
// they are null before a load and after a failed one.
struct DDProcState {
    HINSTANCE snmpModule;  // kept for the SNMP binding and resources
    HINSTANCE instance;    // GetDDProcInstance
    HINSTANCE dlgRes;
    MODELINFO* model;
    MEDIALISTSET* media;  // the lists of the tray setting dialog
    DEVOPTIONDEF* devOptions;
};

DDProcState g_dd = {};

// The model data waits for its first reader: a caller that only asks the device capabilities
// (answered from the caller's own model record) never needs it.
FirstUse g_modelData;
// Recursive because the load calls GetDDProcDispTable, which comes back to EnsureDDProcModelData
// on the same thread.
std::recursive_mutex g_modelLock;

// clang-format off
constexpr TrayDlgColumn kTrayDlgColumnDefaults[kTrayDlgColumnCount] = {
    {u"Tray", "MediaTypeList_Tray"},
    {u"Size", "MediaTypeList_Size"},
    {u"Orientation", "MediaTypeList_Orient"},
    {u"Type", "MediaTypeList_Type"},
    {u"Weight", "MediaTypeList_Weight"},
    {u"Color", "MediaTypeList_Color"},
    {u"Hole", "MediaTypeList_Hole"},
};
// clang-format on
TrayDlgColumn g_trayDlgColumns[kTrayDlgColumnCount] = {
    kTrayDlgColumnDefaults[0], kTrayDlgColumnDefaults[1], kTrayDlgColumnDefaults[2], kTrayDlgColumnDefaults[3],
    kTrayDlgColumnDefaults[4], kTrayDlgColumnDefaults[5], kTrayDlgColumnDefaults[6],
};

void Attach(HINSTANCE module)
{
    g_dd.snmpModule = module;
    Snmp_BindFunctions();
    g_dd.instance = module;
    WCHAR path[MAX_PATH];
    // When the path or the library cannot be had, dlgRes stays null and the attach goes on.
    if (BuildModuleDirPath(module, u"ZUNTAR_S.DLL", path, MAX_PATH)) {
        g_dd.dlgRes = LoadLibraryW(path);
    }
    g_modelData.Arm();
    LoadSnmpReadCommunity();
}

void Detach()
{
    Snmp_UnbindFunctions();
    if (g_dd.dlgRes) {
        FreeLibrary(g_dd.dlgRes);
        g_dd.dlgRes = nullptr;
    }
    FreeDDProcModelData();
    g_modelData.Disarm();
    g_dd.instance = nullptr;
    g_dd.snmpModule = nullptr;
}

}  // namespace

BOOL DDProcDllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    // Thread notices match neither branch and change nothing.
    if (reason == DLL_PROCESS_ATTACH) {
        Attach(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        Detach();
    }
    return TRUE;
}

HINSTANCE GetDDProcInstance() { return g_dd.instance; }

HINSTANCE GetDDProcDlgResInst() { return g_dd.dlgRes; }

void EnsureDDProcModelData()
{
    g_modelData.BuildOnce(g_modelLock, [] { LoadDDProcModelData(g_dd.instance); });
}

MODELINFO* GetDDProcModelInfo()
{
    EnsureDDProcModelData();
    return g_dd.model;
}

DEVOPTIONDEF* GetDDProcDevOptionDefs()
{
    EnsureDDProcModelData();
    return g_dd.devOptions;
}

const MEDIALISTSET* GetDDProcMediaLists()
{
    EnsureDDProcModelData();
    return g_dd.media;
}

void LoadDDProcModelData(HMODULE module)
{
    // Stands before every early return, so a file that cannot be opened is not tried again by each
    // accessor; they then return null.
    g_modelData.TakenDirectly();  // not read again at the first reader
    // The old data goes even if the new file cannot be read, so a failed reload leaves null
    // pointers and built-in texts, never a mix of two models.
    FreeDDProcModelData();
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(module, u"ZUNTAR_D.VPD", path, MAX_PATH)) {
        return;
    }
    VPDFILE* vf = Vpd_Open(path);
    if (!vf) {
        return;
    }
    g_dd.model = BuildModelInfo(vf);
    if (g_dd.model) {
        LoadOEMDevDefaults(vf, g_dd.model, nullptr, module, u"ZUNTAR_F.DLL");
        LoadDevOptionDefaults(vf, nullptr);
        LoadDDProcDispTable(vf, DDT_Common);
        LoadDDProcDispTable(vf, DDT_ColorSetting);
        RebuildColorLists(vf);
        // Without the section the headings keep the built-in texts that FreeDDProcModelData has
        // just put back.
        if (LoadDDProcDispTable(vf, DDT_PaperSourceTray)) {
            ApplyTrayDlgHeadings(GetDDProcDispTable(DDT_PaperSourceTray));
        }
        g_dd.devOptions = BuildDevOptionDefs(vf, g_dd.model);
        g_dd.media = BuildMediaListSet(vf, g_dd.model);
        LoadColorDestTable(vf, kColorKindText);
        LoadColorDestTable(vf, kColorKindImage);
        LoadColorDestTable(vf, kColorKindGraphics);
    }
    Vpd_Close(vf);
}

// The first load comes here with all three pointers null, so the free functions are then called
// with null. Clearing each pointer lets detach follow an earlier free without freeing twice.
void FreeDDProcModelData()
{
    g_modelData.FreedDirectly();  // before the first reader: nothing is read later
    FreeModelInfo(g_dd.model);
    g_dd.model = nullptr;
    FreeDevOptionDefs(g_dd.devOptions);
    g_dd.devOptions = nullptr;
    FreeMediaListSet(g_dd.media);
    g_dd.media = nullptr;
    ResetSettingsTemplate();
    ResetDDProcDispTables();
    ResetColorLists();
}

BOOL GetSiblingLibraryPath(LPWSTR out, LPCWSTR ownName, LPCWSTR siblingName)
{
    if (!out) {
        return FALSE;
    }
    // Emptied before the other checks, so each later failure leaves an empty string.
    out[0] = 0;
    if (!ownName || !siblingName) {
        return FALSE;
    }
    WCHAR self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(g_dd.instance, self, MAX_PATH);
    const size_t own = std::char_traits<char16_t>::length(ownName);
    const size_t sibling = std::char_traits<char16_t>::length(siblingName);
    // A cut path is reported as n equal to MAX_PATH. The n < own test must precede the
    // subtraction, which is unsigned and would wrap. A result of 259 characters still fits with
    // its terminator, 260 does not.
    if (n == 0 || n >= MAX_PATH || n < own || n - own + sibling >= MAX_PATH) {
        return FALSE;
    }
    // Only the length of ownName counts, its text is not compared. With a 40-character path and
    // two 12-character names, 28 characters are kept and 13 appended, terminator included.
    std::memcpy(out, self, (n - own) * sizeof(WCHAR));
    std::memcpy(out + (n - own), siblingName, (sibling + 1) * sizeof(WCHAR));
    return TRUE;
}

const TrayDlgColumn* GetTrayDlgColumnTbl()
{
    EnsureDDProcModelData();  // the model data relabels the headings
    return g_trayDlgColumns;
}

TrayDlgColumn* GetTrayDlgColumns() { return g_trayDlgColumns; }

void ResetTrayDlgColumns() { std::memcpy(g_trayDlgColumns, kTrayDlgColumnDefaults, sizeof g_trayDlgColumns); }
