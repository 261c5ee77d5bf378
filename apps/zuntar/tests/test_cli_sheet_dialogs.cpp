// zuntar printer sheet inside dialogs: the README's examples, one per kind of dialog, run as they
// stand and checked in what they store and in the next job; every dialog that a page of either
// sheet opens driven to OK from a script; message boxes reported; and what only the running sheet
// shows stopping the command at its line with nothing stored.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    std::string PrintedJob()
    {
        testkit::WriteFileBytes(root_ + "/page.txt", "one page\n");
        const std::string job = root_ + "/job.prn";
        std::remove(job.c_str());
        const Result r = Run({"print", "--output", job, root_ + "/page.txt"});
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

// Every dialog launcher of every page of both sheets, and the dialogs those dialogs open, driven to
// OK (or to the dialog's own closing button) by one script per page; the sheet is then cancelled.
// What a launcher needs first is set as the user sets it (a check box, a choice, the device sheet).
TEST_F(CliSheetDialogTest, EveryDialogAPageOpensIsDrivenToOk)
{
    const std::string presets = WindowsPath("walk.vsf");
    WriteForm("walk.vfo");
    const struct {
        const char* what;
        std::vector<std::string> args;  // after the printer's name
        std::string script;
        std::vector<std::string> closed;  // the dialogs closed, in the order they closed
    } pages[] = {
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
             "click 1285\nin 132\ntype 1424 1234\nok\n"
             "click 2170\nin 2171\nok\n"
             "choose 1000 Custom Size\nin 151\nok\n"
             "choose 1040 Custom Size\nin 151\nok\n"
             "cancel\n",
         {"dialog 167", "dialog 170", "the save-file dialog", "the open-file dialog", "dialog 168", "dialog 130",
          "dialog 164", "dialog 132", "dialog 2171", "dialog 151", "dialog 151"}},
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
         "click 1279\nin 119\nok\n"
         "click 1277\nin open-file\ntype 1152 " +
             WindowsPath("walk.vfo") +
             "\nok\n"
             "cancel\n",
         {"the colour dialog", "dialog 111", "dialog 183", "dialog 185", "dialog 2083", "dialog 183", "dialog 2090",
          "dialog 2103", "dialog 2124", "dialog 2083", "dialog 2055", "dialog 119", "the open-file dialog"}},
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
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.what);
        std::vector<std::string> args = {"printer", "sheet", kPrinter};
        args.insert(args.end(), p.args.begin(), p.args.end());
        args.push_back("--script");
        args.push_back(Script(p.script));
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected;
        for (const std::string& d : p.closed) {
            const bool close = d == "dialog 152" || d == "dialog 186";  // a Close button stands for OK
            expected += d + " came up and was closed with " + (close ? "Close" : "OK") + "\n";
        }
        EXPECT_TRUE(Holds(r.out, ": cancelled, nothing stored\n" + expected) ||
                    Holds(r.out, ": OK, the printer's settings stored by its driver\n" + expected))
            << r.out;
        EXPECT_FALSE(Holds(r.out, "was cancelled")) << r.out;
    }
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
