// The tab text details dialog (template 141): how the tab text of the per-page row being edited is
// printed on its tab (orientation, vertical and horizontal place, face, style and size), edited in
// the working list's row, with a preview of the tab. The text itself is typed in the editor. A size
// outside 8..32 is never stored and is refused at OK; Cancel puts the row's whole tab text block
// back as it was once the dialog had opened (a tab position beyond the bank is reset at opening,
// and that stays). The face list is the sheet's (font_name_list.h): the dialog never frees it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/model/model_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/per_page/sub_dlg_combos.h"
#include "dproc/dialogs/per_page/tab_picture.h"
#include "dproc/dialogs/per_page/tab_text_details_ids.h"
#include "dproc/exports.h"
#include "dproc/preview/draw_3d_border.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

namespace {

constexpr UINT kItemHeight = 16;
constexpr LONG kMinSize = kTabTextSizeMin;
constexpr LONG kMaxSize = kTabTextSizeMax;
constexpr int kSizeMessage = 64;
constexpr WORD kLangKorean = 0x12;         // primary language
constexpr LANGID kLangChineseTW = 0x0404;  // whole language ids
constexpr LANGID kLangChineseCN = 0x0804;
// A face is compared and stored with at most this many characters (the row's field less its
// terminator).
constexpr int kFaceChars = kTabFontNameChars - 1;

// One owner-drawn choice: its combo, its table and the field of TABTEXT it stores.
struct TabChoice {
    int combo;
    OptionTableId table;
    LONG TABTEXT::*field;
};
constexpr TabChoice kChoices[] = {
    {IDC_TTD_ORIENT, OT_TabTextOrientation, &TABTEXT::nOrient},
    {IDC_TTD_POSV, OT_TabTextPositionV, &TABTEXT::nPositionV},
    {IDC_TTD_POSH, OT_TabTextPositionH, &TABTEXT::nPositionH},
    {IDC_TTD_STYLE, OT_TabTextFontStyle, &TABTEXT::nStyle},
};

// A field of the packed block read and written through a pointer to it, which may be misaligned.
LONG FieldOf(const TABTEXT& t, LONG TABTEXT::*field)
{
    LONG v = 0;
    std::memcpy(&v, &(t.*field), sizeof v);
    return v;
}
void SetField(TABTEXT& t, LONG TABTEXT::*field, LONG v) { std::memcpy(&(t.*field), &v, sizeof v); }

const DWORD kHelpMap[] = {
    IDC_TTD_TEXT_GROUP,
    3610,
    IDC_TTD_ORIENT_LABEL,
    3620,
    IDC_TTD_ORIENT,
    3620,
    IDC_TTD_POSV_LABEL,
    3630,
    IDC_TTD_POSV,
    3630,
    IDC_TTD_POSH_LABEL,
    3640,
    IDC_TTD_POSH,
    3640,
    IDC_TTD_FONT_GROUP,
    3650,
    IDC_TTD_FACE_LABEL,
    3660,
    IDC_TTD_FACE,
    3660,
    IDC_TTD_STYLE_LABEL,
    3670,
    IDC_TTD_STYLE,
    3670,
    IDC_TTD_SIZE_LABEL,
    3680,
    IDC_TTD_SIZE,
    3680,
    IDC_TTD_SIZE_SPIN,
    3680,
    IDC_TTD_DEFAULT,
    9510,
    1235,
    0xFFFFFFFF,
    1069,
    0xFFFFFFFF,
    0,
    0,
};
constexpr LONG kLockList[] = {
    IDC_TTD_TEXT_GROUP,
    IDC_TTD_ORIENT_LABEL,
    IDC_TTD_ORIENT,
    IDC_TTD_POSV_LABEL,
    IDC_TTD_POSV,
    IDC_TTD_POSH_LABEL,
    IDC_TTD_POSH,
    IDC_TTD_FONT_GROUP,
    IDC_TTD_FACE_LABEL,
    IDC_TTD_FACE,
    IDC_TTD_STYLE_LABEL,
    IDC_TTD_STYLE,
    IDC_TTD_SIZE_LABEL,
    IDC_TTD_SIZE,
    IDC_TTD_SIZE_SPIN,
    IDC_TTD_DEFAULT,
    0,
};

// The dialog's state (one dialog at a time): the row's block as it was after opening, whether a
// spin step is writing the size's text, and the tab-position rows ("continue", one a tab, the end).
struct TabTextState {
    TABTEXT backup{};
    bool spinWriting = false;
    OPTIONROW tabRows[kMaxTabsPerBank + 2] = {};
};
TabTextState g_state;

// The row the editor is on: the one whose nIndex is the current row, else the list's first.
ISPERPAGE* CurrentRow()
{
    INTERSHEETLIST* list = GetEditedPerPageList();
    if (!list || !list->pPages || list->dwCount == 0) {
        return nullptr;
    }
    const LONG cur = GetPerPageEditState().curRow;
    for (DWORD i = 0; i < list->dwCount; ++i) {
        if (list->pPages[i].nIndex == cur) {
            return &list->pPages[i];
        }
    }
    return &list->pPages[0];
}

// The row's tab text as an aligned copy (the row's record is packed), and writing it back.
TABTEXT LoadText()
{
    TABTEXT t{};
    if (const ISPERPAGE* row = CurrentRow()) {
        std::memcpy(&t, &row->TabText, sizeof t);
    }
    return t;
}
void StoreText(const TABTEXT& t)
{
    if (ISPERPAGE* row = CurrentRow()) {
        std::memcpy(&row->TabText, &t, sizeof t);
    }
}

TABPAPER LoadTabPaper()
{
    TABPAPER t{};
    if (const INTERSHEETLIST* list = GetEditedPerPageList()) {
        std::memcpy(&t, &list->TabPaper, sizeof t);
    }
    return t;
}

// `face` cut to kFaceChars characters and terminated.
void BoundFace(const WCHAR* face, size_t chars, WCHAR (&out)[kFaceChars + 1])
{
    size_t n = 0;
    for (; n < chars && n < static_cast<size_t>(kFaceChars) && face[n] != 0; ++n) {
        out[n] = face[n];
    }
    out[n] = 0;
}

// Whether the vertical orientation is offered: for user interfaces in Japanese, Korean and Chinese.
bool OffersVertical()
{
    const MODELINFO* mi = GetModelInfo();
    if (!mi) {
        return false;
    }
    const auto lang = static_cast<LANGID>(mi->nUILanguage);
    const WORD primary = PRIMARYLANGID(lang);
    return primary == LANG_JAPANESE || primary == kLangKorean || lang == kLangChineseTW || lang == kLangChineseCN;
}

void AddRows(HWND dialog, int combo, const OPTIONROW* rows, bool vertical)
{
    for (const OPTIONROW* r = rows; r && r->hd.szKey[0] != '\0'; ++r) {
        if (combo == IDC_TTD_ORIENT && r->hd.nId == 2 && !vertical) {
            continue;
        }
        const LRESULT i = SendDlgItemMessageW(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->szText));
        SendDlgItemMessageW(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r));
    }
}

// The tab-position rows: "continue", then "i/N" for each tab of the list's bank.
void FillTabPositions(HWND dialog)
{
    const LONG tabs = std::clamp<LONG>(GetPerPageTabCount(GetEditedPerPageList()), 0, kMaxTabsPerBank);
    OPTIONROW* rows = g_state.tabRows;
    std::memset(rows, 0, sizeof g_state.tabRows);
    const OPTIONROW* cont = GetOptionRows<OPTIONROW>(OT_PerPageTabPosition);
    rows[0] = cont && cont->hd.szKey[0] ? *cont : OptionRow("TabContinue", 0);
    for (LONG i = 1; i <= tabs; ++i) {
        OPTIONROW& r = rows[i];
        r.hd.cbRow = sizeof(OPTIONROW);
        std::memcpy(r.hd.szKey, "DATASET", sizeof "DATASET");
        r.hd.nId = i;
        wnsprintfW(r.szText, static_cast<int>(std::size(r.szText)), u"%d/%d", static_cast<int>(i),
                   static_cast<int>(tabs));
    }
    rows[tabs + 1].hd.cbRow = sizeof(OPTIONROW);
    SendDlgItemMessageW(dialog, IDC_TTD_TABPOS, CB_RESETCONTENT, 0, 0);
    AddRows(dialog, IDC_TTD_TABPOS, rows, true);
}

void FillFaces(HWND dialog, const FONTNAMELIST* faces)
{
    for (const FONTNAMENODE* n = faces ? faces->pFirst : nullptr; n; n = n->pNext) {
        SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n->szFace));
    }
}

// Selects the face that matches the row's exactly, with no regard to case (none: no selection).
void SelectFace(HWND dialog, const TABTEXT& t)
{
    WCHAR want[kFaceChars + 1];
    BoundFace(t.szFontName, std::size(t.szFontName), want);
    const LRESULT n = SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        WCHAR item[kFontFaceChars + 1] = {};
        if (SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) > kFontFaceChars) {
            continue;
        }
        SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        WCHAR face[kFaceChars + 1];
        BoundFace(item, std::size(item), face);
        if (want[0] != 0 && lstrcmpiW(face, want) == 0) {
            SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void SelectAll(HWND dialog, const TABTEXT& t)
{
    SelectOptionById(dialog, IDC_TTD_TABPOS, t.nTabPos);
    for (const TabChoice& c : kChoices) {
        SelectOptionById(dialog, c.combo, FieldOf(t, c.field));
    }
    SelectFace(dialog, t);
}

// Shows the size held in 8..32; the edit's change handler stores what it shows.
void ShowSize(HWND dialog, DWORD size)
{
    const LONG shown = static_cast<LONG>(std::clamp<DWORD>(size, kMinSize, kMaxSize));
    SendDlgItemMessageW(dialog, IDC_TTD_SIZE_SPIN, UDM_SETPOS32, 0, static_cast<LPARAM>(shown));
    WCHAR text[16];
    wsprintfW(text, u"%d", shown);
    SetDlgItemTextW(dialog, IDC_TTD_SIZE, text);
}

// The number the size edit holds; FALSE when it is empty or not a whole number.
BOOL ReadSize(HWND dialog, LONG* value)
{
    WCHAR text[16] = {};
    ReadDlgEditText(dialog, IDC_TTD_SIZE, text, static_cast<int>(std::size(text)));
    if (text[0] == 0) {
        return FALSE;
    }
    BOOL ok = FALSE;
    *value = static_cast<INT>(GetDlgItemInt(dialog, IDC_TTD_SIZE, &ok, TRUE));
    return ok;
}

void OnSizeChange(HWND dialog)
{
    LONG value = 0;
    if (!CurrentRow() || !ReadSize(dialog, &value)) {
        return;
    }
    if (g_state.spinWriting) {
        g_state.spinWriting = false;
    } else {
        SendDlgItemMessageW(dialog, IDC_TTD_SIZE_SPIN, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
    }
    if (value >= kMinSize && value <= kMaxSize) {
        TABTEXT t = LoadText();
        t.dwSize = static_cast<DWORD>(value);
        StoreText(t);
    }
    InvalidateDlgWnd(dialog);
}

void AfterChange(HWND dialog)
{
    DispHintControl(dialog, GetDlgUIContext(dialog), IDD_TAB_TEXT_DETAILS);
    InvalidateDlgWnd(dialog);
}

void OnChoiceChange(HWND dialog, const TabChoice& c)
{
    const auto* row = reinterpret_cast<const OPTIONROW*>(GetSelectedOption(dialog, c.combo));
    if (!row) {
        return;
    }
    TABTEXT t = LoadText();
    const LONG kept = FieldOf(t, c.field);
    SetField(t, c.field, row->hd.nId);
    StoreText(t);
    const LONG result = DoConstraints(FALSE, dialog, nullptr, c.combo, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        t = LoadText();
        SetField(t, c.field, kept);
        StoreText(t);
        SelectOptionById(dialog, c.combo, kept);
    }
    AfterChange(dialog);
}

void OnFaceChange(HWND dialog)
{
    TABTEXT t = LoadText();
    WCHAR kept[kTabFontNameChars];
    std::memcpy(kept, t.szFontName, sizeof kept);
    const LRESULT sel = SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETCURSEL, 0, 0);
    if (sel >= 0 &&
        SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) <= kFontFaceChars) {
        WCHAR item[kFontFaceChars + 1] = {};
        SendDlgItemMessageW(dialog, IDC_TTD_FACE, CB_GETLBTEXT, static_cast<WPARAM>(sel),
                            reinterpret_cast<LPARAM>(item));
        WCHAR face[kFaceChars + 1];
        BoundFace(item, std::size(item), face);
        std::memset(t.szFontName, 0, sizeof t.szFontName);
        std::memcpy(t.szFontName, face, sizeof face);
        StoreText(t);
    }
    const LONG result = DoConstraints(FALSE, dialog, nullptr, IDC_TTD_FACE, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        t = LoadText();
        std::memcpy(t.szFontName, kept, sizeof kept);
        StoreText(t);
        SelectFace(dialog, t);
    }
    AfterChange(dialog);
}

void OnSpin(HWND dialog, const NMUPDOWN* ud)
{
    if (static_cast<int>(ud->hdr.idFrom) != IDC_TTD_SIZE_SPIN) {
        return;
    }
    g_state.spinWriting = true;
    WCHAR text[16];
    wsprintfW(text, u"%d", static_cast<int>(SpinStepPosition(ud)));
    SetDlgItemTextW(dialog, IDC_TTD_SIZE, text);
}

void OnOk(HWND dialog, WORD)
{
    LONG size = 0;
    if (!ReadSize(dialog, &size) || size < kMinSize || size > kMaxSize) {
        ShowMsgBoxNum(dialog, 1, 2, kSizeMessage, MB_OK | MB_ICONWARNING, kMinSize, kMaxSize);
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_TTD_SIZE)), TRUE);
        return;
    }
    EndDialog(dialog, IDOK);
}

void OnDefault(HWND dialog)
{
    SetFocusToDlgItem(dialog, IDC_TTD_DEFAULT);
    TABTEXT t = LoadText();
    t.nOrient = 0;
    t.nPositionV = 1;
    t.nPositionH = 1;
    std::memset(t.szFontName, 0, sizeof t.szFontName);
    lstrcpynW(t.szFontName, GetDefaultTabFontFace(), kTabFontNameChars);
    t.nStyle = 0;
    t.dwSize = 12;
    t.nRealTabPos = kRealTabPos;
    StoreText(t);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, GetDlgUIContext(dialog), IDD_TAB_TEXT_DETAILS);
    t = LoadText();
    SelectAll(dialog, t);
    ShowSize(dialog, t.dwSize);
    InvalidateDlgWnd(dialog);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    g_state = TabTextState{};
    RelabelSubDlg(dialog, ctx, IDD_TAB_TEXT_DETAILS, DT_Dlg_TabTextDetails);
    const FONTNAMELIST* faces = GetSheetFontList(GetSheetWork(ctx), dialog);
    FillTabPositions(dialog);
    const bool vertical = OffersVertical();
    for (const TabChoice& c : kChoices) {
        AddRows(dialog, c.combo, GetOptionRows<OPTIONROW>(c.table), vertical);
    }
    FillFaces(dialog, faces);
    SendDlgItemMessageW(dialog, IDC_TTD_SIZE_SPIN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_TTD_SIZE)), 0);
    SendDlgItemMessageW(dialog, IDC_TTD_SIZE_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(dialog, IDC_TTD_SIZE, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessageW(dialog, IDC_TTD_SIZE_SPIN, UDM_SETRANGE32, kMinSize, kMaxSize);
    if (CurrentRow()) {
        TABTEXT t = LoadText();
        if (t.nTabPos > GetPerPageTabCount(GetEditedPerPageList())) {
            t.nTabPos = 0;
            StoreText(t);
        }
        SelectAll(dialog, t);
        ShowSize(dialog, t.dwSize);
    }
    LockSubDlg(dialog, ctx, kLockList);
    // Taken last: the corrections made while opening stay after Cancel.
    g_state.backup = LoadText();
    return TRUE;
}

// The preview: the tab paper's name and tab count, the row's sheet, and the tab with its text.
void DrawPreview(const DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    const RECT r = item->rcItem;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Draw3DBorder(dc, r);
    const ISPERPAGE* row = CurrentRow();
    if (!row) {
        return;
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = tm.tmWeight;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = static_cast<BYTE>(tm.tmPitchAndFamily & 0xF0);
    lf.lfItalic = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    const LONG height = r.bottom - r.top;
    const LONG width = r.right - r.left;
    const LONG e = height / 10;
    const TABPAPER tab = LoadTabPaper();
    LPCWSTR name = u"";
    SIZE paper{0, 0};
    const MODELINFO* mi = GetModelInfo();
    for (const TABPAPERROW* p = mi ? mi->pTabPaperSize : nullptr; p && p->hd.szKey[0] != '\0'; ++p) {
        if (p->hd.nId == tab.nPaperSize) {
            name = p->szText;
            paper = {p->aValue[0], p->aValue[1]};
            break;
        }
    }
    TextOutW(dc, r.left + 5, r.top + 8, name, lstrlenW(name));
    WCHAR count[kDispTextChars + 16];
    LPCWSTR label = GetUiText(UT_PPView_TabPositionNUM);
    wnsprintfW(count, static_cast<int>(std::size(count)), u"%s%d", label ? label : u"",
               static_cast<int>(tab.nNumberOfTab));
    TextOutW(dc, r.left + 5, r.top + 8 + e, count, lstrlenW(count));

    // The row's sheet: its top rows of one text line, enlarged by a fifth.
    DrawTabPrintTypePicture(dc, row, r.left + 23, r.top + 8 + 2 * e, tm.tmHeight);

    RECT area{r.left + width / 2, r.top + 8 + e, r.left + 2 * (width / 2) - width / 10,
              r.bottom - 2 * static_cast<LONG>((r.bottom - e - 8) * 0.04)};
    ISPERPAGE shown{};
    std::memcpy(&shown, row, sizeof shown);
    DrawTabPicture(dc, &shown, &tab, &area, paper);

    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

BOOL OnDrawItem(const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    if (item->CtlID == IDC_TTD_PREVIEW) {
        DrawPreview(item);
        return TRUE;
    }
    const auto* c = std::find_if(std::begin(kChoices), std::end(kChoices),
                                 [&](const TabChoice& x) { return x.combo == static_cast<int>(item->CtlID); });
    if (c == std::end(kChoices)) {
        return FALSE;
    }
    const auto* row = reinterpret_cast<const OPTIONROW*>(item->itemData);
    const bool shown = item->itemID != static_cast<UINT>(-1) && row && item->itemData != static_cast<ULONG_PTR>(CB_ERR);
    DrawOptionComboItem(item, shown ? row->szText : u"");
    return TRUE;
}

// Cancel: the row's tab text as it was once the dialog had opened.
void OnCancel(HWND dialog, WORD)
{
    if (CurrentRow()) {
        StoreText(g_state.backup);
    }
    EndDialog(dialog, IDCANCEL);
}

void OnSizeEdit(HWND dialog, WORD) { OnSizeChange(dialog); }

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    if (!CurrentRow()) {
        return FALSE;
    }
    if (id == IDC_TTD_DEFAULT) {
        OnDefault(dialog);
        return TRUE;
    }
    if (code != CBN_SELENDOK) {
        return FALSE;
    }
    if (id == IDC_TTD_FACE) {
        OnFaceChange(dialog);
        return TRUE;
    }
    const auto* c =
        std::find_if(std::begin(kChoices), std::end(kChoices), [&](const TabChoice& x) { return x.combo == id; });
    if (c == std::end(kChoices)) {
        return FALSE;
    }
    OnChoiceChange(dialog, *c);
    return TRUE;
}

BOOL DrawOwnItem(HWND, const DRAWITEMSTRUCT* item) { return OnDrawItem(item); }

constexpr DlgCommandRow kCommands[] = {
    {IDOK, kAnyNotification, OnOk},
    {IDCANCEL, kAnyNotification, OnCancel},
    {IDC_TTD_SIZE, EN_CHANGE, OnSizeEdit},
};
constexpr int kRowCombos[] = {IDC_TTD_ORIENT, IDC_TTD_POSV, IDC_TTD_POSH, IDC_TTD_STYLE, 0};
constexpr int kSpins[] = {IDC_TTD_SIZE_SPIN, 0};

// clang-format off
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_TAB_TEXT_DETAILS, .comboTips = true, .keepsOwnBackup = true, .idleUntilInit = true},
    .onInit = OnInit, .helpContext = IDH_TAB_TEXT_DETAILS, .commands = kCommands, .commandCount = std::size(kCommands),
    .onCommand = OnCommand, .spins = kSpins, .onSpin = OnSpin, .rowHeight = kItemHeight, .rowCombos = kRowCombos,
    .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgTabTextDetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
