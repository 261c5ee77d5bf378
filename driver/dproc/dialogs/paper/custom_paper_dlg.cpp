// The custom paper dialog (template 115) of the Printer Settings page: the printer's list of up to
// ten named paper sizes. Each list item carries its own CUSTOMPAPER copy; OK checks every entry,
// stores the list as printer data "CustomPaperData" and, only once that is stored, mirrors each
// entry as a user form of the print server (the forms of the names the dialog opened with are
// deleted first, so an entry deleted or renamed here leaves no form behind). A failed store keeps
// the dialog open, the old data and the old forms. Cancel changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/kit/edit_spin_rows.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/paper/custom_paper.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/exports.h"
#include "dproc/sheet/carried_text.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/store/user_paper_figures.h"
#include "dproc/texts/disp_tables.h"

// ---------------------------------------------------------------- the figures

void FormatCustomPaperLine(const CUSTOMPAPER& paper, BOOL mfp, LPWSTR out, int count)
{
    // The record's name field is read with its size as the bound, into a buffer one character
    // longer that starts zeroed, so the text below is terminated even when the name fills its
    // field.
    WCHAR name[kCustomPaperNameChars + 1] = {};
    GetFieldTextW(&paper.szName, sizeof paper.szName, name, kCustomPaperNameChars + 1);
    char size[64];
    const long w = paper.nWidth;
    const long l = paper.nLength;
    if (paper.nUnit == 1) {
        if (mfp) {
            // One thousandth of an inch is 25.4 thousandths of a millimetre, so the width is
            // multiplied by 10 and divided by 254, with 127 added to round to nearest: 210000
            // gives 2100127 / 254 = 8268, printed as 8.268.
            const long a = (w * 10 + 127) / 254;
            const long b = (l * 10 + 127) / 254;
            std::snprintf(size, sizeof size, "(%ld.%03ld x %ld.%03ldinch)", a / 1000, a % 1000, b / 1000, b % 1000);
        } else {
            // A hundredth of an inch is 254 thousandths of a millimetre, and adding half of that
            // rounds to nearest: 210000 gives 827 and 297000 gives 1169, printed as 8.27 and
            // 11.69.
            const long a = (w + 127) / 254;
            const long b = (l + 127) / 254;
            std::snprintf(size, sizeof size, "(%ld.%02ld x %ld.%02ldinch)", a / 100, a % 100, b / 100, b % 100);
        }
    } else if (mfp) {
        // Adding half of the last shown unit makes the integer division round: 297000 gives 2970
        // tenths, printed as 297.0, while the whole-millimetre form below adds 500 and prints 297.
        const long a = (w + 50) / 100;
        const long b = (l + 50) / 100;
        std::snprintf(size, sizeof size, "(%ld.%01ld x %ld.%01ldmm)", a / 10, a % 10, b / 10, b % 10);
    } else {
        std::snprintf(size, sizeof size, "(%ld x %ldmm)", (w + 500) / 1000, (l + 500) / 1000);
    }
    std::u16string line(name);
    // The tab moves the size to the list's second column, at the tab stop OnInit sets.
    line += u'\t';
    for (const char* p = size; *p; ++p) {
        line += static_cast<char16_t>(*p);
    }
    CopyWideCut(out, static_cast<DWORD>(count), line.c_str());
}

// The codes may come in any order and may hold values outside the range, which simply match
// nothing. With 512 and 514 taken the result is 513. The range has eleven codes, both ends
// included.
int LowestFreeCustomPaperCode(const SHORT* codes, int count)
{
    for (int code = kCustomPaperCodeFirst; code <= kCustomPaperCodeLast; ++code) {
        if (std::find(codes, codes + count, static_cast<SHORT>(code)) == codes + count) {
            return code;
        }
    }
    return 0;
}

namespace {

// Process-wide: one custom paper dialog is open at a time.
struct DialogState {
    const UICONTEXT* ctx = nullptr;
    // -1 while no entry is shown. It is kept apart from the list's own selection because, on a
    // selection change, the list has already moved while the edits still hold the previous entry,
    // which must be checked first.
    LRESULT remembered = -1;  // the selected entry the edits show
    HWND toolWnd = nullptr;
    // The same flag is raised around texts the program sets itself, in ShowField and ShowSelected.
    // Setting an edit's text sends its change notification at once, and without the flag that
    // would write the shown, rounded figure back into the record.
    BOOL spinSetsEdit = FALSE;                // the next edit change comes from the spin: it leaves the spin alone
    // Refreshed from the list after an add, a delete and a successful store. Between those moments
    // the records behind the list items are the current ones, so an edited name or size may differ
    // from what is here.
    CUSTOMPAPERDATA copy{};                   // the working copy
    // Kept unchanged until the dialog closes, so a form whose entry was deleted or renamed
    // meanwhile can still be recognised as this dialog's own and removed on OK.
    std::vector<std::u16string> openedNames;  // the names stored when the dialog opened
};
DialogState g_state;

constexpr int kLineChars = 64;

// The records hold thousandths of a millimetre, so a limit is multiplied by 100 before it is
// compared with a size: an upper limit of 2970 admits 297000.
struct Limits {
    LONG lower;  // tenths of a millimetre
    LONG upper;
};

// The model's extents are the starting point. The input rule of the edit replaces them as a pair,
// and just when both of its bounds are set; a rule with one open end leaves the model's extents in
// force.
Limits FieldLimits(bool width)
{
    Limits l =
        width ? Limits{GetExtentWidthMin(), GetExtentWidthMax()} : Limits{GetExtentLengthMin(), GetExtentLengthMax()};
    if (const INPUTRULE* rule = FindInputRule(width ? IDC_CUSTOM_PAPER_WIDTH : IDC_CUSTOM_PAPER_LENGTH)) {
        if (rule->nMinValue != kRuleNoBound && rule->nMaxValue != kRuleNoBound) {
            l = {rule->nMinValue, rule->nMaxValue};
        }
    }
    return l;
}

BOOL Mfp()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->nPaperFigure ? TRUE : FALSE;
}
UserPaperFigures Figures() { return UserPaperFiguresOf(Mfp()); }

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CUSTOM_PAPER_LIST); }
int ListCount(HWND dialog) { return static_cast<int>(SendMessageW(List(dialog), LB_GETCOUNT, 0, 0)); }

// Returns the record behind the list item, not a copy, so a write through the pointer changes the
// entry itself. The dialog owns these records: OnInit and OnAdd allocate them, OnDelete and
// OnDestroy free them. A negative index, such as the remembered -1, gives null.
CUSTOMPAPER* Entry(HWND dialog, LRESULT index)
{
    if (index < 0) {
        return nullptr;
    }
    return const_cast<CUSTOMPAPER*>(
        reinterpret_cast<const CUSTOMPAPER*>(GetListItemRecord(dialog, IDC_CUSTOM_PAPER_LIST, index)));
}
CUSTOMPAPER* Remembered(HWND dialog) { return Entry(dialog, g_state.remembered); }

std::u16string NameOf(const CUSTOMPAPER& paper)
{
    WCHAR name[kCustomPaperNameChars + 1] = {};
    GetFieldTextW(&paper.szName, sizeof paper.szName, name, kCustomPaperNameChars + 1);
    return name;
}

// The field is zeroed first so that no tail of a longer old name stays behind the new one in the
// stored record.
void SetName(CUSTOMPAPER& paper, LPCWSTR text)
{
    std::memset(paper.szName, 0, sizeof paper.szName);
    CopyWideCut(paper.szName, kCustomPaperNameChars, text);
}

// Reads the radio buttons, not the entry's nUnit. The two agree once ShowSelected has run, which
// is why it sets the radios before it fills the edits.
bool InInches(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_CUSTOM_PAPER_MM) != BST_CHECKED; }

// The display kind of the edits: 1 millimetres, 2 tenths, 3 hundredths of an inch, 4 thousandths.
int Kind(bool inches) { return inches ? (Mfp() ? RK_Inch3 : RK_Inch2) : (Mfp() ? RK_Mm1 : RK_Mm); }

// Inserts at the given index, or at the end for -1. LB_INSERTSTRING does not sort, so list order
// stays entry order, and the index it returns is the one that gets the record pointer.
void AddLine(HWND dialog, CUSTOMPAPER* paper, LRESULT at)
{
    WCHAR line[kLineChars];
    FormatCustomPaperLine(*paper, Mfp(), line, kLineChars);
    const LRESULT i =
        SendMessageW(List(dialog), LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(line));
    SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(paper));
}

// The entry's line rewritten in place, with the same item data, and selected.
void RedrawLine(HWND dialog, LRESULT index)
{
    // The pointer is fetched before the line is deleted, because the item data goes with the item.
    // The record itself is not freed here; it is attached again to the new line.
    CUSTOMPAPER* paper = Entry(dialog, index);
    if (!paper) {
        return;
    }
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    AddLine(dialog, paper, index);
    // Deleting the line lost its selection. LB_SETCURSEL sends no LBN_SELCHANGE, so this does not
    // run OnSelChange again.
    SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// A size in thousandths of a millimetre as the edit shows it (in its unit's precision).
LONG ShownValue(bool inches, LONG size, Limits l)
{
    if (inches) {
        // In inches a size at or beyond a limit is shown as that limit's own converted figure, not
        // by the rounding below, so the edit and the converted limit agree at the edge.
        if (size >= l.upper * 100) {
            return UpperToInch(Figures(), l.upper);
        }
        if (size <= l.lower * 100) {
            return LowerToInch(Figures(), l.lower);
        }
        // Between the limits the size is rounded to nearest: 210000 shows as 8268 thousandths or
        // 827 hundredths of an inch.
        return Mfp() ? (size * 10 + 127) / 254 : (size + 127) / 254;
    }
    return Mfp() ? (size + 50) / 100 : (size + 500) / 1000;
}

// The typed value in thousandths of a millimetre.
LONG TypedSize(bool inches, LPCWSTR text, Limits l)
{
    // The figure comes back as a whole number in the edit's smallest shown unit. An empty text is
    // read as 0 here; OnOk refuses an empty size before it gets this far.
    const LONG shown = ParseByKind(Kind(inches), text[0] ? text : u"0");
    if (inches) {
        // Inches are rounded to whole tenths of a millimetre first, so the result is a multiple of
        // 100: 8268 thousandths gives 2100572 / 1000 = 2100, hence 210000, and 827 hundredths
        // gives 210108 / 100 = 2101, hence 210100.
        return (Mfp() ? (shown * 254 + 500) / 1000 : (shown * 254 + 50) / 100) * 100;
    }
    if (Mfp()) {
        return shown * 100;
    }
    LONG tenths = shown * 10;
    // A limit that is not a whole millimetre cannot be typed in whole millimetres, so its rounded
    // figure stands for the limit itself. With an upper limit of 2975 the figure 298 would give
    // 2980, which is out of range, and becomes 2975; a lower limit of 1004 is likewise met by
    // typing 100.
    if (shown == (l.lower + 5) / 10 && tenths < l.lower) {
        tenths = l.lower;
    } else if (shown == (l.upper + 5) / 10 && tenths > l.upper) {
        tenths = l.upper;
    }
    return tenths * 100;
}

// Lets one set of functions serve both size edits. The width flag picks the limits, the size
// member and the imageable edge that moves with it.
struct Field {
    int edit;
    int spin;
    int range;
    bool width;
};
constexpr Field kWidth = {IDC_CUSTOM_PAPER_WIDTH, IDC_CUSTOM_PAPER_WIDTH_SPIN, IDC_CUSTOM_PAPER_WIDTH_RANGE, true};
constexpr Field kLength = {IDC_CUSTOM_PAPER_LENGTH, IDC_CUSTOM_PAPER_LENGTH_SPIN, IDC_CUSTOM_PAPER_LENGTH_RANGE, false};

void ShowField(HWND dialog, const Field& field)
{
    const CUSTOMPAPER* paper = Remembered(dialog);
    // Guards the text and the spin position set below: the change notification they raise must not
    // store the displayed figure, which is rounded, over the exact size in the record.
    g_state.spinSetsEdit = TRUE;
    if (!paper) {
        SetDlgItemTextW(dialog, field.edit, u"");
    } else {
        // The unit comes from the record, so the figure is right even while the radio buttons are
        // still being changed.
        const bool inches = paper->nUnit == 1;
        const LONG shown = ShownValue(inches, field.width ? paper->nWidth : paper->nLength, FieldLimits(field.width));
        WCHAR text[32];
        FormatPaperFigure(Figures(), inches, shown, text, 32);
        SetDlgItemTextW(dialog, field.edit, text);
        SendDlgItemMessageW(dialog, field.spin, UDM_SETPOS32, 0, shown);
    }
    g_state.spinSetsEdit = FALSE;
}

void ShowRanges(HWND dialog)
{
    const CUSTOMPAPER* paper = Remembered(dialog);
    // With no entry selected there is no unit to follow, so the ranges are shown in the measure of
    // the user's locale.
    const bool inches = paper ? paper->nUnit == 1 : IsUSMeasureLocale() != FALSE;
    const int kind = Kind(inches);
    SetEditRangeHint(dialog, g_state.ctx, IDC_CUSTOM_PAPER_WIDTH, IDC_CUSTOM_PAPER_WIDTH_SPIN,
                     IDC_CUSTOM_PAPER_WIDTH_RANGE, RU_TenthMm, kind);
    SetEditRangeHint(dialog, g_state.ctx, IDC_CUSTOM_PAPER_LENGTH, IDC_CUSTOM_PAPER_LENGTH_SPIN,
                     IDC_CUSTOM_PAPER_LENGTH_RANGE, RU_TenthMm, kind);
}

// Brings the whole edit area in line with the remembered entry, or blanks and disables it when
// there is none. Callers set g_state.remembered first; the list's selection is not looked at here.
void ShowSelected(HWND dialog)
{
    const CUSTOMPAPER* paper = Remembered(dialog);
    // Done before any edit text is set, because OnEditChange reads the unit from these buttons
    // even when it then returns without storing.
    CheckRadioButton(dialog, IDC_CUSTOM_PAPER_MM, IDC_CUSTOM_PAPER_INCH,
                     paper && paper->nUnit == 1 ? IDC_CUSTOM_PAPER_INCH : IDC_CUSTOM_PAPER_MM);
    ShowRanges(dialog);
    g_state.spinSetsEdit = TRUE;
    SetDlgItemTextW(dialog, IDC_CUSTOM_PAPER_NAME, paper ? NameOf(*paper).c_str() : u"");
    g_state.spinSetsEdit = FALSE;
    ShowField(dialog, kWidth);
    ShowField(dialog, kLength);
    for (int id : {IDC_CUSTOM_PAPER_NAME, IDC_CUSTOM_PAPER_WIDTH, IDC_CUSTOM_PAPER_WIDTH_SPIN, IDC_CUSTOM_PAPER_LENGTH,
                   IDC_CUSTOM_PAPER_LENGTH_SPIN, IDC_CUSTOM_PAPER_MM, IDC_CUSTOM_PAPER_INCH}) {
        EnableWindow(GetDlgItem(dialog, id), paper != nullptr);
    }
}

bool ListFull(HWND dialog) { return ListCount(dialog) >= kCustomPaperRecords; }

void UpdateButtons(HWND dialog)
{
    const int count = ListCount(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_CUSTOM_PAPER_ADD), count < kCustomPaperRecords);
    ShowAndEnableDlgItem(dialog, IDC_CUSTOM_PAPER_STOP, ListFull(dialog));
    InvalidateRect(GetDlgItem(dialog, IDC_CUSTOM_PAPER_STOP), nullptr, TRUE);
    EnableWindow(GetDlgItem(dialog, IDC_CUSTOM_PAPER_DELETE), count > 0);
    EnableWindow(List(dialog), count > 0);
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
    // An entry without a name may not be left: adding, OK and choosing another line are blocked
    // until a name is typed, while Delete stays available. This has to follow the general enabling
    // above, which it overrides.
    if (Remembered(dialog) && GetWindowTextLengthW(GetDlgItem(dialog, IDC_CUSTOM_PAPER_NAME)) == 0) {
        EnableWindow(GetDlgItem(dialog, IDC_CUSTOM_PAPER_ADD), FALSE);
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        EnableWindow(List(dialog), FALSE);
    }
    DispHintControl(dialog, g_state.ctx, IDD_CUSTOM_PAPER);
}

// The working copy's records and count from the list.
void CopyFromList(HWND dialog, CUSTOMPAPERDATA& data)
{
    // Slots past the last entry, and their padding, are thus zero in the data that gets stored.
    std::memset(&data, 0, sizeof data);
    const int count = std::min(ListCount(dialog), kCustomPaperRecords);
    for (int i = 0; i < count; ++i) {
        if (const CUSTOMPAPER* paper = Entry(dialog, i)) {
            data.Papers[i] = *paper;
        }
    }
    data.nPaperCount = static_cast<SHORT>(count);
}

// Case is ignored, so "Card" and "CARD" are the same name in each of the checks that use this.
bool SameName(const std::u16string& a, LPCWSTR b) { return lstrcmpiW(a.c_str(), b) == 0; }

// A server form of that name that is not the mirror of one of our entries.
bool ForeignFormNamed(const std::u16string& name)
{
    HANDLE printer = GetSheetPrinter(g_state.ctx);
    DWORD needed = 0;
    DWORD returned = 0;
    // Asked with no buffer just to learn the size. A needed size of 0 means there is nothing to
    // compare, and no name is refused on that ground.
    EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
    if (needed == 0) {
        return false;
    }
    std::vector<BYTE> buf(needed);
    if (!EnumFormsW(printer, 1, buf.data(), needed, &needed, &returned)) {
        return false;
    }
    // The name pointers in these records point into the same buffer, so it has to outlive the
    // loop.
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
    for (DWORD i = 0; i < returned; ++i) {
        if (!forms[i].pName || !SameName(name, forms[i].pName)) {
            continue;
        }
        // A matching form is the dialog's own when its name is in the working copy or among the
        // names at opening. The second test matters after a delete: the form of a deleted "Card"
        // stays on the server until OK, and a new entry may still take that name.
        bool ours = false;
        for (int k = 0; k < CustomPaperCount(&g_state.copy); ++k) {
            ours = ours || SameName(NameOf(g_state.copy.Papers[k]), forms[i].pName);
        }
        for (const std::u16string& opened : g_state.openedNames) {
            ours = ours || SameName(opened, forms[i].pName);
        }
        if (!ours) {
            return true;
        }
    }
    return false;
}

bool NameTaken(HWND dialog, LRESULT index, const std::u16string& name)
{
    // An empty name counts as taken, so CheckName refuses it by the same path as a duplicate.
    if (name.empty()) {
        return true;
    }
    const MODELINFO* mi = GetModelInfo();
    const DWORD rows = CountPaperRows(mi);
    for (DWORD i = 0; i < rows; ++i) {
        if (SameName(name, mi->pPaperSize[i].szText)) {
            return true;
        }
    }
    for (int i = 0; mi && mi->pOutPaperSize && mi->pOutPaperSize[i].hd.szKey[0] && i < 512; ++i) {
        if (SameName(name, mi->pOutPaperSize[i].szText)) {
            return true;
        }
    }
    for (int i = 0; i < ListCount(dialog); ++i) {
        const CUSTOMPAPER* other = Entry(dialog, i);
        // The entry's own line is skipped, or its name would collide with itself.
        if (i != index && other && SameName(name, NameOf(*other).c_str())) {
            return true;
        }
    }
    // In a hosted sheet OnOk touches no forms, so a name already used by a server form does no
    // harm there.
    if (GetSheetHostFlag(g_state.ctx)) {
        return false;
    }
    return ForeignFormNamed(name);
}

// The name check of the remembered entry: false (with the message, the focus on the name and the
// entry selected again) when the name is refused. The name names a form and a paper in every list
// and job setting: a quotation mark or a control character is refused, not changed.
bool CheckName(HWND dialog)
{
    WCHAR text[kCustomPaperNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_CUSTOM_PAPER_NAME, text, kCustomPaperNameChars);
    // The name is first tested for characters that cannot be carried, and just a name that passes
    // is compared with the others. The message below is for a taken name.
    const bool carried = CheckEditCarried(dialog, IDC_CUSTOM_PAPER_NAME, TextCarry::PjlString, 1);
    if (carried && !NameTaken(dialog, g_state.remembered, text)) {
        return true;
    }
    if (carried) {
        ShowMsgBoxStr(dialog, 1, 240, 0, MB_ICONWARNING, text, nullptr);
    }
    SetFocusToDlgItem(dialog, IDC_CUSTOM_PAPER_NAME);
    // When the check runs from OnSelChange the list already shows the newly clicked line, so the
    // selection is moved back to the entry whose name was refused.
    SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(g_state.remembered), 0);
    return false;
}

// The rules asked about an entry's size (in the tenths they use); false when declined.
bool ConstraintStep(HWND dialog, CUSTOMPAPER* paper)
{
    if (!paper) {
        return true;
    }
    // The record itself is rescaled for the call, so it is in tenths while DoConstraints runs. It
    // has to be scaled back before either return. Sizes from TypedSize are multiples of 100 and
    // survive the division unchanged.
    paper->nWidth /= 100;
    paper->nLength /= 100;
    const LONG r = DoConstraints(FALSE, dialog, g_state.toolWnd, IDC_CUSTOM_PAPER_LENGTH, -1);
    paper->nWidth *= 100;
    paper->nLength *= 100;
    // Just a declined result stops the caller. OnUnit is stricter and also undoes its change when
    // the result is a refusal.
    if (r == CST_DECLINED) {
        SetFocusToDlgItem(dialog, IDC_CUSTOM_PAPER_WIDTH);
        return false;
    }
    return true;
}

// The typed width or length into the remembered entry, without a range check; the imageable area
// keeps its right or bottom margin.
bool StoreField(HWND dialog, const Field& field)
{
    CUSTOMPAPER* paper = Remembered(dialog);
    if (!paper) {
        return false;
    }
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, field.edit, text, 32);
    const LONG size = TypedSize(InInches(dialog), text, FieldLimits(field.width));
    if (field.width) {
        // The edge is worked out before the width is overwritten, because the margin is the
        // difference of the two old values. With width 210000 and right edge 206000, a new width
        // of 200000 gives an edge of 196000, and the margin stays 4000.
        paper->nImageRight = size + paper->nImageRight - paper->nWidth;
        paper->nWidth = size;
    } else {
        paper->nImageBottom = size + paper->nImageBottom - paper->nLength;
        paper->nLength = size;
    }
    return true;
}

void OnEditChange(HWND dialog, const Field& field)
{
    const bool inches = InInches(dialog);
    // This check also runs for texts the program sets; what the flag below holds back is the spin
    // update and the store.
    CheckEditChange(dialog, g_state.ctx, field.edit, TRUE, RU_TenthMm, Kind(inches), 0);
    if (g_state.spinSetsEdit) {
        return;
    }
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, field.edit, text, 32);
    // The spin follows the typed figure, so the next arrow click steps from it and not from an
    // older position.
    SendDlgItemMessageW(dialog, field.spin, UDM_SETPOS32, 0, ParseByKind(Kind(inches), text[0] ? text : u"0"));
    // Stored on each change without a range check, because a figure is often out of range halfway:
    // typing 210 passes through 2 and 21. SizesWithinLimits judges the finished sizes on OK.
    if (StoreField(dialog, field)) {
        RedrawLine(dialog, g_state.remembered);
    }
    UpdateButtons(dialog);
}

void OnNameChange(HWND dialog)
{
    if (g_state.spinSetsEdit) {
        return;
    }
    CUSTOMPAPER* paper = Remembered(dialog);
    if (!paper) {
        return;
    }
    WCHAR text[kCustomPaperNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_CUSTOM_PAPER_NAME, text, kCustomPaperNameChars);
    SetName(*paper, text);
    RedrawLine(dialog, g_state.remembered);
    // Emptying or filling the name switches Add, OK and the list, so the buttons are refreshed
    // with each change.
    UpdateButtons(dialog);
}

void OnSpin(HWND dialog, const NMUPDOWN* ud)
{
    const Field& field = ud->hdr.idFrom == IDC_CUSTOM_PAPER_WIDTH_SPIN ? kWidth : kLength;
    int lower = 0;
    int upper = 0;
    SendDlgItemMessageW(dialog, field.spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                        reinterpret_cast<LPARAM>(&upper));
    // The notification comes before the spin moves, so the new value is position plus step, held
    // within the spin's range: at 2970 with an upper end of 2970, a step of 1 stays at 2970.
    const LONG value = std::max<LONG>(lower, std::min<LONG>(ud->iPos + ud->iDelta, upper));
    WCHAR text[32];
    FormatPaperFigure(Figures(), InInches(dialog), value, text, 32);
    // With the flag up OnEditChange leaves the record alone, so the value is stored once, by the
    // StoreField call below.
    g_state.spinSetsEdit = TRUE;
    SetDlgItemTextW(dialog, field.edit, text);
    g_state.spinSetsEdit = FALSE;
    if (StoreField(dialog, field)) {
        RedrawLine(dialog, g_state.remembered);
    }
}

void OnUnit(HWND dialog, UINT id)
{
    CUSTOMPAPER* paper = Remembered(dialog);
    if (!paper) {
        return;
    }
    const SHORT old = paper->nUnit;
    // The record takes the new unit before the rules are asked, and gets the old one back if they
    // decline or refuse. ShowSelected at the end sets the radio buttons from the record, so an
    // undone change also flips the buttons back.
    paper->nUnit = IsDlgButtonChecked(dialog, IDC_CUSTOM_PAPER_MM) == BST_CHECKED ? 0 : 1;
    const LONG r = DoConstraints(FALSE, dialog, g_state.toolWnd, id, -1);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        paper->nUnit = old;
    }
    DispHintControl(dialog, g_state.ctx, IDD_CUSTOM_PAPER);
    // The sizes clamped into the limits, then shown in the new unit.
    for (const Field* field : {&kWidth, &kLength}) {
        const Limits l = FieldLimits(field->width);
        LONG& size = field->width ? paper->nWidth : paper->nLength;
        LONG& edge = field->width ? paper->nImageRight : paper->nImageBottom;
        const LONG clamped = std::max(l.lower * 100, std::min(size, l.upper * 100));
        // The edge moves by as much as the size does, which keeps the margin. A size of 90000
        // raised to a lower limit of 100000 moves the edge by 10000; the line must precede the
        // assignment to size.
        edge += clamped - size;
        size = clamped;
    }
    RedrawLine(dialog, g_state.remembered);
    ShowSelected(dialog);
    UpdateButtons(dialog);
}

void OnSelChange(HWND dialog)
{
    const LRESULT sel = SendMessageW(List(dialog), LB_GETCURSEL, 0, 0);
    // Clicking the entry already shown needs no check and no refresh.
    if (sel == g_state.remembered) {
        return;
    }
    if (Remembered(dialog)) {
        if (!CheckName(dialog)) {
            return;
        }
        if (!ConstraintStep(dialog, Remembered(dialog))) {
            // CheckName moves the selection back by itself, ConstraintStep does not, so it is done
            // here.
            SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(g_state.remembered), 0);
            return;
        }
        RedrawLine(dialog, g_state.remembered);
        // RedrawLine selected the old entry's line, so the clicked one is selected again. Its
        // index still holds, because the redrawn line went back to its own place.
        SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    }
    g_state.remembered = sel;
    ShowSelected(dialog);
    UpdateButtons(dialog);
}

void OnAdd(HWND dialog)
{
    if (Remembered(dialog)) {
        // The entry being left must pass the same checks as on a selection change, otherwise an
        // unusable name could stay in the list behind the new entry.
        if (!CheckName(dialog) || !ConstraintStep(dialog, Remembered(dialog))) {
            return;
        }
        RedrawLine(dialog, g_state.remembered);
    }
    const int count = ListCount(dialog);
    if (count >= kCustomPaperRecords) {
        // The list is full: the stop icon says so; nothing is dropped later.
        UpdateButtons(dialog);
        return;
    }
    // LPTR zeroes the record. Once AddLine has attached it to a list item, OnDelete or OnDestroy
    // frees it.
    auto* paper = static_cast<CUSTOMPAPER*>(LocalAlloc(LPTR, sizeof(CUSTOMPAPER)));
    if (!paper) {
        return;
    }
    // A new entry starts with the size, margins and unit of the selected one. Name and paper code
    // must be its own and are replaced below.
    if (const CUSTOMPAPER* sel = Remembered(dialog)) {
        *paper = *sel;
    } else {
        const MODELINFO* mi = GetModelInfo();
        SetLocalePaperDefaults(mi);
        const OEMDEV* defaults = GetSettingsTemplate();
        // The template's size is in tenths of a millimetre and the record's in thousandths, hence
        // the factor 100: 2100 becomes 210000. Without a template the entry starts as A4.
        paper->nWidth = defaults ? defaults->sizInUserDefPaperMM.cx * 100L : 210000;
        paper->nLength = defaults ? defaults->sizInUserDefPaperMM.cy * 100L : 297000;
        LONG m[4] = {};  // the model record is packed: its margins are copied out
        if (mi) {
            std::memcpy(m, reinterpret_cast<const BYTE*>(mi) + offsetof(MODELINFO, aCustomMargin), sizeof m);
        }
        paper->nImageLeft = m[0] * 100;
        paper->nImageTop = m[1] * 100;
        // Right and bottom are positions measured from the left and top edge, not margin widths. A
        // right margin of 40 tenths on a width of 210000 gives 206000.
        paper->nImageRight = paper->nWidth - m[2] * 100;
        paper->nImageBottom = paper->nLength - m[3] * 100;
        paper->nUnit = IsUSMeasureLocale() ? 1 : 0;
    }
    // The new entry starts nameless, which makes UpdateButtons block Add, OK and the list until a
    // name is typed.
    std::memset(paper->szName, 0, sizeof paper->szName);
    SHORT codes[kCustomPaperRecords] = {};
    for (int i = 0; i < count; ++i) {
        const CUSTOMPAPER* other = Entry(dialog, i);
        // An item without a record contributes 0, which lies outside the code range and so takes
        // up no code.
        codes[i] = other ? other->nPaperCode : 0;
    }
    paper->nPaperCode = static_cast<SHORT>(LowestFreeCustomPaperCode(codes, count));
    AddLine(dialog, paper, -1);
    // The count was taken before the insertion, so it is the index of the line just appended.
    g_state.remembered = count;
    SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(count), 0);
    // The record is in the list before the working copy counts it.
    CopyFromList(dialog, g_state.copy);
    ShowSelected(dialog);
    UpdateButtons(dialog);
    SetFocusToDlgItem(dialog, IDC_CUSTOM_PAPER_NAME);
}

void OnDelete(HWND dialog)
{
    const LRESULT sel = SendMessageW(List(dialog), LB_GETCURSEL, 0, 0);
    CUSTOMPAPER* paper = Entry(dialog, sel);
    if (!paper) {
        return;
    }
    WCHAR name[kCustomPaperNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_CUSTOM_PAPER_NAME, name, kCustomPaperNameChars);
    if (ShowMsgBoxStr(dialog, 0, 330, 0, MB_ICONQUESTION | MB_YESNO, name, nullptr) != IDYES) {
        return;
    }
    // The line goes before its record is freed, so no list item points at released memory.
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    LocalFree(paper);
    const int count = ListCount(dialog);
    // The entry that moves up into the gap is selected next, or the new last one when the last was
    // deleted: removing index 2 of three leaves two, and min(2, 1) selects index 1. An emptied
    // list gives -1.
    g_state.remembered = count == 0 ? -1 : std::min<LRESULT>(sel, count - 1);
    if (g_state.remembered >= 0) {
        SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(g_state.remembered), 0);
    }
    CopyFromList(dialog, g_state.copy);
    DoConstraints(FALSE, dialog, g_state.toolWnd, 0, -1);
    DispHintControl(dialog, g_state.ctx, IDD_CUSTOM_PAPER);
    ShowSelected(dialog);
    UpdateButtons(dialog);
    SetFocusToDlgItem(dialog, count == 0 ? IDC_CUSTOM_PAPER_ADD : IDC_CUSTOM_PAPER_LIST);
}

// Every entry's size within the limits; the first that is not is selected and its range said.
bool SizesWithinLimits(HWND dialog)
{
    const Limits w = FieldLimits(true);
    const Limits l = FieldLimits(false);
    for (int i = 0; i < ListCount(dialog); ++i) {
        const CUSTOMPAPER* paper = Entry(dialog, i);
        if (!paper) {
            continue;
        }
        const bool widthOk = paper->nWidth >= w.lower * 100 && paper->nWidth <= w.upper * 100;
        const bool lengthOk = paper->nLength >= l.lower * 100 && paper->nLength <= l.upper * 100;
        if (widthOk && lengthOk) {
            continue;
        }
        // The remembered entry can be switched without another name check, because OnOk has
        // already passed the one that was being edited.
        g_state.remembered = i;
        SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowSelected(dialog);
        // When both sizes are out of range the width is reported first.
        const Limits bad = widthOk ? l : w;
        WCHAR lo[16];
        WCHAR hi[16];
        // The range is given in millimetres with one decimal, whatever unit the entry uses: 2970
        // tenths reads "297.0".
        wsprintfW(lo, u"%d.%d", bad.lower / 10, bad.lower % 10);
        wsprintfW(hi, u"%d.%d", bad.upper / 10, bad.upper % 10);
        ShowMsgBoxStr(dialog, 1, 2, widthOk ? 14 : 12, MB_ICONWARNING, lo, hi);
        SetFocusToDlgItem(dialog, widthOk ? IDC_CUSTOM_PAPER_LENGTH : IDC_CUSTOM_PAPER_WIDTH);
        return false;
    }
    return true;
}

void MirrorForms(HWND dialog, const CUSTOMPAPERDATA& data)
{
    HANDLE printer = GetSheetPrinter(g_state.ctx);
    // Both the names at opening and the names now stored are deleted first. The old ones cover
    // deleted and renamed entries; the new ones make room, since AddFormW does not replace a form
    // that already exists.
    std::vector<std::u16string> names = g_state.openedNames;
    for (int i = 0; i < CustomPaperCount(&data); ++i) {
        names.push_back(NameOf(data.Papers[i]));
    }
    for (std::u16string& name : names) {
        DWORD needed = 0;
        // With no buffer the call fails for want of space when the form exists, so that error also
        // counts as found. Empty names are skipped.
        if (!name.empty() &&
            (GetFormW(printer, name.data(), 1, nullptr, 0, &needed) || GetLastError() == ERROR_INSUFFICIENT_BUFFER)) {
            DeleteFormW(printer, name.data());
        }
    }
    for (int i = 0; i < CustomPaperCount(&data); ++i) {
        const CUSTOMPAPER& paper = data.Papers[i];
        std::u16string name = NameOf(paper);
        FORM_INFO_1W form{};
        form.Flags = FORM_USER;
        // The form points into the local string, which therefore has to live until AddFormW
        // returns.
        form.pName = name.data();
        // Forms are measured in thousandths of a millimetre like the records, so nothing is
        // converted.
        form.Size = {paper.nWidth, paper.nLength};
        form.ImageableArea = {paper.nImageLeft, paper.nImageTop, paper.nImageRight, paper.nImageBottom};
        AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form));
    }
    (void)dialog;
}

void OnOk(HWND dialog)
{
    // With an empty list there is no entry to check, and OK goes on to store a list of no papers.
    if (CUSTOMPAPER* paper = Remembered(dialog)) {
        const int kind = Kind(InInches(dialog));
        // The input rules come first, then the edits go into the record, and just then do the name
        // comparison and the constraint rules run, because the latter judge the record and not the
        // edits.
        if (!CheckEditInput(dialog, g_state.ctx, IDC_CUSTOM_PAPER_NAME, FALSE, 0, 0, kCustomPaperNameChars - 1)) {
            return;
        }
        for (const Field* field : {&kWidth, &kLength}) {
            // An empty size is no size: it is refused, not read as 0.
            if (GetWindowTextLengthW(GetDlgItem(dialog, field->edit)) == 0) {
                const Limits l = FieldLimits(field->width);
                WCHAR lo[16];
                WCHAR hi[16];
                wsprintfW(lo, u"%d.%d", l.lower / 10, l.lower % 10);
                wsprintfW(hi, u"%d.%d", l.upper / 10, l.upper % 10);
                ShowMsgBoxStr(dialog, 1, 2, field->width ? 12 : 14, MB_ICONWARNING, lo, hi);
                SetFocusToDlgItem(dialog, field->edit);
                return;
            }
            if (!CheckEditInput(dialog, g_state.ctx, field->edit, TRUE, RU_TenthMm, kind, 0)) {
                return;
            }
        }
        WCHAR name[kCustomPaperNameChars + 1] = {};
        GetDlgItemTextW(dialog, IDC_CUSTOM_PAPER_NAME, name, kCustomPaperNameChars);
        SetName(*paper, name);
        StoreField(dialog, kWidth);
        StoreField(dialog, kLength);
        if (!CheckName(dialog) || !ConstraintStep(dialog, paper)) {
            return;
        }
        RedrawLine(dialog, g_state.remembered);
        DispHintControl(dialog, g_state.ctx, IDD_CUSTOM_PAPER);
    }
    // Covers the entries that were not shown as well, such as a stored one that does not fit the
    // present limits.
    if (!SizesWithinLimits(dialog)) {
        return;
    }
    // Collected in a local buffer so that a failed store leaves the working copy as it was.
    CUSTOMPAPERDATA data{};
    CopyFromList(dialog, data);
    HANDLE printer = GetSheetPrinter(g_state.ctx);
    if (!SetCustomPaperData(printer, &data)) {
        // Nothing was stored: the old data and the old forms stay, and the list stays open.
        ShowMsgBoxStr(dialog, 1, 333, 0, MB_ICONWARNING, nullptr, nullptr);
        return;
    }
    g_state.copy = data;
    if (!GetSheetHostFlag(g_state.ctx)) {
        MirrorForms(dialog, data);
    }
    // From here Remembered gives null, so a late edit notification stores nothing.
    g_state.remembered = -1;
    EndDialog(dialog, IDOK);
}

void OnInit(HWND dialog, const UICONTEXT* ctx)
{
    // The state outlives the dialog, so what an earlier opening left behind is cleared before
    // anything else uses it.
    g_state = DialogState{};
    g_state.ctx = ctx;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), IDD_CUSTOM_PAPER, ctx);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_CustomPaper));
    g_state.toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    GetCustomPaperData(GetSheetPrinter(ctx), &g_state.copy);
    int stop = 80;
    SendMessageW(List(dialog), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    LimitEditByRule(dialog, ctx, IDC_CUSTOM_PAPER_NAME, kCustomPaperNameChars - 1);
    // The record holds 19 characters whatever the rule allows.
    const LRESULT limit = SendDlgItemMessageW(dialog, IDC_CUSTOM_PAPER_NAME, EM_GETLIMITTEXT, 0, 0);
    // A limit looser than the record's field, or none reported, is brought down to what the field
    // holds with its terminator.
    if (limit <= 0 || limit > kCustomPaperNameChars - 1) {
        SendDlgItemMessageW(dialog, IDC_CUSTOM_PAPER_NAME, EM_LIMITTEXT, kCustomPaperNameChars - 1, 0);
    }
    for (const Field* field : {&kWidth, &kLength}) {
        SendDlgItemMessageW(dialog, field->spin, UDM_SETBUDDY,
                            reinterpret_cast<WPARAM>(GetDlgItem(dialog, field->edit)), 0);
        SendDlgItemMessageW(dialog, field->spin, UDM_SETBASE, 10, 0);
    }
    for (int i = 0; i < CustomPaperCount(&g_state.copy); ++i) {
        auto* paper = static_cast<CUSTOMPAPER*>(LocalAlloc(LPTR, sizeof(CUSTOMPAPER)));
        if (!paper) {
            break;
        }
        *paper = g_state.copy.Papers[i];
        // Taken from the stored entries as they are loaded, before the user can change a name.
        g_state.openedNames.push_back(NameOf(*paper));
        AddLine(dialog, paper, -1);
    }
    if (ListCount(dialog) > 0) {
        SendMessageW(List(dialog), LB_SETCURSEL, 0, 0);
        g_state.remembered = 0;
    }
    ShowSelected(dialog);
    UpdateButtons(dialog);
    DoConstraints(FALSE, dialog, g_state.toolWnd, 0, -1);
    DispHintControl(dialog, ctx, IDD_CUSTOM_PAPER_PART2);
}

void OnDestroy(HWND dialog)
{
    for (int i = ListCount(dialog) - 1; i >= 0; --i) {
        if (CUSTOMPAPER* paper = Entry(dialog, i)) {
            // The item's pointer is cleared before the record is freed, so a later lookup of this
            // line cannot return released memory. This runs however the dialog was closed, so
            // Cancel needs no clean-up of its own.
            SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
            LocalFree(paper);
        }
    }
    g_state.remembered = -1;
    g_state.openedNames.clear();
}

constexpr DWORD N = 0xFFFFFFFF;
// Pairs of control id and help topic, ended by a pair of zeros; a control added to the template
// needs its own pair.
constexpr DWORD kHelpMap[] = {1546, 8100, 1547, 8100, 1548, 8110, 1549, 8110, 1550, 8120, 1551, 8130,
                              1552, 8140, 1553, 8140, 1554, 8150, 1555, 8150, 1556, 8150, 1557, 8150,
                              1558, 8160, 1559, 8160, 1560, 8160, 1561, 8160, 1409, 8170, 1240, 8170,
                              1241, 8170, 1015, N,    1016, N,    1069, N,    0,    0};
constexpr DWORD kHelpContext = 8090;

// Ended by 0, since the table entry that uses it passes no length.
constexpr int kSpins[] = {IDC_CUSTOM_PAPER_WIDTH_SPIN, IDC_CUSTOM_PAPER_LENGTH_SPIN, 0};

// The stop icon beside the list, shown while the list is full.
BOOL DrawStopIcon(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID != IDC_CUSTOM_PAPER_STOP) {
        return FALSE;
    }
    RECT rect{};
    GetDlgItemClientRect(dialog, IDC_CUSTOM_PAPER_STOP, &rect);
    ShowStateIcon(dialog, IDC_CUSTOM_PAPER_STOP, item, rect, ListFull(dialog), IDB_STOP_ICON, IDB_STOP_ICON_MASK);
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    switch (id) {
    case IDC_CUSTOM_PAPER_LIST:
        if (code == LBN_SELCHANGE) {
            OnSelChange(dialog);
        }
        return TRUE;
    case IDC_CUSTOM_PAPER_NAME:
        if (code == EN_CHANGE) {
            OnNameChange(dialog);
        } else if (code == EN_UPDATE) {
            CheckEditChange(dialog, g_state.ctx, IDC_CUSTOM_PAPER_NAME, FALSE, 0, 0, kCustomPaperNameChars - 1);
        }
        return TRUE;
    case IDC_CUSTOM_PAPER_WIDTH:
    case IDC_CUSTOM_PAPER_LENGTH:
        if (code == EN_CHANGE) {
            OnEditChange(dialog, id == IDC_CUSTOM_PAPER_WIDTH ? kWidth : kLength);
        }
        return TRUE;
    default:
        break;
    }
    // The list and the edits were dealt with above by their own codes; what remains are buttons,
    // which act on a click alone.
    if (code != BN_CLICKED) {
        return FALSE;
    }
    switch (id) {
    case IDOK:
        OnOk(dialog);
        return TRUE;
    case IDCANCEL:
        // Nothing has to be undone: the edits changed the list's own records, and stored data and
        // forms are touched in OnOk alone.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_CUSTOM_PAPER_MM:
    case IDC_CUSTOM_PAPER_INCH:
        OnUnit(dialog, id);
        return TRUE;
    case IDC_CUSTOM_PAPER_ADD:
        OnAdd(dialog);
        return TRUE;
    case IDC_CUSTOM_PAPER_DELETE:
        OnDelete(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnInitDialog(HWND dialog, const UICONTEXT* ctx)
{
    OnInit(dialog, ctx);
    return FALSE;
}

// The help button is IDHELP (IDC_CUSTOM_PAPER_HELP).
static_assert(IDC_CUSTOM_PAPER_HELP == IDHELP);
// The dialog's handlers are reached through this table. OnDestroy must stay in it, because that is
// where the records still in the list are freed.
const SubDlgClass kDialog{.frame = {.templateId = IDD_CUSTOM_PAPER, .onDestroy = OnDestroy, .editsNoSettings = true},
                          .onInit = OnInitDialog,
                          .helpContext = kHelpContext,
                          .onCommand = OnCommand,
                          .spins = kSpins,
                          .onSpin = OnSpin,
                          .drawOwn = DrawStopIcon,
                          .helpMap = kHelpMap};

}  // namespace

INT_PTR CALLBACK Prc_DlgCustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
