// zuntar printer sheet NAME [--device] [--page ID] [--png DIR] [--script FILE]: a printer's
// document sheet (printing preferences, through DocumentPropertiesW) or device sheet (--device,
// through the spooler's PrinterPropertiesW), opened headless with the driver's own pages, and the
// script (sheet_script.h) played as the user. The whole script is read and checked before the
// sheet opens: a faulty line stops the command with its file and line number. An action that
// cannot be done stops it too, and the sheet is cancelled. --page 161 (Initialize) and --page 106
// (Version), document pages that no page table names, open that page alone in a sheet of its own.
// After the actions, each page (or the --page one) is brought to the front and the sheet is written
// as DIR/page-<id>.png (beside the target, then renamed over it); then OK or Cancel. Without a
// script, or one that does not end with ok, the sheet is cancelled. OK on the document sheet stores
// the DEVMODE it hands back as the user's default DEVMODE of the printer (SetPrinterW level 9); on
// the device sheet the driver stores the printer's settings itself.
//
// Exit status: 0 stored or cancelled; 1 bad arguments or script; 3 the sheet failed (it could not be
// opened, a page could not be shown or written, OK was refused, the result could not be stored).
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "outfile/output_file.h"
#include "platctl/gdi_control.h"
#include "platctl/ui_actions.h"
#include "winplat/compstui.h"
#include "winplat/winddiui.h"
#include "zuntar/cli.h"
#include "zuntar/sheet_script.h"
#include "zuntar/store_cli.h"

namespace zuntar {
namespace {

constexpr int kSheetFailed = 3;
constexpr size_t kMaxPictureBytes = 64 * 1024 * 1024;

// ---------------------------------------------------------------- the sheet

// What the sheet's driver (the modal handler) did: 0, or the exit status of what went wrong, with
// the message printed.
struct SheetRun {
    const SheetOptions* options = nullptr;
    const std::vector<SheetAction>* actions = nullptr;
    std::deque<int> answers;
    std::vector<UINT> cancelledDialogs;  // the templates of the dialogs the pages opened
    bool shown = false;
    bool pressedOk = false;
    int status = 0;
};

int OnMessageBox(void* context, HWND, LPCWSTR, LPCWSTR, UINT)
{
    auto* run = static_cast<SheetRun*>(context);
    if (run->answers.empty()) {
        return 0;  // the box's default button
    }
    const int button = run->answers.front();
    run->answers.pop_front();
    return button;
}

// Writes the sheet, with its page `id` in front, as DIR/page-<id>.png: drawn into a private
// temporary folder, then written whole beside the target and renamed over it.
std::string WritePagePicture(HWND sheet, int id, const std::string& dir)
{
    const std::string target = dir + "/page-" + std::to_string(id) + ".png";
    const char* tmpRoot = std::getenv("TMPDIR");
    std::string scratch = std::string(tmpRoot && *tmpRoot ? tmpRoot : "/tmp") + "/zuntar-sheet-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        return "cannot make a temporary folder for " + target;
    }
    const std::string drawn = scratch + "/page.png";
    HBITMAP picture = ZPlat_UserSnapshot(sheet);
    const bool saved = picture && ZPlat_GdiSavePng(picture, drawn.c_str());
    if (picture) {
        DeleteObject(picture);
    }
    std::string bytes;
    std::string error = saved ? ReadRegularFile(drawn, kMaxPictureBytes, "too large a picture", bytes)
                              : "cannot draw page " + std::to_string(id);
    if (error.empty()) {
        error = outfile::WriteWholeFile(target, bytes, outfile::kReadableMode, outfile::Ownership::User);
    }
    unlink(drawn.c_str());
    rmdir(scratch.c_str());
    return error;
}

// Plays one action on the sheet; "" or what could not be done.
std::string Play(SheetRun& run, HWND sheet, const SheetAction& a)
{
    HWND page = platctl::SheetPage(sheet);
    const std::string id = std::to_string(a.id);
    HWND control = nullptr;
    if (a.kind == SheetAction::Kind::Click || a.kind == SheetAction::Kind::Choose ||
        a.kind == SheetAction::Kind::Type) {
        control = page ? GetDlgItem(page, a.id) : nullptr;
        if (!control) {
            return "the page in front has no control " + id;
        }
    }
    switch (a.kind) {
    case SheetAction::Kind::Page:
        if (platctl::SheetPageIndex(sheet, a.id) < 0) {
            return "the sheet has no page " + id;
        }
        return platctl::PickPage(sheet, a.id) ? "" : "page " + id + " could not be brought to the front";
    case SheetAction::Kind::Click:
        return platctl::Click(control) ? "" : "control " + id + " cannot be clicked (hidden or disabled)";
    case SheetAction::Kind::Choose: {
        WCHAR cls[32] = {};
        GetClassNameW(control, cls, 32);
        const std::u16string kind = cls;
        bool chosen = false;
        if (kind == u"ComboBox") {
            chosen = platctl::ChooseText(control, a.text);
        } else if (kind == u"ListBox") {
            const LRESULT i = SendMessageW(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(a.text.c_str()));
            chosen = i != LB_ERR && platctl::Select(control, static_cast<int>(i));
        } else {
            return "control " + id + " is not a combo box or a list box";
        }
        return chosen ? "" : "control " + id + " has no item \"" + Utf8(a.text) + "\" that can be chosen";
    }
    case SheetAction::Kind::Type:
        return platctl::Type(control, a.text) ? "" : "control " + id + " cannot take typing (hidden or disabled)";
    case SheetAction::Kind::Answer:
        run.answers.push_back(a.button);
        return "";
    case SheetAction::Kind::Ok:
    case SheetAction::Kind::Cancel:
        break;
    }
    return "";
}

// The sheet is up: the script's actions, the pictures, then OK or Cancel.
void DriveSheet(SheetRun& run, HWND sheet)
{
    run.shown = true;
    const SheetOptions& o = *run.options;
    const auto fail = [&](int status, const std::string& message) {
        Fail(message);
        run.status = status;
        if (!platctl::SheetEnded(sheet)) {
            platctl::PressSheetButton(sheet, PSBTN_CANCEL);
        }
    };
    const char* sheetName = o.device ? "device sheet" : "document sheet";
    if (o.page && !platctl::PickPage(sheet, o.page)) {
        return fail(1,
                    std::string("the ") + sheetName + " of \"" + o.name + "\" has no page " + std::to_string(o.page));
    }
    bool ok = false;
    for (const SheetAction& a : *run.actions) {
        if (a.kind == SheetAction::Kind::Ok || a.kind == SheetAction::Kind::Cancel) {
            ok = a.kind == SheetAction::Kind::Ok;
            break;
        }
        if (std::string problem = Play(run, sheet, a); !problem.empty()) {
            return fail(1, a.where + ": " + problem);
        }
        if (platctl::SheetEnded(sheet)) {
            return fail(kSheetFailed, a.where + ": the sheet closed");
        }
    }
    if (!o.pngDir.empty()) {
        const std::vector<int> ids = o.page ? std::vector<int>{o.page} : platctl::SheetPageTemplates(sheet);
        for (int id : ids) {
            if (!platctl::PickPage(sheet, id)) {
                return fail(kSheetFailed, "page " + std::to_string(id) + " could not be brought to the front");
            }
            ZPlat_UserPump();
            if (std::string error = WritePagePicture(sheet, id, o.pngDir); !error.empty()) {
                return fail(kSheetFailed, error);
            }
            std::printf("wrote %s/page-%d.png\n", Shown(o.pngDir).c_str(), id);
        }
    }
    if (!ok) {
        platctl::PressSheetButton(sheet, PSBTN_CANCEL);
        return;
    }
    if (!platctl::PressSheetButton(sheet, PSBTN_OK) || !platctl::SheetEnded(sheet)) {
        return fail(kSheetFailed, "the sheet refused OK (a page kept the focus)");
    }
    run.pressedOk = true;
}

// A modal window as the report names it: a dialog by its template id, the common ones by their kind.
std::string DialogName(UINT templateId)
{
    switch (templateId) {
    case ZPLAT_MODAL_PROPSHEET:
        return "a property sheet";
    case ZPLAT_MODAL_OPENFILE:
        return "the open-file dialog";
    case ZPLAT_MODAL_SAVEFILE:
        return "the save-file dialog";
    case ZPLAT_MODAL_CHOOSECOLOR:
        return "the colour dialog";
    default:
        return "dialog " + std::to_string(templateId);
    }
}

void OnModal(void* context, HWND window, UINT templateId)
{
    auto* run = static_cast<SheetRun*>(context);
    // The sheet itself; a dialog that a page opens is left to the platform, which cancels it (a
    // script has no actions inside dialogs); it is reported when the sheet has ended.
    if (templateId == ZPLAT_MODAL_PROPSHEET && !run->shown) {
        DriveSheet(*run, window);
    } else {
        run->cancelledDialogs.push_back(templateId);
    }
}

// ---------------------------------------------------------------- a page alone

// The document pages that no page table names: shown alone, in a sheet of their own.
struct LonePage {
    int id;
    const char* exportName;  // the page procedure of the UI library
};
constexpr LonePage kLonePages[] = {{161, "Prc_DocInitializeProc"}, {106, "Prc_DocVersionProc"}};

const LonePage* FindLonePage(int id)
{
    for (const LonePage& p : kLonePages) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// A one-page document sheet. A page reaches its sheet through its page context: the PROPSHEETPAGEW
// it gets at WM_INITDIALOG, whose lParam is the sheet instance that the printer interface builds
// (with the settings, the printer and the sheet's work area). So the printer interface's own
// DrvDocumentPropertySheets builds the sheet as for printing preferences; the pages it adds are
// dropped, and the one page is added with that instance, from the driver's template library and
// with its page procedure of the UI library. Everything else (the header, OK's result, the end of
// the sheet) is the printer interface's.
struct LoneSheet {
    const LonePage* page = nullptr;
    PFNPROPSHEETUI documentSheets = nullptr;  // the printer interface's DrvDocumentPropertySheets
    DLGPROC pageProc = nullptr;
    HMODULE templates = nullptr;
    PFNCOMPROPSHEET hostFn = nullptr;
    HANDLE host = nullptr;
    HPROPSHEETPAGE added = nullptr;
};
LoneSheet* g_lone = nullptr;  // one sheet per process
char g_droppedPage = 0;       // the handle handed back for a dropped page

// The host's functions as the printer interface sees them while it builds the sheet: its pages are
// destroyed instead of added.
LONG_PTR CALLBACK DropPages(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        return reinterpret_cast<LONG_PTR>(&g_droppedPage);
    }
    return g_lone->hostFn(host, function, lParam1, lParam2);
}

// The page's dialog procedure: every message to the page procedure; OK is reported to the host
// (as the printer interface's own pages report it).
INT_PTR CALLBACK LonePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, lParam);
    }
    const INT_PTR result = g_lone->pageProc(page, message, wParam, lParam);
    const auto* hdr = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    if (hdr && hdr->code == static_cast<UINT>(PSN_APPLY)) {
        g_lone->hostFn(g_lone->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(g_lone->added), CPSUI_OK);
    }
    return result;
}

LONG CALLBACK LoneSheetUi(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    LoneSheet& s = *g_lone;
    if (!info || info->Reason != PROPSHEETUI_REASON_INIT) {
        return s.documentSheets(info, lParam);
    }
    s.hostFn = info->pfnComPropSheet;
    s.host = info->hComPropSheet;
    info->pfnComPropSheet = DropPages;
    const LONG made = s.documentSheets(info, lParam);
    info->pfnComPropSheet = s.hostFn;
    if (made <= 0) {
        return made;
    }
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    page.hInstance = s.templates;
    page.pszTemplate = MAKEINTRESOURCEW(s.page->id);
    page.pfnDlgProc = LonePageProc;
    page.lParam = static_cast<LPARAM>(info->UserData);
    s.added = reinterpret_cast<HPROPSHEETPAGE>(
        s.hostFn(s.host, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
    if (!s.added) {
        PROPSHEETUI_INFO end = *info;
        end.Reason = PROPSHEETUI_REASON_DESTROY;
        s.documentSheets(&end, FALSE);
        info->UserData = 0;
        return -1;
    }
    return made;
}

// The folder of a driver file's path ("" when it has none).
std::u16string FolderOf(const WCHAR* path)
{
    const std::u16string p = path ? path : u"";
    const size_t slash = p.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : p.substr(0, slash + 1);
}

// Shows page `lone` of the printer's document sheet alone, as DocumentPropertiesW shows the sheet
// (out and in as there): IDOK, IDCANCEL, or -1 with the last error set.
LONG ShowLonePage(HANDLE printer, WCHAR* name, const LonePage& lone, DEVMODEW* out, DEVMODEW* in, DWORD mode)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed < sizeof(DRIVER_INFO_2W) || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
        return -1;
    }
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    const std::u16string folder = FolderOf(driver->pConfigFile);
    HMODULE config = driver->pConfigFile ? LoadLibraryW(driver->pConfigFile) : nullptr;
    HMODULE ui = LoadLibraryW((folder + u"ZUNTAR_U.DLL").c_str());
    LoneSheet s;
    s.page = &lone;
    s.templates = LoadLibraryW((folder + u"ZUNTAR_S.DLL").c_str());
    s.documentSheets =
        config ? reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(config, "DrvDocumentPropertySheets")) : nullptr;
    s.pageProc = ui ? reinterpret_cast<DLGPROC>(GetProcAddress(ui, lone.exportName)) : nullptr;
    LONG shown = -1;
    if (!s.documentSheets || !s.pageProc || !s.templates) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    } else {
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.hPrinter = printer;
        header.pszPrinterName = name;
        header.pdmIn = in;
        header.pdmOut = out;
        header.fMode = mode;
        DWORD result = CPSUI_CANCEL;
        g_lone = &s;
        if (CommonPropertySheetUIW(nullptr, LoneSheetUi, reinterpret_cast<LPARAM>(&header), &result) >= 0) {
            shown = result == CPSUI_OK ? IDOK : IDCANCEL;
        }
        g_lone = nullptr;
    }
    for (HMODULE m : {s.templates, ui, config}) {
        if (m) {
            FreeLibrary(m);
        }
    }
    return shown;
}

// The user's default DEVMODE of the printer (level 9), empty when there is none.
std::vector<BYTE> UserDevMode(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 9, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (needed < sizeof(PRINTER_INFO_9W) || !GetPrinterW(printer, 9, buf.data(), needed, &needed)) {
        return {};
    }
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_9W*>(buf.data())->pDevMode;
    if (!dm) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

int ShowSheet(const SheetOptions& o, const std::vector<SheetAction>& actions)
{
    std::u16string name = Wide(o.name);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // A user who may not administer the printer gets its device sheet as the spooler gives it to
    // such a user: opened with the rights to use the printer, where the driver shows it read-only.
    bool readOnly = false;
    if (!OpenPrinterW(name.data(), &printer, o.device ? &admin : nullptr)) {
        const DWORD error = GetLastError();
        readOnly = o.device && error == ERROR_ACCESS_DENIED && OpenPrinterW(name.data(), &printer, nullptr);
        if (!readOnly) {
            return PrinterFail("printer \"" + o.name + "\"", error);
        }
    }
    SheetRun run;
    run.options = &o;
    run.actions = &actions;
    ZPlat_UserSetModalHandler(OnModal, &run);
    ZPlat_UserSetMessageBoxHandler(OnMessageBox, &run);
    int status = 0;
    std::vector<BYTE> out;
    LONG result = 0;
    DWORD error = 0;
    if (o.device) {
        result = PrinterPropertiesW(nullptr, printer);
        error = GetLastError();
    } else {
        const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
        std::vector<BYTE> in = UserDevMode(printer);
        out.assign(size > 0 ? static_cast<size_t>(size) : sizeof(DEVMODEW), 0);
        const DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in.empty() ? 0 : DM_IN_BUFFER);
        auto* outDm = reinterpret_cast<DEVMODEW*>(out.data());
        auto* inDm = in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data());
        const LonePage* lone = FindLonePage(o.page);
        result = size <= 0 ? -1
                 : lone    ? ShowLonePage(printer, name.data(), *lone, outDm, inDm, mode)
                           : DocumentPropertiesW(nullptr, printer, name.data(), outDm, inDm, mode);
        error = GetLastError();
    }
    ZPlat_UserSetModalHandler(nullptr, nullptr);
    ZPlat_UserSetMessageBoxHandler(nullptr, nullptr);
    const std::string what =
        std::string(o.device ? "the device sheet" : "the document sheet") + " of \"" + o.name + "\"";
    if (run.status != 0) {
        status = run.status;
    } else if (!run.shown) {
        Fail("cannot open " + what + ": " + ErrorText(error ? error : ERROR_GEN_FAILURE));
        status = kSheetFailed;
    } else if (!run.pressedOk) {
        std::printf("%s: cancelled, nothing stored\n", Shown(what).c_str());
    } else if (o.device && readOnly) {
        std::printf("%s: OK, nothing stored (the user may not change the printer's settings)\n", Shown(what).c_str());
    } else if (o.device && !result) {
        Fail(what + " was not ended with OK: " + ErrorText(error ? error : ERROR_GEN_FAILURE));
        status = kSheetFailed;
    } else if (o.device) {
        // The driver stores the device settings itself when the user may change the printer.
        std::printf("%s: OK, the printer's settings stored by its driver\n", Shown(what).c_str());
    } else if (result != IDOK) {
        Fail(what + " did not hand back its settings: " + ErrorText(error ? error : ERROR_GEN_FAILURE));
        status = kSheetFailed;
    } else {
        PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(out.data())};
        if (!SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info), 0)) {
            PrinterFail("cannot store the user's default settings of \"" + o.name + "\"", GetLastError());
            status = kSheetFailed;
        } else {
            std::printf("%s: OK, stored as the user's default settings\n", Shown(what).c_str());
        }
    }
    for (UINT id : run.cancelledDialogs) {
        std::printf("%s came up and was cancelled\n", DialogName(id).c_str());
    }
    if (run.shown && !run.answers.empty()) {
        // Answers that no message box took: the script expected a question that never came.
        std::fprintf(stderr, "zuntar: %zu answer%s of the script not taken: no message box came up for %s\n",
                     run.answers.size(), run.answers.size() == 1 ? "" : "s", run.answers.size() == 1 ? "it" : "them");
    }
    ClosePrinter(printer);
    return status;
}

// A folder that PNG files can be written into: "" or what is wrong.
std::string PngFolderProblem(const std::string& dir)
{
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "--png " + dir + ": not a folder";
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        return "--png " + dir + ": cannot write there";
    }
    return "";
}

}  // namespace

int RunPrinterSheet(const Args& args)
{
    SheetOptions o;
    if (std::string problem = ParseSheetArgs(args, o); !problem.empty()) {
        return Fail(problem);
    }
    if (!o.pngDir.empty()) {
        if (std::string problem = PngFolderProblem(o.pngDir); !problem.empty()) {
            return Fail(problem);
        }
    }
    std::vector<SheetAction> actions;
    if (!o.script.empty()) {
        if (std::string problem = ReadSheetScript(o.script, actions); !problem.empty()) {
            return Fail(problem);
        }
    }
    return ShowSheet(o, actions);
}

}  // namespace zuntar
