#include "zuntar/sheet_script.h"

#include "platctl/comctl_control.h"
#include "winplat/windows.h"
#include "zuntar/cli.h"

namespace zuntar {

const char kSheetUsage[] = "usage: zuntar printer sheet NAME [--device] [--page ID] [--png DIR] [--script FILE]";

namespace {

// Zeros over the characters of a text that may hold a password, then empties it.
template <typename Text>
void Wipe(Text& text)
{
    volatile auto* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
        p[i] = 0;
    }
    text.clear();
}

// Wipes a copy of a script line's text when it goes.
struct WipeAtEnd {
    std::string& text;
    ~WipeAtEnd() { Wipe(text); }
};

// The common dialogs that `in` names by a word.
constexpr struct {
    const char* name;
    UINT id;
} kCommonDialogs[] = {
    {"open-file", ZPLAT_MODAL_OPENFILE}, {"save-file", ZPLAT_MODAL_SAVEFILE}, {"colour", ZPLAT_MODAL_CHOOSECOLOR}};

// One line into `a`; "" when it is an action, else what is wrong with it.
std::string ParseLine(const std::string& line, SheetAction& a)
{
    using Kind = SheetAction::Kind;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const WipeAtEnd wipeRest{rest};
    const bool hasRest = space != std::string::npos;
    if (word == "ok" || word == "cancel" || word == "snap") {
        a.kind = word == "ok" ? Kind::Ok : word == "cancel" ? Kind::Cancel : Kind::Snap;
        return hasRest ? word + " takes nothing after it" : "";
    }
    if (word == "in") {
        a.kind = Kind::In;
        for (const auto& d : kCommonDialogs) {
            if (rest == d.name) {
                a.id = static_cast<int>(d.id);
                return "";
            }
        }
        return hasRest && ParseSheetId(rest, &a.id) ? ""
                                                    : "in takes a dialog template id from 1 to 65535, open-file, "
                                                      "save-file or colour";
    }
    if (word == "answer") {
        static const struct {
            const char* name;
            int button;
        } kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
        for (const auto& k : kAnswers) {
            if (rest == k.name) {
                a.kind = Kind::Answer;
                a.button = k.button;
                return "";
            }
        }
        return "answer takes yes, no, ok or cancel";
    }
    static const struct {
        const char* word;
        Kind kind;
        bool text;      // takes a text after the id
        bool needText;  // the text may not be empty
    } kWithId[] = {
        {"page", Kind::Page, false, false},
        {"click", Kind::Click, false, false},
        {"choose", Kind::Choose, true, true},
        {"type", Kind::Type, true, false},
    };
    for (const auto& k : kWithId) {
        if (word != k.word) {
            continue;
        }
        const size_t gap = rest.find(' ');
        const std::string id = rest.substr(0, gap);
        std::string text = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
        const WipeAtEnd wipeText{text};
        if (!hasRest || !ParseSheetId(id, &a.id)) {
            return word + (k.text ? " takes an id from 1 to 65535 and a text" : " takes an id from 1 to 65535");
        }
        if (gap != std::string::npos && !k.text) {
            return word + " takes nothing after the id";
        }
        if (k.needText && text.empty()) {
            return word + " takes a text after the id";
        }
        a.kind = k.kind;
        a.text = Wide(text);
        return "";
    }
    return "unknown action \"" + word + "\" (page, click, choose, type, in, snap, answer, ok, cancel)";
}

// The nesting of the script as its `in` lines show it, checked action by action. Each `in` opens a
// dialog that the next ok or cancel not taken by a later one closes; otherwise ok and cancel close
// the sheet. A click, choose or type without `in` may open a dialog the script does not name, which
// takes ok and cancel lines too: after one, what may follow the sheet's ok only the running sheet
// shows.
class Nesting {
public:
    // The newest action, actions.back(): "" or what is wrong with it.
    std::string Take(const std::vector<SheetAction>& actions)
    {
        using Kind = SheetAction::Kind;
        const SheetAction& a = actions.back();
        const SheetAction* before = actions.size() > 1 ? &actions[actions.size() - 2] : nullptr;
        if (before && OpensDialogs(before->kind) && a.kind != Kind::In) {
            unnamed_ = true;
        }
        if (!closed_.empty() && !unnamed_) {
            return "nothing may follow the ok or cancel that closes the sheet (" + closed_ + ")";
        }
        switch (a.kind) {
        case Kind::In:
            if (!before || !OpensDialogs(before->kind)) {
                return "in follows the click, choose or type that opens the dialog";
            }
            open_.push_back(a.where);
            break;
        case Kind::Page:
            if (!open_.empty()) {
                return "page works on the sheet, not inside the dialog of " + open_.back();
            }
            break;
        case Kind::Ok:
        case Kind::Cancel:
            if (!open_.empty()) {
                open_.pop_back();
            } else if (closed_.empty()) {
                closed_ = a.where;
            }
            break;
        default:
            break;
        }
        return "";
    }
    // After the last action: "" or the `in` line whose dialog the script leaves open, with why.
    std::string End() const
    {
        return open_.empty() ? "" : open_.back() + ": the dialog is not closed: its ok or cancel is missing";
    }

private:
    std::vector<std::string> open_;  // the `in` lines of the dialogs still open
    bool unnamed_ = false;           // an opening action without `in` came before
    std::string closed_;             // the line of the ok or cancel that closed the sheet
};

}  // namespace

const char* CommonDialogWord(int id)
{
    for (const auto& d : kCommonDialogs) {
        if (static_cast<UINT>(id) == d.id) {
            return d.name;
        }
    }
    return nullptr;
}

bool OpensDialogs(SheetAction::Kind kind)
{
    return kind == SheetAction::Kind::Click || kind == SheetAction::Kind::Choose || kind == SheetAction::Kind::Type;
}

bool ParseSheetId(const std::string& text, int* out)
{
    if (text.empty() || text.size() > 5 || text[0] == '0') {
        return false;
    }
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v > 0xFFFF) {
        return false;
    }
    *out = v;
    return true;
}

std::string ParseSheetArgs(const std::vector<std::string>& args, SheetOptions& o)
{
    bool named = false;
    const auto value = [&](size_t& i, std::string& into) {
        if (i + 1 >= args.size() || !into.empty()) {
            return false;
        }
        into = args[++i];
        return !into.empty();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string page;
        if (a == "--device" && !o.device) {
            o.device = true;
        } else if (a == "--page") {
            if (o.page || !value(i, page) || !ParseSheetId(page, &o.page)) {
                return "--page takes a page id from 1 to 65535, once; " + std::string(kSheetUsage);
            }
        } else if (a == "--png" || a == "--script") {
            if (!value(i, a == "--png" ? o.pngDir : o.script)) {
                return a + " takes a path, once; " + kSheetUsage;
            }
        } else if (a.rfind("--", 0) == 0 || named || a.empty()) {
            return kSheetUsage;
        } else {
            o.name = a;
            named = true;
        }
    }
    return named ? "" : kSheetUsage;
}

std::string ParseSheetScript(const std::string& text, const std::string& path, std::vector<SheetAction>& actions)
{
    size_t number = 0;
    Nesting nesting;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::string where = path + ":" + std::to_string(++number);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > kMaxSheetLineBytes) {
            return where + ": the line is longer than " + std::to_string(kMaxSheetLineBytes) + " bytes";
        }
        if (!IsUtf8(line) || Shown(line) != line) {
            return where + ": the line is not UTF-8 text without control characters";
        }
        if (line.empty() || line[0] == '#') {
            Wipe(line);
            continue;
        }
        SheetAction a{};
        std::string problem = ParseLine(line, a);
        Wipe(line);
        if (!problem.empty()) {
            return where + ": " + problem;
        }
        a.where = where;
        a.line = static_cast<int>(number);
        actions.push_back(std::move(a));
        if (problem = nesting.Take(actions); !problem.empty()) {
            return where + ": " + problem;
        }
    }
    return nesting.End();
}

std::string ReadSheetScript(const std::string& path, std::vector<SheetAction>& actions)
{
    std::string text;
    if (std::string error = ReadRegularFile(
            path, kMaxSheetScriptBytes, "a sheet script holds at most " + std::to_string(kMaxSheetScriptBytes), text);
        !error.empty()) {
        return error;
    }
    std::string problem = ParseSheetScript(text, path, actions);
    Wipe(text);
    return problem;
}

void WipeSheetText(std::u16string& text) { Wipe(text); }

void WipeSheetActions(std::vector<SheetAction>& actions)
{
    for (SheetAction& a : actions) {
        Wipe(a.text);
    }
    actions.clear();
}

}  // namespace zuntar
