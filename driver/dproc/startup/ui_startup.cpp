/*
 * Brings the library up at process attach and takes it down at detach. Attach lays down the
 * built-in table contents and stores the module handle, then loads keys, resource libraries and
 * the model record. The remaining tables only get a builder here, which fetches its inputs through
 * getters when it runs and so works on the state of that moment. Detach disarms those builders
 * before it frees anything, and ends with the built-in contents back in place.
 */
#include "dproc/startup/ui_startup.h"

#include <string>

#include "common/crypto/key_settings.h"
#include "common/model/auth_result_msgs.h"
#include "common/system/file_problem.h"
#include "common/system/module_path.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/library/lazy_tables.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/page_services.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/hint_list.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/sprinst_errmsg.h"

namespace {

// Hands LoadLibraryW a full path in the directory of `self`, so the system's search order does not
// choose the file. The result is null both when the path cannot be built and when the library
// cannot be loaded.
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
    // Damaged data is told apart first, then a refusal text if there is one; only after that is
    // the status itself put into words.
    if (status == ERROR_INVALID_DATA) {
        problem = "it is damaged (not a whole, well-formed key setting)";
    } else if (const std::u16string refusal = GetKeySettingsRefusal(); !refusal.empty()) {
        problem = "it is not used: it ";
        for (char16_t c : refusal) {
            // The message is built from narrow characters, so only printable ASCII passes: 'A'
            // stays, while U+00E9 becomes a question mark.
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

// The builders of the tables left to their first reader.
void RegisterTableBuilders()
{
    SetTableBuilder(LazyTable::Texts, [] { LoadModelDescriptionTexts(GetPrcModuleInst()); });
    // The version text is taken from the header copy, so the rule file has to be loaded first.
    SetTableBuilder(LazyTable::Rules, [] {
        LoadCstFile(GetPrcModuleInst());
        ReadCstVersion(GetCstHeaderCopy());
    });
    SetTableBuilder(LazyTable::Slots, [] { AllocPpsCstSlots(GetCstRuleCount()); });
    SetTableBuilder(LazyTable::Features, [] {
        BuildFeatureItemTbl(GetFeatureDefTbl(), GetDevOptionDefs(), GetModelInfo());
        InitBindingEdgeKey(GetModelInfo(), GetSettingsTemplate());
    });
    SetTableBuilder(LazyTable::Xref,
                    [] { BuildCstXref(GetCstRules(), GetCstRuleCount(), GetFeatureItemTbl(), GetModelInfo()); });
}

void Attach(HINSTANCE module)
{
    // Has to run before the loading steps: run after them, it would put built-in contents back
    // over what the model gave.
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
    RegisterTableBuilders();
    ArmTables();
    if (!GetModelInfo()) {
        DisarmTable(LazyTable::Texts);  // without a model record the built-in texts stay
    }
}

void Detach()
{
    // Comes first so that a read during the steps below cannot set a builder going again.
    DisarmTables();
    FreeMsgTables();
    FreeHintBlocks();
    DestroyStopIconTips();
    FreeComboTipList();
    FreePpsCstSlots();
    if (HINSTANCE imgRes = GetImgResInst()) {
        FreeLibrary(imgRes);
    }
    SetImgResInst(nullptr);
    // The dialog templates are released with the pictures: nothing opens a dialog after detach.
    if (HINSTANCE dlgRes = GetDlgResInst()) {
        FreeLibrary(dlgRes);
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

BOOL UiProcDllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        Attach(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        Detach();
    }
    // Windows fails the load of a library whose attach returns FALSE, so problems met in Attach
    // are not reported this way.
    return TRUE;
}
