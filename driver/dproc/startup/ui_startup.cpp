#include "ui_startup.h"

#include "cst_file.h"
#include "devproc_binding.h"
#include "exports.h"
#include "feature_table.h"
#include "hint_list.h"
#include "key_settings.h"
#include "model_loader.h"
#include "model_settings.h"
#include "module_path.h"
#include "msg_tables.h"
#include "page_services.h"
#include "pps_slots.h"
#include "auth_result_msgs.h"
#include "settings_defaults.h"
#include "sprinst_errmsg.h"

namespace {

HINSTANCE g_self = nullptr;
HINSTANCE g_imgRes = nullptr;
HINSTANCE g_dlgRes = nullptr;

HINSTANCE LoadBeside(HMODULE self, LPCWSTR name)
{
    WCHAR path[MAX_PATH];
    return BuildModuleDirPath(self, name, path, MAX_PATH) ? LoadLibraryW(path) : nullptr;
}

void Attach(HINSTANCE module)
{
    ResetModelTables();
    SetPrcModuleInst(module);
    LoadKeySettings(module);
    SetImgResInst(LoadBeside(module, u"ZUNTAR_R.DLL"));
    SetDlgResInst(LoadBeside(module, u"ZUNTAR_S.DLL"));
    AllocMsgTables();
    AllocHintBlocks();
    ResetFeatureShortcuts();
    LoadModelDescription(module);
    LoadCstFile(module);
    BindDevProcLib(module);
    AllocPpsCstSlots(GetCstRuleCount());
    BuildFeatureItemTbl();
    InitBindingEdgeKey(GetModelInfo(), GetSettingsTemplate());
    BuildCstXref();
    ReadDriverVersion(module);
    ReadCommandVersion(module);
    ReadCstVersion(GetCstHeaderCopy());
}

void Detach()
{
    FreeMsgTables();
    FreeHintBlocks();
    DestroyStopIconTips();
    FreePpsCstSlots();
    if (g_imgRes) {
        FreeLibrary(g_imgRes);
    }
    SetImgResInst(nullptr);
    // The dialog templates are released with the pictures: nothing opens a dialog after detach.
    if (g_dlgRes) {
        FreeLibrary(g_dlgRes);
    }
    SetDlgResInst(nullptr);
    FreeCstTables();
    FreeModelRecord();
    FreeInputRules();
    FreeMediaLists();
    FreeAuthResultMsgs();
    FreeFeatureItemTbl();
    FreeSprinstErrMsg();
    FreeKeySettings();
    UnbindDevProcLib();
    ResetModelTables();
    SetPrcModuleInst(nullptr);
}

}  // namespace

BOOL UiProcDllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        Attach(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        Detach();
    }
    return TRUE;
}

HINSTANCE WINAPI GetImgResInst() { return g_imgRes; }
HINSTANCE GetDlgResInst() { return g_dlgRes; }
HINSTANCE GetPrcModuleInst() { return g_self; }
void SetPrcModuleInst(HINSTANCE module) { g_self = module; }
void SetDlgResInst(HINSTANCE module) { g_dlgRes = module; }
void SetImgResInst(HINSTANCE module) { g_imgRes = module; }
