#include "zuntar/sheet_script.h"

#include "winplat/windows.h"
#include "zuntar/cli.h"

namespace zuntar {

const char kSheetUsage[] = "usage: zuntar printer sheet NAME [--device] [--page ID] [--png DIR] [--script FILE]";

namespace {

// One line into `a`; "" when it is an action, else what is wrong with it.
std::string ParseLine(const std::string& line, SheetAction& a)
{
    using Kind = SheetAction::Kind;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const bool hasRest = space != std::string::npos;
    if (word == "ok" || word == "cancel") {
        a.kind = word == "ok" ? Kind::Ok : Kind::Cancel;
        return hasRest ? word + " takes nothing after it" : "";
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
        const std::string text = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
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
    return "unknown action \"" + word + "\" (page, click, choose, type, answer, ok, cancel)";
}

}  // namespace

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
    bool ended = false;
    size_t number = 0;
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
            continue;
        }
        if (ended) {
            return where + ": nothing may follow ok or cancel";
        }
        SheetAction a{};
        if (std::string problem = ParseLine(line, a); !problem.empty()) {
            return where + ": " + problem;
        }
        a.where = where;
        ended = a.kind == SheetAction::Kind::Ok || a.kind == SheetAction::Kind::Cancel;
        actions.push_back(std::move(a));
    }
    return "";
}

std::string ReadSheetScript(const std::string& path, std::vector<SheetAction>& actions)
{
    std::string text;
    if (std::string error = ReadRegularFile(
            path, kMaxSheetScriptBytes, "a sheet script holds at most " + std::to_string(kMaxSheetScriptBytes), text);
        !error.empty()) {
        return error;
    }
    return ParseSheetScript(text, path, actions);
}

}  // namespace zuntar
