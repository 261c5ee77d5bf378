// What the device-dependent dialogs use around them: ZUNTAR_U loaded beside this library while a
// dialog is open, its exports by name, and the help file beside this library.
#include <string>

#include "ddproc/dialogs/dd_dialog_services.h"
#include "ddproc/startup/dd_startup.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

using testkit::U8;

// Attaches ZUNTAR_D's state to ZUNTAR_F.DLL of a folder (the driver folder, or a temporary one that
// holds only ZUNTAR_F.DLL), so that "this library's folder" is that folder.
class DDDialogServicesTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        FreeDialogUiLibrary();
        if (module_) {
            DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(module_);
        }
        if (!dir_.empty()) {
            testkit::RemoveTree(dir_);
        }
        testkit::PlatformTest::TearDown();
    }
    void AttachIn(const std::u16string& folder)
    {
        module_ = LoadLibraryW((folder + u"ZUNTAR_F.DLL").c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
    }
    void AttachSample() { AttachIn(testkit::DriverDirW()); }
    std::u16string LoneFolder()
    {
        dir_ = testkit::MakeTempDir("dddlg");
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/ZUNTAR_F.DLL", dir_ + "/ZUNTAR_F.DLL");
        WCHAR win[MAX_PATH];
        const DWORD n = ZPlat_ToWindowsPath((dir_ + "/").c_str(), win, MAX_PATH);
        return std::u16string(win, n);
    }

    HMODULE module_ = nullptr;
    std::string dir_;
};

const std::u16string kUiPath = u"ZUNTAR_U.DLL";

// A dialog's opening loads ZUNTAR_U of this library's folder and keeps one reference however often
// it opens; its closing releases it. Exports come by name; an unknown name gives null.
TEST_F(DDDialogServicesTest, UiLibraryHeldWhileADialogIsOpen)
{
    AttachSample();
    const std::u16string ui = testkit::DriverDirW() + kUiPath;
    ASSERT_EQ(GetModuleHandleW(ui.c_str()), nullptr) << "another test left ZUNTAR_U loaded";
    EXPECT_EQ(GetDialogUiExport("ReplaceDlgDispString"), nullptr) << "before any opening";

    ASSERT_TRUE(LoadDialogUiLibrary());
    EXPECT_EQ(GetDialogUiLibrary(), GetModuleHandleW(ui.c_str()));
    for (const char* name : {"ReplaceDlgDispString", "ReplaceDlgDispStringCmnItem", "GetImgResInst"}) {
        EXPECT_EQ(GetDialogUiExport(name), GetProcAddress(GetDialogUiLibrary(), name)) << name;
        EXPECT_NE(GetDialogUiExport(name), nullptr) << name;
    }
    EXPECT_EQ(GetDialogUiExport("NoSuchExport"), nullptr);
    EXPECT_EQ(GetDialogUiExport(nullptr), nullptr);

    // A second opening replaces the handle: one release afterwards unloads the library.
    ASSERT_TRUE(LoadDialogUiLibrary());
    FreeDialogUiLibrary();
    EXPECT_EQ(GetDialogUiLibrary(), nullptr);
    EXPECT_EQ(GetModuleHandleW(ui.c_str()), nullptr);
    EXPECT_EQ(GetDialogUiExport("ReplaceDlgDispString"), nullptr);
    FreeDialogUiLibrary();  // nothing held: nothing happens
}

// This library's own dialogs open through ZUNTAR_U's MyDialogBox (loaded for it when no opening kept
// it); without ZUNTAR_U nothing opens and the answer is Cancel.
INT_PTR CALLBACK EndWithParam(HWND dialog, UINT message, WPARAM, LPARAM param)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, static_cast<INT_PTR>(param));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DDDialogServicesTest, DialogsOpenThroughTheUiLibrarysMyDialogBox)
{
    AttachSample();
    testkit::UiScript script;
    HMODULE templates = LoadLibraryW((testkit::DriverDirW() + u"ZUNTAR_S.DLL").c_str());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(OpenDialogThroughUi(templates, nullptr, 186, EndWithParam, 7), 7);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].templateId, 186u);
    EXPECT_NE(GetDialogUiLibrary(), nullptr);
    FreeDialogUiLibrary();
    FreeLibrary(templates);
}

// Without ZUNTAR_U beside this library the opening keeps no handle, every export is missing and
// a dialog of this library opens nothing (Cancel).
TEST_F(DDDialogServicesTest, MissingUiLibrarySkipsItsSteps)
{
    AttachIn(LoneFolder());
    EXPECT_FALSE(LoadDialogUiLibrary());
    EXPECT_EQ(GetDialogUiLibrary(), nullptr);
    EXPECT_EQ(GetDialogUiFn<HINSTANCE(WINAPI*)()>("GetImgResInst"), nullptr);
    testkit::UiScript script;
    EXPECT_EQ(OpenDialogThroughUi(nullptr, nullptr, 186, EndWithParam, 7), IDCANCEL);
    EXPECT_TRUE(script.Dialogs().empty());
}

// Help opens ZUNTAR__.HLP of this library's folder with the caller's command and data.
TEST_F(DDDialogServicesTest, HelpFileBesideThisLibrary)
{
    const std::u16string folder = LoneFolder();
    AttachIn(folder);
    static const DWORD kMap[] = {1845, 7310, 0, 0};
    struct Case {
        UINT command;
        ULONG_PTR data;
    };
    const Case cases[] = {
        {HELP_CONTEXT, 7300},
        {HELP_CONTEXT, 15000},
        {HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kMap)},
    };
    testkit::UiScript script;
    for (const Case& c : cases) {
        ShowDriverHelp(nullptr, c.command, c.data);
    }
    const auto help = script.HelpCalls();
    ASSERT_EQ(help.size(), std::size(cases));
    for (size_t i = 0; i < help.size(); ++i) {
        EXPECT_EQ(U8(help[i].file), U8(folder + u"ZUNTAR__.HLP")) << i;
        EXPECT_EQ(help[i].command, cases[i].command) << i;
        EXPECT_EQ(help[i].data, cases[i].data) << i;
    }
}

}  // namespace
