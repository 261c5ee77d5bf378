#include "dproc/startup/ui_startup.h"

#include <mutex>
#include <string>

#include "common/crypto/key_settings.h"
#include "common/model/auth_result_msgs.h"
#include "common/system/file_problem.h"
#include "common/system/first_use.h"
#include "common/system/module_path.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/sheet/page_services.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/hint_list.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/sprinst_errmsg.h"

namespace {

HINSTANCE g_self = nullptr;
HINSTANCE g_imgRes = nullptr;
HINSTANCE g_dlgRes = nullptr;

// The tables left to their first reader, and the lock their builds share (one build may read
// another table, which is then built within it).
FirstUse g_tables[static_cast<int>(LazyTable::Count)];
std::recursive_mutex g_buildLock;

FirstUse& State(LazyTable t) { return g_tables[static_cast<int>(t)]; }

HINSTANCE LoadBeside(HMODULE self, LPCWSTR name)
{
    WCHAR path[MAX_PATH];
    return BuildModuleDirPath(self, name, path, MAX_PATH) ? LoadLibraryW(path) : nullptr;
}

// A key setting that cannot be used leaves no keys: said in the log, with the file's path, the real
// reason and what still works without keys.
void LoadKeys(HMODULE module)
{
    const DWORD status = LoadKeySettings(module);
    WCHAR path[MAX_PATH];
    if (status == ERROR_SUCCESS || !BuildSiblingPath(module, kKeySettingsFileName, path, MAX_PATH)) {
        return;
    }
    std::string problem;
    if (status == ERROR_INVALID_DATA) {
        problem = "it is damaged (not a whole, well-formed key setting)";
    } else if (const std::u16string refusal = GetKeySettingsRefusal(); !refusal.empty()) {
        problem = "it is not used: it ";
        for (char16_t c : refusal) {
            problem += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        }
    } else {
        problem = OpenProblem(status);
    }
    LogFileProblem(path, problem.c_str(),
                   "no keys are loaded: passwords that the model protects with DES, or with AES under a key of "
                   "the key table or the default key text, can neither be stored nor read; AES under a "
                   "printer's own key material (its printer data \"InitDataBackup\") and unprotected passwords "
                   "need no key file");
}

void Attach(HINSTANCE module)
{
    ResetModelTablesForAttach();
    SetPrcModuleInst(module);
    LoadKeys(module);
    SetImgResInst(LoadBeside(module, u"ZUNTAR_R.DLL"));
    SetDlgResInst(LoadBeside(module, u"ZUNTAR_S.DLL"));
    AllocMsgTables();
    AllocHintBlocks();
    ResetFeatureShortcuts();
    LoadModelDescription(module);
    // ZUNTAR_D is bound by its first caller (devproc_binding.h).
    BindDevProcLib(module);
    ReadDriverVersion(module);
    ReadCommandVersion(module);
    for (auto& t : g_tables) {
        t.Arm();
    }
    if (!GetModelInfo()) {
        State(LazyTable::Texts).Disarm();  // without a model record the built-in texts stay
    }
}

void Detach()
{
    for (auto& t : g_tables) {
        t.Disarm();
    }
    FreeMsgTables();
    FreeHintBlocks();
    DestroyStopIconTips();
    FreeComboTipList();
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
    FreeCstXref();
    FreeCstTables();
    FreeModelRecord();
    FreeInputRules();
    FreeMediaLists();
    FreeAuthResultMsgs();
    FreeFeatureItemTbl();
    ResetFeatureDefs();
    FreeSprinstErrMsg();
    FreeKeySettings();
    UnbindDevProcLib();
    ResetModelTablesForAttach();
    SetPrcModuleInst(nullptr);
}

}  // namespace

void EnsureTable(LazyTable t)
{
    if (t < LazyTable::Texts || t >= LazyTable::Count) {
        return;
    }
    State(t).BuildOnce(g_buildLock, [t] {
        switch (t) {
        case LazyTable::Texts:
            LoadModelDescriptionTexts(g_self);
            break;
        case LazyTable::Rules:
            LoadCstFile(g_self);
            ReadCstVersion(GetCstHeaderCopy());
            break;
        case LazyTable::Slots:
            AllocPpsCstSlots(GetCstRuleCount());
            break;
        case LazyTable::Features:
            BuildFeatureItemTbl(GetFeatureDefTbl(), GetDevOptionDefs(), GetModelInfo());
            InitBindingEdgeKey(GetModelInfo(), GetSettingsTemplate());
            break;
        case LazyTable::Xref:
            BuildCstXref(GetCstRules(), GetCstRuleCount(), GetFeatureItemTbl(), GetModelInfo());
            break;
        case LazyTable::Count:
            break;
        }
    });
}

void NoteTableBuilt(LazyTable t)
{
    if (t >= LazyTable::Texts && t < LazyTable::Count) {
        State(t).TakenDirectly();
    }
}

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
