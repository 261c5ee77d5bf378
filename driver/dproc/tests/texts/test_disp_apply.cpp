// Relabelling real windows from display-string tables: which windows receive which text, in which
// order (the WM_SETTEXT messages of one relabelling, compared with a table).
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/tests/disp_test_rows.h"
#include "dproc/texts/disp_strings.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

using dproctest::Row;
using testkit::ExpectedMsg;
using testkit::MessageLog;
using testkit::U8;

constexpr LONG T = kDispTextOnly;

class DispApplyWindowsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        script_ = std::make_unique<testkit::UiScript>();
        dialog_ = CreateWindowExW(0, u"Static", u"Template caption", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(dialog_, nullptr);
        for (int id : {1010, 1011, 1020, 1030, IDC_PAGE_VIEW, IDC_PAGE_DEVICE_WEB_PAGE, 2000}) {
            HWND c = CreateWindowExW(0, u"Static", u"template", WS_CHILD, 0, 0, 50, 10, dialog_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
            ASSERT_NE(c, nullptr);
        }
    }
    void TearDown() override
    {
        DestroyWindow(dialog_);
        script_.reset();
        testkit::PlatformTest::TearDown();
    }

    std::string Text(int id) const
    {
        WCHAR buf[64] = {};
        GetDlgItemTextW(dialog_, id, buf, 64);
        return U8(buf);
    }
    std::string Caption() const
    {
        WCHAR buf[64] = {};
        GetWindowTextW(dialog_, buf, 64);
        return U8(buf);
    }
    // The windows that received WM_SETTEXT, in order (0 for the dialog itself, else the control id).
    std::vector<int> Targets(const MessageLog& log) const
    {
        std::vector<int> out;
        for (const auto& m : log.Only({WM_SETTEXT})) {
            out.push_back(m.hwnd == dialog_ ? 0 : GetDlgCtrlID(m.hwnd));
        }
        return out;
    }

    std::unique_ptr<testkit::UiScript> script_;
    HWND dialog_ = nullptr;
};

// A page's table: row 0 sets the caption (once for each of its two ids), the other rows their
// controls; text-only rows, rows without a text and ids after a 0 set nothing; a control the
// dialog lacks is skipped.
TEST_F(DispApplyWindowsTest, DialogTable)
{
    const DISPSTRING table[] = {
        Row({100, 101}, u"Layout", "Caption"),
        Row({T, 1020}, u"Only a text", "Hidden"),
        Row({1010, 1011}, u"Copies:", "Copies"),
        Row({2000}, u"", "NoText"),
        Row({1030, 0, 2000}, u"Zoom:", "Zoom"),
        Row({4242}, u"Nowhere", "Missing"),
        {},
    };
    MessageLog log(dialog_, true);
    EXPECT_TRUE(ReplaceDlgDispString(dialog_, table));
    EXPECT_EQ(Targets(log), (std::vector<int>{0, 0, 1020, 1010, 1011, 1030}));
    EXPECT_EQ(Caption(), "Layout");
    EXPECT_EQ(Text(1010), "Copies:");
    EXPECT_EQ(Text(1020), "Only a text");  // the row's second id is a control
    EXPECT_EQ(Text(1030), "Zoom:");
    EXPECT_EQ(Text(2000), "template");
}

// The common table: rows 1 to 5 never reach the view button, which shows row 0; row 0 does not
// touch the caption; extra arguments are ignored.
TEST_F(DispApplyWindowsTest, CommonTable)
{
    const std::vector<DISPSTRING> common = dproctest::CommonTableWithTexts();
    MessageLog log(dialog_, true);
    EXPECT_TRUE(ReplaceDlgDispStringCmnItem(dialog_, common.data(), 100, nullptr));
    EXPECT_EQ(Targets(log), (std::vector<int>{IDC_PAGE_VIEW, IDC_PAGE_DEVICE_WEB_PAGE}));
    EXPECT_EQ(Text(IDC_PAGE_VIEW), "Printer View");
    EXPECT_EQ(Caption(), "Template caption");
    EXPECT_TRUE(ReplaceDlgDispString(dialog_, nullptr));
    EXPECT_TRUE(ReplaceDlgDispStringCmnItem(nullptr, common.data()));
}

}  // namespace
