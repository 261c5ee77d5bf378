// MyDialogBox and the template copy of the older platforms: the template library's dialog with its
// font replaced by the default GUI font, byte for byte as the resource compiler writes the same
// dialog with that font, for plain and extended templates; templates without DS_SETFONT stay as
// they are; a template cut short or with a field running past its end is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dproc/exports.h"
#include "dproc/sheet/my_dialog_box.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

class MyDialogBoxTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        module_ = LoadLibraryW(u"" ZTEST_DLGS_PATH);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override
    {
        ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
        if (module_) {
            FreeLibrary(module_);
        }
        testkit::PlatformTest::TearDown();
    }
    std::vector<BYTE> Resource(UINT id)
    {
        HRSRC info = FindResourceW(module_, MAKEINTRESOURCEW(id), RT_DIALOG);
        EXPECT_NE(info, nullptr) << id;
        if (!info) {
            return {};
        }
        const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module_, info)));
        return std::vector<BYTE>(p, p + SizeofResource(module_, info));
    }
    static std::vector<BYTE> Copy(const std::vector<BYTE>& src, size_t room = 4096)
    {
        std::vector<BYTE> out(room, 0xCC);
        const size_t n = CopyDlgTemplate(src.data(), src.size(), out.data(), out.size());
        out.resize(n);
        return out;
    }
    HMODULE module_ = nullptr;
};

TEST_F(MyDialogBoxTest, TheDefaultGuiFontIsWhatTheSecondTemplatesName)
{
    DLGFONTINFO f{};
    ASSERT_TRUE(GetDlgFontInfo(&f));
    EXPECT_EQ(testkit::U8(f.szFace), "MS Shell Dlg");
    EXPECT_EQ(f.wPointSize, 8);
    EXPECT_EQ(f.wWeight, 400);
    EXPECT_EQ(f.bItalic, 0);
    EXPECT_EQ(f.bCharSet, 0);
}

TEST_F(MyDialogBoxTest, RewriteEqualsTheTemplateCompiledWithTheDefaultFont)
{
    struct Case {
        const char* what;
        UINT source;
        UINT expected;
    } const cases[] = {
        {"plain DLGTEMPLATE", 100, 101},
        {"DLGTEMPLATEEX with weight, italic and character set", 200, 201},
        {"DS_FIXEDSYS without DS_SETFONT: unchanged", 300, 300},
        {"already the default font: unchanged", 101, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> src = Resource(c.source);
        const std::vector<BYTE> want = Resource(c.expected);
        ASSERT_FALSE(src.empty());
        EXPECT_EQ(Copy(src), want);
        // Through the resource: the size asked for covers the copy, and the copy lands in it.
        const UINT needed = LoadDlgTemplate(module_, c.source, nullptr, 0);
        EXPECT_GE(needed, 2 * src.size());
        std::vector<BYTE> buf(needed, 0xCC);
        EXPECT_EQ(LoadDlgTemplate(module_, c.source, buf.data(), needed - 1), needed) << "too small: nothing written";
        EXPECT_EQ(buf[0], 0xCC);
        EXPECT_EQ(LoadDlgTemplate(module_, c.source, buf.data(), needed), needed);
        EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(want.size())), want);
    }
    EXPECT_EQ(LoadDlgTemplate(module_, 999, nullptr, 0), 0u) << "no such template";
}

TEST_F(MyDialogBoxTest, DamagedTemplatesAreRefused)
{
    const std::vector<BYTE> plain = Resource(100);
    const std::vector<BYTE> ex = Resource(200);
    ASSERT_GT(plain.size(), 60u);
    // The face of template 100 starts after the header (18), menu (2), class (2), the title
    // "Plain" (12) and the point size (2).
    const size_t plainFace = 18 + 2 + 2 + 12 + 2;
    std::vector<BYTE> unterminated = plain;
    unterminated.resize(plainFace + 10);                                // the face runs to the end
    std::vector<BYTE> badTitle(plain.begin(), plain.begin() + 22 + 6);  // in the title
    std::vector<BYTE> ordinal(plain.begin(), plain.begin() + 18);
    ordinal.push_back(0xFF);
    ordinal.push_back(0xFF);  // a menu ordinal without its number
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } const cases[] = {
        {"shorter than the plain header", std::vector<BYTE>(plain.begin(), plain.begin() + 17)},
        {"shorter than the extended header", std::vector<BYTE>(ex.begin(), ex.begin() + 25)},
        {"cut in the title", badTitle},
        {"a 0xFFFF field without its ordinal", ordinal},
        {"a face without its terminator", unterminated},
        {"cut inside the extended font block", std::vector<BYTE>(ex.begin(), ex.begin() + 26 + 2 + 2 + 18 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> out(4096, 0xCC);
        EXPECT_EQ(CopyDlgTemplate(c.bytes.data(), c.bytes.size(), out.data(), out.size()), 0u);
    }
    // A buffer one byte short of the rewritten copy is not written past.
    const std::vector<BYTE> full = Copy(plain);
    std::vector<BYTE> out(full.size() + 8, 0xCC);
    EXPECT_EQ(CopyDlgTemplate(plain.data(), plain.size(), out.data(), full.size() - 1), 0u);
    EXPECT_EQ(out[full.size() - 1], 0xCC);
}

INT_PTR CALLBACK EndOnInit(HWND dialog, UINT message, WPARAM, LPARAM param)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, static_cast<INT_PTR>(param));
        return TRUE;
    }
    return FALSE;
}

TEST_F(MyDialogBoxTest, NtUsesTheTemplateAsStoredOlderPlatformsACopy)
{
    testkit::UiScript ui;
    struct Case {
        const char* what;
        DWORD platform;
        DWORD major;
        UINT expectedTemplate;  // as the platform records the modal dialog (0: made from memory)
    } const cases[] = {
        {"Windows NT 4", VER_PLATFORM_WIN32_NT, 4, 100},
        {"Windows 10", VER_PLATFORM_WIN32_NT, 10, 100},
        {"Windows 98", 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZPlat_SetOsVersion(c.major, 10, 1998, c.platform);
        ui.Forget();
        EXPECT_EQ(MyDialogBox(module_, nullptr, 100, EndOnInit, 7), 7);
        const auto dialogs = ui.Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].templateId, c.expectedTemplate);
    }
    ZPlat_SetOsVersion(4, 10, 1998, 1);
    EXPECT_EQ(MyDialogBox(module_, nullptr, 999, EndOnInit, 7), -1) << "missing: the platform's own failure";
    EXPECT_EQ(FaxCoverSheet_PopupDialog(), -1);
    EXPECT_EQ(Popup_FaxSendToDlg(), IDCANCEL);
}

}  // namespace
