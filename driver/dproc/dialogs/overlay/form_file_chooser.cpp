#include "dproc/dialogs/overlay/form_file_chooser.h"

#include "common/settings/form_records.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/overlay/form_file_ids.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/ovl_store.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commdlg.h"
#include "winplat/desktop.h"

namespace {

constexpr const WCHAR* kInitialDirValue = u"FormInitialDir";
constexpr const WCHAR* kFilterText = u"Form file(*.VFO)|*.VFO||";
constexpr int kFormNameEditChars = 30;
// The system file dialog's file-type label and list.
constexpr int kFileTypeLabelId = 1089;
constexpr int kFileTypeListId = 1136;

// The length of the folder part of a path: up to and including its last separator (or a drive's
// colon); 0 for a bare file name.
int FolderLength(const WCHAR* path)
{
    int end = 0;
    for (int i = 0; path[i]; ++i) {
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') {
            end = i + 1;
        }
    }
    return end;
}

void CopyPrefix(WCHAR* out, DWORD cch, const WCHAR* text, int chars)
{
    DWORD i = 0;
    for (; i + 1 < cch && static_cast<int>(i) < chars && text[i]; ++i) {
        out[i] = text[i];
    }
    out[i] = 0;
}

// A chooser without an owner: topmost and centred in the desktop's work area, so that it is not lost
// behind the application that printed.
void CentreOnTop(HWND frame)
{
    RECT work{};
    RECT own{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(frame, &own)) {
        return;
    }
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    const int x = work.left + ((work.right - work.left) - w) / 2;
    const int y = work.top + ((work.bottom - work.top) - h) / 2;
    SetWindowPos(frame, HWND_TOPMOST, x < work.left ? work.left : x, y < work.top ? work.top : y, 0, 0, SWP_NOSIZE);
}

// Lines the form-name row up under the system dialog's file-type label and list (when it has them):
// the label from the file-type label's left edge to one pixel short of the list, the edit as wide
// as the list, each keeping its own top and height.
void AlignFormNameRow(HWND dialog)
{
    HWND frame = GetParent(dialog);
    HWND typeLabel = frame ? GetDlgItem(frame, kFileTypeLabelId) : nullptr;
    HWND typeList = frame ? GetDlgItem(frame, kFileTypeListId) : nullptr;
    if (!typeLabel || !typeList) {
        return;
    }
    RECT labelRect{};
    RECT listRect{};
    GetWindowRect(typeLabel, &labelRect);
    GetWindowRect(typeList, &listRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&labelRect), 2);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&listRect), 2);
    const auto place = [dialog](int id, int left, int right) {
        HWND control = GetDlgItem(dialog, id);
        RECT r{};
        if (!control || !GetWindowRect(control, &r)) {
            return;
        }
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(control, left, r.top, right > left ? right - left : 0, r.bottom - r.top, TRUE);
    };
    place(IDC_FORM_FILE_NAME_LABEL, labelRect.left, listRect.left - 1);
    place(IDC_FORM_FILE_NAME, listRect.left, listRect.right);
}

// Help on the form-name row: the create topic while the field takes a name, the import topic while
// it only shows the selected file's.
void ShowFormNameHelp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD topic = IsWindowEnabled(GetDlgItem(dialog, IDC_FORM_FILE_NAME)) ? 4180 : 4170;
    const DWORD map[] = {IDC_FORM_FILE_NAME_LABEL, topic, IDC_FORM_FILE_NAME, topic, 0, 0};
    const auto data = reinterpret_cast<ULONG_PTR>(map);
    if (message == WM_HELP) {
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, data);
        }
    } else {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, data);
    }
}

// Import mode: the form name of the file under the selection, when it is a form file.
void ShowSelectedFormName(HWND dialog, HWND frame)
{
    WCHAR path[kFormPathChars] = {};
    const LRESULT n = SendMessageW(frame ? frame : GetParent(dialog), CDM_GETFILEPATH, kFormPathChars,
                                   reinterpret_cast<LPARAM>(path));
    path[kFormPathChars - 1] = 0;
    VFOHEADER header{};
    if (n <= 0 || !IsOvlFormFile(path, header.bytes, kVfoHeaderBytes)) {
        return;
    }
    FormHeaderInfo info{};
    ReadVfoHeader(header, &info);
    WCHAR name[kFormNameBytes] = {};
    MultiByteToWideChar(CP_ACP, 0, info.szFormName, -1, name, kFormNameBytes - 1);
    SetDlgItemTextW(dialog, IDC_FORM_FILE_NAME, name);
}

FORMFILEREQ* RequestOf(HWND dialog) { return reinterpret_cast<FORMFILEREQ*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

BOOL OnInit(HWND dialog, LPARAM lParam)
{
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    auto* req = reinterpret_cast<FORMFILEREQ*>(ofn->lCustData);
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(req));
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_CreateOvlForm));
    AlignFormNameRow(dialog);
    SendDlgItemMessageW(dialog, IDC_FORM_FILE_NAME, EM_LIMITTEXT, kFormNameEditChars, 0);
    if (FormReqImportFlag(req) != 0) {
        EnableWindow(GetDlgItem(dialog, IDC_FORM_FILE_NAME), FALSE);
    }
    if (req && !FormReqOwner(req)) {
        CentreOnTop(GetParent(dialog) ? GetParent(dialog) : dialog);
    }
    return TRUE;
}

// The file dialog's notifications, answered 0.
BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    const auto* note = reinterpret_cast<const OFNOTIFYW*>(hdr);
    FORMFILEREQ* req = RequestOf(dialog);
    if (note && req && note->hdr.code == CDN_INITDONE && !FormReqOwner(req)) {
        // Centred again once the system dialog has taken in the form-name row.
        CentreOnTop(GetParent(dialog) ? GetParent(dialog) : dialog);
        return 0;
    }
    if (note && req && note->hdr.code == CDN_SELCHANGE && FormReqImportFlag(req) != 0) {
        ShowSelectedFormName(dialog, note->hdr.hwndFrom);
        return 0;
    }
    if (note && req && note->hdr.code == CDN_FILEOK && FormReqImportFlag(req) == 0) {
        WCHAR text[kFormNameEditChars + 2] = {};
        GetDlgItemTextW(dialog, IDC_FORM_FILE_NAME, text, kFormNameEditChars + 1);
        char ansi[2 * kFormNameBytes] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
        SetFormReqFormName(req, ansi);  // cut to 63 bytes; an empty name is accepted
    }
    return 0;
}

// Its first showing, and help on the form-name row (the topic by the row's state).
BOOL OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_SHOWWINDOW: {
        FORMFILEREQ* req = RequestOf(dialog);
        HWND frame = GetParent(dialog) ? GetParent(dialog) : dialog;
        if (wParam && req && !FormReqOwner(req)) {
            // Shown above everything once, then an ordinary window in front.
            SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            SetForegroundWindow(frame);
        }
        *result = 0;
        return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowFormNameHelp(dialog, message, wParam, lParam);
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// The hook of the file dialog's child template (WM_INITDIALOG brings the OPENFILENAMEW): no device
// hook, no settings; its edit's commands are the file dialog's.
constexpr SubDlgClass kChooser{
    .frame = {.editsNoSettings = true},
    .onInitParam = OnInit,
    .onNotify = OnNotify,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

UINT_PTR CALLBACK FormFileDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return static_cast<UINT_PTR>(RunSubDlgProc(kChooser, dialog, message, wParam, lParam));
}

}  // namespace

void LoadFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return;
    }
    out[0] = 0;
    OvlStore store;
    if (OpenOvlStore(vendor, printerName, driverName, TRUE, FALSE, &store)) {
        WCHAR folder[MAX_PATH + 1] = {};
        if (store.bIniMode) {
            GetPrivateProfileStringW(store.szIniSection, kInitialDirValue, u"", folder, MAX_PATH, store.szIniPath);
        } else {
            DWORD type = 0;
            DWORD size = MAX_PATH * sizeof(WCHAR);
            if (RegQueryValueExW(store.hKey, kInitialDirValue, nullptr, &type, reinterpret_cast<BYTE*>(folder),
                                 &size) != ERROR_SUCCESS ||
                type != REG_SZ) {
                size = 0;
            }
            folder[size / sizeof(WCHAR) < MAX_PATH ? size / sizeof(WCHAR) : MAX_PATH] = 0;
        }
        CloseOvlStore(&store);
        if (folder[0]) {
            CopyPrefix(out, cch, folder, MAX_PATH);
            return;
        }
    }
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    CopyPrefix(out, cch, windows, 3);  // its drive root, "C:\"
}

void SaveFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR folder)
{
    OvlStore store;
    if (!folder || !OpenOvlStore(vendor, printerName, driverName, TRUE, TRUE, &store)) {
        return;
    }
    if (store.bIniMode) {
        WritePrivateProfileStringW(store.szIniSection, kInitialDirValue, folder, store.szIniPath);
    } else {
        RegSetValueExW(store.hKey, kInitialDirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                       (lstrlenW(folder) + 1) * sizeof(WCHAR));
    }
    CloseOvlStore(&store);
}

BOOL WINAPI GetFormFileName(FORMFILEREQ* req)
{
    if (!req) {
        return FALSE;
    }
    const bool import = FormReqImportFlag(req) != 0;
    LPCWSTR vendor = FormReqText(req, FormReqField::VendorName);
    LPCWSTR printer = FormReqText(req, FormReqField::PrinterName);
    LPCWSTR driver = FormReqText(req, FormReqField::DriverName);

    WCHAR filter[MAX_PATH] = {};
    for (int i = 0; kFilterText[i] && i + 1 < MAX_PATH; ++i) {
        filter[i] = kFilterText[i] == u'|' ? u'\0' : kFilterText[i];
    }
    WCHAR file[kFormPathChars];
    GetFormReqPath(req, file);
    WCHAR initialDir[MAX_PATH];
    if (file[0]) {
        CopyPrefix(initialDir, MAX_PATH, file, FolderLength(file));
    } else {
        LoadFormInitialDir(vendor, printer, driver, initialDir, MAX_PATH);
    }

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = FormReqOwner(req);
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFormPathChars;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = import ? u"Import Overlay Form File" : u"Create New Overlay Form File";
    ofn.lpstrDefExt = u"VFO";
    ofn.lCustData = reinterpret_cast<LPARAM>(req);
    ofn.lpfnHook = FormFileDlgHook;
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                (import ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    if (HINSTANCE templates = GetDlgResInst()) {
        ofn.hInstance = templates;
        ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_FORM_FILE);
        ofn.Flags |= OFN_ENABLETEMPLATE;
    }
    const BOOL chosen = import ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!chosen || !SetFormReqPath(req, file)) {
        return FALSE;
    }
    WCHAR folder[MAX_PATH];
    CopyPrefix(folder, MAX_PATH, file, FolderLength(file));
    SaveFormInitialDir(vendor, printer, driver, folder);
    return TRUE;
}
