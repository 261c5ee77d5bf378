// The overlay selection dialog (template 119): the printer's overlay form files, the header of one of
// them, import and removal of form files, and on which pages and on which side of the page the form
// prints. It works on the sheet's form list (SHEETWORK::pOvlForms) and its current form.
#include <cstring>

#include "common/settings/form_records.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/overlay/overlay_info_ids.h"
#include "dproc/dialogs/overlay/overlay_procs.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/texts/disp_tables.h"

namespace {

// The form that was current when the dialog opened: a Cancel after imports or removals points the
// restored position at it again.
constexpr const WCHAR* kOpenFormProp = u"ZuntarOvlOpenForm";
// Resolutions beyond this are not believed.
constexpr WORD kMaxResolution = 9600;
// Paper sizes beyond 10 m are not believed.
constexpr LONG kMaxPaperTenthMm = 100000;
// The message that names a chosen file the renderer would not print, and why.
constexpr int kMsgFormRefused = 312;

constexpr int kListDependent[] = {IDC_OVLINFO_LIST,  IDC_OVLINFO_DELETE,          IDC_OVLINFO_PAGES_LABEL,
                                  IDC_OVLINFO_PAGES, IDC_OVLINFO_PLACEMENT_LABEL, IDC_OVLINFO_PLACEMENT};
constexpr LONG kLockList[] = {IDC_OVLINFO_SELECT_LABEL, IDC_OVLINFO_LIST,    IDC_OVLINFO_GROUP,
                              IDC_OVLINFO_PANE,         IDC_OVLINFO_PREV,    IDC_OVLINFO_NEXT,
                              IDC_OVLINFO_DELETE,       IDC_OVLINFO_BROWSE,  IDC_OVLINFO_METHOD_LABEL,
                              IDC_OVLINFO_PAGES_LABEL,  IDC_OVLINFO_PAGES,   IDC_OVLINFO_PLACEMENT_LABEL,
                              IDC_OVLINFO_PLACEMENT,    IDC_OVLINFO_DEFAULT, 0};
const DWORD kHelpMap[] = {
    2122, 4052, 1326, 4052, 2123, 4022, 1435, 4100, 1436, 4100, 1437, 4110, 1438, 4120,       1278, 4070,
    1277, 4060, 1271, 4030, 1272, 4030, 1274, 4040, 1275, 4040, 1032, 4130, 1069, 0xFFFFFFFF, 0,    0,
};

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }
SHEETWORK* Work(HWND dialog) { return GetSheetWork(Context(dialog)); }
OvlFormList* Forms(HWND dialog)
{
    SHEETWORK* work = Work(dialog);
    return work ? work->pOvlForms : nullptr;
}

void Changed(HWND dialog) { MarkPageChanged(GetParent(dialog)); }

// The file name with its extension, and the folder without its trailing separator.
const WCHAR* FileNameOf(const WCHAR* path)
{
    const WCHAR* name = path;
    for (const WCHAR* c = path; *c; ++c) {
        if (*c == u'\\' || *c == u'/' || *c == u':') {
            name = c + 1;
        }
    }
    return name;
}

void FormNameOf(const OvlFormNode* node, WCHAR (&out)[kFormNameBytes])
{
    FormHeaderInfo info{};
    ReadVfoHeader(node->header, &info);
    std::memset(out, 0, sizeof out);
    MultiByteToWideChar(CP_ACP, 0, info.szFormName, -1, out, kFormNameBytes - 1);
}

// ---------------------------------------------------------------- the list of forms

void FillFormList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_OVLINFO_LIST);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (OvlFormNode* f = GetOvlFormListHead(Forms(dialog)); f; f = f->pNext) {
        WCHAR name[kFormNameBytes];
        FormNameOf(f, name);
        WCHAR text[kOvlPathChars + kFormNameBytes + 32];
        if (!f->bAvailable) {
            wnsprintfW(text, static_cast<int>(std::size(text)), u"%s [not available]", FileNameOf(f->szPath));
        } else if (name[0]) {
            wnsprintfW(text, static_cast<int>(std::size(text)), u"%s (%s)", FileNameOf(f->szPath), name);
        } else {
            wnsprintfW(text, static_cast<int>(std::size(text)), u"%s", FileNameOf(f->szPath));
        }
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(f));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

LONG SelectedIndex(HWND dialog)
{
    const LRESULT sel = SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_GETCURSEL, 0, 0);
    return sel < 0 ? -1 : static_cast<LONG>(sel);
}

void UpdateEnables(HWND dialog)
{
    const bool any = SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_GETCOUNT, 0, 0) > 0;
    for (int id : kListDependent) {
        EnableWindow(GetDlgItem(dialog, id), any ? TRUE : FALSE);
    }
    LockSubDlg(dialog, Context(dialog), kLockList);
}

// ---------------------------------------------------------------- the information pane

void PaperName(const FormHeaderInfo& info, WCHAR (&out)[48])
{
    out[0] = 0;
    const MODELINFO* mi = GetModelInfo();
    const PAPERSIZEROW* user = nullptr;
    const bool believable = info.nPaperWidth > 0 && info.nPaperWidth <= kMaxPaperTenthMm && info.nPaperLength > 0 &&
                            info.nPaperLength <= kMaxPaperTenthMm;
    for (const PAPERSIZEROW* row = mi ? mi->pPaperSize : nullptr; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == 256) {
            user = user ? user : row;
            continue;
        }
        if (believable && row->nWidth == info.nPaperWidth && row->nLength == info.nPaperLength) {
            GetFieldTextW(row->szText, sizeof row->szText, out, std::size(out));
            return;
        }
    }
    if (user) {
        GetFieldTextW(user->szText, sizeof user->szText, out, std::size(out));
    }
}

void Label(DispTableId table, const char* key, LPCWSTR fallback, WCHAR (&out)[48])
{
    CopyWideCut(out, 48, fallback);
    for (const DISPSTRING* row = GetDispTable(table); row && !IsDispTableEnd(*row); ++row) {
        if (FieldTextEqualsA(row->szKey, sizeof row->szKey, key) && row->szText[0]) {
            GetFieldTextW(row->szText, sizeof row->szText, out, 48);
            return;
        }
    }
}

// The seven labels of the pane: the model's texts, or the built-in ones.
void InfoLabels(WCHAR (&l)[7][48])
{
    static const struct {
        const char* key;
        const WCHAR* text;
    } kLabels[7] = {
        {"OvlInfo_FormName", u"Overlay Name:"},   {"OvlInfo_FileName", u"File Name:"},
        {"OvlInfo_Folder", u"Folder:"},           {"OvlInfo_Paper", u"Paper Size:"},
        {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
        {"OvlInfo_Resolution", u"Resolution:"},
    };
    for (int i = 0; i < 7; ++i) {
        Label(DT_Dlg_OverlayInfo, kLabels[i].key, kLabels[i].text, l[i]);
    }
}

// One tab stop behind the widest label, in dialog units.
void SetPaneTabStop(HWND dialog)
{
    HWND pane = GetDlgItem(dialog, IDC_OVLINFO_PANE);
    HDC dc = GetDC(pane);
    if (!dc) {
        return;
    }
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(pane, WM_GETFONT, 0, 0)));
    WCHAR l[7][48];
    InfoLabels(l);
    int widest = 0;
    for (const auto& label : l) {
        SIZE size{};
        if (GetTextExtentPoint32W(dc, label, lstrlenW(label), &size) && size.cx > widest) {
            widest = size.cx;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(pane, dc);
    // The dialog's own horizontal base unit (its font's), in which the pane counts its stops.
    RECT unit{0, 0, 4, 8};
    const int base = MapDialogRect(dialog, &unit) && unit.right > 0 ? unit.right : LOWORD(GetDialogBaseUnits());
    const int tab = (widest * 4 + base - 1) / (base > 0 ? base : 8) + 4;
    SendMessageW(pane, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
}

void ShowForm(HWND dialog)
{
    OvlFormList* forms = Forms(dialog);
    OvlFormNode* node = forms ? forms->pCurForm : nullptr;
    if (!node) {
        SetDlgItemTextW(dialog, IDC_OVLINFO_PANE, u"");
        EnableWindow(GetDlgItem(dialog, IDC_OVLINFO_PREV), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_OVLINFO_NEXT), FALSE);
        return;
    }
    VFOHEADER header{};
    if (!IsOvlFormFile(node->szPath, header.bytes, kVfoHeaderBytes)) {
        header = VFOHEADER{};
    }
    FormHeaderInfo info{};
    ReadVfoHeader(header, &info);
    WCHAR name[kFormNameBytes] = {};
    MultiByteToWideChar(CP_ACP, 0, info.szFormName, -1, name, kFormNameBytes - 1);
    WCHAR folder[kOvlPathChars + 1] = {};
    const size_t folderChars = static_cast<size_t>(FileNameOf(node->szPath) - node->szPath);
    CopyWideTextCut(folder, std::size(folder), node->szPath, folderChars > 0 ? folderChars - 1 : 0);
    WCHAR paper[48];
    PaperName(info, paper);
    const WCHAR* orientation = info.wOrientation == 1 ? u"Portrait" : info.wOrientation == 2 ? u"Landscape" : u"";
    const WCHAR* colour = info.wColor == 1 ? u"Grayscale" : info.wColor == 2 ? u"Color" : u"";
    WCHAR dpi[16] = {};
    if (info.wResolution <= kMaxResolution) {
        wsprintfW(dpi, u"%u dpi", static_cast<unsigned>(info.wResolution));
    }
    WCHAR l[7][48];
    InfoLabels(l);
    WCHAR text[2048];
    wnsprintfW(text, static_cast<int>(std::size(text)),
               u"%s\t%s\r\n%s\t%s\r\n%s\t%s\r\n\r\n%s\t%s\r\n%s\t%s\r\n%s\t%s\r\n%s\t%s", l[0], name, l[1],
               FileNameOf(node->szPath), l[2], folder, l[3], paper, l[4], orientation, l[5], colour, l[6], dpi);
    SetDlgItemTextW(dialog, IDC_OVLINFO_PANE, text);
    for (const auto& [id, on] :
         {std::pair{IDC_OVLINFO_PREV, node->pPrev != nullptr}, std::pair{IDC_OVLINFO_NEXT, node->pNext != nullptr}}) {
        HWND button = GetDlgItem(dialog, id);
        if (!on && GetFocus() == button) {
            SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
        }
        EnableWindow(button, on ? TRUE : FALSE);
    }
}

void MakeCurrent(HWND dialog, OvlFormNode* node)
{
    if (OvlFormList* forms = Forms(dialog)) {
        forms->pCurForm = node;
    }
    ShowForm(dialog);
}

// ---------------------------------------------------------------- opening

// The stored position names an entry whose form can be printed; otherwise the first such entry,
// or none (and no overlay) when there is none.
bool CheckStoredPosition(OEMDEV* oem, const OvlFormList* forms)
{
    const OvlFormNode* at = GetOvlFormAt(forms, oem->nFormListPos);
    if (at && at->bAvailable) {
        return false;
    }
    const SHORT oldPos = oem->nFormListPos;
    const BYTE oldOverlay = oem->bOverlay;
    LONG first = 0;
    const OvlFormNode* f = GetOvlFormListHead(forms);
    for (; f && !f->bAvailable; f = f->pNext) {
        ++first;
    }
    if (f) {
        oem->nFormListPos = static_cast<SHORT>(first);
    } else {
        oem->nFormListPos = -1;
        oem->bOverlay = 0;
    }
    return oem->nFormListPos != oldPos || oem->bOverlay != oldOverlay;
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_OVERLAY_INFO, DT_Dlg_OverlayInfo);
    StoreStopIconRect(dialog, GetStopIconTbl());
    SetPaneTabStop(dialog);
    OvlFormList* forms = work->pOvlForms;
    if (forms) {
        forms->bListChanged = 0;
    }
    if (forms && CheckStoredPosition(oem, forms)) {
        Changed(dialog);
    }
    SetPropW(dialog, kOpenFormProp, GetOvlFormAt(forms, oem->nFormListPos));
    FillFormList(dialog);
    FillOptionCombo(dialog, IDC_OVLINFO_PAGES, OT_Ovl_Pages);
    FillOptionCombo(dialog, IDC_OVLINFO_PLACEMENT, OT_Ovl_Placement);
    // The form the page made current; when it made none, the form of the stored position.
    if (forms && OvlFormIndexOf(forms, forms->pCurForm) < 0) {
        forms->pCurForm = GetOvlFormAt(forms, oem->nFormListPos);
    }
    const LONG at = forms ? OvlFormIndexOf(forms, forms->pCurForm) : -1;
    SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (forms && at < 0) {
        forms->pCurForm = nullptr;
    }
    SelectOvlPagesCombo(dialog, ctx);
    SelectOptionCombo(dialog, IDC_OVLINFO_PLACEMENT, oem->nFormLaying);
    ShowForm(dialog);
    DispHintControl(dialog, ctx, IDD_OVERLAY_INFO);
    UpdateEnables(dialog);
    return TRUE;
}

// ---------------------------------------------------------------- commands

void OnOptionChosen(HWND dialog, OEMDEV* oem, int id)
{
    BOOL has = FALSE;
    const LONG value = SelectedOptionId(dialog, id, &has);
    BYTE& field = id == IDC_OVLINFO_PAGES ? oem->nOverlay : oem->nFormLaying;
    const BYTE kept = field;
    if (has) {
        field = static_cast<BYTE>(value);
    }
    const LONG result = DoConstraints(FALSE, dialog, nullptr, id, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        field = kept;
    }
    SelectOptionCombo(dialog, id, field);
    DispHintControl(dialog, Context(dialog), IDD_OVERLAY_INFO);
    if (field != kept) {
        Changed(dialog);
    }
    UpdateEnables(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnDefault(HWND dialog, OEMDEV* oem)
{
    SetFocusToDlgItem(dialog, IDC_OVLINFO_DEFAULT);
    OEMDEV def{};
    if (!GetSheetDefaultOEMDev(Context(dialog), &def)) {
        return;
    }
    const bool changed = oem->nOverlay != def.nOverlay || oem->nFormLaying != def.nFormLaying;
    oem->nOverlay = def.nOverlay;
    oem->nFormLaying = def.nFormLaying;
    SelectOvlPagesCombo(dialog, Context(dialog));
    SelectOptionCombo(dialog, IDC_OVLINFO_PLACEMENT, oem->nFormLaying);
    UpdateEnables(dialog);
    if (changed) {
        Changed(dialog);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

void SelectAndShow(HWND dialog, OEMDEV* oem, OvlFormNode* node)
{
    const LONG at = OvlFormIndexOf(Forms(dialog), node);
    SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (node && node->bAvailable) {
        oem->nFormListPos = static_cast<SHORT>(at);
    }
    MakeCurrent(dialog, node);
}

void SaveForms(HWND dialog)
{
    if (!SaveOvlFormList(Forms(dialog))) {
        ShowMsgBoxStr(dialog, 0, 311, 0, MB_OK | MB_ICONWARNING, u"", u"");
    }
}

void OnBrowse(HWND dialog, OEMDEV* oem)
{
    const UICONTEXT* ctx = Context(dialog);
    OvlFormList* forms = Forms(dialog);
    WCHAR printer[MAX_PATH] = {};
    WCHAR driver[MAX_PATH] = {};
    GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, MAX_PATH);
    lstrcpynW(driver, GetPrinterDriverName(GetSheetPrinter(ctx)), MAX_PATH);
    FORMFILEREQ req{};
    SetFormReqImportFlag(&req, 1);
    SetFormReqText(&req, FormReqField::VendorName, GetVendorName());
    SetFormReqText(&req, FormReqField::PrinterName, printer);
    SetFormReqText(&req, FormReqField::DriverName, driver);
    SetFormReqOwner(&req, dialog);
    if (const OvlFormNode* sel = GetOvlFormAt(forms, SelectedIndex(dialog))) {
        SetFormReqPath(&req, sel->szPath);
    }
    if (forms && GetFormFileName(&req)) {
        forms->bListChanged = 1;
        WCHAR path[kFormPathChars];
        GetFormReqPath(&req, path);
        OvlFormNode* known = FindOvlFormByPath(forms, path);
        // The file the user chose is read and checked whole, as the renderer would print it.
        WCHAR reason[kFileProblemChars];
        if (!CheckOvlFormFileWhole(path, reason)) {
            if (known && known->bAvailable) {
                known->bAvailable = 0;
                FillFormList(dialog);
                CheckStoredPosition(oem, forms);
                SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_SETCURSEL,
                                    static_cast<WPARAM>(oem->nFormListPos < 0 ? -1 : oem->nFormListPos), 0);
                MakeCurrent(dialog, GetOvlFormAt(forms, oem->nFormListPos));
            }
            ShowMsgBoxStr(dialog, 0, kMsgFormRefused, 0, MB_OK | MB_ICONWARNING, FileNameOf(path), reason);
        } else if (known) {
            SelectAndShow(dialog, oem, known);
        } else if (OvlFormNode* added = AddOvlFormFile(forms, path)) {
            FillFormList(dialog);
            SelectAndShow(dialog, oem, added);
            SaveForms(dialog);
        }
    }
    Changed(dialog);
    UpdateEnables(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnDelete(HWND dialog, OEMDEV* oem)
{
    OvlFormList* forms = Forms(dialog);
    OvlFormNode* node = GetOvlFormAt(forms, SelectedIndex(dialog));
    if (!node) {
        return;
    }
    WCHAR name[kFormNameBytes];
    FormNameOf(node, name);
    if (ShowMsgBoxStr(dialog, 0, 310, 0, MB_YESNO | MB_ICONQUESTION, FileNameOf(node->szPath), name) != IDYES) {
        return;
    }
    forms->bListChanged = 1;
    SetFocusToDlgItem(dialog, IDC_OVLINFO_LIST);
    const LONG removedAt = OvlFormIndexOf(forms, node);
    RemoveOvlFormNode(forms, node);  // the entry only: the file stays where it is
    SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_DELETESTRING, static_cast<WPARAM>(removedAt), 0);
    SaveForms(dialog);
    if (OvlFormNode* first = GetOvlFormListHead(forms)) {
        SendDlgItemMessageW(dialog, IDC_OVLINFO_LIST, LB_SETCURSEL, 0, 0);
        oem->nFormListPos = 0;
        MakeCurrent(dialog, first);
    } else {
        oem->nFormListPos = -1;
        MakeCurrent(dialog, nullptr);
        SetFocusToDlgItem(dialog, IDC_OVLINFO_BROWSE);
    }
    Changed(dialog);
    UpdateEnables(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnOk(HWND dialog, OEMDEV* oem)
{
    // An entry whose file is out of reach cannot be chosen: the position stays as it was.
    const LONG sel = SelectedIndex(dialog);
    const OvlFormNode* node = GetOvlFormAt(Forms(dialog), sel);
    if (sel < 0 || (node && node->bAvailable)) {
        oem->nFormListPos = static_cast<SHORT>(sel);
    }
    BOOL has = FALSE;
    const LONG pages = SelectedOptionId(dialog, IDC_OVLINFO_PAGES, &has);
    if (!has) {
        return;
    }
    oem->nOverlay = static_cast<BYTE>(pages);
    const LONG laying = SelectedOptionId(dialog, IDC_OVLINFO_PLACEMENT, &has);
    if (!has) {
        return;
    }
    oem->nFormLaying = static_cast<BYTE>(laying);
    RemovePropW(dialog, kOpenFormProp);
    ConfirmSubDlg(dialog);
}

// Cancel puts the settings back as they were at opening; after imports or removals the position
// then names the form that was current at opening (or the first form, or none), and the dialog
// answers IDOK so that the page rebuilds its list.
void OnCancel(HWND dialog)
{
    OvlFormList* forms = Forms(dialog);
    auto* openForm = static_cast<OvlFormNode*>(RemovePropW(dialog, kOpenFormProp));
    const bool listChanged = forms && forms->bListChanged;
    CancelSubDlg(dialog);
    OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    if (!listChanged || !oem) {
        return;
    }
    const LONG at = OvlFormIndexOf(forms, openForm);
    if (at >= 0) {
        oem->nFormListPos = static_cast<SHORT>(at);
    } else {
        CheckStoredPosition(oem, forms);
    }
    EndDialog(dialog, IDOK);
}

BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    if (item->CtlID == IDC_PAGE_HINT_ICON) {
        DrawHintIcon(dialog, item);
        return TRUE;
    }
    if (item->CtlID != IDC_OVLINFO_PAGES && item->CtlID != IDC_OVLINFO_PLACEMENT) {
        return FALSE;
    }
    FillItemBackground(item, 0);
    if (item->itemID != static_cast<UINT>(-1)) {
        const auto* row = reinterpret_cast<const OPTIONROW*>(item->itemData);
        if (row) {
            WCHAR text[48];
            GetFieldTextW(row->szText, sizeof row->szText, text, std::size(text));
            DrawItemIconText(item, row->hd.nFlag ? row->hd.dwIconId : 0, text);
        }
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    if (id == IDOK) {
        OnOk(dialog, oem);
    } else if (id == IDC_OVLINFO_LIST && code == LBN_SELCHANGE) {
        MakeCurrent(dialog, GetOvlFormAt(Forms(dialog), SelectedIndex(dialog)));
    } else if ((id == IDC_OVLINFO_PREV || id == IDC_OVLINFO_NEXT) && code == BN_CLICKED) {
        OvlFormList* forms = Forms(dialog);
        OvlFormNode* cur = forms ? forms->pCurForm : nullptr;
        if (cur) {
            MakeCurrent(dialog,
                        id == IDC_OVLINFO_PREV ? (cur->pPrev ? cur->pPrev : cur) : (cur->pNext ? cur->pNext : cur));
        }
    } else if ((id == IDC_OVLINFO_PAGES || id == IDC_OVLINFO_PLACEMENT) && code == CBN_SELENDOK) {
        OnOptionChosen(dialog, oem, id);
    } else if (id == IDC_OVLINFO_DEFAULT && code == BN_CLICKED) {
        OnDefault(dialog, oem);
    } else if (id == IDC_OVLINFO_BROWSE && code == BN_CLICKED) {
        OnBrowse(dialog, oem);
    } else if (id == IDC_OVLINFO_DELETE && code == BN_CLICKED) {
        OnDelete(dialog, oem);
    } else {
        return FALSE;
    }
    return TRUE;
}

void OnDestroy(HWND dialog) { RemovePropW(dialog, kOpenFormProp); }

// The commands run only while the sheet's settings are there (the frame's gate); IDOK is the
// dialog's own (a form out of reach keeps the stored position), its Default a command of its own.
const SubDlgClass kOverlayInfo = {
    .frame = {.templateId = IDD_OVERLAY_INFO, .onDestroy = OnDestroy, .onCancel = OnCancel},
    .onInit = OnInit,
    .helpContext = IDH_OVERLAY_INFO,
    .onCommand = OnCommand,
    .rowHeight = 16,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap,
};

}  // namespace

BOOL SelectOvlPagesCombo(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || !SelectOptionCombo(dialog, IDC_OVLINFO_PAGES, oem->nOverlay)) {
        SendDlgItemMessageW(dialog, IDC_OVLINFO_PAGES, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return FALSE;
    }
    return TRUE;
}

INT_PTR CALLBACK Prc_DlgOverlayInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kOverlayInfo, dialog, message, wParam, lParam);
}
