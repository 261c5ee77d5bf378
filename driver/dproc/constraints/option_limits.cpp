#include "dproc/constraints/option_limits.h"

#include "common/model/option_rows.h"
#include "common/paper/paper_geometry.h"
#include "dproc/constraints/cst_effects.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/msg_tables.h"

namespace {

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
            return row->aEdge + kEdgeValues * (edge - kFirstEdge);
        }
    }
    return nullptr;
}

LONG EdgeMsg(const FINISHROW* list, LONG optionId, LONG edge)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
    return e ? e[kEdgeWarning] : 0;
}

LONG EdgeFix(const FINISHROW* list, LONG optionId, LONG edge, LONG* replacement)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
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
constexpr LONG kPerPageSettingCtrl = 1159;
constexpr LONG kEMFSpoolCtrl = 2266;
constexpr LONG kStapleColumn = 3;
constexpr LONG kBindingAutomatic = 14;
constexpr LONG kBookletPrintType = 3;
constexpr WORD kHostItemNoPoster = 419;
// Warning entries of the host limits.
constexpr LONG kMsgRawPoster = 31;
constexpr LONG kMsgRawBooklet = 71;
constexpr LONG kMsgHostPoster = 30;
constexpr LONG kMsgHostBooklet = 70;
constexpr LONG kMsgZoomBooklet = 72;
constexpr LONG kMsgAuthSpool = 149;

FEATUREITEM* Features() { return GetCstCallContext().features; }

// The current value of the first bound row with that key; 0 when there is none.
LONG SettingOf(const char* key)
{
    const LONG row = FindCstRowByKey(key);
    if (row < 0 || !Features()[row].pField) {
        return 0;
    }
    return ReadBoundValue(Features()[row].pField, &Features()[row]);
}

// A header line (entry 1, line breaks turned) into an empty text.
void AddHeaderLine(MsgTable table, LPWSTR text, size_t capacity)
{
    if (text[0]) {
        return;
    }
    WCHAR header[kMsgEntryChars];
    GetMsgText(table, 1, header, kMsgEntryChars);
    TurnMsgLineBreaks(header);
    AppendMsgLine(text, capacity, header);
}

void AddEntryLine(MsgTable table, LONG number, LPWSTR text, size_t capacity)
{
    WCHAR entry[kMsgEntryChars];
    GetMsgText(table, static_cast<int>(number), entry, kMsgEntryChars);
    AppendMsgLine(text, capacity, entry);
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
    WCHAR key[kFeatureKeyChars] = {};
    for (size_t k = 0; feature[k] && k + 1 < kFeatureKeyChars; ++k) {
        key[k] = static_cast<WCHAR>(feature[k]);
    }
    if (OPTIONHEAD* o = FindFeatureOption(Features(), key, option)) {
        o->nFlag = flag;
    }
}

void GreyPosters(LONG flag)
{
    for (const char* layout : {"2x2", "3x3", "4x4"}) {
        SetOptionGreyed("Nup_op", layout, flag);
    }
}

bool IsPosterLayout(LONG nup) { return nup == 7 || nup == 8 || nup == 9; }

bool HostForbidsPosters(const UICONTEXT* ui)
{
    HostedRecord* rec = GetHostedRecord(ui);
    if (!rec || !rec->pParam) {
        return false;
    }
    const OPTITEM* item =
        FindHostItem(rec->pParam->pDrvOptItems, rec->pParam->cDrvOptItems, MAKEINTRESOURCEW(kHostItemNoPoster));
    return item && item->Sel == 1;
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
    return IsDevOptionValue(dev, "DevAccountTrack", "DevAccountTrack_Ena") || dev->VerifyAuthentic ||
           dev->PopupAuthenticDlg;
}

void AddFix(std::vector<CSTFIXENTRY>& fixes, LONG ctrlId, LONG row, LONG value)
{
    const FEATUREITEM& r = Features()[row];
    fixes.push_back({ctrlId, r.pField, r.nWidth, value, row});
}

}  // namespace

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
    return EdgeFix(mi ? mi->pStaple : nullptr, optionId, edge, replacement);
}

LONG GetPunchEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement)
{
    return EdgeFix(mi ? mi->pHolePunch : nullptr, optionId, edge, replacement);
}

BOOL CheckStapleEdgeWarning(HWND, const OEMDEV* settings, LONG ctrlId, LPWSTR text, size_t capacity)
{
    const MODELINFO* mi = GetModelInfo();
    if (!settings || !mi || !text) {
        return FALSE;
    }
    auto* oem = const_cast<OEMDEV*>(settings);
    const LONG edge = GetBindingEdgeCode(mi, oem->nOrientation, oem);
    LONG msg = 0;
    if (ctrlId == kStapleCtrl) {
        msg = GetStapleEdgeMsg(mi, settings->nStapleMode, edge);
    } else if (ctrlId == kPunchCtrl) {
        msg = GetPunchEdgeMsg(mi, settings->nPunchNum, edge);
    } else if (ctrlId == kPerPageChangeCtrl && GetCstCallContext().ppsColumn == kStapleColumn) {
        LONG option = 0;
        if (PerPageStapleToOption(GetPerPageEditState().buffer.nStaple, &option)) {
            msg = GetStapleEdgeMsg(mi, option, edge);
        }
    }
    if (!msg) {
        return FALSE;
    }
    return AddWarning(msg, text, capacity);
}

BOOL CheckHostLimits(HWND window, LONG ctrlId, LPWSTR text, size_t capacity, BOOL collect)
{
    const UICONTEXT* ui = GetDlgUIContext(window);
    const CstCallContext& ctx = GetCstCallContext();
    if (IsUICoreInstance(ui) || !ctx.features) {
        return FALSE;
    }
    collect = collect && text;
    if (ctrlId == kStapleCtrl || ctrlId == kPunchCtrl || ctrlId == kPerPageChangeCtrl) {
        return collect ? CheckStapleEdgeWarning(window, ctx.settings, ctrlId, text, capacity) : FALSE;
    }
    const MODELINFO* mi = GetModelInfo();
    const bool driverBooklet = mi && mi->aFeature[MF_BookletPrint];
    const bool booklet = SettingOf("DoubleSides") == kBookletPrintType && driverBooklet;
    BOOL added = FALSE;
    if (ctx.rawOnly || HostForbidsPosters(ui)) {
        const LONG posterMsg = ctx.rawOnly ? kMsgRawPoster : kMsgHostPoster;
        const LONG bookletMsg = ctx.rawOnly ? kMsgRawBooklet : kMsgHostBooklet;
        if (collect && ctrlId == kNupCtrl && SettingOf("Nup") && IsPosterLayout(SettingOf("Nup_op"))) {
            added |= AddWarning(posterMsg, text, capacity);
        }
        if (collect && ctrlId == kDoubleSidesCtrl && booklet) {
            added |= AddWarning(bookletMsg, text, capacity);
        }
        SetOptionGreyed("DoubleSides", "Booklet", 1);
        GreyPosters(1);
        return added;
    }
    if (SettingOf("Zoom") == 0) {
        if (collect && ctrlId == kDoubleSidesCtrl && booklet) {
            added |= AddWarning(kMsgZoomBooklet, text, capacity);
        }
        SetOptionGreyed("DoubleSides", "Booklet", 1);
    }
    GreyPosters(0);
    return added;
}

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
    if (ctrlId == kBindingEdgeCtrlId || oem->nBinding == kBindingAutomatic) {
        const LONG edge = GetBindingEdgeCode(mi, oem->nOrientation, oem);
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
            if (f.row < 0 || Features()[f.row].nForced != -1) {
                continue;
            }
            LONG rep = 0;
            const LONG question = f.fix(mi, f.option, edge, &rep);
            if (!question) {
                continue;
            }
            *f.replacement = rep;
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
            text[len >= 2 ? len - 2 : 0] = 0;
        }
        AddEntryLine(MSGT_ChgMessageStr, kMsgAuthSpool, text, capacity);
        asked = TRUE;
        authLine = true;
    }
    if (!stapleRep && !punchRep && !authLine) {
        return asked;
    }
    if (stapleRep && stapleRow >= 0) {
        AddFix(fixes, kStapleCtrl, stapleRow, stapleRep);
    }
    if (punchRep && punchRow >= 0) {
        AddFix(fixes, kPunchCtrl, punchRow, punchRep);
    }
    if (IsUICoreInstance(ui) && mi->aFeature[MF_EMFSpool] && AuthenticationInUse(dev) && spoolRow >= 0 &&
        Features()[spoolRow].pField) {
        AddFix(fixes, kEMFSpoolCtrl, spoolRow, 0);
    }
    if (!fixes.empty()) {
        fixes.push_back(CSTFIXENTRY{});
        if (present) {
            *present = TRUE;
        }
    }
    return asked;
}

BOOL ApplyFixList(HWND window, LONG, const CSTFIXENTRY* fixes)
{
    BOOL comboSet = FALSE;
    for (const CSTFIXENTRY* f = fixes; f && f->nCtrlId && f->nRow; ++f) {
        const FEATUREITEM& row = Features()[f->nRow];
        if (f->nCtrlId == kStapleCtrl || f->nCtrlId == kPunchCtrl) {
            if (f->pField) {
                WriteBoundValue(&row, f->pField, f->nValue);
            }
            RecordCstEffect({CstEffectKind::FixedValue, f->nRow, f->nValue, {}, {}});
            HWND combo = GetDlgItem(window, static_cast<int>(f->nCtrlId));
            const LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
            for (LRESULT k = 0; k < count; ++k) {
                if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(k), 0) == f->nValue) {
                    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
                    comboSet = TRUE;
                    break;
                }
            }
        } else if (f->nCtrlId == kPerPageSettingCtrl || f->nCtrlId == kEMFSpoolCtrl) {
            if (f->pField) {
                WriteBoundValue(&row, f->pField, f->nValue);
            }
            RecordCstEffect({CstEffectKind::FixedValue, f->nRow, f->nValue, {}, {}});
            if (HWND check = GetDlgItem(window, static_cast<int>(f->nCtrlId))) {
                SendMessageW(check, BM_SETCHECK, static_cast<WPARAM>(f->nValue), 0);
            }
        }
    }
    return comboSet;
}
