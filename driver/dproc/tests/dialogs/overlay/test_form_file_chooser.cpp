// The overlay form file chooser as the renderer and the pages call it (GetFormFileName of the
// built ZUNTAR_U, bound by name): the folder it starts in, the form-name field by mode, what a
// confirmed file or a Cancel leaves in the request and in the user's registry.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/settings/form_records.h"
#include "platctl/comctl_control.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/layout_check.h"
#include "winplat/commdlg.h"
#include "winplat/desktop.h"

namespace {

using GetFormFileNameProc = BOOL(WINAPI*)(FORMFILEREQ*);

constexpr const WCHAR* kVendor = u"VENDOR";
constexpr const WCHAR* kPrinter = u"\\\\server\\Chooser printer";
constexpr const WCHAR* kDriver = u"Chooser driver";
// The key path is vendor, driver and printer joined in that order, with the printer's two leading
// backslashes dropped: "\\server\Chooser printer" becomes "server\Chooser printer". The backslash
// left inside splits the printer name over two key levels. Change this together with the three
// names above, or StoredFolder reads a key that the chooser does not write.
constexpr const WCHAR* kKey = u"Software\\VENDOR\\Chooser driver\\server\\Chooser printer";

std::u16string WindowsPath(const std::string& posix)
{
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    // The returned count sets the length of the string, not a search for the terminator.
    return std::u16string(w, n);
}

// "FormInitialDir" of the test's printer; empty when missing.
std::u16string StoredFolder()
{
    // A missing key, a missing value and a value of another type all come back as an empty string,
    // so callers cannot tell these cases apart.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return {};
    }
    WCHAR text[600] = {};
    // Holds back the last WCHAR of the zeroed buffer: 1200 - 2 = 1198 bytes, or 599 characters. A
    // value stored without its terminator therefore still ends in a zero.
    DWORD size = sizeof text - 2;
    DWORD type = 0;
    const LONG rc = RegQueryValueExW(key, u"FormInitialDir", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : std::u16string();
}

// Each test gets its own two folders, its own load of the driver module and its own UI script. Two
// folders are needed so that a test can tell where the chooser started from where the confirmed
// file lies.
class FormFileChooserTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir = testkit::MakeTempDir("chooser");
        other = testkit::MakeTempDir("chooser_other");
        // The import test confirms this file. The create test names new.VFO instead, which no step
        // here puts on disk.
        testkit::WriteFileBytes(dir + "/old.vfo", "VFO1");
        lib = testkit::LoadDriverModule(u"ZUNTAR_U.DLL");
        ASSERT_NE(lib, nullptr);
        // This pointer leads into the loaded module, so it may be called only until TearDown frees
        // the library.
        choose = reinterpret_cast<GetFormFileNameProc>(GetProcAddress(lib, "GetFormFileName"));
        ASSERT_NE(choose, nullptr);
        ui = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, with the script gone before the module whose dialogs it
        // answers. TearDown runs even when an assertion in SetUp failed, hence the check of the
        // handle.
        ui.reset();
        if (lib) {
            FreeLibrary(lib);
        }
        testkit::RemoveTree(dir);
        testkit::RemoveTree(other);
        testkit::PlatformTest::TearDown();
    }
    FORMFILEREQ Request(LONG import, const std::u16string& path = u"")
    {
        // The request starts zeroed, and neither a form name nor an owner window is set here. The
        // import test relies on the empty name and the centring test on the absent owner. An
        // import flag of 0 asks for create mode, 1 for import mode.
        FORMFILEREQ req{};
        SetFormReqImportFlag(&req, import);
        SetFormReqText(&req, FormReqField::VendorName, kVendor);
        SetFormReqText(&req, FormReqField::PrinterName, kPrinter);
        SetFormReqText(&req, FormReqField::DriverName, kDriver);
        SetFormReqPath(&req, path.c_str());
        return req;
    }
    static std::u16string Folder(HWND fileDialog)
    {
        WCHAR text[600] = {};
        // One character less than the buffer holds is offered, so the zeroed last one still ends
        // the text.
        SendMessageW(fileDialog, CDM_GETFOLDERPATH, 599, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::u16string Path(const FORMFILEREQ& req)
    {
        WCHAR path[kFormPathChars];
        GetFormReqPath(&req, path);
        return path;
    }

    std::string dir, other;
    HMODULE lib = nullptr;
    GetFormFileNameProc choose = nullptr;
    std::unique_ptr<testkit::UiScript> ui;
};

// No dialog answer is queued, because the call is expected to return without opening the chooser.
TEST_F(FormFileChooserTest, NullRequestIsRefused) { EXPECT_FALSE(choose(nullptr)); }

TEST_F(FormFileChooserTest, CreateModeTakesTheFormNameAndRemembersTheFolder)
{
    // No folder stored yet: the drive root of the Windows directory.
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three characters are the drive root, for example "C:\" out of "C:\Windows".
    const std::u16string root(windows, 3);
    std::u16string startedIn;
    bool editEnabled = false;
    FORMFILEREQ req = Request(0);
    const std::u16string chosen = WindowsPath(dir + "/new.VFO");
    // The answer has to be queued before the call, since the chooser runs inside choose and
    // returns only once the dialog is closed. What the lambda sees is kept in the captured locals
    // and checked afterwards.
    ui->AnswerFileDialog([&](HWND dlg) {
        startedIn = Folder(dlg);
        HWND edit = testkit::UiScript::FileDialogChildItem(dlg, 1281);
        ASSERT_NE(edit, nullptr);
        editEnabled = IsWindowEnabled(edit);
        ui->Type(edit, std::u16string(40, u'x'));  // the field takes 30 characters
        ui->Type(dlg, ZPLAT_FILEDLG_NAME, chosen);
        ui->Click(dlg, IDOK);
    });
    ASSERT_TRUE(choose(&req));
    EXPECT_EQ(startedIn.substr(0, 3), root);
    EXPECT_TRUE(editEnabled);
    EXPECT_EQ(Path(req), chosen);
    char name[kFormNameBytes];
    GetFormReqFormName(&req, name);
    EXPECT_EQ(std::string(name), std::string(30, 'x'));
    // The stored folder is the confirmed path without the file name, but with its trailing
    // backslash.
    EXPECT_EQ(StoredFolder(), WindowsPath(dir) + u"\\");

    // The next new form starts in the remembered folder.
    FORMFILEREQ next = Request(0);
    // This request carries no path, so the starting folder can only come from what the first call
    // stored.
    ui->AnswerFileDialog([&](HWND dlg) {
        startedIn = Folder(dlg);
        ui->Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(choose(&next));
    EXPECT_EQ(startedIn, WindowsPath(dir) + u"\\");
}

TEST_F(FormFileChooserTest, ImportModeStartsInThePathsFolderWithTheNameFieldOff)
{
    // Only the folder of this path matters; the file itself is never created.
    const std::u16string proposed = WindowsPath(other + "/proposed.VFO");
    FORMFILEREQ req = Request(1, proposed);
    std::u16string startedIn;
    // Starts as the opposite of the expected value, so the check also fails if the dialog is never
    // answered.
    bool editEnabled = true;
    ui->AnswerFileDialog([&](HWND dlg) {
        startedIn = Folder(dlg);
        HWND edit = testkit::UiScript::FileDialogChildItem(dlg, 1281);
        ASSERT_NE(edit, nullptr);
        editEnabled = IsWindowEnabled(edit);
        // The file is taken from the other folder than the one the chooser starts in, so the
        // stored folder checked below must come from the confirmed file and not from the proposed
        // path.
        ui->Type(dlg, ZPLAT_FILEDLG_NAME, WindowsPath(dir + "/old.vfo"));
        ui->Click(dlg, IDOK);
    });
    ASSERT_TRUE(choose(&req));
    EXPECT_EQ(startedIn, WindowsPath(other) + u"\\") << "the folder of the proposed path";
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(Path(req), WindowsPath(dir + "/old.vfo"));
    char name[kFormNameBytes];
    GetFormReqFormName(&req, name);
    EXPECT_STREQ(name, "") << "import mode leaves the form name";
    EXPECT_EQ(StoredFolder(), WindowsPath(dir) + u"\\");
}

// Without an owner (the renderer's request from a service) the chooser is centred in the work area.
TEST_F(FormFileChooserTest, WithoutOwnerTheChooserIsCentred)
{
    FORMFILEREQ req = Request(0);
    RECT frame{};
    HWND active = nullptr;
    ui->AnswerFileDialog([&](HWND dlg) {
        // Frame and active window are read while the dialog is open, as Cancel destroys it.
        GetWindowRect(dlg, &frame);
        active = GetActiveWindow();
        ui->Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(choose(&req));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The left gap minus the right gap, zero when exactly centred. With a work area of 0 to 1000
    // and a frame of 301 to 700, the gaps are 301 and 300 and dx is 1. Squaring drops the sign, so
    // the limit of 4 allows a difference of 2 either way, which is one pixel off centre.
    const int dx = (frame.left - work.left) - (work.right - frame.right);
    const int dy = (frame.top - work.top) - (work.bottom - frame.bottom);
    EXPECT_LE(dx * dx, 4) << frame.left << "," << frame.right;
    EXPECT_LE(dy * dy, 4) << frame.top << "," << frame.bottom;
    EXPECT_NE(active, nullptr);
}

// The form-name row lies under the file-type row: its label from the file-type label's left edge,
// its field up to the file-type list's right edge; it carries the model's label, and help on it
// gives the create topic while the field takes a name and the import topic while it only shows one.
TEST_F(FormFileChooserTest, FormNameRowLinedUpWithItsHelp)
{
    const struct {
        LONG import;
        INT_PTR topic;
    } cases[] = {{0, 4180}, {1, 4170}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.import);
        FORMFILEREQ req = Request(c.import);
        ui->AnswerFileDialog([&](HWND dlg) {
            HWND label = testkit::UiScript::FileDialogChildItem(dlg, 1282);
            HWND edit = testkit::UiScript::FileDialogChildItem(dlg, 1281);
            ASSERT_TRUE(label && edit);
            RECT typeLabel{}, typeList{}, labelRect{}, editRect{};
            // Window rectangles are in screen coordinates, so controls with different parents can
            // be compared directly.
            GetWindowRect(GetDlgItem(dlg, ZPLAT_FILEDLG_TYPELABEL), &typeLabel);
            GetWindowRect(GetDlgItem(dlg, ZPLAT_FILEDLG_TYPE), &typeList);
            GetWindowRect(label, &labelRect);
            GetWindowRect(edit, &editRect);
            EXPECT_EQ(labelRect.left, typeLabel.left);
            EXPECT_EQ(editRect.right, typeList.right);
            EXPECT_EQ(editRect.left, typeList.left);
            EXPECT_LT(labelRect.right, editRect.left);
            EXPECT_GT(labelRect.top, typeList.top) << "under the file-type row";
            WCHAR text[64] = {};
            GetWindowTextW(label, text, 64);
            EXPECT_EQ(std::u16string(text), u"&Form name:");
            // The layout check and the picture are done for create mode alone.
            if (c.import == 0) {
                EXPECT_TRUE(uilayout::WholeLayout(dlg));
                EXPECT_FALSE(testkit::SaveWindowPicture(dlg, "dialogs", "form_file_chooser").empty());
            }
            // A right click on the label (as the dialog manager hands it on) and F1 on the field.
            ui->Forget();
            SendMessageW(GetParent(label), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(label), 0);
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = 1281;
            info.hItemHandle = edit;
            SendMessageW(GetParent(edit), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            const auto calls = ui->HelpCalls();
            // The count is asserted before indexing; the context menu call comes first and F1
            // second, in the order they were sent.
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXTMENU));
            EXPECT_EQ(calls[0].context, c.topic);
            EXPECT_EQ(calls[1].command, static_cast<UINT>(HELP_WM_HELP));
            EXPECT_EQ(calls[1].context, c.topic);
            ui->Click(dlg, IDCANCEL);
        });
        EXPECT_FALSE(choose(&req));
    }
}

TEST_F(FormFileChooserTest, CancelChangesNothing)
{
    // Path, form name and typed file all differ from one another, so a value leaking out of the
    // cancelled dialog would show.
    const std::u16string proposed = WindowsPath(other + "/keep.VFO");
    FORMFILEREQ req = Request(0, proposed);
    SetFormReqFormName(&req, "kept");
    ui->AnswerFileDialog([&](HWND dlg) {
        ui->Type(dlg, ZPLAT_FILEDLG_NAME, WindowsPath(dir + "/typed.VFO"));
        ui->Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(choose(&req));
    EXPECT_EQ(Path(req), proposed);
    char name[kFormNameBytes];
    GetFormReqFormName(&req, name);
    EXPECT_STREQ(name, "kept");
    // Holds only if no folder was stored for this printer before the test, which the create mode
    // test also needs for its first call.
    EXPECT_EQ(StoredFolder(), u"");
}

}  // namespace
