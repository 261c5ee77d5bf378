// SPRINST_SettingImport and SPRINST_DefaultSetting: a settings file read, checked whole, and then
// applied to the printer's stores, or stored as the printer's defaults.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/per_page_store.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_value.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/watermark_sets.h"

namespace {

// Everything an import has read and checked before it stores anything.
struct ImportPlan {
    SprinstCall call;         // the current DEVMODE: the file's settings are read into it
    LocalBlock<BYTE> result;  // the DEVMODE to store, as the printer interface handed it back
    SprinstRecord rec;
    bool fileForms = false;
    std::vector<bool> takes;  // per overlay entry of the record: whether it goes into the list
    DWORD overlaysAdded = 0;
    GlobalBlock<OEMDEV> before;           // the private settings before the file was read
    std::vector<std::string> outOfRange;  // the file's values outside what the sheet offers
};

// The key of section "OEMDEV" that names field `name` (ASCII).
std::u16string KeyOf(const char* name)
{
    std::u16string key;
    for (size_t i = 0; name[i] && i < kSettingsFieldNameMax; ++i) {
        key += static_cast<char16_t>(static_cast<unsigned char>(name[i]));
    }
    return key;
}

// The values a settings file read into `rec` holds outside what the document sheet offers: its
// private settings, device options and custom papers, one line each. A private setting is named
// with the value the file has (`doc`), before it was cut to its field's width.
std::vector<std::string> OutOfRange(const SETTINGREC& rec, const INIDOC* doc, const std::vector<BadSettingValue>& named)
{
    std::vector<std::string> lines;
    std::vector<SettingsRangeProblem> problems = FindOutOfRangeSettings(*rec.pOemDev, &rec.customPapers);
    DropTextsTheSectionDoesNotCarry(problems);
    // A text the reader named (what it kept of it) is named once.
    std::erase_if(problems, [&](const SettingsRangeProblem& p) {
        return !p.refused.empty() &&
               std::any_of(named.begin(), named.end(), [&](const BadSettingValue& b) { return b.where == p.field; });
    });
    for (SettingsRangeProblem& p : problems) {
        const std::u16string key = KeyOf(p.field.c_str());
        WCHAR raw[kIniIntChars] = {};
        if (p.refused.empty() && p.value.rfind('"', 0) != 0 &&
            Ini_GetRaw(doc, u"OEMDEV", key.c_str(), u"", raw, kIniIntChars) && raw[0]) {
            p.value = ShownSettingsValue(raw);
        }
    }
    std::vector<std::vector<SettingsRangeProblem>> more = {
        FindOutOfRangeWatermarks("Watermark_Public", rec.pPublicWMarks, rec.dwPublicWMarkCount),
        FindOutOfRangeWatermarks("Watermark_Private", rec.pPrivateWMarks, rec.dwPrivateWMarkCount),
        FindOutOfRangeDevOptions(rec.devOption), FindBadCustomPapers(rec.customPapers)};
    for (int n = 0; n < kInterSheetLists; ++n) {
        if (rec.apInterSheet[n]) {
            more.push_back(FindOutOfRangePerPageList("InterSheet" + std::to_string(n + 1), *rec.apInterSheet[n]));
        }
    }
    for (const auto& part : more) {
        problems.insert(problems.end(), part.begin(), part.end());
    }
    for (const SettingsRangeProblem& p : problems) {
        lines.push_back(DescribeRangeProblem(p));
    }
    return lines;
}

// The values a settings document read under `check` holds that are not what the settings writer
// writes, then a document whose lines end in LF alone: one line each.
std::vector<std::string> BadValues(const INIDOC* doc, const SettingValueCheck& check, const OEMDEV& settings)
{
    std::vector<std::string> lines;
    if (doc->bareLineFeeds) {
        lines.push_back("the file's lines end in LF alone; a settings file ends each line with CR LF");
    }
    for (const BadSettingValue& b : check.bad()) {
        // A number past its private field's type is named with what the field takes.
        const SettingsField* f = FindSettingsField(b.where.c_str());
        long long number = 0;
        const bool past = f && ParseSettingsNumber(std::string_view(b.value), &number);
        lines.push_back(
            DescribeRangeProblem({b.where, b.value, past ? SettingsFieldAllowed(*f, settings) : b.allowed}));
    }
    return lines;
}

// Names each value out of range in the log.
void LogOutOfRange(LPCWSTR file, const std::vector<std::string>& lines, const char* consequence)
{
    for (const std::string& line : lines) {
        WCHAR wide[1024] = {};
        MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide, 1023);
        LogFileProblem(file, wide, consequence);
    }
}

bool IsFileModel()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[MF_Overlay];
}

// Which overlay entries of the file an import takes: form files that read as forms, device forms
// with an identifier, each identifier and kind once.
void PlanOverlays(ImportPlan& plan)
{
    const SETTINGREC& rec = plan.rec.rec;
    plan.fileForms = IsFileModel();
    plan.takes.assign(rec.dwOverlayCount, false);
    for (DWORD i = 0; i < rec.dwOverlayCount; ++i) {
        const OverlayEntry& e = rec.pOverlays[i];
        bool take = false;
        if (plan.fileForms) {
            BYTE head[sizeof(VFOHEADER)];
            take = e.szPath[0] && IsOvlFormFile(e.szPath, head, sizeof head);
        } else {
            take = e.szFname[0] != 0;
            for (DWORD j = 0; take && j < i; ++j) {
                take = !(plan.takes[j] && lstrcmpiA(rec.pOverlays[j].szFname, e.szFname) == 0 &&
                         rec.pOverlays[j].nKind == e.nKind);
            }
        }
        plan.takes[i] = take;
        plan.overlaysAdded += take ? 1 : 0;
    }
}

// The settings as an application's DEVMODE would reach the driver: the fix-ups of a whole block,
// the list positions held to the new lists, the public part rebuilt, then the printer interface's
// own merge and checks.
LONG NormaliseSettings(ImportPlan& plan)
{
    OEMDEV* oem = plan.call.oem;
    FixDModeAllDM(GetModelInfo(), oem, *GetSettingsTemplate(), nullptr);
    ClampListPositionsByCount(plan.overlaysAdded, plan.rec.rec.dwPublicWMarkCount, plan.rec.rec.dwPrivateWMarkCount,
                              oem);
    auto* dm = reinterpret_cast<DEVMODEW*>(plan.call.devMode.Get());
    Prc_UpdateCmnDModeArea(dm, oem, nullptr, 0, plan.call.names.printer);
    const LONG size =
        DocumentPropertiesW(nullptr, plan.call.printer.handle, plan.call.names.printer, nullptr, nullptr, 0);
    if (size <= 0 || static_cast<size_t>(size) < sizeof(DEVMODEW)) {
        return SPRINST_NoDevMode;
    }
    if (!plan.result.Allocate(static_cast<size_t>(size))) {
        return SPRINST_NoMemory;
    }
    auto* out = reinterpret_cast<DEVMODEW*>(plan.result.Get());
    // The private settings are the file's; no public field is to be merged over them (the
    // printer interface still runs its checks and fix-ups and rebuilds the public part).
    dm->dmFields = 0;
    if (DocumentPropertiesW(nullptr, plan.call.printer.handle, plan.call.names.printer, out, dm,
                            DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK) {
        return SPRINST_NoDevMode;
    }
    // Settings the printer interface does not take as its own are the file's fault.
    return FindOEMDevBlock(out) ? SPRINST_OK : SPRINST_ReadFile;
}

// Steps that store nothing: the printer, its DEVMODE, the file read into them, the header checked,
// the settings normalised.
LONG PrepareImport(LPCSTR printerName, LPCSTR path, ImportPlan& plan)
{
    if (LONG rc =
            BeginSprinstCall(printerName, path, SPRINST_ReadFile, PRINTER_ALL_ACCESS, PRINTER_ACCESS_USE, plan.call);
        rc != SPRINST_OK) {
        return rc;
    }
    SETTINGREC& rec = plan.rec.rec;
    if (ReadDevOptionOrDefault(plan.call.printer.handle, &rec.devOption) != SPRINST_OK) {
        return SPRINST_ReadDevDMode;
    }
    GetCustomPaperData(plan.call.printer.handle, &rec.customPapers);
    if (!plan.before.Allocate(1)) {
        return SPRINST_NoMemory;
    }
    *plan.before.Get() = *plan.call.oem;
    INIDOC* doc = Ini_LoadFile(plan.call.file);
    if (!doc) {
        return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SPRINST_NoMemory : SPRINST_ReadFile;
    }
    std::unique_ptr<INIDOC, void (*)(INIDOC*)> docHold(doc, Ini_Free);
    rec.pOemDev = plan.call.oem;
    // A value that is not what the settings writer writes, or one no page could have set, refuses
    // the file, each named: nothing of it is stored.
    SettingValueCheck check;
    const bool read = HasFullDocSections(doc) && SerializeFullSettingDoc(kIniRead, doc, &rec);
    plan.outOfRange = BadValues(doc, check, *plan.call.oem);
    if (!read) {
        return SPRINST_ReadFile;
    }
    if (LONG rc = CheckSettingFileHeader(plan.call.printer.handle, &rec); rc != SPRINST_OK) {
        return rc;
    }
    // The values that read, judged with the others (each value that is not taken named once).
    for (std::string& line : OutOfRange(rec, doc, check.bad())) {
        plan.outOfRange.push_back(std::move(line));
    }
    if (!plan.outOfRange.empty()) {
        return SPRINST_ReadFile;
    }
    // The legacy user and account fields are never taken from a file; the settings are no longer
    // those of the preset the printer remembered.
    KeepCarriedOnlyFields(*plan.before.Get(), plan.call.oem);
    ForgetRememberedEasySet(plan.call.oem);
    PlanOverlays(plan);
    return NormaliseSettings(plan);
}

// The writes of an import, each with what puts its store back.
class StoreRun {
public:
    StoreRun() = default;
    StoreRun(const StoreRun&) = delete;
    StoreRun& operator=(const StoreRun&) = delete;
    ~StoreRun()
    {
        if (!done_) {
            for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
                (*it)();
            }
        }
    }
    void OnFailure(std::function<void()> fn) { undo_.push_back(std::move(fn)); }
    void Done() { done_ = true; }

private:
    std::vector<std::function<void()>> undo_;
    bool done_ = false;
};

using ListHold = std::shared_ptr<INTERSHEETLIST>;

LONG StoreLists(ImportPlan& plan, StoreRun& run)
{
    const SprinstNames& n = plan.call.names;
    // The printer's key is opened once and each list's key once under it, for the read of what it
    // held and the write of the file's list (a key that cannot be opened reads as an empty list and
    // refuses the write).
    ScopedKey printerKey;
    OpenUserPrinterKey(GetVendorName(), n.printer, n.driver, nullptr, TRUE, printerKey.put());
    for (int i = 0; i < kInterSheetLists; ++i) {
        const ScopedKey key(OpenInterSheetListKeyUnder(printerKey.get(), i + 1));
        INTERSHEETLIST* old = ReadInterSheetListFromKey(key.get(), FALSE);
        if (!old) {
            return SPRINST_NoMemory;
        }
        ListHold hold(old, FreeInterSheetList);
        run.OnFailure([&n, i, hold] { WriteInterSheetList(GetVendorName(), n.printer, n.driver, i + 1, hold.get()); });
        INTERSHEETLIST empty{};
        const INTERSHEETLIST* list = plan.rec.rec.apInterSheet[i] ? plan.rec.rec.apInterSheet[i] : &empty;
        if (!WriteInterSheetListToKey(key.get(), list)) {
            return SPRINST_StoreDevMode;
        }
    }
    return SPRINST_OK;
}

LONG StoreOverlays(ImportPlan& plan, StoreRun& run)
{
    const SprinstNames& n = plan.call.names;
    const SETTINGREC& rec = plan.rec.rec;
    if (plan.fileForms) {
        std::shared_ptr<OvlFormList> old(LoadOvlFormList(GetVendorName(), n.printer, n.driver), FreeOvlFormList);
        std::unique_ptr<OvlFormList, BOOL (*)(OvlFormList*)> list(LoadOvlFormList(GetVendorName(), n.printer, n.driver),
                                                                  FreeOvlFormList);
        if (!old || !list) {
            return SPRINST_NoMemory;
        }
        while (OvlFormNode* node = GetOvlFormListHead(list.get())) {
            RemoveOvlFormNode(list.get(), node);
        }
        for (DWORD i = 0; i < rec.dwOverlayCount; ++i) {
            if (plan.takes[i] && !AddOvlFormFile(list.get(), rec.pOverlays[i].szPath)) {
                return SPRINST_NoMemory;
            }
        }
        run.OnFailure([old] { SaveOvlFormList(old.get()); });
        return SaveOvlFormList(list.get()) ? SPRINST_OK : SPRINST_StoreDevMode;
    }
    std::shared_ptr<DevOvlList> old(LoadDevOvlList(GetVendorName(), n.printer, n.driver), FreeDevOvlList);
    std::unique_ptr<DevOvlList, BOOL (*)(DevOvlList*)> list(LoadDevOvlList(GetVendorName(), n.printer, n.driver),
                                                            FreeDevOvlList);
    if (!old || !list) {
        return SPRINST_NoMemory;
    }
    while (DevOvlNode* node = GetDevOvlListHead(list.get())) {
        RemoveDevOvlNode(list.get(), node);
    }
    for (DWORD i = 0; i < rec.dwOverlayCount; ++i) {
        if (!plan.takes[i]) {
            continue;
        }
        DevOvlNode* node = AddDevOvlNode(list.get(), rec.pOverlays[i].szFname, rec.pOverlays[i].nKind);
        if (!node) {
            return SPRINST_NoMemory;
        }
        lstrcpynA(node->szName, rec.pOverlays[i].szFormName, sizeof node->szName);
        node->bTaken = 1;
    }
    run.OnFailure([old] { SaveDevOvlList(old.get()); });
    return SaveDevOvlList(list.get()) ? SPRINST_OK : SPRINST_StoreDevMode;
}

// A LocalAlloc'd watermark set, freed with its holder.
template <typename T>
std::shared_ptr<T> LocalSet(T* set)
{
    return std::shared_ptr<T>(set, [](T* p) {
        if (p) {
            LocalFree(p);
        }
    });
}

LONG StoreWatermarks(ImportPlan& plan, StoreRun& run)
{
    const SprinstNames& n = plan.call.names;
    const SETTINGREC& rec = plan.rec.rec;
    HANDLE printer = plan.call.printer.handle;
    if (plan.call.admin) {
        WMINFO* old = nullptr;
        const DWORD count = GetPublicWMarkList(printer, &old);
        auto hold = LocalSet(old);
        run.OnFailure([printer, hold, count] { WritePublicWMarks(printer, hold.get(), hold ? count : 0); });
        if (!WritePublicWMarks(printer, rec.pPublicWMarks, rec.dwPublicWMarkCount)) {
            return SPRINST_StoreDevMode;
        }
    }
    WMINFO* oldPublic = nullptr;
    WMINFO* oldPrivate = nullptr;
    WMORDER* oldOrder = nullptr;
    const DWORD publicCount = GetPublicWMarkList(printer, &oldPublic);
    const DWORD privateCount = GetPrivateWMarkList(GetVendorName(), n.printer, n.driver, &oldPrivate);
    const DWORD orderCount = GetWMarkOrder(GetVendorName(), n.printer, n.driver, publicCount, oldPublic, privateCount,
                                           oldPrivate, &oldOrder);
    auto publicHold = LocalSet(oldPublic);
    auto privateHold = LocalSet(oldPrivate);
    auto orderHold = LocalSet(oldOrder);
    run.OnFailure([&n, privateHold, privateCount, orderHold, orderCount] {
        SetPrivateWMarkList(GetVendorName(), n.printer, n.driver, privateHold.get(), privateHold ? privateCount : 0);
        SetWMarkOrder(GetVendorName(), n.printer, n.driver, orderHold.get(), orderHold ? orderCount : 0);
    });
    if (!SetPrivateWMarkList(GetVendorName(), n.printer, n.driver, rec.pPrivateWMarks, rec.dwPrivateWMarkCount) ||
        !SetWMarkOrder(GetVendorName(), n.printer, n.driver, rec.pWMarkOrder, rec.dwWMarkOrderCount)) {
        return SPRINST_StoreDevMode;
    }
    return SPRINST_OK;
}

// Administrator: the device option block into the stored device settings (the model's default
// device settings when none are stored), and the custom papers.
LONG StoreDeviceSettings(ImportPlan& plan, StoreRun& run)
{
    HANDLE printer = plan.call.printer.handle;
    auto old = std::make_shared<DEVDMODE>();
    DWORD error = 0;
    const bool hadOld = ReadDevDModeData(printer, old.get(), &error) == SPRINST_OK;
    if (!hadOld && error != ERROR_FILE_NOT_FOUND) {
        return SPRINST_WriteDevDMode;
    }
    DEVDMODE next = *old;
    if (!hadOld) {
        Prc_ResetDevDMode(&next);
    }
    next.DevOption = plan.rec.rec.devOption;
    run.OnFailure([printer, old, hadOld] {
        if (hadOld) {
            WriteDevDModeData(printer, old.get());
        } else {
            for (DWORD i = 0; i < kDevDModeChunkCount; ++i) {
                std::u16string name = DevDModeChunkName(i);
                DeletePrinterDataW(printer, name.data());
            }
        }
    });
    if (WriteDevDModeData(printer, &next) != SPRINST_OK) {
        return SPRINST_WriteDevDMode;
    }
    auto oldPapers = std::make_shared<CUSTOMPAPERDATA>();
    const bool hadPapers = GetCustomPaperData(printer, oldPapers.get());
    run.OnFailure([printer, oldPapers, hadPapers] {
        if (hadPapers) {
            SetCustomPaperData(printer, oldPapers.get());
        } else {
            WCHAR name[] = u"CustomPaperData";
            DeletePrinterDataW(printer, name);
        }
    });
    if (!SetCustomPaperData(printer, &plan.rec.rec.customPapers)) {
        return SPRINST_WriteDevDMode;
    }
    return SPRINST_OK;
}

LONG StoreImport(ImportPlan& plan)
{
    StoreRun run;
    LONG rc = StoreLists(plan, run);
    if (rc == SPRINST_OK) {
        rc = StoreOverlays(plan, run);
    }
    if (rc == SPRINST_OK) {
        rc = StoreWatermarks(plan, run);
    }
    if (rc == SPRINST_OK && plan.call.admin) {
        rc = StoreDeviceSettings(plan, run);
    }
    if (rc == SPRINST_OK) {
        rc = SetPrinterDevModes(plan.call.printer.handle, plan.call.admin,
                                reinterpret_cast<DEVMODEW*>(plan.result.Get()));
    }
    if (rc == SPRINST_OK) {
        run.Done();
    }
    return rc;
}

}  // namespace

LONG SprinstImport(LPCSTR printerName, LPCSTR path)
{
    ImportPlan plan;
    const LONG rc = PrepareImport(printerName, path, plan);
    LogOutOfRange(plan.call.file, plan.outOfRange, "the settings were not imported");
    return rc == SPRINST_OK ? StoreImport(plan) : rc;
}

LONG SprinstDefault(LPCSTR printerName, LPCSTR path)
{
    SprinstCall call;
    if (LONG rc = BeginSprinstCall(printerName, path, SPRINST_ReadFile, PRINTER_ALL_ACCESS, 0, call);
        rc != SPRINST_OK) {
        return rc;
    }
    const SprinstPrinter& printer = call.printer;
    const OEMDEV* current = call.oem;
    GlobalBlock<OEMDEV> oem;
    if (!oem.Allocate(1)) {
        return SPRINST_NoMemory;
    }
    *oem.Get() = *current;
    SprinstRecord rec;
    rec.rec.pOemDev = oem.Get();
    Prc_ResetDevOption(&rec.rec.devOption);
    INIDOC* doc = Ini_LoadFile(call.file);
    if (!doc) {
        return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SPRINST_NoMemory : SPRINST_ReadFile;
    }
    std::unique_ptr<INIDOC, void (*)(INIDOC*)> docHold(doc, Ini_Free);
    constexpr const char* kNotStored = "the settings were not stored as the printer's defaults";
    SettingValueCheck check;
    const bool read = HasFullDocSections(doc) && SerializeFullSettingDoc(kIniRead, doc, &rec.rec);
    std::vector<std::string> lines = BadValues(doc, check, *oem.Get());
    if (!read) {
        LogOutOfRange(call.file, lines, kNotStored);
        return SPRINST_ReadFile;
    }
    if (LONG rc = CheckSettingFileHeader(printer.handle, &rec.rec); rc != SPRINST_OK) {
        return rc;
    }
    for (std::string& line : OutOfRange(rec.rec, doc, check.bad())) {
        lines.push_back(std::move(line));
    }
    if (!lines.empty()) {
        LogOutOfRange(call.file, lines, kNotStored);
        return SPRINST_ReadFile;
    }
    KeepCarriedOnlyFields(*current, oem.Get());
    FixDModeAllDM(GetModelInfo(), oem.Get(), *GetSettingsTemplate(), nullptr);
    oem->byEasySetKind = 0;
    std::memset(oem->szEasySetName, 0, sizeof oem->szEasySetName);
    // The defaults are printer data, which every user of the printer reads: they hold no credential,
    // neither the administrator's own (from the current settings) nor one the file carries.
    ClearCredentialFields(oem.Get());
    if (!BlankCarriedOnlyKeys(doc)) {
        return SPRINST_StoreDefaults;
    }
    DWORD bytes = 0;
    GlobalBlock<WCHAR> text;
    text.Adopt(Ini_BuildText(doc, &bytes));
    if (!text.Get()) {
        return SPRINST_StoreDefaults;
    }
    struct Value {
        WCHAR name[24];
        const void* data;
        DWORD bytes;
    };
    Value values[] = {
        {u"DefaultOEMDEV", oem.Get(), sizeof(OEMDEV)},
        {u"DefaultDevOption", &rec.rec.devOption, sizeof(DEVOPTION)},
        {u"DefaultEasySet", text.Get(), bytes},
    };
    // All three or none: a failed write puts back the values written before it.
    StoreRun run;
    for (Value& v : values) {
        auto old = std::make_shared<std::vector<BYTE>>();
        DWORD type = 0, needed = 0;
        const DWORD probe = GetPrinterDataW(printer.handle, v.name, &type, nullptr, 0, &needed);
        bool had = probe == ERROR_MORE_DATA || probe == ERROR_SUCCESS;
        if (had) {
            old->resize(needed);
            had = GetPrinterDataW(printer.handle, v.name, &type, old->data(), needed, &needed) == ERROR_SUCCESS;
        }
        HANDLE h = printer.handle;
        WCHAR* name = v.name;
        run.OnFailure([h, name, old, had, type] {
            if (had) {
                SetPrinterDataW(h, name, type, old->data(), static_cast<DWORD>(old->size()));
            } else {
                DeletePrinterDataW(h, name);
            }
        });
        if (SetPrinterDataW(printer.handle, v.name, REG_BINARY, static_cast<BYTE*>(const_cast<void*>(v.data)),
                            v.bytes) != ERROR_SUCCESS) {
            return SPRINST_StoreDefaults;
        }
    }
    run.Done();
    return SPRINST_OK;
}

LONG SprinstCheckImport(LPCSTR printerName, LPCSTR path, LPSTR report, DWORD reportBytes)
{
    if (report && reportBytes) {
        report[0] = 0;
    }
    ImportPlan plan;
    const LONG rc = PrepareImport(printerName, path, plan);
    if (!plan.outOfRange.empty() && report && reportBytes != 0) {
        // Each value that refuses the file, whole lines only.
        std::string text;
        for (const std::string& line : plan.outOfRange) {
            if (text.size() + line.size() + 1 >= reportBytes) {
                break;
            }
            text += line + "\n";
        }
        std::memcpy(report, text.c_str(), text.size() + 1);
    }
    if (rc != SPRINST_OK || !report || reportBytes == 0) {
        return rc;
    }
    SprinstReportChanges(*plan.before.Get(), *FindOEMDevBlock(reinterpret_cast<DEVMODEW*>(plan.result.Get())),
                         plan.rec.rec, plan.overlaysAdded, report, reportBytes);
    return SPRINST_OK;
}
