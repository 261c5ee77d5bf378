/*
 * Runs the system's open and save dialogs with a child template that adds a preset's name and
 * comment, and writes a preset out as a file. A caller fills an EASYSETFILEDLG with
 * InitEasySetFileDlg and passes it to RunEasySetFileDialog, which hands its address to the hook
 * through lCustData; OnInit keeps it in DWLP_USER for later messages. For import, a selection
 * change fills both fields from the file, and OK runs AcceptImport, which leaves the loaded preset
 * in pImported. For export the fields are read-only and the dialog yields just a path, so the
 * caller follows up with WriteEasySetFile.
 */
#include "dproc/dialogs/presets/easyset_file_dlg.h"

#include "common/system/host_info.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/driver_facts.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commdlg.h"
#include "winplat/desktop.h"

namespace {

constexpr WCHAR kDefExt[] = u"VSF";
// EM_LIMITTEXT counts characters without the terminator, so a buffer of N characters has room for
// N - 1. The comment uses all of that, while the name stops one earlier, at N - 2.
constexpr int kNameLimit = kEasySetNameChars - 2;
constexpr int kCommentLimit = kEasySetCommentChars - 1;
// The file dialog's own file-type label and combo, which the child's rows line up with.
constexpr int kFileTypeLabel = 1089;
constexpr int kFileTypeCombo = 1136;
// The record version and system a preset file must name.
constexpr DWORD kRecordVersion = 1;
// Pairs of control ID and help topic, closed by a pair of zeros that ends the search.
const DWORD kImportHelpMap[] = {IDC_EASYSET_NAME_LABEL,
                                9660,
                                IDC_EDIT_EASYSET_NAME,
                                9660,
                                IDC_EASYSET_COMMENT_LABEL,
                                9660,
                                IDC_EASYSET_COMMENT,
                                9660,
                                0,
                                0};
const DWORD kExportHelpMap[] = {IDC_EASYSET_NAME_LABEL,
                                9670,
                                IDC_EDIT_EASYSET_NAME,
                                9670,
                                IDC_EASYSET_COMMENT_LABEL,
                                9670,
                                IDC_EASYSET_COMMENT,
                                9670,
                                0,
                                0};

// Null until OnInit has stored the context, and null for good when WM_INITDIALOG brought none, so
// callers test the result.
EASYSETFILEDLG* ContextOf(HWND dialog)
{
    return reinterpret_cast<EASYSETFILEDLG*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// A null `dlg` falls back to the export texts.
const DISPSTRING* Table(const EASYSETFILEDLG* dlg)
{
    return GetDispTable(dlg && dlg->bImport ? DT_Dlg_ImportEasySet : DT_Dlg_ExportEasySet);
}

bool IsFile(LPCWSTR path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // A path that cannot be queried counts as no file, just like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The rows line up with the file dialog's file-type row: labels by their left edges, edits by the
// name edit's right edge.
void AlignWithFileDialog(HWND dialog)
{
    // The hook's window is a child of the file dialog, so the file-type row is looked up in the
    // parent and the preset rows in `dialog`. If one of the four controls is absent, the
    // template's own layout stays.
    HWND parent = GetParent(dialog);
    RECT typeLabel{};
    RECT typeCombo{};
    RECT nameLabel{};
    RECT nameEdit{};
    if (!parent || !GetDlgItemClientRect(parent, kFileTypeLabel, &typeLabel) ||
        !GetDlgItemClientRect(parent, kFileTypeCombo, &typeCombo) ||
        !GetDlgItemClientRect(dialog, IDC_EASYSET_NAME_LABEL, &nameLabel) ||
        !GetDlgItemClientRect(dialog, IDC_EDIT_EASYSET_NAME, &nameEdit)) {
        return;
    }
    // The parent's rectangles in the child's coordinates.
    MapWindowPoints(parent, dialog, reinterpret_cast<POINT*>(&typeLabel), 2);
    MapWindowPoints(parent, dialog, reinterpret_cast<POINT*>(&typeCombo), 2);
    // With the type label's left edge at 10 and the name label's at 7, both labels move 3 to the
    // right. A combo ending at 300 and a name edit ending at 320 move both edits 20 to the left.
    const LONG labelShift = typeLabel.left - nameLabel.left;
    const LONG editShift = typeCombo.right - nameEdit.right;
    // Moves sideways only: top, width and height are kept, and a control that is not there is
    // skipped.
    auto shift = [&](int id, LONG by) {
        RECT r{};
        if (GetDlgItemClientRect(dialog, id, &r)) {
            MoveWindow(GetDlgItem(dialog, id), r.left + by, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        }
    };
    shift(IDC_EASYSET_NAME_LABEL, labelShift);
    shift(IDC_EASYSET_COMMENT_LABEL, labelShift);
    shift(IDC_EDIT_EASYSET_NAME, editShift);
    shift(IDC_EASYSET_COMMENT, editShift);
}

// The path the file dialog holds: its file buffer, else CDM_GETFILEPATH; resolved.
BOOL CurrentPath(HWND dialog, const OPENFILENAMEW* ofn, LPWSTR path)
{
    path[0] = 0;
    // When OK is pressed, the buffer of the OPENFILENAMEW already holds the chosen path, so it is
    // preferred to asking the dialog.
    if (ofn && ofn->lpstrFile && ofn->lpstrFile[0]) {
        lstrcpynW(path, ofn->lpstrFile, MAX_PATH);
    } else {
        // The message returns a length, or a negative value on failure; zero is refused as well.
        // The last place is cleared so that `path` ends within the buffer whatever was written.
        const LRESULT n = SendMessageW(GetParent(dialog), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
        path[MAX_PATH - 1] = 0;
        if (n <= 0) {
            return FALSE;
        }
    }
    // The resolving may add the extension in place, so on TRUE `path` names an existing file.
    return path[0] && ResolveEasySetFilePath(path);
}

// CDN_SELCHANGE: the name and comment of the file under the selection, or empty fields.
void ShowSelectedFile(HWND dialog)
{
    // The dialog is asked for the path here because the file buffer is not yet filled while the
    // user is still browsing. Only the header is read; the full load waits for AcceptImport.
    WCHAR path[MAX_PATH] = {};
    EASYSETHDR hdr{};
    const LRESULT n = SendMessageW(GetParent(dialog), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
    path[MAX_PATH - 1] = 0;
    // Each selection change replaces both fields, including a name the user has already typed. A
    // folder or a file whose header does not read clears them.
    if (n > 0 && ResolveEasySetFilePath(path) && ReadEasySetFileHeader(path, &hdr)) {
        SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, hdr.szName);
        SetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, hdr.szComment);
    } else {
        SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, u"");
        SetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, u"");
    }
}

// Whether a personal entry of the edit dialog is named `name`.
bool PersonalNameTaken(HWND editDlg, LPCWSTR name)
{
    // Without a list the count is 0, and a failed LB_GETCOUNT gives a negative count, so in both
    // cases the name is free.
    HWND list = GetDlgItem(editDlg, IDC_EDIT_EASYSET_LIST);
    const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        const auto* node = data == LB_ERR ? nullptr : reinterpret_cast<const EASYSETNODE*>(data);
        // Shared entries are passed over because an import becomes a personal preset. The
        // comparison is case-sensitive, so "Photo" and "photo" are different names.
        if (node && node->bPersonal && lstrcmpW(node->hdr.szName, name) == 0) {
            return true;
        }
    }
    return false;
}

// The message box of a check, captioned with the file dialog's title.
int CheckBox(HWND dialog, int entry, UINT type, LPCWSTR s1 = nullptr, LPCWSTR s2 = nullptr)
{
    return ShowMsgBoxStr(dialog, 0, entry, 0, type, s1, s2);
}

// The import checks: TRUE when the file is accepted.
bool AcceptImport(HWND dialog, EASYSETFILEDLG* dlg, const OPENFILENAMEW* ofn)
{
    // The fields are read before the checks: the name tested below, and later given to the preset
    // by the edit dialog, is what the user left in the field and not the file's own name.
    GetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, dlg->szName, kEasySetNameChars);
    GetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, dlg->szComment, kEasySetCommentChars);
    WCHAR path[MAX_PATH] = {};
    // The file is read once: the checks judge the preset made of it, and the import takes that
    // preset, so a file changed after OK changes nothing.
    struct Made {
        // The destructor frees the preset on each refusal below. It passes to `dlg` only after the
        // last check.
        EASYSETNODE* node = nullptr;
        ~Made() { FreeEasySetNode(node); }
    } made;
    // A path that does not resolve leaves the node null and so gets the same message as a file
    // that does not load.
    if (CurrentPath(dialog, ofn, path)) {
        made.node = LoadEasySetFile(path, nullptr, nullptr);
    }
    if (!made.node) {
        CheckBox(dialog, kMsgImportUnreadable, MB_OK | MB_ICONWARNING);
        return false;
    }
    const EASYSETHDR& hdr = made.node->hdr;
    if (dlg->szName[0] == 0) {
        CheckBox(dialog, kMsgImportNoName, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (PersonalNameTaken(dlg->hEditDlg, dlg->szName)) {
        CheckBox(dialog, kMsgImportNameTaken, MB_OK | MB_ICONWARNING);
        return false;
    }
    // The language tag is compared without regard to case; the driver, system and version below
    // must match exactly.
    if (hdr.dwVersionNum != kRecordVersion || lstrcmpiW(hdr.szLanguage, GetUILangTag()) != 0) {
        CheckBox(dialog, kMsgImportUnreadable, MB_OK | MB_ICONWARNING);
        return false;
    }
    WCHAR driver[MAX_PATH] = {};
    lstrcpynW(driver, GetPrinterDriverName(dlg->hPrinter), MAX_PATH);
    if (lstrcmpW(hdr.szModel, driver) != 0) {
        CheckBox(dialog, kMsgImportOtherDriver, MB_OK | MB_ICONWARNING, hdr.szModel, driver);
        return false;
    }
    if (lstrcmpW(hdr.szSystem, GetDriverEnvironment()) != 0) {
        CheckBox(dialog, kMsgImportOtherSystem, MB_OK | MB_ICONWARNING, hdr.szSystem, GetDriverEnvironment());
        return false;
    }
    // The question comes last, so the user is asked only about a file that has passed the other
    // checks. With equal versions the && stops before the box is shown.
    if (lstrcmpW(hdr.szVersion, kEasySetDriverVersion) != 0 &&
        CheckBox(dialog, kMsgImportOtherVersion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, hdr.szVersion,
                 kEasySetDriverVersion) != IDYES) {
        return false;  // No, or a question that could not be asked
    }
    lstrcpynW(dlg->szPath, path, MAX_PATH);
    // An earlier OK within the same dialog may have left a preset here, which is released before
    // the new one takes its place. Clearing made.node afterwards keeps the destructor from freeing
    // what `dlg` now owns.
    FreeEasySetNode(dlg->pImported);
    dlg->pImported = made.node;
    made.node = nullptr;
    return true;
}

void ShowHelp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The mode is taken from the edit's style, which OnInit sets to read-only for export, so the
    // help works without the dialog's context.
    const bool readOnly = (GetWindowLongW(GetDlgItem(dialog, IDC_EDIT_EASYSET_NAME), GWL_STYLE) & ES_READONLY) != 0;
    const auto map = reinterpret_cast<ULONG_PTR>(readOnly ? kExportHelpMap : kImportHelpMap);
    // WM_HELP carries a HELPINFO in lParam, while WM_CONTEXTMENU carries the window itself in
    // wParam.
    if (message == WM_HELP) {
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, map);
        }
    } else {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, map);
    }
}

}  // namespace

// The reset drops pImported without freeing it, so a preset still held there must be released
// before the call. After a FALSE the pointer is null, which lets OnImport free it on either
// failure path.
BOOL InitEasySetFileDlg(EASYSETFILEDLG* dlg, BOOL import, const UICONTEXT* ctx, HWND editDlg)
{
    if (!dlg) {
        return FALSE;
    }
    *dlg = EASYSETFILEDLG{};
    // Static because `dlg` keeps pointers to these texts after the return. The next call fills the
    // same storage again.
    static EasySetStoreNames names{};  // the vendor and printer texts the context points at
    if (!GetEasySetStoreNames(ctx, &names)) {
        return FALSE;
    }
    dlg->bImport = import ? 1 : 0;
    dlg->pszVendor = names.vendor;
    dlg->pszPrinter = names.printer;
    dlg->hOwner = editDlg;
    dlg->hPrinter = GetSheetPrinter(ctx);
    dlg->hEditDlg = editDlg;
    return TRUE;
}

// `path` must be a buffer of MAX_PATH characters, because the longer name is written back into it.
// An existing file is taken as it stands, so the extension is tried only when the plain name finds
// nothing.
BOOL ResolveEasySetFilePath(LPWSTR path)
{
    if (!path || !path[0]) {
        return FALSE;
    }
    if (IsFile(path)) {
        return TRUE;
    }
    const int length = lstrlenW(path);
    // One is added for the dot, and the total must leave room for the terminator. With MAX_PATH
    // 260, a path of 255 characters gives 255 + 1 + 3 = 259 and fits; one of 256 gives 260 and is
    // refused.
    if (length + 1 + lstrlenW(kDefExt) >= MAX_PATH) {
        return FALSE;
    }
    WCHAR withExt[MAX_PATH] = {};
    wsprintfW(withExt, u"%s.%s", path, kDefExt);
    if (!IsFile(withExt)) {
        return FALSE;
    }
    lstrcpynW(path, withExt, MAX_PATH);
    return TRUE;
}

// Works on a document parsed from the preset's text, so the keys are blanked there and not in
// `node`. If the blanking fails, the && skips the save and no file is written.
BOOL WriteEasySetFile(const EASYSETNODE* node, LPCWSTR path)
{
    if (!node || !node->pText || !path) {
        return FALSE;
    }
    INIDOC* doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
    if (!doc) {
        return FALSE;
    }
    // The legacy user and account fields never leave in a preset file.
    const BOOL ok = BlankCarriedOnlyKeys(doc) && Ini_SaveFile(doc, path);
    Ini_Free(doc);
    return ok;
}

namespace {

BOOL OnInit(HWND dialog, LPARAM lParam)
{
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    // lCustData is the EASYSETFILEDLG that RunEasySetFileDialog put there.
    auto* dlg = ofn ? reinterpret_cast<EASYSETFILEDLG*>(ofn->lCustData) : nullptr;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(dlg));
    ReplaceDlgDispString(dialog, Table(dlg));
    AlignWithFileDialog(dialog);
    if (dlg && !dlg->bImport) {
        // An export only shows the preset's texts. The read-only style also tells ShowHelp which
        // map to use.
        SendDlgItemMessageW(dialog, IDC_EDIT_EASYSET_NAME, EM_SETREADONLY, TRUE, 0);
        SendDlgItemMessageW(dialog, IDC_EASYSET_COMMENT, EM_SETREADONLY, TRUE, 0);
        SetDlgItemTextW(dialog, IDC_EDIT_EASYSET_NAME, dlg->szName);
        SetDlgItemTextW(dialog, IDC_EASYSET_COMMENT, dlg->szComment);
    }
    // The limit applies to typing and not to text set by the program, so texts already in the
    // fields are not cut.
    SendDlgItemMessageW(dialog, IDC_EDIT_EASYSET_NAME, EM_LIMITTEXT, kNameLimit, 0);
    SendDlgItemMessageW(dialog, IDC_EASYSET_COMMENT, EM_LIMITTEXT, kCommentLimit, 0);
    return TRUE;
}

// Import: the selected file's name and comment shown, and OK refused for a file that cannot be read.
BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    // OFNOTIFYW begins with an NMHDR, which is why the pointer can be read as the larger structure
    // for the two codes handled below.
    const auto* note = reinterpret_cast<const OFNOTIFYW*>(hdr);
    EASYSETFILEDLG* dlg = ContextOf(dialog);
    // An export needs no check here, so its OK goes straight on to the system's own handling.
    if (!note || !dlg || !dlg->bImport) {
        return 0;
    }
    if (note->hdr.code == static_cast<UINT>(CDN_SELCHANGE)) {
        ShowSelectedFile(dialog);
    } else if (note->hdr.code == static_cast<UINT>(CDN_FILEOK)) {
        const bool accepted = AcceptImport(dialog, dlg, note->lpOFN);
        // The file dialog reads the hook's answer from DWLP_MSGRESULT: a nonzero value keeps it
        // open, so the user can choose another file or name after a refusal.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, accepted ? 0 : 1);
        return accepted ? 0 : 1;
    }
    return 0;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    if (code == EN_UPDATE && (id == IDC_EDIT_EASYSET_NAME || id == IDC_EASYSET_COMMENT)) {
        return CheckEasySetTextChange(dialog, id);
    }
    return 0;
}

// Its first showing, and help by the mode (the map of import or export).
BOOL OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_SHOWWINDOW: {
        const EASYSETFILEDLG* dlg = ContextOf(dialog);
        HWND frame = GetParent(dialog) ? GetParent(dialog) : dialog;
        // Only a dialog without an owner needs this, since an owned one already stands above its
        // owner. The window moved is the file dialog itself, the parent of `dialog`.
        if (wParam && dlg && !dlg->hOwner) {
            SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(frame);
        }
        *result = 0;
        return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowHelp(dialog, message, wParam, lParam);
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// The hook of the file dialog's child template (WM_INITDIALOG brings the OPENFILENAMEW): no device
// hook, no settings.
constexpr SubDlgClass kFileDialog{
    .frame = {.editsNoSettings = true},
    .onInitParam = OnInit,
    .onCommand = OnCommand,
    .onNotify = OnNotify,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

UINT_PTR CALLBACK EasySetFileDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return static_cast<UINT_PTR>(RunSubDlgProc(kFileDialog, dialog, message, wParam, lParam));
}

BOOL RunEasySetFileDialog(EASYSETFILEDLG* dlg)
{
    if (!dlg) {
        return FALSE;
    }
    const DISPSTRING* table = Table(dlg);
    // At most MAX_PATH - 1 characters are copied into the zeroed buffer, so zeros always remain
    // behind the text. The filter list needs them, as it ends with an empty string.
    WCHAR filter[MAX_PATH + 2] = {};
    if (LPCWSTR text = FindDispText(table, dlg->bImport ? "ImportEasyFile_Filter" : "ExportEasyFile_Filter")) {
        lstrcpynW(filter, text, MAX_PATH);
    }
    // The stored text separates its parts with bars, since a string cannot carry inner zeros:
    // "A|*.x" becomes "A" and "*.x". The loop steps past each zero it writes, so it ends only at
    // the text's own terminator.
    for (WCHAR* c = filter; *c; ++c) {
        if (*c == u'|') {
            *c = 0;
        }
    }
    WCHAR title[kDispSingleChars] = {};
    if (LPCWSTR text = FindDispText(table, dlg->bImport ? "Dlg_ImportEasySet" : "Dlg_ExportEasySet")) {
        lstrcpynW(title, text, kDispSingleChars);
    }
    OPENFILENAMEW ofn{};
    // Systems older than Windows 2000 know only the short structure.
    ofn.lStructSize = GetOSVersionClass() < 1 ? OPENFILENAME_SIZE_VERSION_400W : sizeof ofn;
    ofn.hwndOwner = dlg->hOwner;
    ofn.lpstrFilter = filter[0] ? filter : nullptr;
    ofn.nFilterIndex = 1;
    // Empty after InitEasySetFileDlg, so no file is proposed. The dialog writes its choice here,
    // and AcceptImport then puts the resolved path in the same place.
    ofn.lpstrFile = dlg->szPath;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title[0] ? title : nullptr;
    ofn.lpstrDefExt = kDefExt;
    ofn.lCustData = reinterpret_cast<LPARAM>(dlg);
    ofn.lpfnHook = EasySetFileDlgHook;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                (dlg->bImport ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    // Without the resource module the dialog opens without the template's name and comment rows.
    if (HINSTANCE templates = GetDlgResInst()) {
        ofn.hInstance = templates;
        ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_EASYSET_FILE);
        ofn.Flags |= OFN_ENABLETEMPLATE;
    }
    // Zero stands for Cancel as well as for a dialog that could not be opened.
    return dlg->bImport ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
}
