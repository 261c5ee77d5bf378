// The command line and the script of zuntar printer sheet (cmd_printer_sheet.cpp), read and checked
// before any sheet opens. The script plays the user, one action a line, on the window in front: the
// sheet, or the dialog that the last opening action brought up.
//
//   page ID              bring the page of template ID to the front (a click on its tab); the
//                        sheet only
//   click CTL            click control CTL of the page or dialog in front
//   choose CTL TEXT      choose the item TEXT in combo box, list box or list view CTL
//   type CTL [TEXT]      click into edit CTL, select its text and type TEXT
//   in ID                right after a click, choose or type: that action opened the dialog of
//                        template ID (or open-file, save-file, colour: the common dialogs); the
//                        actions that follow are the dialog's, up to its ok or cancel
//   snap                 write a picture of the window in front (needs --png)
//   answer yes|no|ok|cancel   the answer to the next message box (others get their default button)
//   ok | cancel          press the OK or Cancel button of the window in front: a dialog's closes
//                        the dialog and the actions go on in its opener; the sheet's is the last
//                        action
//
// Blank lines and lines starting with '#' are skipped; a line ends with LF or CR LF. Ids are
// decimal numbers from 1 to 65535 without sign or leading zeros. A line holds at most
// kMaxSheetLineBytes bytes of UTF-8 text without control characters; the script at most
// kMaxSheetScriptBytes.
//
// The nesting is checked as far as `in` shows it: every dialog an `in` names must be closed by an
// ok or cancel of its own, `page` cannot be played inside one, and when no click, choose or type
// without `in` comes first (so no dialog the script does not name can be open) nothing may follow
// the ok or cancel that closes the sheet. What only the running sheet shows is checked there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zuntar {

constexpr size_t kMaxSheetScriptBytes = 256 * 1024;
constexpr size_t kMaxSheetLineBytes = 1024;

struct SheetAction {
    enum class Kind { Page, Click, Choose, Type, In, Snap, Answer, Ok, Cancel } kind = Kind::Ok;
    int id = 0;           // page or control id; in: the template id, or a ZPLAT_MODAL_* of a common dialog
    std::u16string text;  // choose, type
    int button = 0;       // answer: IDYES, IDNO, IDOK, IDCANCEL
    std::string where;    // "FILE:LINE"
    int line = 0;         // LINE
};

// The word by which `in` names a common dialog (ZPLAT_MODAL_OPENFILE "open-file", _SAVEFILE
// "save-file", _CHOOSECOLOR "colour"); null for any other id.
const char* CommonDialogWord(int id);

// Whether the action may bring up a dialog that the script drives (an `in` may follow it).
bool OpensDialogs(SheetAction::Kind kind);

// What the command line asks for.
struct SheetOptions {
    std::string name;  // the printer
    bool device = false;
    int page = 0;  // 0: every page of the sheet
    std::string pngDir;
    std::string script;
};

extern const char kSheetUsage[];

// A page or control id: 1 to 65535 in decimal digits, without sign, blanks or leading zeros.
bool ParseSheetId(const std::string& text, int* out);

// The arguments after "sheet" into `options`: "" or what is wrong (with the usage).
std::string ParseSheetArgs(const std::vector<std::string>& args, SheetOptions& options);

// Every action of the script `text` (read from `path`, which names it in problems), checked: ""
// or the first problem as "PATH:LINE: reason". `actions` holds the actions before the problem.
std::string ParseSheetScript(const std::string& text, const std::string& path, std::vector<SheetAction>& actions);

// The script file read (a regular file of at most kMaxSheetScriptBytes) and parsed; the file's bytes
// (which may hold a password typed into a dialog) are wiped from memory once parsed.
std::string ReadSheetScript(const std::string& path, std::vector<SheetAction>& actions);

// Zeros over a text that may hold a password, then empties it.
void WipeSheetText(std::u16string& text);

// Wipes the texts of the actions (what `type` holds may be a password) and empties the list.
void WipeSheetActions(std::vector<SheetAction>& actions);

}  // namespace zuntar
