// zuntar printer sheet inside dialogs: the README's examples, one per kind of dialog, run as they
// stand and checked in what they store and in the next job; every dialog that a page of either
// sheet opens driven to OK from a script; message boxes reported; and what only the running sheet
// shows stopping the command at its line with nothing stored.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "zuntar/tests/cli_sheet_fixture.h"

namespace {

using clitest::Result;
using namespace clisheet;

// A form's drawing: PushGS, a rectangle from (300, 300) to (900, 900) (uint16_box, attribute
// BoundingBox, Rectangle), PopGS.
const std::string kFormDrawing("\x61\xE1\x2C\x01\x2C\x01\x84\x03\x84\x03\xF8\x42\xA0\x60", 14);

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One script of the dialog walk.
struct WalkPage {
    const char* what;
    std::vector<std::string> args;  // after the printer's name
    std::string script;
    std::vector<std::string> closed;  // the dialogs closed, in the order they closed
};

class CliSheetDialogTest : public CliSheetTest {
protected:
    // The script of the README whose block starts with the line "# NAME:", without the block's
    // fences; empty (and a failure) when the README has none.
    std::string ReadmeScript(const std::string& name)
    {
        const std::string readme = testkit::ReadFileBytes(ZUNTAR_README);
        const size_t at = readme.find("```\n# " + name + ":");
        const size_t end = at == std::string::npos ? at : readme.find("```\n", at + 4);
        if (end == std::string::npos) {
            ADD_FAILURE() << "README.md has no script " << name;
            return {};
        }
        return readme.substr(at + 4, end - at - 4);
    }
    // Plays the README's script NAME on the document sheet (`device`: the device sheet) with more
    // arguments; the run.
    Result PlayReadme(const std::string& name, bool device = false, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args = {"printer", "sheet", kPrinter};
        if (device) {
            args.push_back("--device");
        }
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("--script");
        args.push_back(Script(ReadmeScript(name), name));
        return Run(args);
    }
    // The user's settings as `settings export` writes them (lines end with CR LF).
    std::string Exported()
    {
        const std::string file = root_ + "/export.ini";
        std::remove(file.c_str());
        const Result r = Run({"settings", "export", kPrinter, file});
        EXPECT_EQ(r.status, 0) << r.err;
        return testkit::ReadFileBytes(file);
    }
    // A one-page text job printed with the user's settings; the job's bytes.
    std::string PrintedJob(const clitest::RunOptions& options = {})
    {
        testkit::WriteFileBytes(root_ + "/page.txt", "one page\n");
        const std::string job = root_ + "/job.prn";
        std::remove(job.c_str());
        const Result r = Run({"print", "--output", job, root_ + "/page.txt"}, options);
        EXPECT_EQ(r.status, 0) << r.err;
        return testkit::ReadFileBytes(job);
    }
    // The listing pxldump makes of a job.
    std::string Dump(const std::string& job)
    {
        const std::string file = root_ + "/dump.prn";
        const std::string listing = root_ + "/dump.txt";
        testkit::WriteFileBytes(file, job);
        const int status =
            std::system(("'" + std::string(PXLDUMP_EXE) + "' '" + file + "' >'" + listing + "' 2>&1").c_str());
        EXPECT_EQ(status, 0);
        return testkit::ReadFileBytes(listing);
    }
    // Whether `needle` occurs in any file under `folder`.
    static bool AnyFileHolds(const std::string& folder, const std::string& needle)
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            if (e.is_regular_file() && Holds(testkit::ReadFileBytes(e.path().string()), needle)) {
                return true;
            }
        }
        return false;
    }
    // A file of this test's folder as the platform shows its path (drive C: is the root).
    std::string WindowsPath(const std::string& name) const
    {
        std::string path = "C:" + root_ + "/" + name;
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        return path;
    }
    // Writes the overlay form file `name` of this test's folder: a 96-byte header ("VFO1", version
    // 1, header size 96, the form name "Letterhead", A4 210 x 297 mm in tenths, colour, portrait,
    // 600 dpi), then kFormDrawing.
    void WriteForm(const std::string& name)
    {
        std::string form(96, '\0');
        const unsigned char head[] = {'V', 'F', 'O', '1', 1, 0, 96, 0};
        form.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
        form.replace(16, 10, "Letterhead");
        const unsigned char sizes[] = {0x34, 0x08, 0, 0, 0x9A, 0x0B, 0, 0, 2, 0, 1, 0, 0x58, 0x02};
        form.replace(80, sizeof sizes, reinterpret_cast<const char*>(sizes), sizeof sizes);
        testkit::WriteFileBytes(root_ + "/" + name, form + kFormDrawing);
    }
    // Every dialog launcher of every page of both sheets, and the dialogs those dialogs open, driven
    // to OK (or to the dialog's own closing button) by one script per page; the sheet is then
    // cancelled (or, last, closed with OK). What a launcher needs first is set as the user sets it
    // (a check box, a choice, the device sheet). The overlay form it adds is WriteForm("walk.vfo").
    std::vector<WalkPage> Walk() const
    {
        const std::string presets = WindowsPath("walk.vsf");
        return {
            {"Basic",
             {},
             "page 100\n"
             "type 1011 2\n"  // settings that are no preset: Save... is offered
             "click 1133\nin 167\ntype 1901 Walk\nok\n"
             "click 1134\nin 168\nchoose 1907 Walk\n"
             "click 1913\nin 170\nok\n"
             "click 1912\nin save-file\ntype 1152 " +
                 presets +
                 "\nok\n"
                 "click 1911\nin open-file\ntype 1152 " +
                 presets +
                 "\ntype 1901 Walk again\nok\n"
                 "ok\n"
                 "click 1287\nin 130\nok\n"
                 "click 1898\nin 164\nok\n"
                 "choose 1138 Secure Print\nin 132\ntype 1424 1234\nok\n"
                 "click 1285\nin 132\ntype 1424 1234\nok\n"
                 "click 2170\nin 2171\nok\n"
                 "choose 1000 Custom Size\nin 151\nok\n"
                 "choose 1040 Custom Size\nin 151\nok\n"
                 "cancel\n",
             {"dialog 167", "dialog 170", "the save-file dialog", "the open-file dialog", "dialog 168", "dialog 130",
              "dialog 164", "dialog 132", "dialog 132", "dialog 2171", "dialog 151", "dialog 151"}},
            {"Layout",
             {},
             "page 101\n"
             "click 1779\nchoose 1025 2 in 1\nclick 1124\nin 116\nok\n"
             "click 1288\nclick 1052\nin 117\nok\n"
             "click 1291\nclick 1212\nin 182\nok\n"
             "click 1204\nin 163\nok\n"
             "choose 1286 Booklet\nclick 1128\nin 134\nok\n"
             "cancel\n",
             {"dialog 116", "dialog 117", "dialog 182", "dialog 163", "dialog 134"}},
            {"Finishing (the preset area every document page has)",
             {},
             "page 100\ntype 1011 3\npage 110\nclick 1133\nin 167\ntype 1901 Finishing\nok\nclick 1134\nin 168\nok\n"
             "cancel\n",
             {"dialog 167", "dialog 168"}},
            {"Watermarks/Forms",
             {},
             "page 104\n"
             "click 1208\nclick 1255\nin 111\nchoose 1351 Custom...\nin colour\ntype 706 10\nok\nok\n"
             "click 1202\nclick 1162\nin 185\nclick 2251\nin 183\nok\nok\n"
             "click 1164\nclick 1166\nin 2124\n"
             "click 2130\nclick 2133\nin 2083\nok\n"
             "click 2135\nclick 2138\nin 183\nok\n"
             "choose 2125 Composite Method\nclick 2158\nin 2090\nok\n"
             "click 2148\nclick 2164\nin 2103\nok\n"
             "ok\n"
             "click 2113\nclick 2115\nin 2055\nclick 2060\nin 2083\nok\nok\n"
             "click 1279\nin 119\nclick 1277\nin open-file\ntype 1152 " +
                 WindowsPath("walk.vfo") +
                 "\nok\nok\n"
                 "click 1277\nin open-file\ntype 1152 " +
                 WindowsPath("walk.vfo") +
                 "\nok\n"
                 "cancel\n",
             {"the colour dialog", "dialog 111", "dialog 183", "dialog 185", "dialog 2083", "dialog 183", "dialog 2090",
              "dialog 2103", "dialog 2124", "dialog 2083", "dialog 2055", "the open-file dialog", "dialog 119",
              "the open-file dialog"}},
            {"Quality",
             {},
             "page 105\n"
             "click 1295\nin 146\nchoose 1877 Colour Balance\nchoose 1877 Other Settings\nok\n"
             "click 1301\nin 121\nok\n"
             "choose 1028 ICM (Host Colour Management)\nclick 1007\nin 129\nok\n"
             "choose 1028 Custom\nclick 1007\nin 123\nclick 1528\nin 126\nok\nok\n"
             "cancel\n",
             {"dialog 146", "dialog 121", "dialog 129", "dialog 126", "dialog 123"}},
            {"Other", {}, "page 187\nclick 1865\nin 186\nok\ncancel\n", {"dialog 186"}},
            {"Initialize, alone", {"--page", "161"}, "click 1866\nclick 1867\nin 158\nok\ncancel\n", {"dialog 158"}},
            {"Device Options",
             {"--device"},
             "page 156\n"
             "click 1847\nin 155\nok\n"
             "click 1858\nin 154\nok\n"
             "click 1101\nin 152\nok\n"
             "cancel\n",
             {"dialog 155", "dialog 154", "dialog 152"}},
            {"Printer Settings", {"--device"}, "page 157\nclick 1232\nin 115\nok\ncancel\n", {"dialog 115"}},
            // The per-page editor and its dialogs, once the driver renders the jobs (EMF spooling off).
            {"Printer Settings: EMF spooling off", {"--device"}, "page 157\nclick 2266\nok\n", {}},
            {"Cover Page",
             {},
             "page 113\nclick 1159\nclick 1215\nin 137\n"
             "click 1095\nin 138\nok\n"
             "click 1102\ntype 1614 3\n"
             "click 1100\nin 153\nok\n"
             "click 1107\nin 139\nok\n"
             "click 1109\nin 140\nok\n"
             "choose 1609 Tab Paper\nchoose 1610 On\ntype 1146 Tab\nclick 1620\nin 141\nok\n"
             "ok\n"
             "cancel\n",
             {"dialog 138", "dialog 153", "dialog 139", "dialog 140", "dialog 141", "dialog 137"}},
            // The server choice of the authentication dialog, once the device authenticates by
            // server (which keeps EMF spooling on: last). A named user is given a name: OK refuses a
            // named user without one.
            {"Device Options: server authentication",
             {"--device"},
             "page 156\nchoose 1078 User Authentication\nchoose 1081 Server Authentication\nok\n",
             {}},
            {"Basic: the authentication server",
             {},
             "page 100\nclick 2170\nin 2171\nclick 1872\ntype 1874 walker\nclick 2174\nin 2178\nok\nok\ncancel\n",
             {"dialog 2178", "dialog 2171"}},
            // The middle-server login (built in memory, named 2300), once the device at the address
            // typed in the acquisition dialog authenticates through a middle server: its items typed
            // and chosen, and the sheet's OK stores them (checked in the job below).
            {"Device Options: middle-server authentication at the device's address",
             {"--device"},
             "page 156\nclick 1858\nin 154\nclick 1855\ntype 1857 192.0.2.5\nok\n"
             "choose 1078 User Authentication\nchoose 1081 Middle Server Authentication\nok\n",
             {"dialog 154"}},
            {"Basic: the middle-server login",
             {},
             "page 100\nclick 2170\nin 2300\nclick 999\ntype 1500 walker\ntype 1501 Pin4711\nchoose 3500 "
             "South\nok\nok\n",
             {"dialog 2300"}},
        };
    }
};

// ---------------------------------------------------------------- the README's examples

TEST_F(CliSheetDialogTest, ReadmePresetSaved)
{
    const Result r = PlayReadme("preset.txt", false, {"--png", png_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "wrote " + png_ + "/dialog-167.png\n")) << r.out;
    EXPECT_TRUE(Holds(r.out, "dialog 167 came up and was closed with OK\n")) << r.out;
    EXPECT_GT(PictureSize("dialog-167.png").first, 200);
    const Result shown = Run({"settings", "presets", kPrinter, "--show", "Two copies"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(Holds(shown.out, "Copies: 2\n")) << shown.out;
    EXPECT_EQ(StoredCopies(), 2);
    EXPECT_TRUE(Holds(PrintedJob(), "@PJL SET QTY=2\r\n"));
}

TEST_F(CliSheetDialogTest, ReadmeWatermarkAdded)
{
    const Result r = PlayReadme("watermark.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "dialog 111 came up and was closed with OK\n")) << r.out;
    const std::string exported = Exported();
    EXPECT_TRUE(Holds(exported, "WmkInfo.szWmkTitle=\"Draft copy\"\r\n")) << exported;
    EXPECT_TRUE(Holds(exported, "WmkInfo.szWmkStr=\"DRAFT\"\r\n"));
    EXPECT_TRUE(Holds(exported, "bWmk=1\r\n"));
    // The watermark's text in red on the page, after the document's own text.
    const std::string dump = Dump(PrintedJob());
    const size_t red = dump.find("SetBrushSource RGBColor=ubyte_array(255,0,0)");
    ASSERT_NE(red, std::string::npos) << dump;
    EXPECT_NE(dump.find("Text TextData=ubyte_array(\"DRAFT\")", red), std::string::npos) << dump;
}

// The README's two sheet command lines, run as written on a fresh state (its relative files in the
// test's folder): the first makes the folder "pages" it writes into and stores three copies; the
// second writes the Initialize page alone.
TEST_F(CliSheetDialogTest, ReadmeSheetCommandsRunOnAFreshState)
{
    const std::string readme = testkit::ReadFileBytes(ZUNTAR_README);
    std::vector<std::vector<std::string>> commands;
    const std::string lead = "\nzuntar printer sheet ";
    for (size_t at = readme.find(lead); at != std::string::npos; at = readme.find(lead, at + 1)) {
        const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
        std::vector<std::string> words;
        std::string word;
        bool quoted = false;
        for (char c : line + " ") {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ' ' && !quoted) {
                if (!word.empty()) {
                    words.push_back(word);
                }
                word.clear();
            } else {
                word += c;
            }
        }
        // The README's files are those of the folder it is run in: this test's.
        for (std::string& w : words) {
            if (w == "pages" || w == "copies.txt") {
                w = root_ + "/" + w;
            }
        }
        commands.push_back(std::vector<std::string>(words.begin() + 1, words.end()));
    }
    ASSERT_EQ(commands.size(), 2u);
    // copies.txt as the README describes it.
    testkit::WriteFileBytes(root_ + "/copies.txt", "page 100\ntype 1011 3\nok\n");
    // A state of its own: the fixture's already has the default printer.
    const std::string fresh = root_ + "/fresh";
    const Result first = clitest::Zuntar(fresh, commands[0]);
    ASSERT_EQ(first.status, 0) << first.err;
    std::set<std::string> pictures;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/pages")) {
        pictures.insert(e.path().filename().string());
    }
    EXPECT_EQ(*pictures.begin(), "page-100.png");
    EXPECT_EQ(*pictures.rbegin(), "page-187.png");
    EXPECT_EQ(pictures.size(), 7u);
    ASSERT_EQ(clitest::Zuntar(fresh, {"settings", "export", kPrinter, root_ + "/fresh.ini"}).status, 0);
    EXPECT_TRUE(Holds(testkit::ReadFileBytes(root_ + "/fresh.ini"), "nCopies=3\r\n"));
    const Result second = clitest::Zuntar(fresh, commands[1]);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(std::filesystem::exists(root_ + "/pages/page-161.png"));
}

TEST_F(CliSheetDialogTest, ReadmeColourAdjustment)
{
    const Result r = PlayReadme("colour.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "dialog 146 came up and was closed with OK\n")) << r.out;
    const std::string exported = Exported();
    EXPECT_TRUE(Holds(exported, "ColorAdjustMFP.EachPhoto.Match.nBrightness=3\r\n")) << exported;
    EXPECT_TRUE(Holds(exported, "ColorAdjustMFP.EachText.Match.nBrightness=0\r\n"));
    const std::string job = PrintedJob();
    EXPECT_TRUE(Holds(job, "@PJL SET PHOTOBRIGHTNESS=3\r\n")) << job.substr(0, 1000);
    EXPECT_TRUE(Holds(job, "@PJL SET TEXTBRIGHTNESS=0\r\n"));
}

TEST_F(CliSheetDialogTest, ReadmeOverlayFormChosen)
{
    ASSERT_EQ(mkdir((root_ + "/forms").c_str(), 0700), 0);
    WriteForm("forms/letterhead.vfo");
    // The README's C:\forms\letterhead.vfo is the file of this test's folder.
    std::string script = ReadmeScript("overlay.txt");
    const std::string readmePath = "C:\\forms\\letterhead.vfo";
    ASSERT_TRUE(Holds(script, "type 1152 " + readmePath + "\n")) << script;
    for (size_t at = script.find(readmePath); at != std::string::npos; at = script.find(readmePath, at + 1)) {
        script.replace(at, readmePath.size(), WindowsPath("forms/letterhead.vfo"));
    }
    const Result r = Run({"printer", "sheet", kPrinter, "--script", Script(script, "overlay.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "the open-file dialog came up and was closed with OK\n"
                             "dialog 119 came up and was closed with OK\n"))
        << r.out;
    const std::string exported = Exported();
    EXPECT_TRUE(Holds(exported, "bOverlay=1\r\n")) << exported;
    EXPECT_TRUE(Holds(exported, "letterhead.vfo")) << exported;
    // The job replays the form's drawing on the page.
    EXPECT_TRUE(Holds(PrintedJob(), kFormDrawing.substr(1, 12)));
}

TEST_F(CliSheetDialogTest, ReadmePerPageException)
{
    const Result device = PlayReadme("no-emf.txt", true);
    ASSERT_EQ(device.status, 0) << device.err;
    const Result r = PlayReadme("per-page.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "dialog 137 came up and was closed with OK\n")) << r.out;
    EXPECT_TRUE(Holds(Exported(), "bUsePerPageSet=1\r\n"));
    // The job hands the device one page set: page 2 from Tray 2.
    const std::string job = PrintedJob();
    const size_t set = job.find("@PJL SET PAGESET1=\"PRINT,LEFT,OFF,TRAY2,");
    ASSERT_NE(set, std::string::npos) << job.substr(0, 800);
    EXPECT_EQ(job.substr(job.find('\r', set) - 3, 3), ",2\"");
    EXPECT_FALSE(Holds(job, "PAGESET2"));
}

// The login typed into the authentication dialog reaches the job enciphered; the password is in no
// output, file of the state or picture, where its edit is drawn masked: two passwords of the same
// length draw the same dialog.
TEST_F(CliSheetDialogTest, ReadmeLoginTypedIntoTheAuthenticationDialog)
{
    const Result device = PlayReadme("device-auth.txt", true);
    ASSERT_EQ(device.status, 0) << device.err;
    const std::string password = "Pw-7c1d9e";
    const std::string script = ReadmeScript("login.txt");
    ASSERT_TRUE(Holds(script, "type 2028 " + password + "\n")) << script;
    const Result r = PlayReadme("login.txt", false, {"--png", png_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "dialog 2171 came up and was closed with OK\n")) << r.out;
    const std::string job = PrintedJob();
    EXPECT_TRUE(Holds(job, "@PJL SET AUTHUSER=\"alice\"\r\n")) << job.substr(0, 800);
    EXPECT_TRUE(Holds(job, "@PJL SET AUTHPASSWORD=\""));
    EXPECT_FALSE(Holds(r.out + r.err, password));
    EXPECT_FALSE(AnyFileHolds(state_, password));
    EXPECT_FALSE(AnyFileHolds(png_, password));
    const std::string masked = testkit::ReadFileBytes(png_ + "/dialog-2171.png");
    ASSERT_FALSE(masked.empty());
    std::string other = script;
    other.replace(other.find(password), password.size(), "Qx-0a9b8c");
    const Result again = Run({"printer", "sheet", kPrinter, "--png", png_, "--script", Script(other, "other.txt")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testkit::ReadFileBytes(png_ + "/dialog-2171.png"), masked);
}

// ---------------------------------------------------------------- every dialog to OK

// The walk (Walk()) played page by page: every dialog comes up as its `in` says and is closed with
// OK, and the middle-server login's items reach the job.
TEST_F(CliSheetDialogTest, EveryDialogAPageOpensIsDrivenToOk)
{
    WriteForm("walk.vfo");
    const std::vector<WalkPage> pages = Walk();
    clitest::RunOptions device;
    testkit::WriteFileBytes(root_ + "/device.txt",
                            "[192.0.2.5]\nauth = MiddleServer\nms-id = 5\nms-head = DESK\nms-tail = PANEL\n"
                            "ms-item = kind=1 number=1 key=who title=Name style=1 max=16 display=1 input=3\n"
                            "ms-item = kind=1 number=2 key=code title=Code style=2 class=3 display=1 input=3\n"
                            "ms-item = kind=6 number=3 key=site title=Site display=1 input=1\n"
                            "ms-choice = S1 North\nms-choice = S2 South\n");
    device.env = {"ZUNTAR_DEVIF_FIXTURE=" + root_ + "/device.txt"};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.what);
        std::vector<std::string> args = {"printer", "sheet", kPrinter};
        args.insert(args.end(), p.args.begin(), p.args.end());
        args.push_back("--script");
        args.push_back(Script(p.script));
        const Result r = Run(args, device);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected;
        for (const std::string& d : p.closed) {
            const bool close = d == "dialog 152" || d == "dialog 186";  // a Close button stands for OK
            expected += d + " came up and was closed with " + (close ? "Close" : "OK") + "\n";
        }
        EXPECT_TRUE(Holds(r.out, ": cancelled, nothing stored\n" + expected) ||
                    Holds(r.out, ": OK, the printer's settings stored by its driver\n" + expected) ||
                    Holds(r.out, ": OK, stored as the user's default settings\n" + expected))
            << r.out;
        EXPECT_FALSE(Holds(r.out, "was cancelled")) << r.out;
    }
    // The middle-server login's items reach the job, enciphered; the typed code is nowhere in clear.
    const std::string job = PrintedJob(device);
    EXPECT_TRUE(Holds(job, "@PJL SET AUTHSERVER=MIDDLE\r\n")) << job.substr(0, 1200);
    EXPECT_TRUE(Holds(job, "@PJL SET AUTHITEM1ID=\"who\"\r\n")) << job.substr(0, 1200);
    EXPECT_TRUE(Holds(job, "@PJL SET AUTHITEM3ID=\"site\"\r\n")) << job.substr(0, 1200);
    EXPECT_FALSE(Holds(job, "Pin4711"));
    EXPECT_FALSE(AnyFileHolds(state_, "Pin4711"));
}

// The push buttons of the pages' and the walked dialogs' templates (as ZUNTAR_S holds them), each
// either clicked by the walk with the dialog it opens named by `in`, or listed here with why it
// opens no dialog on the sample model. A launcher added to a template and missing from the walk
// fails here, and so does a listed button that no template has any more.
struct NoDialog {
    UINT templateId;  // 0: every template that has it (the controls every page or dialog has)
    DWORD control;
    const char* why;
};
const NoDialog kOpensNoDialog[] = {
    {0, 1032, "Defaults: puts the page's or dialog's settings back to their defaults"},
    {0, 1130, "Printer View: switches the page's preview between the paper and the printer"},
    {0, 1201, "Device Web Page: opens the device's web page in the browser"},
    {104, 1054, "a button the page keeps without an action"},
    {104, 1056, "a button the page keeps without an action"},
    {104, 1234, "a button the page keeps without an action"},
    {104, 1143, "hidden: the sample model keeps its overlay forms in files (no device forms, dialog 127)"},
    {104, 1210, "starts the download manager, another program"},
    {104, 1278, "Delete: takes the chosen form off the list"},
    {105, 1129, "a button the page keeps without an action"},
    {111, 1342, "Center: centres the watermark"},
    {111, 1602, "Add: adds a watermark to the list"},
    {111, 1679, "Up: moves the watermark up the list"},
    {111, 1680, "Down: moves the watermark down the list"},
    {111, 1684, "Delete: takes the watermark off the list"},
    {115, 1549, "Add: adds the paper typed in the dialog"},
    {115, 1550, "Delete: takes the chosen paper off the list"},
    {119, 1278, "Delete: takes the chosen form off the list"},
    {119, 1437, "Previous: shows the form before"},
    {119, 1438, "Next: shows the next form"},
    {123, 1393, "starts the download manager, another program"},
    {126, 1534, "Add: copies the chosen device profile to the driver's list"},
    {126, 1535, "Add All: copies every device profile to the driver's list"},
    {126, 1536, "Remove: takes the chosen profile off the driver's list"},
    {126, 1540, "New: adds an empty row to the driver's list"},
    {130, 1899, "Copy: gives every tray the chosen tray's media"},
    {137, 1098, "Delete: takes the chosen exception off the list"},
    {137, 1102, "Add: adds an exception row"},
    {137, 1105, "Down: moves the exception down the list"},
    {137, 1612, "Up: moves the exception up the list"},
    {146, 1393, "hidden: the sample model's colour adjustment has no ICC profiles to download"},
    {146, 1528,
     "hidden: the sample model's colour adjustment has no ICC profiles (the profile manager, 126, opens "
     "from dialog 123)"},
    {152, 1782, "Refresh: asks the device again"},
    {152, 1783, "opens the supplies web page in the browser"},
    {156, 1062, "Refresh: asks the device for its options again"},
    {156, 1103, "opens the device's web page in the browser"},
    {156, 1842, "starts the device's web tool in the browser"},
    {161, 1220, "hidden: the sample model keeps one department code (no department list, dialog 160)"},
    {161, 1233, "hidden: the sample model has no e-mail notice (dialog 159)"},
    {168, 1908, "Up: moves the preset up the list"},
    {168, 1909, "Down: moves the preset down the list"},
    {168, 1910, "Delete: takes the preset off the list"},
    {168, 1914, "shows or hides the chosen preset's settings"},
    {170, 1033, "All: chooses every group"},
    {186, 2265, "Close: closes the dialog (the walk's ok presses it)"},
    {2171, 2177, "Verify: checks the login with the device and says the result in a message box"},
};

// The pages of both sheets, and those offered alone.
constexpr UINT kPages[] = {100, 101, 110, 113, 104, 105, 187, 161, 106, 156, 157};

// A control of a dialog template.
struct TemplateControl {
    DWORD id;
    std::u16string cls;  // the class name, or the name of its ordinal
    DWORD style;
};

// The controls of dialog template `id` in `module` (DLGTEMPLATEEX or DLGTEMPLATE); empty when the
// module has no such template.
std::vector<TemplateControl> TemplateControls(HMODULE module, UINT id)
{
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const DWORD size = res ? SizeofResource(module, res) : 0;
    const auto* base = res ? static_cast<const BYTE*>(LockResource(LoadResource(module, res))) : nullptr;
    std::vector<TemplateControl> controls;
    if (!base || size < 26) {
        return controls;
    }
    size_t at = 0;
    bool ok = true;
    auto u16 = [&] {
        WORD v = 0;
        if (at + 2 > size) {
            ok = false;
            return v;
        }
        std::memcpy(&v, base + at, 2);
        at += 2;
        return v;
    };
    auto u32 = [&] {
        const DWORD low = u16();
        return low | (static_cast<DWORD>(u16()) << 16);
    };
    auto text = [&] {
        std::u16string t;
        for (WORD c = u16(); ok && c; c = u16()) {
            t.push_back(static_cast<char16_t>(c));
        }
        return t;
    };
    auto nameOrOrdinal = [&] {
        const WORD first = u16();
        if (first == 0) {
            return std::u16string();
        }
        if (first == 0xFFFF) {
            static const char16_t* const kOrdinals[] = {u"Button",  u"Edit",      u"Static",
                                                        u"ListBox", u"ScrollBar", u"ComboBox"};
            const WORD ordinal = u16();
            return ordinal >= 0x80 && ordinal <= 0x85 ? std::u16string(kOrdinals[ordinal - 0x80]) : u"#";
        }
        at -= 2;
        return text();
    };
    const bool ex = u16() == 1 && u16() == 0xFFFF;
    at = 0;
    DWORD style = 0;
    if (ex) {
        at = 12;
        style = u32();
    } else {
        style = u32();
        u32();
    }
    const WORD count = u16();
    at += 8;          // x, y, cx, cy
    nameOrOrdinal();  // menu
    nameOrOrdinal();  // class
    text();           // title
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        u16();
        if (ex) {
            u16();
            u16();  // weight, italic and charset
        }
        text();
    }
    for (WORD i = 0; i < count && ok; ++i) {
        at = (at + 3) & ~static_cast<size_t>(3);
        TemplateControl c{};
        if (ex) {
            u32();  // help id
            u32();  // extended style
            c.style = u32();
            at += 8;
            c.id = u32();
        } else {
            c.style = u32();
            u32();
            at += 8;
            c.id = u16();
        }
        c.cls = nameOrOrdinal();
        nameOrOrdinal();  // title
        at += u16();      // creation data
        if (ok) {
            controls.push_back(c);
        }
    }
    return controls;
}

bool IsPushButton(const TemplateControl& c)
{
    std::u16string cls;
    for (char16_t ch : c.cls) {
        cls.push_back(ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch);
    }
    const DWORD kind = c.style & 0xF;
    return cls == u"button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

TEST_F(CliSheetDialogTest, TheWalkClicksEveryLauncherOfItsTemplates)
{
    // What the walk clicks: (the template in front, control) for each click that `in` follows, and
    // the templates it reaches (pages and the dialogs `in` names by template id).
    std::set<std::pair<UINT, DWORD>> clicked;
    std::set<UINT> templates(std::begin(kPages), std::end(kPages));
    for (const WalkPage& p : Walk()) {
        std::vector<UINT> front;
        for (size_t i = 0; i + 1 < p.args.size(); ++i) {
            if (p.args[i] == "--page") {
                front.push_back(static_cast<UINT>(std::stoul(p.args[i + 1])));
            }
        }
        std::vector<std::string> lines;
        for (size_t from = 0; from < p.script.size();) {
            const size_t nl = p.script.find('\n', from);
            lines.push_back(p.script.substr(from, nl - from));
            from = nl == std::string::npos ? p.script.size() : nl + 1;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            const std::string word = l.substr(0, l.find(' '));
            const std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
            if (word == "page") {
                front = {static_cast<UINT>(std::stoul(l.substr(5)))};
            } else if (word == "ok" || word == "cancel") {
                if (front.size() > 1) {
                    front.pop_back();
                }
            } else if (next.rfind("in ", 0) == 0) {
                const std::string target = next.substr(3);
                const bool numbered = target.find_first_not_of("0123456789") == std::string::npos;
                if (word == "click" && !front.empty()) {
                    clicked.insert({front.back(), static_cast<DWORD>(std::stoul(l.substr(6)))});
                }
                // The common dialogs have no template: a number the walk does not follow into them.
                front.push_back(numbered ? static_cast<UINT>(std::stoul(target)) : 0);
                if (numbered) {
                    templates.insert(static_cast<UINT>(std::stoul(target)));
                }
                ++i;
            }
        }
    }
    HMODULE module =
        LoadLibraryExW((testkit::DriverDirW() + u"\\ZUNTAR_S.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const std::set<UINT> pages(std::begin(kPages), std::end(kPages));
    std::set<std::pair<UINT, DWORD>> listedSeen;
    std::string missing;
    for (UINT t : templates) {
        const std::vector<TemplateControl> controls = TemplateControls(module, t);
        if (t != 2300) {  // the middle-server login, which has no template
            EXPECT_FALSE(controls.empty()) << "template " << t;
        }
        for (const TemplateControl& c : controls) {
            if (!IsPushButton(c) || c.id == IDOK || c.id == IDCANCEL || c.id == IDHELP) {
                continue;
            }
            const bool page = pages.count(t) != 0;
            bool covered = clicked.count({t, c.id}) != 0;
            for (UINT other : pages) {
                covered = covered || (page && clicked.count({other, c.id}) != 0);
            }
            for (const NoDialog& n : kOpensNoDialog) {
                if (n.control == c.id && (n.templateId == t || n.templateId == 0)) {
                    listedSeen.insert({n.templateId, n.control});
                    covered = true;
                }
            }
            if (!covered) {
                missing += "template " + std::to_string(t) + " button " + std::to_string(c.id) + "\n";
            }
        }
    }
    FreeLibrary(module);
    EXPECT_EQ(missing, "") << "push buttons the walk does not click with `in` after, nor lists as opening nothing";
    for (const NoDialog& n : kOpensNoDialog) {
        if (n.control != 0) {
            EXPECT_EQ(listedSeen.count({n.templateId, n.control}), 1u)
                << "template " << n.templateId << " has no push button " << n.control << " (" << n.why << ")";
        }
    }
}

// ---------------------------------------------------------------- nothing stored on error

// A script whose later line fails after a dialog stored something at its own OK (a preset saved, a
// form added to the overlay list) leaves the state as it was: the state database, its log and every
// other file of the state but the program's log and the database log's index (which every process
// rebuilds from the database log when it opens it), byte for byte.
TEST_F(CliSheetDialogTest, AScriptThatFailsAfterADialogStoredLeavesNothingStored)
{
    WriteForm("kept.vfo");
    auto stateFiles = [this] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(state_)) {
            if (e.is_regular_file() && e.path().filename() != "zuntar.log" && e.path().filename() != "zuntar.db-shm") {
                files.emplace_back(e.path().string(), testkit::ReadFileBytes(e.path().string()));
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    const struct {
        const char* what;
        std::string script;
        const char* line;    // the failing line
        const char* stored;  // what the dialog reported before it
    } cases[] = {
        {"a preset saved in dialog 167",
         "page 100\ntype 1011 2\nclick 1133\nin 167\ntype 1901 Kept\nok\nclick 30000\nok\n",
         "script.txt:7: ", "dialog 167 came up and was closed with OK\n"},
        {"a form added in dialog 119",
         "page 104\nclick 1279\nin 119\nclick 1277\nin open-file\ntype 1152 " + WindowsPath("kept.vfo") +
             "\nok\nok\nclick 30000\nok\n",
         "script.txt:9: ", "dialog 119 came up and was closed with OK\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = stateFiles();
        const Result r = Run({"printer", "sheet", kPrinter, "--script", Script(c.script)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Holds(r.err, c.line)) << r.err;
        EXPECT_TRUE(Holds(r.out, c.stored)) << r.out;
        const auto after = stateFiles();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].first, before[i].first);
            EXPECT_TRUE(after[i].second == before[i].second) << after[i].first << " changed";
        }
        const Result presets = Run({"settings", "presets", kPrinter});
        EXPECT_FALSE(Holds(presets.out, "Kept")) << presets.out;
    }
    // The same dialogs in a script that ends well store what they stored.
    const Result kept = Run({"printer", "sheet", kPrinter, "--script",
                             Script("page 100\ntype 1011 2\nclick 1133\nin 167\ntype 1901 Kept\nok\ncancel\n")});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(Holds(Run({"settings", "presets", kPrinter}).out, "Kept"));
}

// ---------------------------------------------------------------- message boxes

// Every message box is printed with its caption, text and the button pressed; a dialog or the sheet
// that refuses OK names the message that refused it, and nothing is stored.
TEST_F(CliSheetDialogTest, MessageBoxesAreReportedAndARefusedOkNamesItsMessage)
{
    const Result dialog =
        Run({"printer", "sheet", kPrinter, "--script", Script("page 100\nclick 1285\nin 132\nok\nok\n")});
    EXPECT_EQ(dialog.status, 3);
    const std::string message =
        "message \"Text Length\": \"The text is too short or too long. \\nEnter 1 to 8 characters.\" -> ok";
    EXPECT_EQ(dialog.err, message + "\nzuntar: " + root_ + "/script.txt:4: dialog 132 refused OK: " + message + "\n");
    EXPECT_TRUE(Holds(dialog.out, "dialog 132 came up and was cancelled (the script stopped)\n")) << dialog.out;

    const Result sheet = Run({"printer", "sheet", kPrinter, "--script",
                              Script("page 100\ntype " + std::to_string(kCopiesEdit) + " 0\nanswer ok\nok\n")});
    EXPECT_EQ(sheet.status, 3);
    const size_t refused = sheet.err.find("zuntar: the sheet refused OK: message \"");
    ASSERT_NE(refused, std::string::npos) << sheet.err;
    EXPECT_EQ(sheet.err.substr(0, refused), sheet.err.substr(refused + 30)) << "the message printed as it came up";
    EXPECT_EQ(UserDevModes(), 0);

    // A question answered by the script: the Refresh of the Device Options page asks first.
    const Result asked = Run(
        {"printer", "sheet", kPrinter, "--device", "--script", Script("page 156\nanswer no\nclick 1062\ncancel\n")});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.err,
              "message \"VORANTHEX QLM720 Series\": \"Acquire the device information from the printer now?\" -> no\n");
}

// ---------------------------------------------------------------- what only the running sheet shows

// A script line that the running sheet cannot play stops the command at that line; the sheet is
// cancelled, its settings are not stored, and no page is drawn after the stop.
TEST_F(CliSheetDialogTest, WhatOnlyTheRunningSheetShowsStopsAtItsLine)
{
    const struct {
        std::string script;
        int status;
        std::string error;
    } cases[] = {
        {"page 100\ntype 1011 2\nclick 1133\nin 168\nok\nok\n", 1, ":4: dialog 167 came up, not dialog 168"},
        {"page 100\ntype 1011 2\nclick 1014\nin 167\nok\nok\n", 1, ":4: dialog 167 did not come up"},
        {"page 100\ntype 1011 2\nclick 1133\nin 167\nclick 4242\nok\nok\n", 1, ":5: dialog 167 has no control 4242"},
        {"page 100\ntype 1011 2\nclick 1133\nin 167\nchoose 1901 Walk\nok\nok\n", 1,
         ":5: control 1901 is not a combo box, list box, list view or tab control"},
        {"page 100\ntype 1011 2\nclick 1133\nin 167\ntype 1901 Walk 1\nclick 1\nok\nok\n", 1,
         ":6: dialog 167 closed; a dialog is closed with ok or cancel"},
        // Without `in` the dialog takes the actions while the rest holds an ok or cancel for it.
        {"page 100\ntype 1011 2\nclick 1133\npage 101\nok\nok\n", 1,
         ":4: page works on the sheet, not inside dialog 167"},
        {"page 100\ntype 1011 2\nclick 1133\ntype 1901 Walk 2\nok\nok\npage 101\n", 1,
         ":7: nothing may follow the ok or cancel that closes the sheet ("},
        // A script for the sheet alone: the dialog is cancelled, and the next line is the page's.
        {"page 100\ntype 1011 2\nclick 1133\ntype 1901 Walk\nok\n", 1, ":4: the page in front has no control 1901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = Run({"printer", "sheet", kPrinter, "--png", png_, "--script", Script(c.script)});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(Holds(r.err, "zuntar: " + root_ + "/script.txt" + c.error)) << r.err;
        EXPECT_FALSE(Holds(r.out, "page-100.png")) << r.out;
    }
    EXPECT_EQ(UserDevModes(), 0);
    EXPECT_TRUE(Pictures().empty());

    // snap: the window in front at its line; without --png it is refused before the sheet opens.
    const Result snap =
        Run({"printer", "sheet", kPrinter, "--png", png_, "--script",
             Script("page 100\ntype 1011 2\nclick 1133\nin 167\ntype 1901 Snap\nsnap\nok\nsnap\ncancel\n")});
    EXPECT_EQ(snap.status, 0) << snap.err;
    EXPECT_TRUE(Holds(snap.out, "wrote " + png_ + "/snap-6.png\nwrote " + png_ + "/dialog-167.png\nwrote " + png_ +
                                    "/snap-8.png\n"))
        << snap.out;
    EXPECT_EQ(PictureSize("snap-6.png"), PictureSize("dialog-167.png")) << "the dialog in front";
    EXPECT_EQ(PictureSize("snap-8.png"), PictureSize("page-100.png")) << "the sheet in front";
    const Result unwritten = Run({"printer", "sheet", kPrinter, "--script", Script("page 100\nsnap\nok\n")});
    EXPECT_EQ(unwritten.status, 1);
    EXPECT_EQ(unwritten.err, "zuntar: " + root_ +
                                 "/script.txt:2: snap writes a picture into the --png folder, and "
                                 "there is none\n");
    EXPECT_TRUE(unwritten.out.empty()) << unwritten.out;
}

// `type` reads the edit back: a text the edit cut or filtered stops the script at its line with
// what the edit kept, and nothing is stored. A password edit's text is never shown, nor how much
// of it was kept.
TEST_F(CliSheetDialogTest, TypeStopsWhereTheEditDidNotKeepTheText)
{
    const Result options = Run({"printer", "sheet", kPrinter, "--device", "--script",
                                Script("page 156\nchoose 1078 User Authentication\nchoose 1081 Device Authentication\n"
                                       "choose 1078 Account Track\nchoose 1081 On\nok\n")});
    ASSERT_EQ(options.status, 0) << options.err;
    const std::string user40 = "u123456789012345678901234567890123456789";
    const struct {
        std::string script;
        std::string error;
        std::string secret;  // a password typed, never in the output
    } cases[] = {
        {"page 100\nclick 2170\nin 2171\nclick 1872\ntype 1874 " + user40 + "\nok\nok\n",
         ":5: control 1874 kept \"" + user40.substr(0, 32) + "\", not what was typed (it takes fewer characters)", ""},
        {"page 100\nclick 2170\nin 2171\nclick 1872\ntype 1874 bob\ntype 2029 Dp-CAN-9\nok\nok\n",
         ":6: control 2029 did not keep the password as it was typed", "Dp-CAN-9"},
        {"page 100\nclick 1285\nin 132\ntype 1424 123456789\nok\nok\n",
         ":4: control 1424 kept \"12345678\", not what was typed (it takes fewer characters)", ""},
        {"page 100\nclick 1285\nin 132\ntype 1424 12a4\nok\nok\n",
         ":4: control 1424 kept \"124\", not what was typed (it refuses some of its characters)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = Run({"printer", "sheet", kPrinter, "--script", Script(c.script)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Holds(r.err, "zuntar: " + root_ + "/script.txt" + c.error + "\n")) << r.err;
        if (!c.secret.empty()) {
            EXPECT_FALSE(Holds(r.out + r.err, c.secret));
            EXPECT_FALSE(Holds(r.err, "CAN")) << r.err;
        }
    }
    EXPECT_EQ(UserDevModes(), 0);
}

// What the script typed into a password edit is hidden in message texts only where it stands whole:
// a one-letter password leaves every word that holds the letter as it is.
TEST_F(CliSheetDialogTest, MessagesHideOnlyAWholePassword)
{
    const Result options = Run({"printer", "sheet", kPrinter, "--device", "--script",
                                Script("page 156\nchoose 1078 User Authentication\nchoose 1081 Device Authentication\n"
                                       "ok\n")});
    ASSERT_EQ(options.status, 0) << options.err;
    const Result r = Run({"printer", "sheet", kPrinter, "--script",
                          Script("page 100\nclick 2170\nin 2171\nclick 1872\ntype 2028 e\nok\nok\n")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Holds(r.err, "message \"Authentication\": \"Enter the user name, or choose the public user.\" -> "
                             "ok\n"))
        << r.err;
    EXPECT_FALSE(Holds(r.err, "********")) << r.err;
}

// `choose` takes a row of a list box by its first column when the row holds columns, rows past the
// visible ones included (the installable options of the Device Options page, "User Authentication"
// below the list's last whole row), a list view's row (the tray list, its last row out of view),
// and a dialog's tab by its text; case does not count.
TEST_F(CliSheetDialogTest, ChooseTakesRowsByTheirFirstColumnAndTabsByTheirText)
{
    const Result r = Run({"printer", "sheet", kPrinter, "--device", "--script",
                          Script("page 156\nchoose 1078 User Authentication\nchoose 1081 Device Authentication\n"
                                 "choose 1844 large capacity tray\nok\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Result login =
        Run({"printer", "sheet", kPrinter, "--script",
             Script("page 100\nclick 2170\nin 2171\nclick 1872\ntype 1874 bob\ntype 2028 Pw-1\nok\nok\n")});
    ASSERT_EQ(login.status, 0) << "the device option reached the authentication dialog: " << login.err;
    EXPECT_TRUE(Holds(PrintedJob(), "@PJL SET AUTHUSER=\"bob\"\r\n"));

    const Result none =
        Run({"printer", "sheet", kPrinter, "--device", "--script", Script("page 156\nchoose 1078 User\ncancel\n")});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Holds(none.err, ":2: control 1078 has no item \"User\" that can be chosen")) << none.err;
    const Result tab = Run({"printer", "sheet", kPrinter, "--script",
                            Script("page 104\nclick 1164\nclick 1166\nin 2124\nchoose 2125 composite method\n"
                                   "click 2158\nin 2090\ncancel\nchoose 2125 Print Items\nclick 2130\nok\nok\n")});
    EXPECT_EQ(tab.status, 0) << "2158 is on the second tab, 2130 on the first: " << tab.err;
}

}  // namespace
