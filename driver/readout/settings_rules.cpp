// Changed private settings passed through the constraint rules, as a property sheet would pass a
// change of the feature's control.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "common/settings/devmode_records.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/cst_effects.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/texts/msg_tables.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

// An empty dialog for the page context: no controls, the page id set per change.
struct EmptyDialog {
    alignas(4) WORD words[12] = {
        LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0,
    };
};

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The changed controls: (page, control) of every feature with a control that is bound to one of
// the changed fields.
std::set<std::pair<LONG, LONG>> ChangedControls(const OEMDEV& oem, const std::vector<const SettingsField*>& fields)
{
    std::set<std::pair<LONG, LONG>> out;
    const FEATUREITEM* t = GetFeatureItemTbl();
    const auto* base = reinterpret_cast<const BYTE*>(&oem);
    for (LONG k = 0; t && t[k].szFeature[0]; ++k) {
        if (!t[k].pField || t[k].nCtrlId == 0 || t[k].aDialogs[0] == 0) {
            continue;
        }
        for (const SettingsField* f : fields) {
            if (static_cast<const BYTE*>(t[k].pField) == base + f->offset) {
                out.insert({t[k].aDialogs[0], t[k].nCtrlId});
            }
        }
    }
    return out;
}

// A field whose value the settings hold (not the printer handle or a reserved run).
bool ComparedField(const SettingsField& f)
{
    return f.name[0] && f.type != SettingsFieldType::Handle && f.type != SettingsFieldType::Reserved;
}

// A rule's message on one line. The message is its table's header (entry 1) followed by its
// entries, one a line, the first joined to the header as the sheet shows it; here the header is
// kept apart from the first entry by a blank and the entries from one another by "; ", so that
// "...will be changed: N-up will be set to Off.; Staple will be set to Off." reads as the box's
// lines.
std::string OneLine(const std::u16string& text, MsgTable table)
{
    WCHAR entry[kMsgEntryChars] = {};
    GetMsgText(table, 1, entry, kMsgEntryChars);
    TurnMsgLineBreaks(entry);
    std::u16string header(entry);
    while (!header.empty() && (header.back() == u' ' || header.back() == u'\r' || header.back() == u'\n')) {
        header.pop_back();
    }
    std::u16string line;
    size_t at = 0;
    if (!header.empty() && text.compare(0, header.size(), header) == 0) {
        line = header + u" ";
        at = header.size();
    }
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c == u'\r' || c == u'\n') {
            while (!line.empty() && line.back() == u' ') {
                line.pop_back();
            }
            if (c == u'\n' && !line.empty()) {
                line += line.ends_with(u':') ? u" " : u"; ";
            }
            continue;
        }
        line += c;
    }
    return Utf8(line);
}

// The values asked for in `wanted` (the fields `changed` names): the fields set with them brought
// along (and named in `changed` too), then each within what the sheet offers; one line a refusal.
std::vector<std::string> JudgeAsked(HANDLE printer, OEMDEV& wanted, std::vector<std::string>& changed)
{
    std::vector<std::string> refused;
    const OEMDEV asked = wanted;
    for (const SettingsRangeProblem& p : BringSettingsTogether(&wanted, changed)) {
        refused.push_back(DescribeRangeProblem(p));
    }
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.name[0] && std::find(changed.begin(), changed.end(), f.name) == changed.end() &&
            std::memcmp(reinterpret_cast<const BYTE*>(&asked) + f.offset,
                        reinterpret_cast<const BYTE*>(&wanted) + f.offset, f.width) != 0) {
            changed.push_back(f.name);
        }
    }
    CUSTOMPAPERDATA papers{};
    GetCustomPaperData(printer, &papers);
    for (const SettingsRangeProblem& p : FindOutOfRangeSettings(wanted, &papers)) {
        if (std::find(changed.begin(), changed.end(), p.field) != changed.end()) {
            refused.push_back(DescribeRangeProblem(p));
        }
    }
    return refused;
}

// ZUNTAR_U's settings core, loaded from `path` and started for as long as the object lives.
class UiModule {
public:
    explicit UiModule(LPCWSTR path) : anchor_(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr);
        }
    }
    ~UiModule()
    {
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
    }
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;
    bool opened() const { return anchor_ != nullptr; }

private:
    HMODULE anchor_;
};

}  // namespace

SettingsJudgement JudgeChangedSettings(LPCWSTR uiModulePath, HANDLE printer, BYTE* after,
                                       std::vector<std::string>& changed)
{
    SettingsJudgement result;
    const UiModule ui(uiModulePath);
    result.opened = ui.opened();
    if (result.opened) {
        result.refused = JudgeAsked(printer, reinterpret_cast<DOCDMODE*>(after)->oemDev, changed);
    }
    return result;
}

RulesCheck CheckSettingsAgainstRules(LPCWSTR uiModulePath, HANDLE printer, const BYTE* before, BYTE* after,
                                     const std::vector<std::string>& changed, bool valuesJudged)
{
    RulesCheck result;
    const UiModule ui(uiModulePath);
    result.opened = ui.opened();
    if (!result.opened) {
        return result;
    }

    // The values asked for, with the fields set with them, each within what the sheet offers.
    std::vector<std::string> names = changed;
    if (!valuesJudged) {
        result.outOfRange = JudgeAsked(printer, reinterpret_cast<DOCDMODE*>(after)->oemDev, names);
    }
    if (!result.outOfRange.empty()) {
        return result;
    }

    auto bundle = std::make_unique<SELFDMODE>();
    std::memcpy(&bundle->docDMode, before, sizeof(DOCDMODE));
    // The printer's own device settings, as ZUNTAR_C reads them for its sheets: the rules that read
    // installed options or authentication answer as on the printer's sheet. A printer without
    // stored device settings has the defaults, as it has in ZUNTAR_C.
    Prc_ResetDevDMode(&bundle->devDMode);
    ReadStoredDevDMode(printer, &bundle->devDMode);
    auto session = std::make_unique<SHEETINSTANCE>();
    session->pCurBundle = bundle.get();
    session->hPrinter = printer;
    UICONTEXT ctx{};
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());
    EmptyDialog tmpl;
    HWND dlg =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.words), nullptr, QuietProc, 0);
    if (dlg) {
        SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx));
        // A question a change asks is answered by the box's default button, Yes.
        DoConstraints(FALSE, dlg, nullptr, 0, -1);

        // The requested values over the settings as the sheet showed them.
        OEMDEV& oem = bundle->docDMode.oemDev;
        const OEMDEV& wanted = reinterpret_cast<const DOCDMODE*>(after)->oemDev;
        std::vector<const SettingsField*> fields;
        for (const std::string& name : names) {
            if (const SettingsField* f = FindSettingsField(name.c_str())) {
                std::memcpy(reinterpret_cast<BYTE*>(&oem) + f->offset,
                            reinterpret_cast<const BYTE*>(&wanted) + f->offset, f->width);
                fields.push_back(f);
            }
        }
        DoConstraints(TRUE, dlg, nullptr, 0, -1);
        SetCstEffectRecording(true);
        for (const auto& [page, control] : ChangedControls(oem, fields)) {
            SetWindowLongPtrW(dlg, GWLP_ID, page);
            ClearCstEffects();
            if (DoConstraints(FALSE, dlg, nullptr, static_cast<UINT>(control), -1) == CST_REFUSED) {
                result.refused = true;
                for (const CstEffect& e : GetCstEffects()) {
                    if (e.kind == CstEffectKind::Warning) {
                        result.warning = OneLine(e.text, MSGT_CstMessageStr);
                    }
                }
                break;
            }
            for (const CstEffect& e : GetCstEffects()) {
                if (e.kind == CstEffectKind::Question) {
                    result.questions.push_back(OneLine(e.text, MSGT_ChgMessageStr));
                }
            }
        }
        SetCstEffectRecording(false);
        if (!result.refused) {
            SetWindowLongPtrW(dlg, GWLP_ID, 0);
            DoConstraints(FALSE, dlg, nullptr, 0, -1);
            for (const SettingsField& f : SettingsFieldTable()) {
                if (ComparedField(f) && std::memcmp(reinterpret_cast<const BYTE*>(&oem) + f.offset,
                                                    reinterpret_cast<const BYTE*>(&wanted) + f.offset, f.width) != 0) {
                    result.forced.push_back(std::string(f.name) + " " + FieldValue(oem, f));
                }
            }
            std::memcpy(&reinterpret_cast<DOCDMODE*>(after)->oemDev, &oem, sizeof oem);
        }
        DestroyWindow(dlg);
    }
    return result;
}

std::vector<std::string> ChangedPrivateSettings(const BYTE* beforeDocDMode, const BYTE* afterDocDMode)
{
    std::vector<std::string> names;
    const auto* before = reinterpret_cast<const BYTE*>(&reinterpret_cast<const DOCDMODE*>(beforeDocDMode)->oemDev);
    const auto* after = reinterpret_cast<const BYTE*>(&reinterpret_cast<const DOCDMODE*>(afterDocDMode)->oemDev);
    for (const SettingsField& f : SettingsFieldTable()) {
        if (ComparedField(f) && std::memcmp(before + f.offset, after + f.offset, f.width) != 0) {
            names.emplace_back(f.name);
        }
    }
    return names;
}

}  // namespace readout
