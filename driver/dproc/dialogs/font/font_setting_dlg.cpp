// The font settings dialog (template 121), opened from the Quality page. The download method and
// the replacement switch are settings of OEMDEV checked by the rules on each change; the
// replacement table is edited in the face list (each face's item data is its chosen resident
// font) and written to OEMDEV only on OK. In a hosted sheet only the method and the switch are
// shown and the dialog is made shorter. Cancel puts back the settings as they were at opening.
#include "dproc/dialogs/font/font_setting_dlg.h"

#include <cstring>
#include <vector>

#include "common/system/module_path.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/font/font_setting_ids.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "rindfnt/exports.h"

namespace {

constexpr DWORD kHelpContext = 6350;
constexpr int kItemHeight = 16;
constexpr int kNameBytes = 64;  // what ZUNTAR_F may fill of a name
// The host's public item of the TrueType option, and the name of its download-method item.
constexpr BYTE kHostTrueTypeItem = 8;
constexpr WORD kHostDownloadItemName = 459;
// A face without a resident font (item data of the face list).
constexpr LPARAM kNoEntry = 0;

XLFONTNAME g_xlFonts[kXLFontNameRows];

const LONG kLockList[] = {IDC_FONTSET_DOWNLOAD_LABEL,
                          IDC_FONTSET_DOWNLOAD,
                          IDC_FONTSET_SUBSTITUTE,
                          IDC_FONTSET_TABLE_GROUP,
                          IDC_FONTSET_TT_HEADING,
                          IDC_FONTSET_PRN_HEADING,
                          IDC_FONTSET_EDIT_GROUP,
                          IDC_FONTSET_FACE_LABEL,
                          IDC_FONTSET_FACE,
                          IDC_FONTSET_PRN_LABEL,
                          IDC_FONTSET_PRN_FONT,
                          IDC_FONTSET_DEFAULT,
                          0};
// clang-format off
const DWORD kHelpMap[] = {
    1490, 6400, 1491, 6400, 1492, 6410, 1493, 6420, 1494, 6430, 1495, 6440, 1496, 6450, 1497, 6460,
    1498, 6460, 1499, 6460, 1500, 6460, 1283, 6460, 1069, 0xFFFFFFFF, 1032, 9510, 0, 0,
};
// clang-format on

// Item data of the face list: the resident entry + 1, or kNoEntry.
int EntryOf(LPARAM data) { return data > 0 && data <= kXLFontNameRows ? static_cast<int>(data - 1) : -1; }
LPARAM DataOf(int entry) { return entry >= 0 ? static_cast<LPARAM>(entry + 1) : kNoEntry; }
bool NamesFont(int entry) { return entry >= 0 && entry < kXLFontNameRows && g_xlFonts[entry].name[0]; }

const UICONTEXT* ContextOf(HWND dialog)
{
    return GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr;
}

LRESULT FaceCount(HWND dialog) { return SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_GETCOUNT, 0, 0); }
int FaceEntry(HWND dialog, LRESULT index)
{
    return EntryOf(SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
std::u16string FaceName(HWND dialog, LRESULT index)
{
    const LRESULT n = SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) {
        return {};
    }
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_GETTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// Wide text into an ANSI field of `bytes` bytes, cleared first, always terminated.
void PutAnsi(CHAR* field, size_t bytes, LPCWSTR text)
{
    std::memset(field, 0, bytes);
    WideCharToMultiByte(CP_ACP, 0, text, -1, field, static_cast<int>(bytes) - 1, nullptr, nullptr);
    field[bytes - 1] = 0;
}

// ---------------------------------------------------------------- the lists

struct FaceEnum {
    std::vector<std::u16string> fullNames;
    std::vector<std::u16string> faces;
};

int CALLBACK CollectFaceProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param)
{
    auto* e = reinterpret_cast<FaceEnum*>(param);
    if (!lf || !IsListedTrueTypeFace(*lf, type)) {
        return 1;
    }
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
    WCHAR full[LF_FULLFACESIZE + 1] = {};
    std::memcpy(full, elf->elfFullName, sizeof elf->elfFullName);
    for (const std::u16string& seen : e->fullNames) {
        if (seen == full) {
            return 1;
        }
    }
    WCHAR face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf->lfFaceName, sizeof lf->lfFaceName);
    e->fullNames.emplace_back(full);
    e->faces.emplace_back(face);
    return 1;
}

// The resident entry of the first of the stored rows whose TrueType name is `face` (in ANSI); -1
// when no row names the face or its resident font is not in the list.
int StoredEntryFor(const OEMDEV& oem, LPCWSTR face)
{
    CHAR ansi[sizeof oem.SubTTFontName[0]];
    PutAnsi(ansi, sizeof ansi, face);
    const int rows = oem.SubFontEntryNum < kFontSubstitutionSlots ? oem.SubFontEntryNum : kFontSubstitutionSlots;
    for (int r = 0; r < rows; ++r) {
        if (strncmp(oem.SubTTFontName[r], ansi, sizeof ansi) != 0) {
            continue;
        }
        CHAR stored[sizeof oem.SubPrnFontName[0] + 1] = {};
        std::memcpy(stored, oem.SubPrnFontName[r], sizeof oem.SubPrnFontName[r]);
        for (int k = 0; k < kXLFontNameRows && g_xlFonts[k].name[0]; ++k) {
            CHAR name[sizeof oem.SubPrnFontName[0]];
            PutAnsi(name, sizeof name, g_xlFonts[k].name);
            if (std::strcmp(name, stored) == 0) {
                return k;
            }
        }
        return -1;
    }
    return -1;
}

void FillFaceList(HWND dialog, const OEMDEV& oem)
{
    HWND list = GetDlgItem(dialog, IDC_FONTSET_FACES);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    FaceEnum e;
    if (HDC dc = GetDC(dialog)) {
        LOGFONTW want{};
        want.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(dc, &want, CollectFaceProc, reinterpret_cast<LPARAM>(&e), 0);
        ReleaseDC(dialog, dc);
    }
    for (const std::u16string& face : e.faces) {
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
        if (at >= 0) {
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), DataOf(StoredEntryFor(oem, face.c_str())));
        }
    }
}

void FillResidentCombo(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_FONTSET_PRN_FONT);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < kXLFontNameRows && g_xlFonts[k].name[0]; ++k) {
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_xlFonts[k].name));
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), k);
        }
    }
    SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(GetUiText(UT_PrinterFontNotUse)));
    SendMessageW(combo, CB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
}

// The item of 1283 that shows entry `entry`; CB_ERR when none does.
LRESULT ResidentItemOf(HWND dialog, int entry)
{
    if (!NamesFont(entry)) {
        return CB_ERR;
    }
    return SendDlgItemMessageW(dialog, IDC_FONTSET_PRN_FONT, CB_FINDSTRINGEXACT, 1,
                               reinterpret_cast<LPARAM>(g_xlFonts[entry].name));
}

void FillDownloadCombo(HWND dialog, const UICONTEXT* ctx)
{
    if (IsUICoreInstance(ctx)) {
        FillOptionCombo(dialog, IDC_FONTSET_DOWNLOAD, GetOptionTable(OT_FontDownload), kItemHeight,
                        [](const BYTE* row) {
                            const LONG id = OptionRowIdAt(row);
                            return id == 0 || id == 3;  // the own sheet offers outline and bitmap
                        });
    } else {
        FillOptionCombo(dialog, IDC_FONTSET_DOWNLOAD, GetOptionTable(OT_FontDownload), kItemHeight);
    }
}

// ---------------------------------------------------------------- the row editor

LRESULT SelectedFace(HWND dialog) { return SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_GETCURSEL, 0, 0); }

void ShowSelectedFace(HWND dialog)
{
    const LRESULT face = SelectedFace(dialog);
    const LRESULT item = face >= 0 ? ResidentItemOf(dialog, FaceEntry(dialog, face)) : CB_ERR;
    SendDlgItemMessageW(dialog, IDC_FONTSET_PRN_FONT, CB_SETCURSEL, item >= 0 ? static_cast<WPARAM>(item) : 0, 0);
    SetDlgItemTextW(dialog, IDC_FONTSET_FACE, face >= 0 ? FaceName(dialog, face).c_str() : u"");
}

// 1283 is offered while fewer than 27 faces have a resident font, or for a face that has one.
void ApplyLimitRule(HWND dialog, const UICONTEXT* ctx)
{
    if (!IsUICoreInstance(ctx)) {
        return;
    }
    int used = 0;
    for (LRESULT i = 0; i < FaceCount(dialog); ++i) {
        used += NamesFont(FaceEntry(dialog, i)) ? 1 : 0;
    }
    const LRESULT face = SelectedFace(dialog);
    const bool has = face >= 0 && NamesFont(FaceEntry(dialog, face));
    EnableWindow(GetDlgItem(dialog, IDC_FONTSET_PRN_FONT), used < kFontSubstitutionSlots || has);
}

void Lock(HWND dialog, const UICONTEXT* ctx) { LockSubDlg(dialog, ctx, kLockList); }

void ShowSettings(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    SelectComboOption(dialog, IDC_FONTSET_DOWNLOAD, oem.nFontDownLoad);
    CheckDlgButton(dialog, IDC_FONTSET_SUBSTITUTE, oem.nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
    if (IsUICoreInstance(ctx)) {
        ShowSelectedFace(dialog);
        ApplyLimitRule(dialog, ctx);
    }
}

// ---------------------------------------------------------------- opening

// A hosted sheet shows only the method and the switch: the table part is hidden and the buttons
// move up by its height.
void ShrinkForHostedSheet(HWND dialog)
{
    RECT table{};
    RECT separator{};
    GetWindowRect(GetDlgItem(dialog, IDC_FONTSET_TABLE_GROUP), &table);
    GetWindowRect(GetDlgItem(dialog, IDC_FONTSET_SEPARATOR), &separator);
    const int shift = separator.top - table.top;
    for (int id : {IDC_FONTSET_SEPARATOR, IDOK, IDCANCEL, IDC_FONTSET_DEFAULT, 9}) {
        HWND item = GetDlgItem(dialog, id);
        RECT r{};
        GetWindowRect(item, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(item, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT frame{};
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {IDC_FONTSET_TABLE_GROUP, IDC_FONTSET_TT_HEADING, IDC_FONTSET_PRN_HEADING, IDC_FONTSET_FACES,
                   IDC_FONTSET_EDIT_GROUP, IDC_FONTSET_FACE_LABEL, IDC_FONTSET_PRN_LABEL, IDC_FONTSET_FACE,
                   IDC_FONTSET_PRN_FONT}) {
        ShowAndEnableDlgItem(dialog, id, FALSE);
    }
}

void InitDialog(HWND dialog, const UICONTEXT* ctx)
{
    RelabelSubDlg(dialog, ctx, IDD_FONT_SETTING, DT_Dlg_FontSetting);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_FONT_SETTING);
    const bool own = IsUICoreInstance(ctx) != FALSE;
    if (!own) {
        ShrinkForHostedSheet(dialog);
    }
    LoadXLFontNameTbl();
    FillDownloadCombo(dialog, ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    if (own) {
        FillFaceList(dialog, *oem);
        FillResidentCombo(dialog);
        SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_SETCURSEL, 0, 0);
    }
    ShowSettings(dialog, ctx, *oem);
    Lock(dialog, ctx);
}

// ---------------------------------------------------------------- commands

void OnResidentChosen(HWND dialog)
{
    const LRESULT face = SelectedFace(dialog);
    const LRESULT item = SendDlgItemMessageW(dialog, IDC_FONTSET_PRN_FONT, CB_GETCURSEL, 0, 0);
    if (face < 0 || item < 0) {
        return;
    }
    const LRESULT entry = item == 0 ? -1 : SendDlgItemMessageW(dialog, IDC_FONTSET_PRN_FONT, CB_GETITEMDATA, item, 0);
    SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_SETITEMDATA, static_cast<WPARAM>(face),
                        DataOf(NamesFont(static_cast<int>(entry)) ? static_cast<int>(entry) : -1));
    InvalidateRect(GetDlgItem(dialog, IDC_FONTSET_FACES), nullptr, TRUE);
}

// The download method of 1491 into nFontDownLoad and, in a hosted sheet, the host's item. FALSE
// without a selection.
BOOL ReadDownload(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    const BYTE* row = SelectedComboRow(dialog, IDC_FONTSET_DOWNLOAD);
    if (!row) {
        return FALSE;
    }
    oem.nFontDownLoad = static_cast<BYTE>(OptionRowIdAt(row));
    if (!IsUICoreInstance(ctx)) {
        const LRESULT at = SendDlgItemMessageW(dialog, IDC_FONTSET_DOWNLOAD, CB_GETCURSEL, 0, 0);
        SetHostNamedItemSel(ctx, MAKEINTRESOURCEW(kHostDownloadItemName), static_cast<LONG>(at));
    }
    return TRUE;
}

void OnDownloadChosen(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    const BYTE old = oem.nFontDownLoad;
    ReadDownload(dialog, ctx, oem);
    const LONG result = DoConstraints(FALSE, dialog, nullptr, IDC_FONTSET_DOWNLOAD, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        oem.nFontDownLoad = old;
        SelectComboOption(dialog, IDC_FONTSET_DOWNLOAD, old);
    }
    DispHintControl(dialog, ctx, IDD_FONT_SETTING);
    ApplyLimitRule(dialog, ctx);
    Lock(dialog, ctx);
}

void OnSubstituteClicked(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    const BYTE old = oem.nTTFont;
    oem.nTTFont = IsDlgButtonChecked(dialog, IDC_FONTSET_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    const LONG result = DoConstraints(FALSE, dialog, nullptr, IDC_FONTSET_SUBSTITUTE, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        oem.nTTFont = old;
        CheckDlgButton(dialog, IDC_FONTSET_SUBSTITUTE, old == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    DispHintControl(dialog, ctx, IDD_FONT_SETTING);
    ApplyLimitRule(dialog, ctx);
    Lock(dialog, ctx);
}

void OnDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    SetFocusToDlgItem(dialog, IDC_FONTSET_DEFAULT);
    OEMDEV d{};
    if (GetSheetDefaultOEMDev(ctx, &d)) {
        oem.nTTFont = d.nTTFont;
        oem.nFontDownLoad = d.nFontDownLoad;
        oem.SubFontEntryNum = d.SubFontEntryNum;
        std::memcpy(oem.SubTTFontName, d.SubTTFontName, sizeof oem.SubTTFontName);
        std::memcpy(oem.SubPrnFontName, d.SubPrnFontName, sizeof oem.SubPrnFontName);
        std::memcpy(oem.bySubPrnFontIndex, d.bySubPrnFontIndex, sizeof oem.bySubPrnFontIndex);
        std::memcpy(oem.SubTTFontNameNumber, d.SubTTFontNameNumber, sizeof oem.SubTTFontNameNumber);
    }
    if (IsUICoreInstance(ctx)) {
        const LRESULT kept = SelectedFace(dialog);
        FillFaceList(dialog, oem);
        const LRESULT count = FaceCount(dialog);
        SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_SETCURSEL, kept >= 0 && kept < count ? kept : 0, 0);
    }
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_FONT_SETTING);
    ShowSettings(dialog, ctx, oem);
    Lock(dialog, ctx);
}

void OnOk(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    if (!ReadDownload(dialog, ctx, oem)) {
        SetFocusToDlgItem(dialog, IDC_FONTSET_DOWNLOAD);
    }
    oem.nTTFont = IsDlgButtonChecked(dialog, IDC_FONTSET_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    if (!IsUICoreInstance(ctx)) {
        SetHostItemSel(ctx, kHostTrueTypeItem, oem.nTTFont ? 1 : 0);
    } else {
        std::vector<std::u16string> names;
        std::vector<FontSubChoice> faces;
        const LRESULT count = FaceCount(dialog);
        names.reserve(static_cast<size_t>(count > 0 ? count : 0));
        for (LRESULT i = 0; i < count; ++i) {
            const int entry = FaceEntry(dialog, i);
            // A resident font 1283 does not show is not written.
            if (!NamesFont(entry) || ResidentItemOf(dialog, entry) < 0) {
                continue;
            }
            names.push_back(FaceName(dialog, i));
            faces.push_back({nullptr, entry});
        }
        for (size_t k = 0; k < faces.size(); ++k) {
            faces[k].face = names[k].c_str();
        }
        RebuildFontSubTable(oem, faces.data(), static_cast<int>(faces.size()));
    }
    ConfirmSubDlg(dialog);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = ContextOf(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    switch (MAKELONG(id, code)) {
    case MAKELONG(IDC_FONTSET_FACES, LBN_SELCHANGE):
        if (IsUICoreInstance(ctx)) {
            ShowSelectedFace(dialog);
            ApplyLimitRule(dialog, ctx);
            Lock(dialog, ctx);
        }
        return TRUE;
    case MAKELONG(IDC_FONTSET_PRN_FONT, CBN_SELENDOK):
        OnResidentChosen(dialog);
        return TRUE;
    case MAKELONG(IDC_FONTSET_DOWNLOAD, CBN_SELENDOK):
        OnDownloadChosen(dialog, ctx, *oem);
        return TRUE;
    case MAKELONG(IDC_FONTSET_SUBSTITUTE, BN_CLICKED):
        OnSubstituteClicked(dialog, ctx, *oem);
        return TRUE;
    case MAKELONG(IDC_FONTSET_DEFAULT, BN_CLICKED):
        OnDefault(dialog, ctx, *oem);
        return TRUE;
    case MAKELONG(IDOK, BN_CLICKED):
        OnOk(dialog, ctx, *oem);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- drawing

void DrawFaceItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->itemID == static_cast<UINT>(-1)) {
        DrawItemFocusRect(item, 0);
        return;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillItemBackground(item, 0);
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        const bool disabled = (item->itemState & ODS_DISABLED) || !IsWindowEnabled(item->hwndItem);
        SetTextColor(item->hDC, GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                                            : disabled ? COLOR_GRAYTEXT
                                                       : COLOR_WINDOWTEXT));
        SetBkMode(item->hDC, TRANSPARENT);
        const int quarter = LOWORD(GetDialogBaseUnits()) / 4;
        const std::u16string face = FaceName(dialog, static_cast<LRESULT>(item->itemID));
        RECT r = item->rcItem;
        r.left += quarter;
        DrawTextW(item->hDC, face.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        RECT heading{};
        GetWindowRect(GetDlgItem(dialog, IDC_FONTSET_PRN_HEADING), &heading);
        MapWindowPoints(nullptr, item->hwndItem, reinterpret_cast<POINT*>(&heading), 2);
        const int entry = EntryOf(static_cast<LPARAM>(item->itemData));
        const LPCWSTR none = GetUiText(UT_PrinterFontNotUse);
        r = item->rcItem;
        r.left = heading.left + quarter;
        DrawTextW(item->hDC, NamesFont(entry) ? g_xlFonts[entry].name : none, -1, &r,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item->itemAction & ODA_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

void DrawDownloadItem(const DRAWITEMSTRUCT* item)
{
    if (const BYTE* row = DrawnItemRow(item)) {
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        const auto* head = reinterpret_cast<const OPTIONHEADP*>(row);
        DrawItemIconText(item, head->nFlag ? head->dwIconId : 0, text);
    }
    DrawComboItemFocus(item);
}

}  // namespace

XLFONTNAME* GetXLFontNameTbl() { return g_xlFonts; }

int LoadXLFontNameTbl()
{
    std::memset(g_xlFonts, 0, sizeof g_xlFonts);
    WCHAR path[MAX_PATH] = {};
    if (!BuildModuleDirPath(GetPrcModuleInst(), u"ZUNTAR_F.DLL", path, MAX_PATH)) {
        return 0;
    }
    HMODULE fonts = LoadLibraryW(path);
    if (!fonts) {
        return 0;
    }
    auto init = reinterpret_cast<PfnInitXLFontData>(GetProcAddress(fonts, "InitXLFontData"));
    auto count = reinterpret_cast<PfnGetXLFontCount>(GetProcAddress(fonts, "GetXLFontCount"));
    auto data = reinterpret_cast<PfnGetXLFontData>(GetProcAddress(fonts, "GetXLFontData"));
    auto term = reinterpret_cast<PfnTermXLFontData>(GetProcAddress(fonts, "TermXLFontData"));
    int filled = 0;
    if (init && count && data && term) {
        init(0);
        const int n = count() < kXLFontNameRows ? count() : kXLFontNameRows;
        for (int i = 0; i < n; ++i) {
            WORD family = 0;
            XLFONTNAME& e = g_xlFonts[i];
            data(static_cast<WORD>(i), &family, e.name, kNameBytes, nullptr);
            e.name[32] = 0;  // the 64 bytes may hold no terminator
            e.family = static_cast<BYTE>(family & 0xFF);
            ++filled;
        }
        term();
    }
    FreeLibrary(fonts);
    return filled;
}

void RebuildFontSubTable(OEMDEV& oem, const FontSubChoice* faces, int count)
{
    int rows = 0;
    for (int i = 0; faces && i < count && rows < kFontSubstitutionSlots; ++i) {
        const FontSubChoice& f = faces[i];
        if (!f.face || !NamesFont(f.entry)) {
            continue;  // no resident font, or one the list does not hold
        }
        CHAR ttName[sizeof oem.SubTTFontName[0]];
        PutAnsi(ttName, sizeof ttName, f.face);
        bool written = false;
        for (int r = 0; r < rows && !written; ++r) {
            written = std::memcmp(oem.SubTTFontName[r], ttName, sizeof ttName) == 0;
        }
        if (written) {
            continue;  // a face is replaced by one font only
        }
        std::memcpy(oem.SubTTFontName[rows], ttName, sizeof ttName);
        PutAnsi(oem.SubPrnFontName[rows], sizeof oem.SubPrnFontName[rows], g_xlFonts[f.entry].name);
        LONG sum = 0;
        for (BYTE b : oem.SubTTFontName[rows]) {
            sum += b;
        }
        oem.SubTTFontNameNumber[rows] = sum;
        oem.bySubPrnFontIndex[rows] = 0;
        for (int k = 0; k < kXLFontNameRows && g_xlFonts[k].name[0]; ++k) {
            if (lstrcmpW(g_xlFonts[k].name, g_xlFonts[f.entry].name) == 0) {
                oem.bySubPrnFontIndex[rows] = g_xlFonts[k].family;
                break;
            }
        }
        ++rows;
    }
    oem.SubFontEntryNum = static_cast<WORD>(rows);
}

namespace {

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    InitDialog(dialog, ctx);
    return TRUE;
}

// The face list's and the download list's rows.
BOOL MeasureRow(HWND, MEASUREITEMSTRUCT* m)
{
    if (!m || (m->CtlID != IDC_FONTSET_DOWNLOAD && m->CtlID != IDC_FONTSET_FACES)) {
        return FALSE;
    }
    m->itemHeight = kItemHeight;
    return TRUE;
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_FONTSET_FACES) {
        DrawFaceItem(dialog, item);
        return TRUE;
    }
    if (item->CtlID == IDC_FONTSET_DOWNLOAD) {
        DrawDownloadItem(item);
        return TRUE;
    }
    return FALSE;
}

const SubDlgClass kDialog{.frame = {.templateId = IDD_FONT_SETTING, .comboTips = true, .drawAfterInit = true},
                          .onInit = OnInit,
                          .helpContext = kHelpContext,
                          .onCommand = OnCommand,
                          .onMeasure = MeasureRow,
                          .drawOwn = DrawOwnItem,
                          .helpMap = kHelpMap};

}  // namespace

INT_PTR CALLBACK Prc_DlgFontSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
