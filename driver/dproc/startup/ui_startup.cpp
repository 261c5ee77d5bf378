#include "dproc/startup/ui_startup.h"

#include <atomic>
#include <mutex>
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

// A table left to its first reader: not to be built (outside an attach), waiting, being built, built.
enum class Lazy { Off, Pending, Building, Built };
std::atomic<Lazy> g_tables[static_cast<int>(LazyTable::Count)] = {};
// Held while a table is built: a reader on another thread waits for the table, while the building
// thread's own accessors come back in and find it being built.
std::recursive_mutex g_buildLock;

std::atomic<Lazy>& State(LazyTable t) { return g_tables[static_cast<int>(t)]; }

// Runs `build` when the table is waiting, marking it while it is built so that the accessors its
// steps call do not start it again.
template <class Build>
void BuildOnce(std::atomic<Lazy>& state, Build&& build)
{
    if (state.load() == Lazy::Built || state.load() == Lazy::Off) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(g_buildLock);
    if (state.load() != Lazy::Pending) {
        return;
    }
    state = Lazy::Building;
    build();
    state = Lazy::Built;
}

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
    ResetModelTables();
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
        t = Lazy::Pending;
    }
    if (!GetModelInfo()) {
        State(LazyTable::Texts) = Lazy::Off;  // without a model record the built-in texts stay
    }
}

void Detach()
{
    for (auto& t : g_tables) {
        t = Lazy::Off;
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
    ResetModelTables();
    SetPrcModuleInst(nullptr);
}

}  // namespace

void EnsureTable(LazyTable t)
{
    if (t < LazyTable::Texts || t >= LazyTable::Count) {
        return;
    }
    BuildOnce(State(t), [t] {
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
    Lazy pending = Lazy::Pending;
    if (t >= LazyTable::Texts && t < LazyTable::Count) {
        State(t).compare_exchange_strong(pending, Lazy::Built);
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
