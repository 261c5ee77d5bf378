// zuntar printer sheet NAME [--device] [--page ID] [--png DIR] [--script FILE]: a printer's
// document sheet (printing preferences, through DocumentPropertiesW) or device sheet (--device,
// through the spooler's PrinterPropertiesW), opened headless with the driver's own pages, and the
// script (sheet_script.h) played as the user. The whole script is read and checked before the
// sheet opens: a faulty line stops the command with its file and line number. An action that
// cannot be done stops it too, and the sheet is cancelled. --page 161 (Initialize) and --page 106
// (Version), document pages that no page table names, open that page alone in a sheet of their own.
//
// The script plays on the window in front. A dialog that an action brings up (the platform calls
// the modal handler, OnModal, from inside that action) takes the actions that follow, up to the ok
// or cancel that closes it, and so on as deep as dialogs open dialogs; then the actions go on in
// its opener. A dialog for which the rest of the script holds no ok or cancel of its own is
// cancelled at once, as a script without dialog actions always had it. Each message box is printed
// on stderr with the button pressed. With --png each dialog is written as DIR/dialog-<id>.png the
// moment before the script closes it, and after the actions each page (or the --page one) is
// brought to the front and the sheet is written as DIR/page-<id>.png (beside the target, then
// renamed over it); then OK or Cancel. Without a script, or one that does not end with ok, the
// sheet is cancelled. OK on the document sheet stores the DEVMODE it hands back as the user's
// default DEVMODE of the printer (SetPrinterW level 9); on the device sheet the driver stores the
// printer's settings itself. What a dialog stores at its own OK (a preset, say) joins the script's
// stores: a script runs as one batch of the store, committed when the script ends without error
// and rolled back when a line fails, so that a failed script leaves nothing stored (the dialogs
// keep what they store in the store: presets, watermarks, the overlay form list, custom papers).
// Files the user names in a dialog (a preset exported to a file) are the user's own act and stay.
//
// Exit status: 0 stored or cancelled; 1 bad arguments or script (also a control, item or dialog the
// running sheet does not have); 3 the sheet failed (it could not be opened, a page or dialog could not
// be shown or written, the sheet or a dialog refused OK, the result could not be stored).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "zuntar/dialog_names.h"
#include "zuntar/sheet_script.h"
#include "zuntar/store_cli.h"

namespace zuntar {
namespace {

constexpr int kSheetFailed = 3;
constexpr size_t kMaxPictureBytes = 64 * 1024 * 1024;
// ---------------------------------------------------------------- the sheet

// A window the script plays on: the sheet, or a dialog that an action brought up.
struct Frame {
    HWND window = nullptr;
    UINT templateId = 0;  // a dialog's; ZPLAT_MODAL_PROPSHEET for the sheet
    bool sheet = false;
};

// What the sheet's driver (the modal handler) did: 0, or the exit status of what went wrong, with
// the message printed.
struct SheetRun {
    const SheetOptions* options = nullptr;
    const std::vector<SheetAction>* actions = nullptr;
    size_t next = 0;                        // the next action to play
    std::vector<size_t> closers;            // from action i on: its ok and cancel lines less its `in` lines
    const SheetAction* expected = nullptr;  // the `in` of the action being played
    std::vector<Frame> frames;              // the sheet, then the dialogs open over it
    std::deque<int> answers;
    std::vector<std::string> dialogs;     // what became of each dialog, for the report
    std::vector<std::u16string> secrets;  // what the script typed into password edits
    bool shown = false;
    bool pressedOk = false;
    int status = 0;
};

// The closing lines (ok, cancel) from each action on that no `in` after it claims: what is left for
// dialogs the script does not name and for the windows already open.
std::vector<size_t> ClosersFrom(const std::vector<SheetAction>& actions)
{
    std::vector<size_t> closers(actions.size() + 1, 0);
    long left = 0;
    for (size_t i = actions.size(); i-- > 0;) {
        const SheetAction::Kind k = actions[i].kind;
        left += k == SheetAction::Kind::Ok || k == SheetAction::Kind::Cancel ? 1 : k == SheetAction::Kind::In ? -1 : 0;
        closers[i] = left > 0 ? static_cast<size_t>(left) : 0;
    }
    return closers;
}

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

// The name of a dialog's picture: dialog-<id>, or dialog-<word> for the common dialogs (the word
// `in` names them by).
std::string DialogPictureName(UINT templateId)
{
    const char* word = CommonDialogWord(static_cast<int>(templateId));
    return "dialog-" + (word ? std::string(word) : std::to_string(templateId));
}

// A message box's button as the report names it.
const char* ButtonName(INT_PTR button)
{
    switch (button) {
    case IDOK:
        return "ok";
    case IDCANCEL:
        return "cancel";
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    case IDABORT:
        return "abort";
    case IDRETRY:
        return "retry";
    case IDIGNORE:
        return "ignore";
    case IDTRYAGAIN:
        return "try again";
    case IDCONTINUE:
        return "continue";
    default:
        return "?";
    }
}

// Whether `c` continues a word: a password is hidden where it stands whole, not where its
// characters are a piece of a longer word.
bool InWord(char16_t c)
{
    if (c < 0x80) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    }
    return !(c >= 0x80 && c <= 0xBF) && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F);
}

// A message box's text as one line: line breaks as "\n", and what the script typed into password
// edits hidden, should a message repeat it: each place where a password stands whole (not inside a
// longer word) becomes "********", whatever its length; no other character changes.
std::string MessageText(const SheetRun& run, std::u16string text)
{
    const std::u16string mask = u"********";
    for (const std::u16string& secret : run.secrets) {
        for (size_t at = secret.empty() ? std::u16string::npos : text.find(secret); at != std::u16string::npos;) {
            const size_t end = at + secret.size();
            const bool whole = (at == 0 || !InWord(text[at - 1]) || !InWord(secret.front())) &&
                               (end == text.size() || !InWord(text[end]) || !InWord(secret.back()));
            if (whole) {
                text.replace(at, secret.size(), mask);
                at = text.find(secret, at + mask.size());
            } else {
                at = text.find(secret, at + 1);
            }
        }
    }
    std::string line;
    const std::string utf8 = Utf8(text);
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue;
        }
        line += utf8[i] == '\n' || utf8[i] == '\r' ? std::string("\\n") : std::string(1, utf8[i]);
    }
    return Shown(line);
}

// Prints each message box that came up since the last call on stderr, as
// `message "CAPTION": "TEXT" -> BUTTON`; the last one's line without the newline ("" when none came).
std::string ReportMessages(const SheetRun& run)
{
    std::string last;
    const int count = ZPlat_UserRecordCount();
    for (int i = 0; i < count; ++i) {
        ZPLAT_UI_RECORD r{};
        if (!ZPlat_UserGetRecord(i, &r) || r.kind != ZPLAT_UI_MESSAGEBOX) {
            continue;
        }
        last = "message \"" + MessageText(run, r.caption) + "\": \"" + MessageText(run, r.text) + "\" -> " +
               ButtonName(r.result);
        std::fprintf(stderr, "%s\n", last.c_str());
    }
    ZPlat_UserClearRecords();
    return last;
}

// Stops the script: the message printed, the status kept, the answers left dropped. The windows
// open are left as they are: each dialog handler returns, the platform presses Esc for its dialog,
// and the sheet's driver cancels the sheet.
void Stop(SheetRun& run, int status, const std::string& message)
{
    if (run.status == 0) {
        ReportMessages(run);
        Fail(message);
        run.status = status;
    }
    run.answers.clear();
}

// Writes `window` as DIR/<name>.png: drawn into a private temporary folder, then written whole
// beside the target and renamed over it. Prints what it wrote; "" or what went wrong.
std::string WritePicture(HWND window, const std::string& name, const std::string& dir)
{
    const std::string target = dir + "/" + name + ".png";
    const char* tmpRoot = std::getenv("TMPDIR");
    std::string scratch = std::string(tmpRoot && *tmpRoot ? tmpRoot : "/tmp") + "/zuntar-sheet-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        return "cannot make a temporary folder for " + target;
    }
    const std::string drawn = scratch + "/picture.png";
    HBITMAP picture = ZPlat_UserSnapshot(window);
    const bool saved = picture && ZPlat_GdiSavePng(picture, drawn.c_str());
    if (picture) {
        DeleteObject(picture);
    }
    std::string bytes;
    std::string error =
        saved ? ReadRegularFile(drawn, kMaxPictureBytes, "too large a picture", bytes) : "cannot draw " + name;
    if (error.empty()) {
        error = outfile::WriteWholeFile(target, bytes, outfile::kReadableMode, outfile::Ownership::User);
    }
    unlink(drawn.c_str());
    rmdir(scratch.c_str());
    if (error.empty()) {
        std::printf("wrote %s/%s.png\n", Shown(dir).c_str(), Shown(name).c_str());
    }
    return error;
}

// Writes the sheet, with its page `id` in front, as DIR/page-<id>.png.
std::string WritePagePicture(HWND sheet, int id, const std::string& dir)
{
    return WritePicture(sheet, "page-" + std::to_string(id), dir);
}

// Whether a dialog has ended (EndDialog hides it until the platform destroys it).
bool DialogEnded(HWND dialog) { return !IsWindow(dialog) || !IsWindowVisible(dialog); }

// Control `id` of a dialog: its own, else one of the dialogs shown inside it (tab pages, a file
// dialog's child template), the nearest first.
HWND FindControl(HWND dialog, int id)
{
    std::vector<HWND> level{dialog};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<HWND> inner;
        for (HWND parent : level) {
            if (HWND c = GetDlgItem(parent, id)) {
                return c;
            }
            for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                WCHAR cls[16] = {};
                GetClassNameW(c, cls, 16);
                if (IsWindowVisible(c) && std::u16string(cls) == u"#32770") {
                    inner.push_back(c);
                }
            }
        }
        level = std::move(inner);
    }
    return nullptr;
}

// Whether a user can press the button: there, visible and enabled.
bool CanPress(HWND button) { return button && IsWindowVisible(button) && IsWindowEnabled(button); }

// The dialog's default push button (DM_GETDEFID), null when it has none.
HWND DefaultButton(HWND dialog)
{
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? FindControl(dialog, LOWORD(def)) : nullptr;
}

// A button's caption as the report shows it, without its mnemonic '&'.
std::string ButtonText(HWND button)
{
    WCHAR text[64] = {};
    GetWindowTextW(button, text, 64);
    return Shown(Utf8(platctl::WithoutMnemonics(text)));
}

// Whether typing into `control` is typing into a password edit (or a combo box's password edit).
bool IsPasswordEdit(HWND control)
{
    HWND inner = GetDlgItem(control, 1001);
    return ((GetWindowLongPtrW(control, GWL_STYLE) | (inner ? GetWindowLongPtrW(inner, GWL_STYLE) : 0)) &
            ES_PASSWORD) != 0;
}

// Reads back what `type` typed into edit `control` (`id`): "" when it holds exactly the text, else
// what it kept, so that a script never stores what it did not type (a text cut by the edit's
// limit, characters its input rule took out). A password edit's text is never shown, nor how much
// of it was kept.
std::string TypedBack(HWND control, const std::u16string& typed, bool secret, const std::string& id)
{
    std::u16string kept = WindowText(control);
    std::string problem;
    if (kept != typed) {
        if (secret) {
            problem = "control " + id + " did not keep the password as it was typed";
        } else {
            const bool cut = kept.size() < typed.size() && typed.compare(0, kept.size(), kept) == 0;
            problem = "control " + id + " kept \"" + Shown(Utf8(kept)) + "\", not what was typed (" +
                      (cut ? "it takes fewer characters" : "it refuses some of its characters") + ")";
        }
    }
    WipeSheetText(kept);
    return problem;
}

// Plays one action on the window in front; "" or what could not be done.
std::string Play(SheetRun& run, const Frame& front, const SheetAction& a)
{
    const std::string id = std::to_string(a.id);
    HWND control = nullptr;
    if (a.kind == SheetAction::Kind::Click || a.kind == SheetAction::Kind::Choose ||
        a.kind == SheetAction::Kind::Type) {
        if (front.sheet) {
            HWND page = platctl::SheetPage(front.window);
            control = page ? GetDlgItem(page, a.id) : nullptr;
        } else {
            control = FindControl(front.window, a.id);
        }
        if (!control) {
            return (front.sheet ? std::string("the page in front") : DialogName(front.templateId)) +
                   " has no control " + id;
        }
        // A user cannot reach a hidden or disabled control: the action is refused before it is
        // played, so that nothing beneath the control takes the click.
        if (!IsWindowVisible(control)) {
            return "control " + id + " is hidden";
        }
        if (!IsWindowEnabled(control)) {
            return "control " + id + " is disabled";
        }
    }
    switch (a.kind) {
    case SheetAction::Kind::Page:
        if (!front.sheet) {
            return "page works on the sheet, not inside " + DialogName(front.templateId);
        }
        if (platctl::SheetPageIndex(front.window, a.id) < 0) {
            return "the sheet has no page " + id;
        }
        return platctl::PickPage(front.window, a.id) ? "" : "page " + id + " could not be brought to the front";
    case SheetAction::Kind::Click:
        return platctl::Click(control) ? "" : "control " + id + " cannot be clicked (hidden or disabled)";
    case SheetAction::Kind::Choose: {
        WCHAR cls[32] = {};
        GetClassNameW(control, cls, 32);
        const std::u16string kind = cls;
        bool chosen = false;
        if (kind == u"ComboBox") {
            chosen = platctl::ChooseText(control, a.text);
        } else if (kind == u"ListBox" || kind == WC_LISTVIEWW) {
            chosen = platctl::ChooseRow(control, a.text);
        } else if (kind == WC_TABCONTROLW) {
            chosen = platctl::ChooseTab(control, a.text);
        } else {
            return "control " + id + " is not a combo box, list box, list view or tab control";
        }
        return chosen ? "" : "control " + id + " has no item \"" + Utf8(a.text) + "\" that can be chosen";
    }
    case SheetAction::Kind::Type: {
        const bool secret = IsPasswordEdit(control);
        if (secret && !a.text.empty()) {
            run.secrets.push_back(a.text);
        }
        if (!platctl::Type(control, a.text)) {
            return "control " + id + " cannot take typing (hidden or disabled)";
        }
        return TypedBack(control, a.text, secret, id);
    }
    case SheetAction::Kind::Snap:
        return WritePicture(front.window, "snap-" + std::to_string(a.line), run.options->pngDir);
    case SheetAction::Kind::Answer:
        run.answers.push_back(a.button);
        return "";
    case SheetAction::Kind::In:
    case SheetAction::Kind::Ok:
    case SheetAction::Kind::Cancel:
        break;
    }
    return "";
}

// Plays the actions of the window in front (the last frame) up to the ok or cancel that closes it:
// that action, or null when the script ended first or was stopped.
const SheetAction* PlayFrame(SheetRun& run)
{
    const Frame front = run.frames.back();
    const std::vector<SheetAction>& actions = *run.actions;
    while (run.status == 0) {
        if (run.next >= actions.size()) {
            if (!front.sheet) {
                Stop(run, 1,
                     (actions.empty() ? std::string("the script") : actions.back().where) + ": the script ends while " +
                         DialogName(front.templateId) + " is open (close it with ok or cancel)");
            }
            return nullptr;
        }
        const SheetAction& a = actions[run.next++];
        if (a.kind == SheetAction::Kind::Ok || a.kind == SheetAction::Kind::Cancel) {
            return &a;
        }
        if (OpensDialogs(a.kind) && run.next < actions.size() && actions[run.next].kind == SheetAction::Kind::In) {
            run.expected = &actions[run.next++];
        }
        std::string problem = Play(run, front, a);
        ReportMessages(run);
        if (run.status != 0) {
            return nullptr;
        }
        if (!problem.empty()) {
            Stop(run, a.kind == SheetAction::Kind::Snap ? kSheetFailed : 1, a.where + ": " + problem);
            return nullptr;
        }
        if (const SheetAction* in = run.expected) {
            run.expected = nullptr;
            Stop(run, 1, in->where + ": " + DialogName(static_cast<UINT>(in->id)) + " did not come up");
            return nullptr;
        }
        if (front.sheet ? platctl::SheetEnded(front.window) : DialogEnded(front.window)) {
            Stop(run, front.sheet ? kSheetFailed : 1,
                 a.where + (front.sheet ? std::string(": the sheet closed")
                                        : ": " + DialogName(front.templateId) +
                                              " closed; a dialog is closed with ok or cancel"));
            return nullptr;
        }
    }
    return nullptr;
}

// The dialog is up: its actions, its picture, then its OK or Cancel.
void DriveDialog(SheetRun& run, HWND dialog, UINT templateId)
{
    run.frames.push_back(Frame{dialog, templateId, false});
    const std::string name = DialogName(templateId);
    const SheetAction* close = PlayFrame(run);
    run.frames.pop_back();
    if (!close) {
        run.dialogs.push_back(name + " came up and was cancelled (the script stopped)");
        return;
    }
    const bool ok = close->kind == SheetAction::Kind::Ok;
    if (!run.options->pngDir.empty()) {
        if (std::string error = WritePicture(dialog, DialogPictureName(templateId), run.options->pngDir);
            !error.empty()) {
            run.dialogs.push_back(name + " came up and was cancelled (the script stopped)");
            return Stop(run, kSheetFailed, error);
        }
    }
    // OK and Cancel as a user presses them: the button, else for OK the default push button (a
    // "Close" that stands for both), else for Cancel the Esc key.
    std::string pressed = ok ? "OK" : "Cancel";
    HWND button = FindControl(dialog, ok ? IDOK : IDCANCEL);
    if (!CanPress(button) && ok) {
        button = DefaultButton(dialog);
        pressed = ButtonText(button);
    }
    if (CanPress(button)) {
        platctl::Click(button);
    } else if (ok) {
        run.dialogs.push_back(name + " came up and was cancelled (the script stopped)");
        return Stop(run, 1, close->where + ": " + name + " has no OK or default button that can be pressed");
    } else {
        pressed = "Esc";
        platctl::Press(VK_ESCAPE);
    }
    const std::string message = ReportMessages(run);
    if (!DialogEnded(dialog)) {
        run.dialogs.push_back(name + " came up and was cancelled (the script stopped)");
        return Stop(run, kSheetFailed,
                    close->where + ": " + name + " refused " + pressed +
                        (message.empty() ? std::string() : ": " + message));
    }
    run.dialogs.push_back(name + " came up and was closed with " + pressed);
}

// The sheet is up: the script's actions, the pictures, then OK or Cancel.
void DriveSheet(SheetRun& run, HWND sheet)
{
    run.shown = true;
    const SheetOptions& o = *run.options;
    const auto fail = [&](int status, const std::string& message) {
        Stop(run, status, message);
        if (!platctl::SheetEnded(sheet)) {
            platctl::PressSheetButton(sheet, PSBTN_CANCEL);
        }
    };
    const char* sheetName = o.device ? "device sheet" : "document sheet";
    if (o.page && !platctl::PickPage(sheet, o.page)) {
        return fail(1,
                    std::string("the ") + sheetName + " of \"" + o.name + "\" has no page " + std::to_string(o.page));
    }
    run.frames.push_back(Frame{sheet, ZPLAT_MODAL_PROPSHEET, true});
    const SheetAction* close = PlayFrame(run);
    run.frames.pop_back();
    if (run.status != 0) {
        if (!platctl::SheetEnded(sheet)) {
            platctl::PressSheetButton(sheet, PSBTN_CANCEL);
        }
        return;
    }
    if (close && run.next < run.actions->size()) {
        return fail(1, (*run.actions)[run.next].where +
                           ": nothing may follow the ok or cancel that closes the sheet (" + close->where + ")");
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
        }
    }
    if (!close || close->kind != SheetAction::Kind::Ok) {
        platctl::PressSheetButton(sheet, PSBTN_CANCEL);
        ReportMessages(run);
        return;
    }
    const bool pressed = platctl::PressSheetButton(sheet, PSBTN_OK);
    const std::string message = ReportMessages(run);
    if (!pressed || !platctl::SheetEnded(sheet)) {
        return fail(kSheetFailed, message.empty() ? "the sheet refused OK (a page kept the focus)"
                                                  : "the sheet refused OK: " + message);
    }
    run.pressedOk = true;
}

void OnModal(void* context, HWND window, UINT reported)
{
    auto* run = static_cast<SheetRun*>(context);
    if (run->status != 0) {
        return;  // the script stopped: the platform cancels what comes up
    }
    if (reported == ZPLAT_MODAL_PROPSHEET && !run->shown) {
        return DriveSheet(*run, window);
    }
    const UINT templateId = DialogIdOf(window, reported);
    if (const SheetAction* in = run->expected) {
        run->expected = nullptr;
        if (templateId != static_cast<UINT>(in->id)) {
            run->dialogs.push_back(DialogName(templateId) + " came up and was cancelled (the script stopped)");
            return Stop(*run, 1,
                        in->where + ": " + DialogName(templateId) + " came up, not " +
                            DialogName(static_cast<UINT>(in->id)));
        }
    } else if (run->closers[run->next] < run->frames.size() + 1) {
        // No ok or cancel is left for it (the rest closes the windows already open): a dialog the
        // script gives no actions; the platform cancels it.
        run->dialogs.push_back(DialogName(templateId) + " came up and was cancelled");
        return;
    }
    DriveDialog(*run, window, templateId);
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
    // A script's stores (the dialogs' at their OK, the sheet's at its own) are one batch: all of
    // them when the script ends without error, none when a line fails.
    const bool batch = !actions.empty();
    if (batch) {
        if (!ZPlat_StoreBeginBatch()) {
            const DWORD error = GetLastError();
            ClosePrinter(printer);
            Fail("cannot play the script: the state database cannot be written (" + ErrorText(error) + ")");
            return kSheetFailed;
        }
    }
    SheetRun run;
    run.options = &o;
    run.actions = &actions;
    run.closers = ClosersFrom(actions);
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
    if (batch && !ZPlat_StoreEndBatch(status == 0) && status == 0) {
        Fail("cannot store what the script did: the state database could not be written (" + ErrorText(GetLastError()) +
             "); nothing was stored");
        status = kSheetFailed;
    }
    ReportMessages(run);
    for (const std::string& dialog : run.dialogs) {
        std::printf("%s\n", dialog.c_str());
    }
    for (std::u16string& secret : run.secrets) {
        WipeSheetText(secret);
    }
    if (run.shown && !run.answers.empty()) {
        // Answers that no message box took: the script expected a question that never came.
        std::fprintf(stderr, "zuntar: %zu answer%s of the script not taken: no message box came up for %s\n",
                     run.answers.size(), run.answers.size() == 1 ? "" : "s", run.answers.size() == 1 ? "it" : "them");
    }
    ClosePrinter(printer);
    return status;
}

// A folder that PNG files can be written into, made (owner-only) when it does not exist yet and
// `make`: "" or what is wrong.
std::string PngFolderProblem(const std::string& dir, bool make)
{
    struct stat st {};
    if (make && lstat(dir.c_str(), &st) != 0 && errno == ENOENT && mkdir(dir.c_str(), 0700) != 0) {
        return "--png " + dir + ": cannot make the folder (" + std::strerror(errno) + ")";
    }
    if (stat(dir.c_str(), &st) != 0) {
        return errno == ENOENT && !make ? "" : "--png " + dir + ": not a folder";
    }
    if (!S_ISDIR(st.st_mode)) {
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
    // The --png folder is checked first, and made (when it is not there) only once the script has
    // been read and checked.
    if (!o.pngDir.empty()) {
        if (std::string problem = PngFolderProblem(o.pngDir, false); !problem.empty()) {
            return Fail(problem);
        }
    }
    std::vector<SheetAction> actions;
    if (!o.script.empty()) {
        std::string problem = ReadSheetScript(o.script, actions);
        for (const SheetAction& a : actions) {
            if (problem.empty() && a.kind == SheetAction::Kind::Snap && o.pngDir.empty()) {
                problem = a.where + ": snap writes a picture into the --png folder, and there is none";
            }
        }
        if (!problem.empty()) {
            WipeSheetActions(actions);
            return Fail(problem);
        }
    }
    if (!o.pngDir.empty()) {
        if (std::string problem = PngFolderProblem(o.pngDir, true); !problem.empty()) {
            WipeSheetActions(actions);
            return Fail(problem);
        }
    }
    const int status = ShowSheet(o, actions);
    WipeSheetActions(actions);
    // Text of the pages and dialogs that no installed face has is named, whatever the sheet did.
    const int missing = ReportMissingCharacters();
    return status != 0 ? status : missing;
}

}  // namespace zuntar
