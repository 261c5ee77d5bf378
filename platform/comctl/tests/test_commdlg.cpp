// The common dialogs answered by the script: file dialogs answered with a path, with Cancel, with a
// path too long for the caller's buffer, the checks of the path, the hook and its child template;
// the colour dialog; the shell's colour conversions and their library.
#include <cstdlib>

#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;

class CommDlgTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dir_ = testkit::MakeTempDir("commdlg");
        testkit::WriteFileBytes(dir_ + "/form.vfo", "VFO1");
        testkit::WriteFileBytes(dir_ + "/other.txt", "x");
        WCHAR w[1024];
        const DWORD n = ZPlat_ToWindowsPath(dir_.c_str(), w, 1024);
        winDir_ = std::u16string(w, n);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        testkit::RemoveTree(dir_);
    }
    OPENFILENAMEW Ofn(WCHAR* buffer, DWORD size, DWORD flags)
    {
        OPENFILENAMEW o{};
        o.lStructSize = sizeof o;
        o.lpstrFilter = u"Form file(*.VFO)\0*.VFO\0All files\0*.*\0";
        o.nFilterIndex = 1;
        o.lpstrFile = buffer;
        o.nMaxFile = size;
        o.lpstrInitialDir = winDir_.c_str();
        o.lpstrDefExt = u"VFO";
        o.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | flags;
        return o;
    }
    std::string dir_;
    std::u16string winDir_;
};

TEST_F(CommDlgTest, AnsweredWithAPathCancelOrATooLongPath)
{
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        DWORD bufferSize;
        std::function<void()> answer;
        BOOL result;
        DWORD error;
        std::u16string file;  // the buffer afterwards (relative to the folder when it starts with '\')
    };
    const std::vector<Case> cases = {
        {"a full path", false, OFN_FILEMUSTEXIST, 260, [this]() { ui().AnswerFileDialog(winDir_ + u"\\form.vfo"); },
         TRUE, 0, u"\\form.vfo"},
        {"a name in the folder shown, the extension added", true, OFN_OVERWRITEPROMPT, 260,
         [this]() { ui().AnswerFileDialog(u"newform"); }, TRUE, 0, u"\\newform.VFO"},
        {"Cancel", false, 0, 260, [this]() { ui().CancelFileDialog(); }, FALSE, 0, u"start"},
        {"nobody answers", false, 0, 260, []() {}, FALSE, 0, u"start"},
        {"a path too long for the buffer", false, 0, 8, [this]() { ui().AnswerFileDialog(winDir_ + u"\\form.vfo"); },
         FALSE, FNERR_BUFFERTOOSMALL, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WCHAR buf[260] = u"start";
        OPENFILENAMEW o = Ofn(buf, c.bufferSize, c.flags);
        c.answer();
        const BOOL r = c.save ? GetSaveFileNameW(&o) : GetOpenFileNameW(&o);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        if (c.error == FNERR_BUFFERTOOSMALL) {
            EXPECT_EQ(buf[0], static_cast<WCHAR>(winDir_.size() + std::u16string(u"\\form.vfo").size() + 1))
                << "the size needed, with the terminator";
        } else if (c.file[0] == u'\\') {
            EXPECT_EQ(std::u16string(buf), winDir_ + c.file);
            EXPECT_EQ(o.nFileOffset, winDir_.size() + 1);
            EXPECT_EQ(std::u16string(buf + o.nFileExtension), c.file.substr(c.file.find(u'.') + 1));
            EXPECT_EQ(o.nFilterIndex, 1u);
        } else {
            EXPECT_EQ(std::u16string(buf), c.file);
        }
        ASSERT_FALSE(ui().Dialogs().empty());
        EXPECT_EQ(ui().Dialogs().back().templateId, c.save ? ZPLAT_MODAL_SAVEFILE : ZPLAT_MODAL_OPENFILE);
    }
}

TEST_F(CommDlgTest, ThePathIsChecked)
{
    WCHAR buf[260] = {};
    // A file that must exist and does not: the user is told and stays in the dialog.
    OPENFILENAMEW o = Ofn(buf, 260, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    ui().AnswerFileDialog([&](HWND dlg) {
        EXPECT_TRUE(ui().Type(dlg, ZPLAT_FILEDLG_NAME, u"missing.vfo"));
        EXPECT_TRUE(ui().Click(dlg, IDOK));
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_TRUE(ui().Type(dlg, ZPLAT_FILEDLG_NAME, u"form"));
        EXPECT_TRUE(ui().Click(dlg, IDOK));
    });
    EXPECT_TRUE(GetOpenFileNameW(&o));
    EXPECT_EQ(std::u16string(buf), winDir_ + u"\\form.VFO") << "the default extension found the file";
    ASSERT_EQ(ui().MessageBoxes().size(), 1u);
    EXPECT_NE(ui().MessageBoxes()[0].text.find(u"File not found"), std::u16string::npos);

    // Overwriting asks; No keeps the dialog, Yes takes the file.
    ui().Forget();
    OPENFILENAMEW s = Ofn(buf, 260, OFN_OVERWRITEPROMPT);
    ui().AnswerMessageBox(u"replace", IDNO);
    ui().AnswerMessageBox(u"replace", IDYES);
    ui().AnswerFileDialog([&](HWND dlg) {
        EXPECT_TRUE(ui().Type(dlg, ZPLAT_FILEDLG_NAME, u"other.txt"));
        EXPECT_TRUE(ui().Click(dlg, IDOK));
        EXPECT_TRUE(IsWindowVisible(dlg)) << "No";
        EXPECT_TRUE(ui().Click(dlg, IDOK));
    });
    EXPECT_TRUE(GetSaveFileNameW(&s));
    EXPECT_EQ(ui().MessageBoxes().size(), 2u);
    EXPECT_NE(s.Flags & OFN_EXTENSIONDIFFERENT, 0u);

    // Bad structures.
    OPENFILENAMEW bad = Ofn(buf, 260, 0);
    bad.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameW(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    bad = Ofn(buf, 260, OFN_ENABLEHOOK);
    EXPECT_FALSE(GetOpenFileNameW(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
}

struct HookLog {
    std::vector<std::string> heard;
    LPARAM init = 0;
    bool refuseFirstOk = false;
    std::u16string pathAtSelChange;
};
HookLog* g_hook = nullptr;

UINT_PTR CALLBACK Hook(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        g_hook->heard.push_back("WM_INITDIALOG");
        g_hook->init = l;
        return TRUE;
    }
    if (m == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const OFNOTIFYW*>(l);
        g_hook->heard.push_back(testkit::NotifyName(n->hdr.code));
        if (n->hdr.code == CDN_SELCHANGE) {
            WCHAR path[260] = {};
            SendMessageW(GetParent(h), CDM_GETFILEPATH, 260, reinterpret_cast<LPARAM>(path));
            g_hook->pathAtSelChange = path;
        }
        if (n->hdr.code == CDN_FILEOK && g_hook->refuseFirstOk) {
            g_hook->refuseFirstOk = false;
            SetWindowLongPtrW(h, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return FALSE;
}

TEST_F(CommDlgTest, HookAndChildTemplate)
{
    HookLog log;
    g_hook = &log;
    log.refuseFirstOk = true;
    DialogTemplate child(WS_CHILD | DS_CONTROL | DS_3DLOOK, 280, 30);
    child.Control(0x82, u"Form name:", 1282, WS_VISIBLE, 7, 7, 50, 8);
    child.Control(0x81, u"", 1281, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 60, 5, 150, 12);
    WCHAR buf[260] = {};
    OPENFILENAMEW o = Ofn(buf, 260, OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE);
    o.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(child.Get()));
    o.lpfnHook = Hook;
    o.lCustData = 0xC0DE;
    std::string picture;
    ui().AnswerFileDialog([&](HWND dlg) {
        HWND list = GetDlgItem(dlg, ZPLAT_FILEDLG_LIST);
        ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1) << "only the files of the filter";
        EXPECT_TRUE(ui().Select(list, 0));
        picture = testkit::SaveWindowPicture(dlg, "comctl", "file_dialog");
        EXPECT_TRUE(ui().Click(dlg, IDOK));
        EXPECT_TRUE(IsWindowVisible(dlg)) << "the hook refused the first OK";
        EXPECT_TRUE(ui().Click(dlg, IDOK));
    });
    EXPECT_TRUE(GetOpenFileNameW(&o));
    EXPECT_EQ(log.heard,
              (std::vector<std::string>{"WM_INITDIALOG", "CDN_INITDONE", "CDN_SELCHANGE", "CDN_FILEOK", "CDN_FILEOK"}));
    EXPECT_EQ(log.init, reinterpret_cast<LPARAM>(&o)) << "the caller's OPENFILENAMEW";
    EXPECT_EQ(log.pathAtSelChange, winDir_ + u"\\form.vfo");
    EXPECT_EQ(std::u16string(buf), winDir_ + u"\\form.vfo");
    EXPECT_FALSE(picture.empty());
    g_hook = nullptr;
}

TEST_F(CommDlgTest, ChooseColor)
{
    COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(10, 20, 30);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    ui().AnswerChooseColor(RGB(200, 100, 50));
    EXPECT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));

    ui().CancelChooseColor();
    EXPECT_FALSE(ChooseColorW(&cc));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50)) << "unchanged";

    // A basic colour picked, added to the custom colours.
    ui().AnswerDialog(ZPLAT_MODAL_CHOOSECOLOR, [&](HWND dlg) {
        EXPECT_EQ(GetDlgItemInt(dlg, ZPLAT_COLORDLG_GREEN, nullptr, FALSE), 100u) << "CC_RGBINIT";
        HWND grid = GetDlgItem(dlg, ZPLAT_COLORDLG_BASIC);
        POINT p;
        ASSERT_TRUE(ZPlat_ColorGridCell(grid, 8, &p));
        EXPECT_TRUE(ui().ClickAt(grid, p.x, p.y));
        EXPECT_EQ(GetDlgItemInt(dlg, ZPLAT_COLORDLG_RED, nullptr, FALSE), 255u);
        EXPECT_EQ(GetDlgItemInt(dlg, ZPLAT_COLORDLG_LUM, nullptr, FALSE), 120u);
        EXPECT_TRUE(ui().Click(dlg, ZPLAT_COLORDLG_ADD));
        testkit::SaveWindowPicture(dlg, "comctl", "color_dialog");
        EXPECT_TRUE(ui().Click(dlg, IDOK));
    });
    EXPECT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(custom[0], RGB(255, 0, 0));

    cc.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorW(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(ShellColors, ConversionsAndTheirLibrary)
{
    struct Row {
        COLORREF rgb;
        WORD h, l, s;
    };
    const Row rows[] = {
        {RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0},         {RGB(128, 128, 128), 160, 120, 0},
        {RGB(255, 255, 0), 40, 120, 240},  {RGB(255, 128, 128), 0, 180, 240},
    };
    for (const Row& r : rows) {
        WORD h = 0, l = 0, s = 0;
        ColorRGBToHLS(r.rgb, &h, &l, &s);
        EXPECT_EQ(h, r.h) << std::hex << r.rgb;
        EXPECT_EQ(l, r.l) << std::hex << r.rgb;
        EXPECT_EQ(s, r.s) << std::hex << r.rgb;
        const COLORREF back = ColorHLSToRGB(h, l, s);
        EXPECT_LE(std::abs(GetRValue(back) - GetRValue(r.rgb)), 1) << std::hex << r.rgb;
        EXPECT_LE(std::abs(GetGValue(back) - GetGValue(r.rgb)), 1) << std::hex << r.rgb;
        EXPECT_LE(std::abs(GetBValue(back) - GetBValue(r.rgb)), 1) << std::hex << r.rgb;
    }
    HMODULE lib = LoadLibraryW(u"shlwapi.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(lib, "ColorRGBToHLS")), reinterpret_cast<void*>(&ColorRGBToHLS));
    EXPECT_NE(GetProcAddress(lib, "ColorHLSToRGB"), nullptr);
    FreeLibrary(lib);
    ZPlat_SetSystemModuleAbsent(u"shlwapi.dll", "ColorHLSToRGB", TRUE);
    lib = LoadLibraryW(u"shlwapi.dll");
    EXPECT_NE(GetProcAddress(lib, "ColorRGBToHLS"), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "ColorHLSToRGB"), nullptr) << "one function absent";
    FreeLibrary(lib);
    ZPlat_SetSystemModuleAbsent(u"shlwapi.dll", nullptr, TRUE);
    EXPECT_EQ(LoadLibraryW(u"shlwapi.dll"), nullptr) << "the library absent";
    ZPlat_ResetSettings();
    lib = LoadLibraryW(u"shlwapi.dll");
    EXPECT_NE(lib, nullptr);
    FreeLibrary(lib);
}

}  // namespace
