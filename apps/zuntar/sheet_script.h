// The command line and the script of zuntar printer sheet (cmd_printer_sheet.cpp), read and checked
// before any sheet opens. The script plays the user, one action a line:
//
//   page ID              bring the page of template ID to the front (a click on its tab)
//   click CTL            click control CTL of the page in front
//   choose CTL TEXT      choose the item TEXT in combo or list box CTL
//   type CTL [TEXT]      click into edit CTL, select its text and type TEXT
//   answer yes|no|ok|cancel   the answer to the next message box (others get their default button)
//   ok | cancel          press the sheet's button; nothing may follow
//
// Blank lines and lines starting with '#' are skipped; a line ends with LF or CR LF. Ids are
// decimal numbers from 1 to 65535 without sign or leading zeros. A line holds at most
// kMaxSheetLineBytes bytes of UTF-8 text without control characters; the script at most
// kMaxSheetScriptBytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zuntar {

constexpr size_t kMaxSheetScriptBytes = 256 * 1024;
constexpr size_t kMaxSheetLineBytes = 1024;

struct SheetAction {
    enum class Kind { Page, Click, Choose, Type, Answer, Ok, Cancel } kind = Kind::Ok;
    int id = 0;           // page or control id
    std::u16string text;  // choose, type
    int button = 0;       // answer: IDYES, IDNO, IDOK, IDCANCEL
    std::string where;    // "FILE:LINE"
};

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

// The script file read (a regular file of at most kMaxSheetScriptBytes) and parsed.
std::string ReadSheetScript(const std::string& path, std::vector<SheetAction>& actions);

}  // namespace zuntar
