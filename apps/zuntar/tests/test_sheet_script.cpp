// zuntar printer sheet's command line and script on their own: what is read, and each faulty form
// refused with its line and what is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platctl/comctl_control.h"
#include "winplat/windows.h"
#include "zuntar/sheet_script.h"

namespace {

using zuntar::ParseSheetArgs;
using zuntar::ParseSheetId;
using zuntar::ParseSheetScript;
using zuntar::SheetAction;
using zuntar::SheetOptions;
using Kind = SheetAction::Kind;

// ParseSheetId answers twice, through its return value and through the pointer, and each case
// checks both. The table can use 0 to mark a refusal because 0 is itself outside the accepted
// range of 1 to 65535.
TEST(SheetScript, IdsAreStrictDecimals)
{
    // The cases sit on the edges: 65535 is the last id taken and 65536 the first refused, 99999
    // has as many digits as 65535 but is too large, and 100000 has one digit more. A leading zero,
    // a sign, a hex or exponent form and a blank on either side are refused too, and so is a digit
    // outside ASCII.
    const struct {
        const char* text;
        int id;  // 0: refused
    } cases[] = {
        {"1", 1},  {"100", 100}, {"65535", 65535}, {"0", 0},   {"65536", 0}, {"99999", 0}, {"100000", 0}, {"0100", 0},
        {"-5", 0}, {"+5", 0},    {"0x64", 0},      {"1e3", 0}, {" 5", 0},    {"5 ", 0},    {"", 0},       {"٣", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted id is -1, so finding it afterwards proves that a refused call did not write
        // through the pointer.
        int id = -1;
        EXPECT_EQ(ParseSheetId(c.text, &id), c.id != 0);
        EXPECT_EQ(id, c.id != 0 ? c.id : -1) << "a refused id leaves the value alone";
    }
}

// Every action with what it carries; comments, blank lines and CR LF are skipped, texts are taken
// whole after the id (blanks inside and UTF-8 kept), and each action knows its line.
TEST(SheetScript, EveryActionIsRead)
{
    // Line ends are mixed on purpose: the first three lines end in CR LF and the rest in LF, so
    // the line that holds only CR LF must count as blank. `type 1012` has no text and is still
    // taken, as an empty text, whereas `choose` without a text is refused in the next test.
    const std::string script = "# the copies, then the Layout page\r\n"
                               "page 100\r\n"
                               "\n"
                               "type 1011 3\n"
                               "type 1012\n"
                               "choose 1000 A4 (210 x 297 mm)\n"
                               "type 1013 Grüße \n"
                               "click 1014\n"
                               "answer yes\n"
                               "answer no\n"
                               "answer ok\n"
                               "answer cancel\n"
                               "page 101\n"
                               "ok\n"
                               "# nothing but comments and blank lines after ok\n"
                               "\n";
    std::vector<SheetAction> actions;
    ASSERT_EQ(ParseSheetScript(script, "s.txt", actions), "");
    const struct {
        Kind kind;
        int id;
        std::u16string text;
        int button;
        const char* where;
    } expected[] = {
        {Kind::Page, 100, u"", 0, "s.txt:2"},        {Kind::Type, 1011, u"3", 0, "s.txt:4"},
        {Kind::Type, 1012, u"", 0, "s.txt:5"},       {Kind::Choose, 1000, u"A4 (210 x 297 mm)", 0, "s.txt:6"},
        {Kind::Type, 1013, u"Grüße ", 0, "s.txt:7"}, {Kind::Click, 1014, u"", 0, "s.txt:8"},
        {Kind::Answer, 0, u"", IDYES, "s.txt:9"},    {Kind::Answer, 0, u"", IDNO, "s.txt:10"},
        {Kind::Answer, 0, u"", IDOK, "s.txt:11"},    {Kind::Answer, 0, u"", IDCANCEL, "s.txt:12"},
        {Kind::Page, 101, u"", 0, "s.txt:13"},       {Kind::Ok, 0, u"", 0, "s.txt:14"},
    };
    // This has to stop the test on a mismatch, because the loop indexes `expected` by the position
    // in `actions` and would read past the table if there were more actions than entries.
    ASSERT_EQ(actions.size(), std::size(expected));
    for (size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(expected[i].where);
        EXPECT_EQ(actions[i].kind, expected[i].kind);
        EXPECT_EQ(actions[i].id, expected[i].id);
        EXPECT_EQ(actions[i].text, expected[i].text);
        EXPECT_EQ(actions[i].button, expected[i].button);
        EXPECT_EQ(actions[i].where, expected[i].where);
    }
    // Emptied first, so that the check for no actions does not see those of the script above. An
    // empty script is taken without error: the sheet's own ok or cancel is not required.
    actions.clear();
    EXPECT_EQ(ParseSheetScript("", "empty.txt", actions), "");
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(ParseSheetScript("cancel", "c.txt", actions), "") << "the last line needs no line end";
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, Kind::Cancel);
}

// A faulty line is named by its file and number, with what is wrong; the lines before it count
// blank and comment lines too.
TEST(SheetScript, AFaultyLineIsNamed)
{
    // Words are split at single blanks and nothing is trimmed. So ` page 100` has an empty action
    // word, `click  1000` has an empty id, and the trailing blank in `click 1000 ` or `cancel `
    // already counts as something extra. Action words are also case-sensitive, as `Page` and
    // `answer Yes` show.
    const struct {
        // A std::string rather than a char pointer, because one case holds a NUL byte and needs
        // its length of 13 given. Among the byte cases, C2 85 is well-formed UTF-8 but encodes the
        // control character U+0085, FF never occurs in UTF-8, and ED A0 80 would encode a
        // surrogate. The last case is 10 + 1015 = 1025 bytes, one over the limit.
        std::string line;
        // Only the start of the message after the position, so the second and third cases can
        // leave out the list of actions that the first one spells out.
        const char* reason;
    } cases[] = {
        {"press 1000", "unknown action \"press\" (page, click, choose, type, in, snap, answer, ok, cancel)"},
        {"Page 100", "unknown action \"Page\""},
        {" page 100", "unknown action \"\""},
        {"page", "page takes an id from 1 to 65535"},
        {"page 0", "page takes an id from 1 to 65535"},
        {"page 65536", "page takes an id from 1 to 65535"},
        {"page 0100", "page takes an id from 1 to 65535"},
        {"page -5", "page takes an id from 1 to 65535"},
        {"page 0x64", "page takes an id from 1 to 65535"},
        {"page 100 now", "page takes nothing after the id"},
        {"click  1000", "click takes an id from 1 to 65535"},
        {"click 1000 ", "click takes nothing after the id"},
        {"choose 1000", "choose takes a text after the id"},
        {"choose 1000 ", "choose takes a text after the id"},
        {"type x 3", "type takes an id from 1 to 65535 and a text"},
        {"answer maybe", "answer takes yes, no, ok or cancel"},
        {"answer", "answer takes yes, no, ok or cancel"},
        {"answer Yes", "answer takes yes, no, ok or cancel"},
        {"ok now", "ok takes nothing after it"},
        {"cancel ", "cancel takes nothing after it"},
        {"snap now", "snap takes nothing after it"},
        {"in", "in takes a dialog template id from 1 to 65535, open-file, save-file or colour"},
        {"in 0", "in takes a dialog template id from 1 to 65535, open-file, save-file or colour"},
        {"in 167 ", "in takes a dialog template id from 1 to 65535, open-file, save-file or colour"},
        {"in Open-File", "in takes a dialog template id from 1 to 65535, open-file, save-file or colour"},
        {"in 65536", "in takes a dialog template id from 1 to 65535, open-file, save-file or colour"},
        {"type 1000 a\tb", "the line is not UTF-8 text without control characters"},
        {"type 1000 a\rb", "the line is not UTF-8 text without control characters"},
        {"type 1000 a\x1b[2Jb", "the line is not UTF-8 text without control characters"},
        {"type 1000 \xc2\x85", "the line is not UTF-8 text without control characters"},
        {"type 1000 \xff", "the line is not UTF-8 text without control characters"},
        {"type 1000 \xed\xa0\x80", "the line is not UTF-8 text without control characters"},
        {std::string("type 1000 a\0b", 13), "the line is not UTF-8 text without control characters"},
        {"type 1000 " + std::string(1015, 'x'), "the line is longer than 1024 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<SheetAction> actions;
        const std::string error = ParseSheetScript("# comment\npage 100\n\n" + c.line + "\nok\n", "dir/s.txt", actions);
        // rfind with position 0 can match only at the very start, so this is a starts-with test
        // that covers file name, line number and reason together.
        EXPECT_EQ(error.rfind(std::string("dir/s.txt:4: ") + c.reason, 0), 0u) << error;
    }
    // The longest line that is taken, with the CR of CR LF not counted.
    std::vector<SheetAction> actions;
    // `type 1000 ` is 10 bytes, so 1014 more make exactly 1024. Counting the CR would give 1025
    // and a refusal.
    EXPECT_EQ(ParseSheetScript("type 1000 " + std::string(1014, 'x') + "\r\nok", "s", actions), "");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].text.size(), 1014u);
}

// The nesting that `in` shows is checked before the sheet opens: each named dialog needs its own ok
// or cancel, `in` follows the action that opens the dialog, `page` is the sheet's, and what follows
// the sheet's ok or cancel is refused when no dialog the script does not name can be open.
TEST(SheetScript, TheNestingOfDialogsIsChecked)
{
    const struct {
        const char* script;
        // Compared as a whole, unlike the reasons in the test before, so a change of wording in
        // these messages has to be made here as well.
        const char* error;  // "" when taken
    } cases[] = {
        {"ok\npage 100\n", "s:2: nothing may follow the ok or cancel that closes the sheet (s:1)"},
        {"cancel\n\n# fine\nok\n", "s:4: nothing may follow the ok or cancel that closes the sheet (s:1)"},
        // A named dialog takes the first ok; the second closes the sheet.
        {"click 1133\nin 167\ntype 1901 Two\nok\nok\n", ""},
        {"click 1133\nin 167\nanswer ok\nok\ncancel\nok\n",
         "s:6: nothing may follow the ok or cancel that closes the sheet (s:5)"},
        // Nested as deep as dialogs go, each closed by its own line.
        {"click 1\nin 137\nclick 2\nin 138\ncancel\nchoose 3 Tab\nin open-file\nok\nok\ncancel\n", ""},
        {"click 1\nin 137\nclick 2\nin 138\nok\n", "s:2: the dialog is not closed: its ok or cancel is missing"},
        {"click 1\nin 137\nclick 2\nin 138\nok\nok\n", ""},  // the sheet is cancelled, as without ok
        {"click 1\nin 137\n", "s:2: the dialog is not closed: its ok or cancel is missing"},
        {"in 167\nok\n", "s:1: in follows the click, choose or type that opens the dialog"},
        {"page 100\nin 167\nok\nok\n", "s:2: in follows the click, choose or type that opens the dialog"},
        {"click 1\nsnap\nin 167\nok\nok\n", "s:3: in follows the click, choose or type that opens the dialog"},
        {"click 1\nin 167\nin 168\nok\nok\nok\n", "s:3: in follows the click, choose or type that opens the dialog"},
        {"click 1\nin 167\npage 101\nok\nok\n", "s:3: page works on the sheet, not inside the dialog of s:2"},
        {"click 1\nin 167\nok\npage 101\nok\n", ""},
        // A click without `in` may have opened a dialog: the running sheet tells whether the first
        // ok closed that dialog or the sheet.
        {"click 1133\ntype 1901 Two\nok\nok\n", ""},
        {"choose 1000 Custom Size\nok\npage 100\n", ""},
        {"type 1011 3\ncancel\nanswer ok\nok\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<SheetAction> actions;
        EXPECT_EQ(ParseSheetScript(c.script, "s", actions), c.error);
    }
    // `in` carries the dialog it names: a template id, or the kind of a common dialog.
    std::vector<SheetAction> actions;
    // The three common dialogs open one after another inside template 2171, each closed before the
    // next click. The last three oks close the colour dialog, then 2171, then the sheet.
    ASSERT_EQ(ParseSheetScript("click 1\nin 2171\nclick 2\nin open-file\nok\nclick 3\nin save-file\nok\n"
                               "click 4\nin colour\nsnap\nok\nok\nok\n",
                               "s", actions),
              "");
    // Template ids and common dialogs share the `id` field, the latter as ZPLAT_MODAL_ constants.
    // Ok and Snap carry 0.
    const std::vector<std::pair<Kind, int>> expected = {
        {Kind::Click, 1},
        {Kind::In, 2171},
        {Kind::Click, 2},
        {Kind::In, ZPLAT_MODAL_OPENFILE},
        {Kind::Ok, 0},
        {Kind::Click, 3},
        {Kind::In, ZPLAT_MODAL_SAVEFILE},
        {Kind::Ok, 0},
        {Kind::Click, 4},
        {Kind::In, ZPLAT_MODAL_CHOOSECOLOR},
        {Kind::Snap, 0},
        {Kind::Ok, 0},
        {Kind::Ok, 0},
        {Kind::Ok, 0},
    };
    ASSERT_EQ(actions.size(), expected.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(actions[i].where);
        EXPECT_EQ(actions[i].kind, expected[i].first);
        EXPECT_EQ(actions[i].id, expected[i].second);
        // This script has no blank or comment lines, so the action at index i stands on line i +
        // 1.
        EXPECT_EQ(actions[i].line, static_cast<int>(i) + 1);
    }
}

// The script file: a regular file of at most 256 KiB.
TEST(SheetScript, TheFileIsARegularFileOfBoundedSize)
{
    // A writable array, because mkdtemp replaces the X characters in place; `root` is copied only
    // afterwards and so holds the final name.
    char dir[] = "/tmp/sheet-script-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    // The ASSERT inside returns from the lambda only, so after a failed open the test itself
    // carries on with the next statement.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((root + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("good.txt", "page 100\nok\n");
    // One byte over the limit, the 262145 that the expected message reports.
    write("large.txt", std::string(zuntar::kMaxSheetScriptBytes + 1, '#'));
    // Comment lines of 1,023 bytes (and their LF) up to the limit, the last line "ok".
    std::string limit;
    // Each pass adds 1024 bytes while another full line and the 2 bytes of `ok` still fit. With a
    // limit of 262144 it stops after 255 passes at 261120 bytes, since 261120 + 1026 is too much.
    while (limit.size() + 1024 + 2 <= zuntar::kMaxSheetScriptBytes) {
        limit += std::string(1023, '#') + "\n";
    }
    // Fills the rest exactly: 262144 - 261120 - 3 = 1021 comment bytes, then the 3 bytes of the
    // line feed and `ok`.
    limit += std::string(zuntar::kMaxSheetScriptBytes - limit.size() - 3, '#') + "\nok";
    ASSERT_EQ(limit.size(), zuntar::kMaxSheetScriptBytes);
    write("limit.txt", limit);
    // Nothing ever writes to this FIFO, so a reader that opened it in the ordinary blocking way
    // would hang the test here instead of returning an error.
    ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0);
    // `none.txt` is never created, and `.` stands for the temporary directory itself.
    const struct {
        const char* name;
        const char* error;  // "" when read
    } cases[] = {
        {"good.txt", ""},
        {"limit.txt", ""},
        {"large.txt", "holds 262145 bytes; a sheet script holds at most 262144"},
        {"none.txt", "cannot read"},
        {"fifo", "is not a regular file"},
        {".", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SheetAction> actions;
        const std::string error = zuntar::ReadSheetScript(root + "/" + c.name, actions);
        if (*c.error) {
            // Searched for anywhere in the message, so the text around the phrase is not pinned
            // down.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            // In `limit.txt` the only action is the `ok` in its last two bytes, so a non-empty
            // result shows that the file was read to its end.
            EXPECT_FALSE(actions.empty());
        }
    }
    // rmdir removes only an empty directory, so each entry made above must be listed here; a new
    // test file needs its name added.
    for (const char* name : {"good.txt", "large.txt", "limit.txt", "fifo"}) {
        unlink((root + "/" + name).c_str());
    }
    rmdir(dir);
}

TEST(SheetScript, CommandLine)
{
    SheetOptions o;
    // The name stands between options here, so it is recognised by not being an option or an
    // option's value, not by coming first.
    ASSERT_EQ(ParseSheetArgs({"--png", "out", "Office", "--page", "110", "--device", "--script", "s.txt"}, o), "");
    EXPECT_EQ(o.name, "Office");
    EXPECT_TRUE(o.device);
    EXPECT_EQ(o.page, 110);
    EXPECT_EQ(o.pngDir, "out");
    EXPECT_EQ(o.script, "s.txt");
    // A fresh object shows the defaults. A page of 0 can mean that none was asked for, because
    // `--page 0` is refused below.
    SheetOptions plain;
    ASSERT_EQ(ParseSheetArgs({"Office"}, plain), "");
    EXPECT_FALSE(plain.device);
    EXPECT_EQ(plain.page, 0);
    EXPECT_TRUE(plain.pngDir.empty() && plain.script.empty());

    // A missing, surplus or empty name, an unknown option and a repeated `--device` all get the
    // usage text. Options with a value have a message of their own, which covers a missing value,
    // an unusable one such as an empty path, and a second use.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{}, "usage: zuntar printer sheet NAME"},
        {{""}, "usage: zuntar printer sheet NAME"},
        {{"Office", "other"}, "usage: zuntar printer sheet NAME"},
        {{"Office", "--colour"}, "usage: zuntar printer sheet NAME"},
        {{"Office", "--device", "--device"}, "usage: zuntar printer sheet NAME"},
        {{"--device"}, "usage: zuntar printer sheet NAME"},
        {{"Office", "--page"}, "--page takes a page id from 1 to 65535, once"},
        {{"Office", "--page", "abc"}, "--page takes a page id from 1 to 65535, once"},
        {{"Office", "--page", "0"}, "--page takes a page id from 1 to 65535, once"},
        {{"Office", "--page", "100", "--page", "101"}, "--page takes a page id from 1 to 65535, once"},
        {{"Office", "--png"}, "--png takes a path, once"},
        {{"Office", "--png", ""}, "--png takes a path, once"},
        {{"Office", "--png", "a", "--png", "b"}, "--png takes a path, once"},
        {{"Office", "--script"}, "--script takes a path, once"},
    };
    for (const auto& c : refused) {
        // The first case has no arguments, and back() on an empty vector is undefined, hence the
        // separate label.
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.back());
        // New for each case, so that nothing set by one refused command line can make an option
        // look repeated in the next.
        SheetOptions r;
        const std::string error = ParseSheetArgs(c.args, r);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
