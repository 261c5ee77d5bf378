/*
 * Checks staple and punch positions against the binding edge, and poster and booklet printing
 * against what the host and the zoom allow. The checks add warning lines and grey options, while
 * CollectEdgeFixes adds questions and gathers replacement values in a list, leaving the settings
 * themselves unchanged. Both work on the call context from GetCstCallContext, whose feature table
 * must exist before the helpers here use it. Message number 0 means that there is nothing to say.
 */
#include "dproc/constraints/option_limits.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "common/model/option_rows.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/value_facts.h"
#include "common/system/host_info.h"
#include "common/system/key_compare.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_record.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/msg_tables.h"

namespace {

// The edges that have a block of values in a FINISHROW. The automatic binding, 14, lies just below
// and has none.
constexpr LONG kFirstEdge = 15;
constexpr LONG kLastEdge = 17;

// The per-edge values of the option with that id at that edge, or null.
const LONG* EdgeBlock(const FINISHROW* list, LONG optionId, LONG edge)
{
    if (!list || edge < kFirstEdge || edge > kLastEdge) {
        return nullptr;
    }
    for (const FINISHROW* row = list; row->hd.szKey[0]; ++row) {
        if (row->hd.nId == optionId) {
            // The blocks lie one after another in edge order: edge 15 starts at offset 0, edge 16
            // at kEdgeValues and edge 17 at twice that.
            return row->aEdge + kEdgeValues * (edge - kFirstEdge);
        }
    }
    return nullptr;
}

LONG EdgeMsg(const FINISHROW* list, LONG optionId, LONG edge)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
    // 0 covers an unknown option, an edge out of range and a pair that is allowed.
    return e ? e[kEdgeWarning] : 0;
}

LONG EdgeFix(const FINISHROW* list, LONG optionId, LONG edge, LONG* replacement)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
    // The flag decides alone: without it the question and the replacement in the block are ignored
    // and both results are 0.
    const bool fix = e && e[kEdgeFixFlag];
    if (replacement) {
        *replacement = fix ? e[kEdgeReplacement] : 0;
    }
    return fix ? e[kEdgeQuestion] : 0;
}

constexpr LONG kStapleCtrl = 1047;
constexpr LONG kPunchCtrl = 1050;
constexpr LONG kNupCtrl = 1025;
constexpr LONG kDoubleSidesCtrl = 1286;
constexpr LONG kBindingEdgeCtrlId = 1046;
constexpr LONG kEMFSpoolCtrl = 2266;
constexpr LONG kStapleColumn = 3;
constexpr LONG kBindingAutomatic = 14;
constexpr LONG kBookletPrintType = 3;
// Warning entries of the host limits.
constexpr LONG kMsgRawPoster = 31;
constexpr LONG kMsgRawBooklet = 71;
constexpr LONG kMsgHostPoster = 30;
constexpr LONG kMsgHostBooklet = 70;
constexpr LONG kMsgZoomBooklet = 72;
constexpr LONG kMsgAuthSpool = 149;

// The helpers index the result without a null check, so the public functions return early when the
// context has no features.
FEATUREITEM* Features() { return GetCstCallContext().features; }

// The current value of the first bound row with that key; 0 when there is none.
LONG SettingOf(const char* key)
{
    const LONG row = FindCstRowByKey(key);
    // FindCstRowByKey reports a missing key as a negative index, so row 0 is a valid result here.
    // An unbound row gives 0 as well, which callers cannot tell from a stored 0.
    if (row < 0 || !Features()[row].pField) {
        return 0;
    }
    return ReadBoundValue(Features()[row].pField, &Features()[row]);
}

// A header line (entry 1, line breaks turned) into an empty text.
void AddHeaderLine(MsgTable table, LPWSTR text, size_t capacity)
{
    // Keeps the header to one at the top, however many lines a call adds after it.
    if (text[0]) {
        return;
    }
    WCHAR header[kMsgEntryChars];
    GetMsgText(table, 1, header, kMsgEntryChars);
    TurnMsgLineBreaks(header);
    AppendMsgLine(text, capacity, header);
}

// A warning line of CstMessageStr, after the header when the text is empty. TRUE.
BOOL AddWarning(LONG number, LPWSTR text, size_t capacity)
{
    AddHeaderLine(MSGT_CstMessageStr, text, capacity);
    AddEntryLine(MSGT_CstMessageStr, number, text, capacity);
    return TRUE;
}

void SetOptionGreyed(const char* feature, const char* option, LONG flag)
{
    // The zeroed array supplies the end of the key, which is cut at 31 characters.
    WCHAR key[kFeatureKeyChars] = {};
    for (size_t k = 0; feature[k] && k + 1 < kFeatureKeyChars; ++k) {
        key[k] = static_cast<WCHAR>(feature[k]);
    }
    if (OPTIONHEAD* o = FindFeatureOption(Features(), key, option)) {
        // Written to the option list itself, so the flag outlasts this call until something writes
        // it again. An option the list does not have is passed over.
        o->nFlag = flag;
    }
}

void GreyPosters(LONG flag)
{
    for (const char* layout : {"2x2", "3x3", "4x4"}) {
        SetOptionGreyed("Nup_op", layout, flag);
    }
}

void AddFix(std::vector<CSTFIXENTRY>& fixes, LONG ctrlId, LONG row, LONG value)
{
    // Takes field and width as they are bound now, so the entry holds for the current binding of
    // the table. The row index must be valid.
    const FEATUREITEM& r = Features()[row];
    fixes.push_back({ctrlId, r.pField, r.nWidth, value, row});
}

}  // namespace

void AddEntryLine(MsgTable table, LONG number, LPWSTR text, size_t capacity)
{
    // Adds no header, which suits text that already has one or is meant to stand alone.
    WCHAR entry[kMsgEntryChars];
    GetMsgText(table, static_cast<int>(number), entry, kMsgEntryChars);
    AppendMsgLine(text, capacity, entry);
}

// The device has a user-authentication option installed, account tracking on, or the sheet's
// authentication switches on.
bool AuthenticationInUse(const DEVOPTION* dev)
{
    if (!dev) {
        return false;
    }
    for (const char* value : {"DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV", "DevUserAuthentic_InterSV"}) {
        if (IsDevOptionValue(dev, "DevUserAuthentication", value)) {
            return true;
        }
    }
    // The two sheet switches count even when no authentication option of the device is set.
    return IsDevOptionValue(dev, "DevAccountTrack", "DevAccountTrack_Ena") || dev->VerifyAuthentic ||
           dev->PopupAuthenticDlg;
}

LONG GetStapleEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge)
{
    return mi ? EdgeMsg(mi->pStaple, optionId, edge) : 0;
}

LONG GetPunchEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge)
{
    return mi ? EdgeMsg(mi->pHolePunch, optionId, edge) : 0;
}

LONG GetStapleEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement)
{
    // A null model is passed on as a null list instead of returning at once, so that EdgeFix still
    // sets the replacement to 0.
    return EdgeFix(mi ? mi->pStaple : nullptr, optionId, edge, replacement);
}

LONG GetPunchEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement)
{
    return EdgeFix(mi ? mi->pHolePunch : nullptr, optionId, edge, replacement);
}

// Judges the position behind the control that changed and no other. The on/off switches bStaple
// and bPunch are not consulted, so a position is reported even while its finishing is off.
BOOL CheckStapleEdgeWarning(HWND, const OEMDEV* settings, LONG ctrlId, LPWSTR text, size_t capacity)
{
    const MODELINFO* mi = GetModelInfo();
    if (!settings || !mi || !text) {
        return FALSE;
    }
    auto* oem = const_cast<OEMDEV*>(settings);
    const LONG edge = GetFinishingEdge(mi, oem->nOrientation, oem);
    LONG msg = 0;
    if (ctrlId == kStapleCtrl) {
        msg = GetStapleEdgeMsg(mi, settings->nStapleMode, edge);
    } else if (ctrlId == kPunchCtrl) {
        msg = GetPunchEdgeMsg(mi, settings->nPunchNum, edge);
    } else if (ctrlId == kPerPageChangeCtrl && GetCstCallContext().ppsColumn == kStapleColumn) {
        LONG option = 0;
        // The per-page list keeps staples in its own coding, read here from the edit buffer and
        // not from the settings. A value that has no matching option leaves msg at 0 and gives no
        // warning.
        if (PerPageStapleToOption(GetPerPageEditState().buffer.nStaple, &option)) {
            msg = GetStapleEdgeMsg(mi, option, edge);
        }
    }
    if (!msg) {
        return FALSE;
    }
    return AddWarning(msg, text, capacity);
}

// The result tells whether a line was added. Greying is done regardless of collect, so a call
// without text still updates the options.
BOOL CheckHostLimits(HWND window, LONG ctrlId, LPWSTR text, size_t capacity, BOOL collect)
{
    const UICONTEXT* ui = GetDlgUIContext(window);
    const CstCallContext& ctx = GetCstCallContext();
    if (!ctx.features) {
        return FALSE;
    }
    // From here on collect also guarantees a text to append to.
    collect = collect && text;
    // A staple or punch position that the binding edge rules out is refused in every sheet, the
    // printer interface's own included: the job names the staple edge by the binding, so the
    // position would not print where the sheet shows it.
    if (ctrlId == kStapleCtrl || ctrlId == kPunchCtrl || ctrlId == kPerPageChangeCtrl) {
        return collect ? CheckStapleEdgeWarning(window, ctx.settings, ctrlId, text, capacity) : FALSE;
    }
    if (IsUICoreInstance(ui)) {
        return FALSE;
    }
    const MODELINFO* mi = GetModelInfo();
    const bool driverBooklet = mi && mi->aFeature[MF_BookletPrint];
    // Takes both the chosen print type and a model whose driver makes booklets itself; print type
    // 3 on another model gives no warning.
    const bool booklet = SettingOf("DoubleSides") == kBookletPrintType && driverBooklet;
    BOOL added = FALSE;
    if (ctx.rawOnly || ctx.hostNoPoster) {
        // The raw-only limit wins when both hold: a poster then gets entry 31 and not 30, a
        // booklet 71 and not 70.
        const LONG posterMsg = ctx.rawOnly ? kMsgRawPoster : kMsgHostPoster;
        const LONG bookletMsg = ctx.rawOnly ? kMsgRawBooklet : kMsgHostBooklet;
        // The layout counts only while N-up is on, since Nup_op can still hold a poster layout
        // after N-up is switched off.
        if (collect && ctrlId == kNupCtrl && SettingOf("Nup") && IsPosterNup(SettingOf("Nup_op"))) {
            // A sentence of its own, without the header.
            AddEntryLine(MSGT_CstMessageStr, posterMsg, text, capacity);
            added = TRUE;
        }
        if (collect && ctrlId == kDoubleSidesCtrl && booklet) {
            added |= AddWarning(bookletMsg, text, capacity);
        }
        SetOptionGreyed("DoubleSides", "Booklet", 1);
        GreyPosters(1);
        // The zoom check is skipped on this path; Booklet is already greyed and has its own
        // message.
        return added;
    }
    if (SettingOf("Zoom") == 0) {
        if (collect && ctrlId == kDoubleSidesCtrl && booklet) {
            added |= AddWarning(kMsgZoomBooklet, text, capacity);
        }
        SetOptionGreyed("DoubleSides", "Booklet", 1);
    }
    // Lifts the grey that an earlier call may have left on the shared list when the host limit
    // still applied.
    GreyPosters(0);
    return added;
}

// The result tells whether a question was added, while present tells whether fixes has entries;
// either can be set without the other. The text must not be null.
BOOL CollectEdgeFixes(HWND window, LONG ctrlId, std::vector<CSTFIXENTRY>& fixes, LPWSTR text, size_t capacity,
                      BOOL* present)
{
    const CstCallContext& ctx = GetCstCallContext();
    const MODELINFO* mi = GetModelInfo();
    OEMDEV* oem = ctx.settings;
    const UICONTEXT* ui = GetDlgUIContext(window);
    const DEVOPTION* dev = GetSheetDevOption(ui);
    fixes.clear();
    if (present) {
        *present = FALSE;
    }
    if (!oem || !mi || !ctx.features) {
        return FALSE;
    }
    BOOL asked = FALSE;
    LONG stapleRep = 0;
    LONG punchRep = 0;
    const LONG stapleRow = FindCstRowByKey("Staple_op");
    const LONG punchRow = FindCstRowByKey("HolePunch_op");
    // The staple and punch positions follow the binding whenever it moves: the binding control, an
    // automatic binding, and the four-edge positions, which the orientation and N-up move with the
    // sheet (a portrait sheet's left edge becomes a landscape sheet's top).
    if (ctrlId == kBindingEdgeCtrlId || oem->nBinding == kBindingAutomatic || mi->aFeature[MF_BindingEdge]) {
        // Computed from the current settings, so one edge serves both finishes.
        const LONG edge = GetFinishingEdge(mi, oem->nOrientation, oem);
        struct Finish {
            LONG row;
            LONG option;
            bool on;
            LONG (*fix)(const MODELINFO*, LONG, LONG, LONG*);
            LONG* replacement;
        };
        const Finish finishes[] = {
            {stapleRow, oem->nStapleMode, oem->bStaple != 0, GetStapleEdgeFix, &stapleRep},
            {punchRow, oem->nPunchNum, oem->bPunch != 0, GetPunchEdgeFix, &punchRep},
        };
        for (const Finish& f : finishes) {
            // A row that already has a forced value is left to that value; a second replacement
            // would compete with it.
            if (f.row < 0 || Features()[f.row].nForced != -1) {
                continue;
            }
            LONG rep = 0;
            // A non-zero question is what marks a fix as needed. If its replacement is 0, the
            // question is still asked but no entry follows.
            const LONG question = f.fix(mi, f.option, edge, &rep);
            if (!question) {
                continue;
            }
            *f.replacement = rep;
            // With stapling or punching switched off, the position is still replaced below, but
            // without asking.
            if (f.on) {
                AddHeaderLine(MSGT_ChgMessageStr, text, capacity);
                AddEntryLine(MSGT_ChgMessageStr, question, text, capacity);
                asked = TRUE;
            }
        }
    }
    bool authLine = false;
    const LONG spoolRow = FindCstRowByKey("EMFSpool");
    if (spoolRow >= 0 && Features()[spoolRow].nForced == -1 && dev && dev->EMFSpool &&
        (dev->VerifyAuthentic || dev->PopupAuthenticDlg)) {
        if (!text[0]) {
            AddHeaderLine(MSGT_ChgMessageStr, text, capacity);
            const size_t len = std::char_traits<char16_t>::length(text);
            // Drops the last two characters of a header added just now: a length of 12 is cut to
            // 10, and one below 2 leaves an empty text. Text that already held a question is not
            // cut.
            text[len >= 2 ? len - 2 : 0] = 0;
        }
        AddEntryLine(MSGT_ChgMessageStr, kMsgAuthSpool, text, capacity);
        asked = TRUE;
        authLine = true;
    }
    // Returns asked and not FALSE, because a question without a replacement may already be in the
    // text.
    if (!stapleRep && !punchRep && !authLine) {
        return asked;
    }
    if (stapleRep && stapleRow >= 0) {
        AddFix(fixes, kStapleCtrl, stapleRow, stapleRep);
    }
    if (punchRep && punchRow >= 0) {
        AddFix(fixes, kPunchCtrl, punchRow, punchRep);
    }
    // Switches EMFSpool off by the value 0. This needs the core interface and accepts any sign of
    // authentication, a wider test than the one for the question above, so the entry can also
    // accompany a staple or punch fix without a spool question.
    if (IsUICoreInstance(ui) && mi->aFeature[MF_EMFSpool] && AuthenticationInUse(dev) && spoolRow >= 0 &&
        Features()[spoolRow].pField) {
        AddFix(fixes, kEMFSpoolCtrl, spoolRow, 0);
    }
    if (!fixes.empty()) {
        // An empty entry ends the list, so two fixes give a size of three. An empty vector stays
        // empty and has no end entry.
        fixes.push_back(CSTFIXENTRY{});
        if (present) {
            *present = TRUE;
        }
    }
    return asked;
}
