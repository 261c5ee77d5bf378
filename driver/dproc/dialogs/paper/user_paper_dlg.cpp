// The user paper size dialog (template 151): width and length of the user-defined paper (code 256)
// in millimetres or inches, within the model's limits. The opener chooses the document paper or the
// output paper through the sheet's dialog mode (bits 0x2 and 0x4 clear: the document paper). The
// dialog edits the settings in place; Cancel puts back the copy taken when it opened.
#include <algorithm>
#include <cstdio>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/edit_spin_rows.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/store/user_paper_figures.h"

namespace {

// Edits a user-defined width and length directly in the sheet's settings, each kept in tenths of a
// millimetre and in inch units. The checked unit button decides how limits and typed text are
// read, so the unit is shown first, then the ranges, then the values. Typing reaches OnEditChange,
// which stores a size only while it is in range; a spin click rewrites the edit text and so takes
// the same path. Bit 0x1 of dwDlgMode, shared by these handlers, marks text set by the program, so
// that the spin is not moved again.
constexpr int kDevPaperModeBits = 0x6;

// Both ends belong to the range. WidthLimits and LengthLimits fill it with tenths, but ShownLimits
// returns the same type in the displayed unit, so compare a value only with a pair in its own
// unit.
struct Limits {
    LONG lower;  // tenths of a millimetre
    LONG upper;
};

Limits WidthLimits() { return {GetUserPaperWidthMin(), GetUserPaperWidthMax()}; }
Limits LengthLimits() { return {GetUserPaperLengthMin(), GetUserPaperLengthMax()}; }

UserPaperFigures Figures()
{
    const MODELINFO* mi = GetModelInfo();
    return UserPaperFiguresOf(mi && mi->nPaperFigure ? TRUE : FALSE);
}

const UICONTEXT* Ctx(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr; }

bool OutputGroup(const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    return work && (work->dwDlgMode & kDevPaperModeBits) != 0;
}

// The edited group of the settings.
struct Group {
    BYTE* unit;
    OEMSIZE16* mm;
    // The same size in inch units, rewritten whenever the tenths are so that the two agree.
    OEMSIZE32* inch;
};
// The pointers lead into the sheet's live settings, so a write through them takes effect at once.
// They are all null or all set, which is why callers test just one.
Group GroupOf(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return {};
    }
    if (OutputGroup(ctx)) {
        return {&oem->byUnitOutUserDefPaper, &oem->sizOutUserDefPaperMM, &oem->sizOutUserDefPaperIN};
    }
    return {&oem->byUnitInUserDefPaper, &oem->sizInUserDefPaperMM, &oem->sizInUserDefPaperIN};
}

// Reads the buttons, not the stored unit, so ShowUnit has to run before anything that converts or
// parses. With neither button checked the answer is inches.
bool InInches(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_USER_PAPER_MM) != BST_CHECKED; }

// The limits in the unit shown (whole or tenth millimetres, inch units).
Limits ShownLimits(const UserPaperFigures& f, bool inches, Limits l)
{
    if (inches) {
        return {LowerToInch(f, l.lower), UpperToInch(f, l.upper)};
    }
    if (!f.mfp) {
        return {TenthsToWholeMm(l.lower), TenthsToWholeMm(l.upper)};
    }
    return l;
}

// The tenths the shown value stands for.
LONG ShownToTenths(const UserPaperFigures& f, bool inches, LONG shown, Limits l)
{
    if (inches) {
        return InchToTenths(f, shown);
    }
    return f.mfp ? shown : WholeMmToTenths(shown, l.lower, l.upper);
}

// The shown value of a stored size.
LONG StoredToShown(const UserPaperFigures& f, bool inches, LONG tenths, LONG inch)
{
    if (inches) {
        // The stored inch value is shown as it is; deriving it from the tenths could change the
        // figure the user typed.
        return inch;
    }
    return f.mfp ? tenths : TenthsToWholeMm(tenths);
}

int ParseKind(const UserPaperFigures& f, bool inches)
{
    if (inches) {
        return f.mfp ? RK_Inch3 : RK_Inch2;
    }
    return f.mfp ? RK_Mm1 : RK_Mm;
}

struct Field {
    int edit;
    int spin;
    int range;
    // A function rather than a value, so that the model's limits are read when the dialog needs
    // them and not when these constants are built.
    Limits (*limits)();
    bool width;
};
const Field kWidth = {IDC_USER_PAPER_WIDTH, IDC_USER_PAPER_WIDTH_SPIN, IDC_USER_PAPER_WIDTH_RANGE, &WidthLimits, true};
const Field kLength = {IDC_USER_PAPER_LENGTH, IDC_USER_PAPER_LENGTH_SPIN, IDC_USER_PAPER_LENGTH_RANGE, &LengthLimits,
                       false};

void ShowRanges(HWND dialog)
{
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    for (const Field* field : {&kWidth, &kLength}) {
        const Limits shown = ShownLimits(f, inches, field->limits());
        SendDlgItemMessageW(dialog, field->spin, UDM_SETRANGE32, static_cast<WPARAM>(shown.lower), shown.upper);
        WCHAR lo[32];
        WCHAR hi[32];
        FormatPaperFigure(f, inches, shown.lower, lo, 32);
        FormatPaperFigure(f, inches, shown.upper, hi, 32);
        // Typing is capped at the longer of the two limit texts: with 90.0 and 1200.0 the edit
        // takes 6 characters.
        const int longest = std::max(lstrlenW(lo), lstrlenW(hi));
        SendDlgItemMessageW(dialog, field->edit, EM_LIMITTEXT, static_cast<WPARAM>(longest), 0);
        WCHAR text[96];
        wsprintfW(text, inches ? u"inch [%s...%s]" : u"mm [%s...%s]", lo, hi);
        SetDlgItemTextW(dialog, field->range, text);
    }
}

void ShowValues(HWND dialog)
{
    const Group g = GroupOf(Ctx(dialog));
    if (!g.mm) {
        return;
    }
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    // Both sizes are read before any text is set, because setting it raises EN_CHANGE, and
    // OnEditChange then stores the size again.
    const LONG values[2] = {StoredToShown(f, inches, g.mm->cx, g.inch->cx),
                            StoredToShown(f, inches, g.mm->cy, g.inch->cy)};
    int i = 0;
    for (const Field* field : {&kWidth, &kLength}) {
        WCHAR text[32];
        FormatPaperFigure(f, inches, values[i], text, 32);
        if (SHEETWORK* work = GetSheetWork(Ctx(dialog))) {
            work->dwDlgMode |= 0x1;  // the spin is set below: its edit's change leaves it alone
        }
        SetDlgItemTextW(dialog, field->edit, text);
        SendDlgItemMessageW(dialog, field->spin, UDM_SETPOS32, 0, values[i]);
        ++i;
    }
    // Clears a mark that no EN_CHANGE has used up; left set, it would keep the spin from following
    // the next typed change.
    if (SHEETWORK* work = GetSheetWork(Ctx(dialog))) {
        work->dwDlgMode &= ~0x1;
    }
}

void ShowUnit(HWND dialog, BYTE unit)
{
    CheckRadioButton(dialog, IDC_USER_PAPER_MM, IDC_USER_PAPER_INCH, unit ? IDC_USER_PAPER_INCH : IDC_USER_PAPER_MM);
}

// Stores the typed size of one field; with `clamp` an out-of-range value is brought into range.
// FALSE when nothing was stored.
BOOL StoreField(HWND dialog, const Field& field, bool clamp)
{
    const Group g = GroupOf(Ctx(dialog));
    if (!g.mm) {
        return FALSE;
    }
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, field.edit, text, 32);
    // An empty edit leaves the stored size alone; OnOk treats that like a size out of range.
    if (!text[0]) {
        return FALSE;
    }
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    const Limits l = field.limits();
    const Limits shownLimits = ShownLimits(f, inches, l);
    LONG shown = ParseByKind(ParseKind(f, inches), text);
    if (shown < shownLimits.lower || shown > shownLimits.upper) {
        if (!clamp) {
            return FALSE;
        }
        shown = std::max(shownLimits.lower, std::min(shown, shownLimits.upper));
    }
    LONG tenths = ShownToTenths(f, inches, shown, l);
    // Converting can carry the size past the real limit: if an upper limit of 2969 is shown as
    // 297, typing 297 may give 2970, which is cut back to 2969.
    tenths = std::max(l.lower, std::min(tenths, l.upper));
    // A typed inch figure is kept exactly; one typed in millimetres is converted from the clamped
    // tenths.
    const LONG inch = inches ? shown : TenthsToInch(f, tenths);
    if (field.width) {
        g.mm->cx = static_cast<SHORT>(tenths);
        g.inch->cx = inch;
    } else {
        g.mm->cy = static_cast<SHORT>(tenths);
        g.inch->cy = inch;
    }
    return TRUE;
}

// The limit of a field in the range message.
void MessageLimit(const UserPaperFigures& f, bool inches, LONG tenths, bool lower, LPWSTR out)
{
    if (inches) {
        FormatPaperFigure(f, true, lower ? LowerToInch(f, tenths) : UpperToInch(f, tenths), out, 32);
    } else if (f.mfp) {
        wsprintfW(out, u"%d.%d", tenths / 10, tenths % 10);
    } else {
        const LONG r = TenthsToWholeMm(tenths);
        // A whole figure outside the real limit gets the exact one in brackets. A lower limit of
        // 1005 tenths shown as 100 gives 1000 < 1005 and prints 100(100.5); shown as 101 it prints
        // just 101.
        if ((lower && r * 10 < tenths) || (!lower && r * 10 > tenths)) {
            wsprintfW(out, u"%d(%d.%d)", r, tenths / 10, tenths % 10);
        } else {
            wsprintfW(out, u"%d", r);
        }
    }
}

void RangeMessage(HWND dialog, const Field& field)
{
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    const Limits l = field.limits();
    WCHAR lo[32];
    WCHAR hi[32];
    MessageLimit(f, inches, l.lower, true, lo);
    MessageLimit(f, inches, l.upper, false, hi);
    // Entries 12 and 13 are the width in millimetres and inches, 14 and 15 the length.
    const int entry = (field.width ? 12 : 14) + (inches ? 1 : 0);
    ShowMsgBoxStr(dialog, 1, 2, entry, MB_ICONWARNING, lo, hi);
    SetFocusToDlgItem(dialog, field.edit);
}

void OnUnit(HWND dialog, UINT id)
{
    const UICONTEXT* ctx = Ctx(dialog);
    const Group g = GroupOf(ctx);
    if (!g.unit) {
        return;
    }
    // The typed sizes in the unit shown so far, brought into range.
    const BYTE old = *g.unit;
    // The click has already moved the button mark, while the edits still hold figures in the old
    // unit. The old mark is put back so that StoreField reads them in that unit.
    ShowUnit(dialog, old);
    StoreField(dialog, kWidth, true);
    StoreField(dialog, kLength, true);
    ShowUnit(dialog, id == IDC_USER_PAPER_INCH ? 1 : 0);
    *g.unit = InInches(dialog) ? 1 : 0;
    const LONG r = DoConstraints(FALSE, dialog, nullptr, id, -1);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        *g.unit = old;
        ShowUnit(dialog, old);
    }
    DispHintControl(dialog, ctx, IDD_USER_PAPER);
    // Ranges come before values, since a spin forces a position set outside its range to the
    // nearest limit.
    ShowRanges(dialog);
    ShowValues(dialog);
    // A size valid in the old unit can fall just outside the converted limits of the new one.
    // Storing with clamping corrects it, and the last ShowValues displays the result.
    StoreField(dialog, kWidth, true);
    StoreField(dialog, kLength, true);
    ShowValues(dialog);
}

void OnDefault(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    const Group g = GroupOf(ctx);
    OEMDEV d{};
    SetFocusToDlgItem(dialog, IDC_PAGE_DEFAULT);
    if (!g.mm || !GetSheetDefaultOEMDev(ctx, &d)) {
        return;
    }
    const bool output = OutputGroup(ctx);
    *g.mm = output ? d.sizOutUserDefPaperMM : d.sizInUserDefPaperMM;
    *g.unit = output ? d.byUnitOutUserDefPaper : d.byUnitInUserDefPaper;
    const UserPaperFigures f = Figures();
    // The inch size is computed from the default tenths instead of being copied from d, so the two
    // forms agree.
    g.inch->cx = TenthsToInch(f, g.mm->cx);
    g.inch->cy = TenthsToInch(f, g.mm->cy);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_USER_PAPER);
    ShowUnit(dialog, *g.unit);
    ShowRanges(dialog);
    ShowValues(dialog);
}

void OnOk(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    const Group g = GroupOf(ctx);
    if (!g.unit) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    *g.unit = InInches(dialog) ? 1 : 0;
    // Width is checked before length, and the first failure is reported and keeps the dialog open;
    // a length error leaves the new width stored.
    if (!StoreField(dialog, kWidth, false)) {
        RangeMessage(dialog, kWidth);
        return;
    }
    if (!StoreField(dialog, kLength, false)) {
        RangeMessage(dialog, kLength);
        return;
    }
    if (!IsUICoreInstance(ctx)) {
        // Compared in the displayed unit; equal sides do not count as wider. A nonzero message box
        // result returns to the width edit.
        const bool wider = *g.unit ? g.inch->cx > g.inch->cy : g.mm->cx > g.mm->cy;
        if (wider && MsgBoxFromMsgBlock(dialog, 1 * kMsgBoxTextChars, 220 * kMsgBoxTextChars, MB_ICONWARNING)) {
            SetFocusToDlgItem(dialog, IDC_USER_PAPER_WIDTH);
            return;
        }
    }
    ConfirmSubDlg(dialog);
    EndDialog(dialog, IDOK);
}

void OnEditChange(HWND dialog, const Field& field)
{
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, field.edit, text, 32);
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    TrimNumericEditText(dialog, field.edit, text, FALSE, inches || f.mfp);
    SHEETWORK* work = GetSheetWork(Ctx(dialog));
    // A marked change comes from ShowValues or OnSpin and leaves the spin alone; the mark is used
    // up here so that the next typed change moves it.
    if (work && (work->dwDlgMode & 0x1)) {
        work->dwDlgMode &= ~0x1;
    } else if (text[0]) {
        SendDlgItemMessageW(dialog, field.spin, UDM_SETPOS32, 0, ParseByKind(ParseKind(f, inches), text));
    }
    // Without clamping, so half-typed figures are not stored: on the way to 120 with a lower limit
    // of 90, 1 and 12 are ignored and the last valid size stays.
    StoreField(dialog, field, false);
}

void OnSpin(HWND dialog, const NMUPDOWN* ud)
{
    const Field& field = ud->hdr.idFrom == IDC_USER_PAPER_WIDTH_SPIN ? kWidth : kLength;
    const UserPaperFigures f = Figures();
    const bool inches = InInches(dialog);
    const Limits l = ShownLimits(f, inches, field.limits());
    // iPos + iDelta is the position the click asks for, not yet taken: at an upper limit of 297,
    // 297 + 1 is held at 297.
    const LONG value = std::max(l.lower, std::min(ud->iPos + ud->iDelta, l.upper));
    // Marked before the text is set, as SetDlgItemTextW raises EN_CHANGE before it returns;
    // OnEditChange then stores the size.
    if (SHEETWORK* work = GetSheetWork(Ctx(dialog))) {
        work->dwDlgMode |= 0x1;
    }
    WCHAR text[32];
    FormatPaperFigure(f, inches, value, text, 32);
    SetDlgItemTextW(dialog, field.edit, text);
}

constexpr DWORD N = 0xFFFFFFFF;
// Pairs of control id and help topic, ended by a zero pair; N means no help. Width controls share
// topic 1200, length controls 1210, unit controls 1220.
constexpr DWORD kHelpMap[] = {1379, 1200, 1336, 1200, 1338, 1200, 1273, 1200, 1380, 1210, 1337, 1210, 1339, 1210,
                              1411, 1210, 1409, 1220, 1240, 1220, 1241, 1220, 1032, 9510, 1069, N,    0,    0};
constexpr DWORD kHelpContext = 1190;

constexpr int kSpins[] = {IDC_USER_PAPER_WIDTH_SPIN, IDC_USER_PAPER_LENGTH_SPIN, 0};

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_USER_PAPER, ctx);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_UserPaper));
    DispHintControl(dialog, ctx, IDD_USER_PAPER);
    // A mark left over from earlier would keep the spin from following the first typed change.
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        work->dwDlgMode &= ~0x1;
    }
    SetSpinsDecimal(dialog, kSpins);
    const Group g = GroupOf(ctx);
    ShowUnit(dialog, g.unit ? *g.unit : 0);
    ShowRanges(dialog);
    ShowValues(dialog);
    return FALSE;
}

void RunUnit(HWND dialog, WORD id) { OnUnit(dialog, id); }
void RunDefault(HWND dialog, WORD) { OnDefault(dialog); }
void RunOk(HWND dialog, WORD) { OnOk(dialog); }
void RunEditChange(HWND dialog, WORD id) { OnEditChange(dialog, id == IDC_USER_PAPER_WIDTH ? kWidth : kLength); }

constexpr DlgCommandRow kCommands[] = {
    {IDC_USER_PAPER_WIDTH, EN_CHANGE, RunEditChange}, {IDC_USER_PAPER_LENGTH, EN_CHANGE, RunEditChange},
    {IDC_USER_PAPER_MM, BN_CLICKED, RunUnit},         {IDC_USER_PAPER_INCH, BN_CLICKED, RunUnit},
    {IDC_PAGE_DEFAULT, BN_CLICKED, RunDefault},       {IDOK, BN_CLICKED, RunOk},
};

// Its commands work without the sheet's settings too (OK then ends it as Cancel); its OK and
// Default are its own (the unit, the limits and the landscape question); the Help button is IDHELP.
const SubDlgClass kUserPaper = {
    .frame = {.templateId = IDD_USER_PAPER, .ownReadyState = true},
    .onInit = OnInit,
    .helpContext = kHelpContext,
    .commands = kCommands,
    .commandCount = std::size(kCommands),
    .spins = kSpins,
    .onSpin = OnSpin,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgUserPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kUserPaper, dialog, message, wParam, lParam);
}
