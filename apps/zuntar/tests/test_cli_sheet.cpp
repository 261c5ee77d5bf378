// zuntar printer sheet: the sheets opened headless with the real pages, a picture of each page,
// scripts played as the user, what OK stores and what a bad argument, script line or action stores
// (nothing), and the pictures written whole.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "pxl/pxl_reader.h"
#include "zuntar/tests/cli_sheet_fixture.h"

namespace {

using clitest::Result;
using namespace clisheet;

// Without a script each sheet is painted page by page and cancelled: one picture per page, of the
// size of the sheet, nothing stored.
TEST_F(CliSheetTest, PaintsEveryPageOfBothSheets)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> pictures;
    } cases[] = {
        {"document sheet",
         {},
         {"page-100.png", "page-101.png", "page-104.png", "page-105.png", "page-110.png", "page-113.png",
          "page-187.png"}},
        {"device sheet", {"--device"}, {"page-156.png", "page-157.png"}},
        {"one page", {"--page", "110"}, {"page-110.png"}},
        {"the Initialize page alone", {"--page", "161"}, {"page-161.png"}},
        {"the Version page alone", {"--page", "106"}, {"page-106.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Pictures()) {
            unlink((png_ + "/" + name).c_str());
        }
        std::vector<std::string> args = {"printer", "sheet", kPrinter, "--png", png_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("cancelled, nothing stored"), std::string::npos) << r.out;
        EXPECT_EQ(Pictures(), c.pictures);
        const auto size = PictureSize(c.pictures.front());
        EXPECT_GT(size.first, 300);
        EXPECT_GT(size.second, 300);
        for (const std::string& name : c.pictures) {
            EXPECT_EQ(PictureSize(name), size) << name << ": the whole sheet, its page in front";
        }
    }
    EXPECT_EQ(UserDevModes(), 0);
}

// A script plays the user on the pages as they are: OK on the document sheet stores the DEVMODE it
// hands back as the user's default; the device sheet's OK is stored by the driver.
TEST_F(CliSheetTest, ScriptsPlayTheUserAndOkStores)
{
    const std::string copies = std::to_string(kCopiesEdit);
    const Result typed = Run({"printer", "sheet", kPrinter, "--script",
                              Script("# the copies, then the Layout page\npage 100\ntype " + copies + " 3\nclick " +
                                     std::to_string(kCollateBox) + "\nanswer yes\n\npage 101\nok\n")});
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_NE(typed.out.find("OK, stored as the user's default settings"), std::string::npos) << typed.out;
    EXPECT_EQ(UserDevModes(), 1);

    const Result cancelled = Run({"printer", "sheet", kPrinter, "--script", Script("page 110\ncancel\n")});
    EXPECT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_NE(cancelled.out.find("cancelled, nothing stored"), std::string::npos);
    EXPECT_TRUE(cancelled.err.empty()) << cancelled.err;

    // No page asks anything when it is only visited: the queued answers are reported as not taken.
    const Result unasked =
        Run({"printer", "sheet", kPrinter, "--script", Script("answer no\npage 110\nanswer ok\ncancel\n")});
    EXPECT_EQ(unasked.status, 0) << unasked.err;
    EXPECT_NE(unasked.err.find("2 answers of the script not taken"), std::string::npos) << unasked.err;

    const Result device = Run({"printer", "sheet", kPrinter, "--device", "--script", Script("page 157\nok")});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_NE(device.out.find("OK, the printer's settings stored by its driver"), std::string::npos) << device.out;
}

// Everything the state keeps for printers: the registry's values (printer data among them), the
// printers' DEVMODEs and the per-user ones, as one text to compare.
std::string StoredState(const std::string& state)
{
    std::string all;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((state + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* query : {"SELECT key || name || type || hex(data) FROM reg_values ORDER BY id",
                                  "SELECT hex(devmode) FROM printers ORDER BY id",
                                  "SELECT sid || hex(devmode) FROM user_devmodes ORDER BY sid"}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, query, -1, &s, nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    const auto* text = sqlite3_column_text(s, 0);
                    all += text ? reinterpret_cast<const char*>(text) : "";
                    all += '\n';
                }
            }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    return all;
}

// A line naming a control the user cannot reach stops the script before anything is played: the
// sample model hides the Basic page's media type list (1003) under its "Media Detail..." button,
// which a click at the list's place would press (its dialog, 164, would come up); the sheet is
// cancelled and nothing is stored.
TEST_F(CliSheetTest, AHiddenControlIsNotClickedThrough)
{
    const Result r = Run({"printer", "sheet", kPrinter, "--script", Script("page 100\nclick 1003\nok\n")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("script.txt:2: control 1003 is hidden"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("came up"), std::string::npos) << r.out;
    EXPECT_EQ(UserDevModes(), 0);
}

// A plain user opens the device sheet read-only, as the spooler gives it to a user who may not
// administer the printer: both pages are painted, the lists and buttons that change the device
// settings are disabled (a script that uses one stops at its line), and OK stores nothing.
TEST_F(CliSheetTest, PlainUserSeesTheDeviceSheetReadOnly)
{
    ASSERT_EQ(Run({"user", "set", "bob", "--plain"}).status, 0);
    const std::string before = StoredState(state_);
    ASSERT_FALSE(before.empty());

    const Result painted = Run({"printer", "sheet", kPrinter, "--device", "--png", png_});
    EXPECT_EQ(painted.status, 0) << painted.err;
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"page-156.png", "page-157.png"}));

    // 1062 "Acquire Device Information" and 1081 the option's setting on the Device Options page,
    // the host name edit 1093 on the Printer Settings page.
    const struct {
        const char* script;
        const char* refusal;
    } locked[] = {
        {"page 156\nclick 1062\nok\n", "control 1062 is disabled"},
        {"page 156\nchoose 1081 QLM720 (45 ppm)\nok\n", "control 1081 is disabled"},
        {"page 157\ntype 1093 host\nok\n", "control 1093 is disabled"},
    };
    for (const auto& c : locked) {
        const Result r = Run({"printer", "sheet", kPrinter, "--device", "--script", Script(c.script)});
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(std::string("script.txt:2: ") + c.refusal), std::string::npos) << r.err;
    }

    const Result ok = Run({"printer", "sheet", kPrinter, "--device", "--script", Script("page 157\npage 156\nok\n")});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("OK, nothing stored (the user may not change the printer's settings)"), std::string::npos)
        << ok.out;
    EXPECT_EQ(StoredState(state_), before) << "a read-only sheet stores nothing";

    ASSERT_EQ(Run({"user", "set", "bob", "--admin"}).status, 0);
    const Result admin = Run({"printer", "sheet", kPrinter, "--device", "--script", Script("page 156\nok\n")});
    EXPECT_EQ(admin.status, 0) << admin.err;
    EXPECT_NE(admin.out.find("OK, the printer's settings stored by its driver"), std::string::npos) << admin.out;
}

// The Basic page's copies edit answers to its input rule when the sheet is left: a bad number makes
// OK show the rule's message, which the script answers; the sheet then stays up, is not ended and
// nothing is stored. A fixed number before OK is stored.
TEST_F(CliSheetTest, BadCopiesAreRefusedAtOkWithAMessageTheScriptAnswers)
{
    const std::string copies = std::to_string(kCopiesEdit);
    const Result refused =
        Run({"printer", "sheet", kPrinter, "--script", Script("page 100\ntype " + copies + " 0\nanswer ok\nok\n")});
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_NE(refused.err.find("refused OK"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("not taken"), std::string::npos) << "the message box took the answer: " << refused.err;
    EXPECT_EQ(UserDevModes(), 0);

    const Result left = Run({"printer", "sheet", kPrinter, "--script",
                             Script("page 100\ntype " + copies + " 0\nanswer ok\npage 101\nok\n")});
    EXPECT_NE(left.status, 0) << "the page is not left: the action cannot be done and the sheet is cancelled";
    EXPECT_EQ(left.err.find("not taken"), std::string::npos) << left.err;
    EXPECT_EQ(UserDevModes(), 0);

    const Result fixed = Run({"printer", "sheet", kPrinter, "--script",
                              Script("page 100\ntype " + copies + " 0\ntype " + copies + " 4\nok\n")});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(UserDevModes(), 1);
    EXPECT_EQ(StoredCopies(), 4);
}

// A dialog that a page opens comes up and is cancelled (a script has no actions inside dialogs):
// choosing the custom paper size opens the user paper size dialog, whose Cancel leaves the settings
// as they were, so OK stores the same DEVMODE as a sheet where nothing was chosen (both sheets start
// from the user's stored settings).
TEST_F(CliSheetTest, ADialogAPageOpensIsCancelledAndChangesNothing)
{
    const std::string visit = Script("page 100\nok\n", "visit.txt");
    ASSERT_EQ(Run({"printer", "sheet", kPrinter, "--script", visit}).status, 0);
    const Result visited = Run({"printer", "sheet", kPrinter, "--script", visit});
    ASSERT_EQ(visited.status, 0) << visited.err;
    EXPECT_EQ(visited.out.find("came up"), std::string::npos) << visited.out;
    const std::vector<BYTE> before = StoredDevMode();
    ASSERT_FALSE(before.empty());

    const std::string paper = std::to_string(kPaperSizeCombo);
    const Result chosen =
        Run({"printer", "sheet", kPrinter, "--script", Script("page 100\nchoose " + paper + " Custom Size\nok\n")});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("dialog 151 came up and was cancelled"), std::string::npos) << chosen.out;
    EXPECT_EQ(StoredDevMode(), before);
}

// What the user stores on the Basic page is what his next job starts from: the printer's DEVMODE an
// application fetches is his own once he pressed OK. The job then has A3 pages (PCL XL media size
// 5), landscape (orientation 1) and three copies, as pxldump lists them too.
TEST_F(CliSheetTest, TheUsersStoredSettingsReachHisNextJob)
{
    testkit::WriteFileBytes(root_ + "/page.txt", "one page\n");
    const Result before = Run({"print", "--output", root_ + "/before.prn", root_ + "/page.txt"});
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_NE(before.out.find("1 page, 1 sheet"), std::string::npos) << before.out;

    const Result sheet =
        Run({"printer", "sheet", kPrinter, "--script",
             Script("page 100\nchoose " + std::to_string(kPaperSizeCombo) + " A3\nclick " +
                    std::to_string(kLandscapeRadio) + "\ntype " + std::to_string(kCopiesEdit) + " 3\nok\n")});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    ASSERT_EQ(StoredCopies(), 3);

    const std::string job = root_ + "/after.prn";
    const Result printed = Run({"print", "--output", job, root_ + "/page.txt"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.out.find("1 page, 3 sheets"), std::string::npos) << printed.out;
    pxl::Job parsed;
    const pxl::Result r = pxl::ParseJob(testkit::ReadFileBytes(job), parsed);
    ASSERT_TRUE(r.ok) << r.error;
    const auto begins = parsed.stream.All("BeginPage");
    ASSERT_EQ(begins.size(), 1u);
    const auto attr = [&](const char* name) {
        const pxl::Attribute* a = begins[0]->Find(pxl::AttributeId(name));
        return a ? a->value.Int() : -1;
    };
    EXPECT_EQ(attr("MediaSize"), 5) << "A3";
    EXPECT_EQ(attr("Orientation"), 1) << "landscape";
    const std::vector<std::string> pjl = pxl::PjlLines(parsed.pjlHeader);
    const bool jobCopies = std::find(pjl.begin(), pjl.end(), "@PJL SET QTY=3") != pjl.end();
    const auto ends = parsed.stream.All("EndPage");
    ASSERT_EQ(ends.size(), 1u);
    const pxl::Attribute* pageCopies = ends[0]->Find(pxl::AttributeId("PageCopies"));
    EXPECT_TRUE(jobCopies || (pageCopies && pageCopies->value.Int() == 3)) << "three copies, by job or by page";

    const std::string listing = root_ + "/dump.txt";
    const int dumped =
        std::system(("'" + std::string(PXLDUMP_EXE) + "' '" + job + "' >'" + listing + "' 2>&1").c_str());
    ASSERT_EQ(dumped, 0);
    const std::string dump = testkit::ReadFileBytes(listing);
    for (const char* shown : {"@PJL SET QTY=3", "Orientation=ubyte(1)", "MediaSize=ubyte(5)"}) {
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << " in\n" << dump;
    }
}

// The pages that no page table names open alone, in a sheet of their own with the document sheet's
// settings: OK stores what it hands back as the user's default, Cancel stores nothing.
TEST_F(CliSheetTest, PagesOpenedAloneEndWithOkOrCancel)
{
    for (const char* id : {"161", "106"}) {
        SCOPED_TRACE(id);
        const Result cancelled = Run(
            {"printer", "sheet", kPrinter, "--page", id, "--script", Script(std::string("page ") + id + "\ncancel\n")});
        EXPECT_EQ(cancelled.status, 0) << cancelled.err;
        EXPECT_NE(cancelled.out.find("cancelled, nothing stored"), std::string::npos) << cancelled.out;
    }
    EXPECT_EQ(UserDevModes(), 0);
    for (const char* id : {"161", "106"}) {
        SCOPED_TRACE(id);
        const Result ok = Run({"printer", "sheet", kPrinter, "--page", id, "--script", Script("ok\n")});
        EXPECT_EQ(ok.status, 0) << ok.err;
        EXPECT_NE(ok.out.find("OK, stored as the user's default settings"), std::string::npos) << ok.out;
    }
    EXPECT_EQ(UserDevModes(), 1);
}

// The device web-page button (1201) of the Initialize page, alone in its sheet, follows the device
// address as the Basic page's does: disabled for a printer on a file port, a click for one with a
// device address.
TEST_F(CliSheetTest, TheInitializePageWebButtonNeedsADeviceAddress)
{
    ASSERT_EQ(Run({"printer", "add", "Networked", "--ip", "192.0.2.7"}).status, 3) << "added; no device answers there";
    const struct {
        const char* printer;
        const char* page;
        bool clicks;
    } cases[] = {
        {kPrinter, "100", false},
        {kPrinter, "161", false},
        {"Networked", "100", true},
        {"Networked", "161", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " page " + c.page);
        std::vector<std::string> args = {"printer", "sheet", c.printer};
        if (std::string(c.page) == "161") {
            args.insert(args.end(), {"--page", "161"});
        }
        args.insert(args.end(), {"--script", Script(std::string("page ") + c.page + "\nclick 1201\ncancel\n")});
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.clicks ? 0 : 1) << r.err;
        if (!c.clicks) {
            EXPECT_NE(r.err.find(":2: control 1201 is disabled"), std::string::npos) << r.err;
        }
    }
}

// Every line is checked before the sheet opens (each form in test_sheet_script.cpp): a faulty one
// stops the command with the file and line number, and nothing is stored or drawn even when the
// script would press OK.
TEST_F(CliSheetTest, AFaultyScriptLineStopsBeforeTheSheet)
{
    const std::string paper = std::to_string(kPaperSizeCombo);
    const struct {
        std::string line;
        const char* reason;
    } cases[] = {
        {"press " + paper, "unknown action \"press\""},
        {"type " + paper + " a\x1b[2Jb", "the line is not UTF-8 text without control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string script = Script("page 100\n\n" + c.line + "\nok\n");
        const Result r = Run({"printer", "sheet", kPrinter, "--png", png_, "--script", script});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("zuntar: " + script + ":3: " + c.reason, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(UserDevModes(), 0);
    EXPECT_TRUE(Pictures().empty());
}

// An action the sheet cannot do stops the script at its line; the sheet is cancelled.
TEST_F(CliSheetTest, AnActionThatCannotBeDoneCancels)
{
    const std::string paper = std::to_string(kPaperSizeCombo);
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {"page 161\nok\n", ":1: the sheet has no page 161"},
        {"page 156\nok\n", ":1: the sheet has no page 156"},
        {"click 4242\nok\n", ":1: the page in front has no control 4242"},  // no page uses 4242
        {"page 100\nchoose " + paper + " No such paper\nok\n",
         ":2: control " + paper + " has no item \"No such paper\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = Run({"printer", "sheet", kPrinter, "--script", Script(c.script)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    const Result page = Run({"printer", "sheet", kPrinter, "--device", "--page", "161", "--png", png_});
    EXPECT_EQ(page.status, 1);
    EXPECT_NE(page.err.find("the device sheet of \"" + std::string(kPrinter) + "\" has no page 161"), std::string::npos)
        << page.err;
    const Result alone = Run({"printer", "sheet", kPrinter, "--page", "106", "--script", Script("page 100\nok\n")});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find(":1: the sheet has no page 100"), std::string::npos) << alone.err;
    EXPECT_EQ(UserDevModes(), 0);
    EXPECT_TRUE(Pictures().empty());
}

// Bad arguments stop the command before a sheet opens (each form of the command line in
// test_sheet_script.cpp).
TEST_F(CliSheetTest, BadArguments)
{
    testkit::WriteFileBytes(root_ + "/file", "x");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "usage: zuntar printer sheet NAME"},
        {{kPrinter, "--page", "abc"}, "--page takes a page id from 1 to 65535, once"},
        {{kPrinter, "--png", root_ + "/none/deeper"}, "cannot make the folder"},
        {{kPrinter, "--png", root_ + "/file"}, "not a folder"},
        {{kPrinter, "--script", root_}, "is not a regular file"},
        {{"No such printer"}, "printer \"No such printer\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"printer", "sheet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.size() > 2 ? args.back() : "no arguments");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Each picture is written beside its target and renamed over it: an existing file is replaced whole,
// a link in the way is refused and left as it is, and the sheet is then cancelled.
TEST_F(CliSheetTest, PicturesAreWrittenWhole)
{
    testkit::WriteFileBytes(png_ + "/page-110.png", "old");
    Result r = Run({"printer", "sheet", kPrinter, "--page", "110", "--png", png_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(PictureSize("page-110.png").first, 300);

    testkit::WriteFileBytes(root_ + "/victim", "precious");
    ASSERT_EQ(symlink((root_ + "/victim").c_str(), (png_ + "/page-101.png").c_str()), 0);
    r = Run({"printer", "sheet", kPrinter, "--png", png_, "--script", Script("page 100\nok\n")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("page-101.png"), std::string::npos) << r.err;
    EXPECT_EQ(testkit::ReadFileBytes(root_ + "/victim"), "precious");
    EXPECT_EQ(UserDevModes(), 0) << "the sheet was cancelled";
    struct stat st {};
    ASSERT_EQ(lstat((png_ + "/page-101.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
