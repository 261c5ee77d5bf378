// The page kit on a test page (the Basic page's template): which hook each message reaches and what
// the page answers.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/page_fixture.h"

namespace {

using dproctest::PageTest;

// Neither 0 nor the 5 the test puts into its items beforehand, so a height of 23 afterwards can
// only have come from the hook.
constexpr UINT kOwnListHeight = 23;

HWND g_toolWnd = nullptr;
// The hooks are lambdas without captures and cannot reach the fixture, so they log here. The test
// compares the whole vector, so it has to be cleared before each message.
std::vector<std::string> g_heard;

void Heard(const char* hook) { g_heard.emplace_back(hook); }

const PageHooks kTestHooks = {
    .init =
        [](HWND page, const UICONTEXT* ctx) {
            // The skeleton has kept the context before the page's own opening.
            Heard(ctx && PageContext(page) == ctx ? "init" : "init without context");
        },
    .setActive = [](HWND, const UICONTEXT*) { Heard("setActive"); },
    .killActive =
        [](HWND page, const UICONTEXT*) {
            // Logs first, then hands back what StayOnControl returns; the kill-active case expects
            // both the procedure's result and DWLP_MSGRESULT to be TRUE, which keeps the sheet on
            // this page.
            Heard("killActive");
            return StayOnControl(page, IDC_BASIC_COLLATE);
        },
    .command = [](HWND, WPARAM wParam) -> BOOL {
        Heard("command");
        // Only the control id in the low word decides; the notification code is ignored. The
        // answer becomes the procedure's result, so IDC_PAGE_DEFAULT gives FALSE.
        return LOWORD(wParam) == IDC_BASIC_COLLATE;
    },
    .itemHeight = [](const MEASUREITEMSTRUCT* item) -> UINT {
        Heard("itemHeight");
        // 0 means the list is not the page's own: the procedure then returns FALSE and the item
        // keeps its height.
        return item->CtlID == IDC_BASIC_COLLATE ? kOwnListHeight : 0;
    },
    .destroy = [](HWND, const UICONTEXT*) { Heard("destroy"); },
};

const PageDef kTestPage = {IDD_BASIC_PAGE, PageChain::DocViewFirst, DT_Property_1,
                           1000,           kDocPageHelpMap,         kDocPageLockList,
                           FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

INT_PTR CALLBACK TestPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kTestPage, page, message, wParam, lParam, &KitPageSwitch<kTestHooks>);
}

class PageKitTest : public PageTest {
protected:
    void TearDown() override
    {
        g_heard.clear();
        PageTest::TearDown();
    }
};

// One message per case: the hooks it reaches, in order, what the procedure returns and what the
// page answers in DWLP_MSGRESULT.
TEST_F(PageKitTest, MessagesReachTheirHooks)
{
    // No device library, so no device hook can consume a message before it reaches the page's
    // switch.
    StartPages(nullptr);
    HWND page = OpenPage(IDD_BASIC_PAGE, TestPageProc);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(g_heard, std::vector<std::string>{"init"});

    PSHNOTIFY active{};
    active.hdr.hwndFrom = sheet_;
    active.hdr.code = PSN_SETACTIVE;
    PSHNOTIFY leave{};
    leave.hdr.hwndFrom = sheet_;
    leave.hdr.code = PSN_KILLACTIVE;
    MEASUREITEMSTRUCT ownList{};
    ownList.CtlType = ODT_COMBOBOX;
    ownList.CtlID = IDC_BASIC_COLLATE;
    ownList.itemHeight = 5;
    // Copied once the other fields are set, so the two items differ only in their control id.
    MEASUREITEMSTRUCT otherList = ownList;
    otherList.CtlID = IDC_PAGE_PREVIEW;

    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> hooks;
        INT_PTR result;
        LONG_PTR answer;  // DWLP_MSGRESULT after it (set to -1 before)
    };
    // The cases hold addresses of the structures above, which therefore have to outlive the loop;
    // the heights written through them are checked after it.
    const Case cases[] = {
        {"set-active: the skeleton answers 0, then the page's hook",
         WM_NOTIFY,
         0,
         reinterpret_cast<LPARAM>(&active),
         {"setActive"},
         TRUE,
         0},
        {"kill-active: the page keeps the user",
         WM_NOTIFY,
         0,
         reinterpret_cast<LPARAM>(&leave),
         {"killActive"},
         TRUE,
         TRUE},
        {"a command of the page", WM_COMMAND, MAKEWPARAM(IDC_BASIC_COLLATE, BN_CLICKED), 0, {"command"}, TRUE, -1},
        {"a command the page does not take",
         WM_COMMAND,
         MAKEWPARAM(IDC_PAGE_DEFAULT, BN_CLICKED),
         0,
         {"command"},
         FALSE,
         -1},
        {"the page's own list", WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&ownList), {"itemHeight"}, TRUE, -1},
        {"another list", WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&otherList), {"itemHeight"}, FALSE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_heard.clear();
        // The window keeps this value between messages. Without the reset, the TRUE left by
        // kill-active would show up in the command case; -1 also tells an untouched answer from an
        // answer of 0.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, -1);
        // Called directly, because SendMessageW would go through the dialog manager, which returns
        // DWLP_MSGRESULT for a handled WM_NOTIFY instead of the procedure's own result.
        EXPECT_EQ(TestPageProc(page, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(g_heard, c.hooks);
        EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), c.answer);
    }
    EXPECT_EQ(ownList.itemHeight, kOwnListHeight);
    EXPECT_EQ(otherList.itemHeight, 5u);

    g_heard.clear();
    // WM_DESTROY is sent before DestroyWindow returns, so the log can be checked at once.
    DestroyWindow(page);
    EXPECT_EQ(g_heard, std::vector<std::string>{"destroy"});
}

}  // namespace
