/*
 * Turns the arguments of zuntar print into a PrintOptions, and gives an error text instead as soon
 * as one does not hold. ParsePrintArgs walks the arguments once and handles files, flags and long
 * options itself; the value of -o goes to TakeOption, which looks the name up in kOptions and lets
 * that row parse and store the value. Names outside the table are kept as private settings for a
 * later check. Rules that tie options to each other run after the walk, so the order of arguments
 * is free. PrintOptionTable prints its -o lines from the same kOptions rows that do the parsing.
 */
#include "zuntar/print/print_options.h"

#include <algorithm>
#include <cctype>

#include "readout/readout.h"
#include "zuntar/cli.h"

namespace zuntar::print {
namespace {

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A whole number of at most 9 digits, no sign; -1 otherwise.
int Number(const std::string& text)
{
    // Nine digits reach at most 999999999, which fits an int, so stoi below cannot throw. With
    // signs refused, -1 can only mean failure, and callers catch it with their own lower bound.
    // Leading zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoi(text);
}

// The characters of a UTF-8 text (arguments are checked to be UTF-8 before they get here), and the
// UTF-16 units they take (a character above U+FFFF takes two).
// The most bytes of a job's name: what the job's PJL line carries of it.
constexpr size_t kJobNameBytes = 999;

size_t Characters(const std::string& text)
{
    size_t n = 0;
    for (size_t at = 0; at < text.size(); ++n) {
        // The step is at least one byte, so a length of 0 from Utf8Length cannot stall the loop.
        at += std::max<size_t>(Utf8Length(text, at), 1);
    }
    return n;
}

size_t Utf16Units(const std::string& text)
{
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = std::max<size_t>(Utf8Length(text, at), 1);
        // Four-byte sequences are the characters above U+FFFF, which UTF-16 writes as a surrogate
        // pair; "a" followed by one such character counts 3.
        n += length == 4 ? 2 : 1;
        at += length;
    }
    return n;
}

// One keyword of a fixed list and what it stands for.
struct Keyword {
    const char* text;
    int value;
};

template <size_t N>
bool Choose(const std::string& value, const Keyword (&keywords)[N], int& into)
{
    for (const Keyword& k : keywords) {
        // Only the given value is lowered, so the texts in the keyword lists must be lower case to
        // match. On no match `into` keeps what it held.
        if (Lower(value) == k.text) {
            into = k.value;
            return true;
        }
    }
    return false;
}

const Keyword kSides[] = {{"one-sided", 1}, {"two-sided-long-edge", 2}, {"two-sided-short-edge", 3}};
const Keyword kOrientations[] = {{"portrait", 1}, {"landscape", 2}};
const Keyword kNumberUp[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"6", 6}, {"9", 9}, {"16", 16}};
// auto keeps the printer's own colour mode.
const Keyword kColorModes[] = {{"color", 0}, {"monochrome", 1}, {"auto", -1}};
// Shared by collate and fit-to-page. The values are ints because collate needs a third state, -1,
// for not given.
const Keyword kBooleans[] = {{"true", 1}, {"false", 0}};

// "1-3,5,8-": ranges of pages from 1, each first <= last.
bool ParseRanges(const std::string& text, std::vector<PageRange>& ranges)
{
    // Starting afresh makes a repeated page-ranges option replace the earlier one instead of
    // adding to it.
    ranges.clear();
    size_t at = 0;
    // The bound is <= so that an empty part at the end is still looked at: "1," leads to a second
    // round with an empty part, which is refused, and so is an empty text. After the last part,
    // `at` is one past the size and the loop ends.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        const size_t dash = part.find('-');
        PageRange r;
        // A part that starts with a dash, such as "-3", has an empty first number, which Number
        // turns into -1 and the test below refuses.
        r.first = Number(dash == std::string::npos ? part : part.substr(0, dash));
        if (dash == std::string::npos) {
            r.last = r.first;
        } else {
            const std::string tail = part.substr(dash + 1);
            // "8-" becomes 8 to kNoLastPage. In "1-2-3" the tail is "2-3", which is no number, so
            // last becomes -1 and falls below first.
            r.last = tail.empty() ? kNoLastPage : Number(tail);
        }
        // Since a failed Number is -1, these two comparisons catch malformed numbers as well as
        // page 0 and reversed ranges like "5-3".
        if (r.first < 1 || r.last < r.first) {
            return false;
        }
        ranges.push_back(r);
        at = comma + 1;
    }
    return !ranges.empty();
}

// A row of the option table: the values it takes (as --help shows them), what it does, and how a
// value is taken (false: outside what it takes).
struct OptionRow {
    const char* name;
    // Also quoted in the error when a value is refused, so it must read well after "takes".
    const char* values;
    const char* help;
    // Several rows store the value before they judge it, so after false the field may hold a
    // refused value and the options must not be used.
    bool (*take)(const std::string& value, PrintOptions& o);
};

// clang-format off
const OptionRow kOptions[] = {
    {"sides", "one-sided|two-sided-long-edge|two-sided-short-edge", "print on one side or both sides of the sheet",
     [](const std::string& v, PrintOptions& o) { return Choose(v, kSides, o.duplex); }},
    {"media", "A4|Letter|... (the printer's paper names, any case)", "the paper size",
     [](const std::string& v, PrintOptions& o) { o.media = v; return !v.empty(); }},
    {"orientation-requested", "portrait|landscape", "the orientation of the pages",
     [](const std::string& v, PrintOptions& o) { return Choose(v, kOrientations, o.orientation); }},
    {"number-up", "1|2|4|6|9|16", "pages printed on each side of a sheet",
     [](const std::string& v, PrintOptions& o) { return Choose(v, kNumberUp, o.numberUp); }},
    {"print-color-mode", "color|monochrome|auto", "colour or grey pages (auto: the printer's setting)",
     [](const std::string& v, PrintOptions& o) { return Choose(v, kColorModes, o.colorMode); }},
    {"page-ranges", "1-3,5,8-", "the pages of the job to print, counted over all its files",
     [](const std::string& v, PrintOptions& o) { return ParseRanges(v, o.pageRanges); }},
    {"collate", "true|false", "with several copies: whole copies one after another, or each page's copies together",
     [](const std::string& v, PrintOptions& o) { return Choose(v, kBooleans, o.collate); }},
    {"job-name", "TEXT (1 to 255 characters, at most 999 bytes of UTF-8)", "the job's name (default: the first file's name)",
     [](const std::string& v, PrintOptions& o) {
         o.jobName = v;
         // Both limits are needed: 255 characters of three bytes make 765 and pass, while 255 of
         // four bytes make 1020 and are over the byte limit.
         return !v.empty() && Characters(v) <= 255 && v.size() <= kJobNameBytes;
     }},
    {"fit-to-page", "[true|false]", "scale each picture to fill the printable area",
     [](const std::string& v, PrintOptions& o) {
         // Stays 1 when the value is empty, which is how a bare "-o fit-to-page" switches it on.
         int on = 1;
         const bool ok = v.empty() || Choose(v, kBooleans, on);
         o.fitToPage = on != 0;
         return ok;
     }},
    {"font", "FACE (1 to 31 characters)", "the face of text files (default: a monospaced face)",
     [](const std::string& v, PrintOptions& o) { o.font = v; return !v.empty() && Utf16Units(v) <= 31; }},
    {"cpi", "1-100", "characters per inch of text files (default 10)",
     [](const std::string& v, PrintOptions& o) { o.cpi = Number(v); return o.cpi >= 1 && o.cpi <= 100; }},
    {"lpi", "1-100", "lines per inch of text files (default 6)",
     [](const std::string& v, PrintOptions& o) { o.lpi = Number(v); return o.lpi >= 1 && o.lpi <= 100; }},
};
// clang-format on

constexpr int kMaxCopies = 9999;

std::string TakeOption(const std::string& setting, PrintOptions& o)
{
    // Only the first equals sign splits, so "job-name=a=b" gives the value "a=b". Without one,
    // substr takes the whole setting as the name.
    const size_t eq = setting.find('=');
    const std::string name = setting.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : setting.substr(eq + 1);
    if (name.empty()) {
        return "-o takes NAME=VALUE, not " + setting;
    }
    for (const OptionRow& row : kOptions) {
        if (name == row.name) {
            // fit-to-page is the one table option that may come without "=". For the others the
            // missing sign is tested first, so their row never runs and nothing is stored.
            if ((eq == std::string::npos && name != "fit-to-page") || !row.take(value, o)) {
                return "option " + name + " takes " + row.values + ", not \"" + value + "\"";
            }
            // The row has checked only the length by now; this second step can name the character
            // that is refused.
            if (name == "job-name") {
                if (std::string refused = RefusedJobName(value); !refused.empty()) {
                    return "option job-name: the name " + refused;
                }
            }
            return {};
        }
    }
    // Any other name is a private setting, checked against the settings block once the printer's
    // settings are at hand.
    if (eq == std::string::npos) {
        return "unknown option " + name + ": -o takes NAME=VALUE (see zuntar print --help)";
    }
    // Repeated names are kept, in order. A misspelt table name with a value, such as
    // "side=one-sided", also lands here and gives no error at this point.
    o.privateSettings.emplace_back(name, value);
    return {};
}

}  // namespace

std::string RefusedJobName(const std::string& name)
{
    // The check works on UTF-16 text, hence the conversion. An empty answer means nothing was
    // refused and is passed on as it is.
    const std::string refused = readout::RefusedTextCharacter(Wide(name), readout::TextWay::PjlString);
    return refused.empty() ? refused : "holds " + refused + ", which the job's PJL line cannot carry";
}

// Stops at the first error, with the options before it already stored in `o`, so a caller should
// go on only when the result is empty. When a single-valued option is repeated, the last one
// counts.
std::string ParsePrintArgs(const std::vector<std::string>& args, PrintOptions& o)
{
    bool filesOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument count as files. After "--" everything does, even a
        // second "--" or a name like "-n".
        if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            filesOnly = true;
            continue;
        }
        if (a == "--help") {
            // Reading goes on after --help, so a bad option later in the line is still reported.
            o.help = true;
            continue;
        }
        if (a == "--force") {
            o.force = true;
            continue;
        }
        // An option with a value: "-P NAME" or "-PNAME", "--output PATH" or "--output=PATH".
        static const char* const kLongOptions[] = {"--output", "--login", "--form-file", "--form-name"};
        std::string flag = a, value;
        bool attached = false;
        bool known = flag == "-P" || flag == "-n" || flag == "-o";
        for (const char* name : kLongOptions) {
            const std::string withValue = std::string(name) + "=";
            // rfind with position 0 tests for a prefix only. The "=" belongs to that prefix, so
            // "--outputs" does not pass for --output.
            if (a == name || a.rfind(withValue, 0) == 0) {
                flag = name;
                known = true;
                if (a != name) {
                    value = a.substr(withValue.size());
                    // Set even when the text after "=" is empty, so "--output=" is refused for its
                    // empty value and does not take the next argument instead.
                    attached = true;
                }
            }
        }
        // "-n5" splits into "-n" and "5". Arguments with two dashes are kept out, so an unknown
        // long option is reported whole.
        if (!known && a.size() > 2 && a[1] != '-') {
            flag = a.substr(0, 2);
            value = a.substr(2);
            attached = true;
            known = flag == "-P" || flag == "-n" || flag == "-o";
        }
        if (!known) {
            return "unknown option " + a + " (see zuntar print --help)";
        }
        if (!attached) {
            if (i + 1 >= args.size()) {
                return "option " + flag + " needs a value (see zuntar print --help)";
            }
            // Moves the loop past the value. The next argument is taken whatever it looks like,
            // which lets "--login -" name standard input.
            value = args[++i];
        }
        if (flag == "-P") {
            if (value.empty()) {
                return "option -P takes a printer name";
            }
            o.printer = value;
        } else if (flag == "-n") {
            o.copies = Number(value);
            if (o.copies < 1 || o.copies > kMaxCopies) {
                return "option -n takes a number of copies from 1 to " + std::to_string(kMaxCopies) + ", not \"" +
                       value + "\"";
            }
        } else if (flag == "--output") {
            if (value.empty()) {
                return "option --output takes a file name";
            }
            o.output = value;
        } else if (flag == "--login") {
            if (value.empty()) {
                return "option --login takes a file name, or - for standard input";
            }
            o.login = value;
        } else if (flag == "--form-file") {
            if (value.empty()) {
                return "option --form-file takes a file name";
            }
            o.formFile = value;
        } else if (flag == "--form-name") {
            if (std::string problem = FormNameProblem(value); !problem.empty()) {
                return "option --form-name takes the form's name: " + problem;
            }
            o.formName = value;
            // An empty name passes FormNameProblem, so formName alone cannot tell whether the
            // option was given.
            o.formNameGiven = true;
        } else if (std::string error = TakeOption(value, o); !error.empty()) {
            // Every other known flag has its own branch above, so only -o gets here.
            return error;
        }
    }
    // Checked once all arguments are read, because --force may stand before the option it belongs
    // to.
    if (o.force && o.output.empty() && o.formFile.empty()) {
        return "--force goes with --output PATH or --form-file PATH";
    }
    if (o.formNameGiven && o.formFile.empty()) {
        return "--form-name goes with --form-file PATH";
    }
    if (!o.formFile.empty() && !o.output.empty()) {
        return "--form-file and --output do not go together: a job that makes an overlay form prints nothing";
    }
    if (o.files.empty() && !o.help) {
        return "no file to print (zuntar print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH] FILE...)";
    }
    return {};
}

std::string FormFilePath(const std::string& path)
{
    const size_t name = path.find_last_of('/');
    // The search starts after the last slash, so a dot in a directory does not count: "forms.d/a"
    // becomes "forms.d/a.VFO". Any dot in the file name does, even a leading or final one.
    const size_t dot = path.find('.', name == std::string::npos ? 0 : name + 1);
    return dot == std::string::npos ? path + ".VFO" : path;
}

std::string FormNameProblem(const std::string& name)
{
    const std::u16string wide = Wide(name);
    // Counts UTF-16 units, so a character above U+FFFF takes two of the 30. This comes before the
    // conversion below, whose buffer is sized for names within this limit.
    if (wide.size() > kFormNameChars) {
        return "it is longer than the " + std::to_string(kFormNameChars) + " characters a form's name takes";
    }
    for (char16_t c : wide) {
        // Covers the control characters below the blank, DELETE, and the second control block from
        // 0x80 to 0x9F.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            return "it holds a control character";
        }
    }
    BOOL lacking = FALSE;
    // Room for four bytes per unit and the terminating null: 4 * 30 + 1 = 121. The length -1 in
    // the call converts that null too.
    char ansi[4 * kFormNameChars + 1] = {};
    // The converted bytes are not used; the call is made for `lacking`, which Windows sets when it
    // had to put the default character in place of one.
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, &lacking);
    return lacking ? "it holds characters the system's code page lacks" : std::string();
}

bool IsPageSelected(const std::vector<PageRange>& ranges, int page)
{
    if (ranges.empty()) {
        return true;
    }
    // Both ends count, and ranges may overlap or come in any order. With "1-3,8-" page 3 and page
    // 900 are selected, page 5 is not.
    return std::any_of(ranges.begin(), ranges.end(),
                       [page](const PageRange& r) { return page >= r.first && page <= r.last; });
}

std::string PrintOptionTable()
{
    // These lines are written by hand, unlike the rows below: a change to kMaxCopies or
    // kFormNameChars must be repeated here.
    std::string out = "  -P PRINTER                 the printer (default: the default printer)\n"
                      "  -n COPIES                  copies of the job, 1-9999 (the printer's maximum)\n"
                      "  --output PATH              write the job to PATH (created owner-only) instead of the\n"
                      "                             printer's port; an existing file only with --force\n"
                      "  --login FILE|-             answers the printer's login at print time from FILE (yours,\n"
                      "                             unreadable by others) or standard input: lines user=,\n"
                      "                             password=, department=, department-password=, server=N,\n"
                      "                             public=yes; a middle-server login item.N= (N 1-10:\n"
                      "                             texts as typed, choices by their text, dates as\n"
                      "                             their fields separated by commas); taken exactly as\n"
                      "                             given, or the job is cancelled with the answer named\n"
                      "  --form-file PATH           a job that makes an overlay form (-o bCreateForm=1) prints\n"
                      "                             nothing: its first page is kept in the form file PATH\n"
                      "                             (\".VFO\" added to a name without an extension; an\n"
                      "                             existing file only with --force), listed as the\n"
                      "                             printer's newest form\n"
                      "  --form-name NAME           the form's name in that file, at most 30 characters\n"
                      "  -o NAME=VALUE              an option of the table below, or a private setting by the\n"
                      "                             name `zuntar printer defaults --all` shows\n";
    // A row added to kOptions appears here without further work, in the order of the table.
    for (const OptionRow& row : kOptions) {
        out += "  -o " + std::string(row.name) + "=" + row.values + "\n      " + row.help + "\n";
    }
    return out;
}

}  // namespace zuntar::print
