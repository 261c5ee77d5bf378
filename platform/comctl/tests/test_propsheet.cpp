// Property sheets driven by the script: what each page hears for each user action (one table per
// action: picking tabs, a page that refuses to be left, OK, Apply, Cancel, Help), the sheet
// messages, the pages' copies of their PROPSHEETPAGEW and their callbacks.
#include <cstring>

#include "comctl/tests/comctl_fixture.h"
#include "platctl/control.h"

namespace {

using namespace comctltest;

// What a test page does; PROPSHEETPAGEW.lParam points at it.
struct PageRole {
    std::string name;
    // Points at the fixture's one shared log, so entries from different pages stand in the order
    // they happened. It must be set before the page is made, because WM_INITDIALOG uses it
    // unchecked.
    std::vector<std::string>* events = nullptr;
    // While true, PSN_KILLACTIVE is answered with TRUE, which blocks both picking another tab and
    // OK.
    bool refuseLeave = false;
    LRESULT applyAnswer = PSNRET_NOERROR;
    BOOL refuseCancel = FALSE;
    // The answer to PSM_QUERYSIBLINGS. Zero passes the question on to the next page, anything else
    // ends it and becomes the sender's result.
    LRESULT siblings = 0;
    // Null until the page's WM_INITDIALOG. It is not cleared when the sheet closes, so use it only
    // while the sheet is up.
    HWND window = nullptr;
    bool logFocus = false;          // EN_SETFOCUS of the page's edit goes into the events too
    std::vector<uint8_t> initCopy;  // the PROPSHEETPAGEW bytes WM_INITDIALOG gave
};

// The id of the edit in each page template. PageProc looks the control up by it to take the focus
// and to recognise EN_SETFOCUS.
constexpr int kEdit = 100;

// Finds the role through the page structure that WM_INITDIALOG stored in DWLP_USER. Null for
// messages that arrive before that.
PageRole* RoleOf(HWND page)
{
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
    return psp ? reinterpret_cast<PageRole*>(psp->lParam) : nullptr;
}

// Logs what the page hears and answers from its PageRole, so a test changes a page's behaviour by
// setting fields and not by writing another procedure.
INT_PTR CALLBACK PageProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        // RoleOf depends on this pointer, so without it the page would ignore all later messages.
        SetWindowLongPtrW(h, DWLP_USER, l);
        const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(l);
        PageRole* role = reinterpret_cast<PageRole*>(psp->lParam);
        role->window = h;
        const auto* bytes = reinterpret_cast<const uint8_t*>(psp);
        // Copies dwSize bytes, not sizeof(PROPSHEETPAGEW), so data a caller appended to the
        // structure is captured too.
        role->initCopy.assign(bytes, bytes + psp->dwSize);
        role->events->push_back(role->name + " init");
        return TRUE;
    }
    PageRole* role = RoleOf(h);
    // A dialog gets messages such as WM_SETFONT before WM_INITDIALOG, when there is no role yet.
    if (!role) {
        return FALSE;
    }
    if (m == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const PSHNOTIFY*>(l);
        std::string e = role->name + " " + testkit::NotifyName(n->hdr.code);
        // For these two codes lParam tells how the user got here: PSN_APPLY carries 1 for OK and 0
        // for Apply, and PSN_RESET carries 0 for the Cancel button.
        if (n->hdr.code == PSN_APPLY || n->hdr.code == PSN_RESET) {
            e += n->lParam ? " 1" : " 0";
        }
        // Logged before the answer is chosen, so a refused notification shows up in the expected
        // lists as well.
        role->events->push_back(e);
        switch (n->hdr.code) {
        case PSN_KILLACTIVE:
            if (role->refuseLeave) {
                // With TRUE as lParam, wParam is the window that gets the focus. The page takes
                // the focus before it refuses, as a page pointing at a bad field would, and the
                // test checks that the sheet leaves it there.
                SendMessageW(h, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(h, kEdit)), TRUE);
                return Answer(h, TRUE);
            }
            return Answer(h, FALSE);
        case PSN_APPLY:
            return Answer(h, role->applyAnswer);
        case PSN_QUERYCANCEL:
            return Answer(h, role->refuseCancel);
        default:
            return FALSE;
        }
    }
    // Logged on request only, otherwise focus changes would appear among the notifications the
    // other tests compare exactly.
    if (m == WM_COMMAND && role->logFocus && LOWORD(w) == kEdit && HIWORD(w) == EN_SETFOCUS) {
        role->events->push_back(role->name + " EN_SETFOCUS");
        return FALSE;
    }
    if (m == PSM_QUERYSIBLINGS) {
        // Only wParam is logged: a query sent with 5 and 6 gives "siblings 5".
        role->events->push_back(role->name + " siblings " + std::to_string(w));
        return Answer(h, role->siblings);
    }
    return FALSE;
}

// Holds three pages, Basic, Layout and Other, with their roles, templates and the common event
// log. Sheets are modal, so a test's checks on an open sheet run in a callback given to
// AnswerPropertySheet while PropertySheetW has not yet returned.
class PropSheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const char* names[] = {"Basic", "Layout", "Other"};
        for (int i = 0; i < 3; ++i) {
            roles_[i].name = names[i];
            roles_[i].events = &events_;
            // The heights differ, 120, 130 and 140 dialog units, so the pages are not all the same
            // size.
            templates_[i] =
                std::make_unique<DialogTemplate>(WS_CHILD | DS_CONTROL, 200, 120 + 10 * i, testkit::W(names[i]));
            templates_[i]->Control(0x82, testkit::W(std::string("Settings of ") + names[i]), 50, WS_VISIBLE | SS_LEFT,
                                   7, 7, 180, 8);
            // The label above has no WS_TABSTOP, which makes this edit the first control Tab
            // reaches on a page. The focus test relies on that.
            templates_[i]->Control(0x81, u"", kEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 20, 80, 12);
            templates_[i]->Control(0x80, u"&Collate", 101, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 40, 80, 10);
        }
    }
    // Describes page i with its in-memory template. The structure only borrows the template and
    // the role, so the fixture's members must outlive the sheet. Tests adjust the returned copy
    // for special cases.
    PROPSHEETPAGEW PageInfo(int i, DWORD flags = 0)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = PROPSHEETPAGEW_V3_SIZE;
        p.dwFlags = PSP_DLGINDIRECT | flags;
        p.pResource = templates_[i]->Get();
        p.pfnDlgProc = PageProc;
        p.lParam = reinterpret_cast<LPARAM>(&roles_[i]);
        return p;
    }
    // Shows a modal sheet of the three pages, driven by `drive`; its result.
    INT_PTR RunSheet(std::function<void(HWND)> drive, DWORD flags = 0)
    {
        HPROPSHEETPAGE pages[3];
        for (int i = 0; i < 3; ++i) {
            // Only the first page offers help, which is enough because the Help case presses the
            // button while that page is current.
            PROPSHEETPAGEW p = PageInfo(i, i == 0 ? PSP_HASHELP : 0);
            // The structure is gone after each round of the loop. That is fine because the created
            // page keeps its own copy.
            pages[i] = CreatePropertySheetPageW(&p);
        }
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.dwFlags = flags;
        h.pszCaption = u"Printer";
        h.nPages = 3;
        h.phpage = pages;
        if (drive) {
            ui().AnswerPropertySheet([this, drive](HWND sheet) {
                sheet_ = sheet;
                // Drops what was logged while the sheet opened, such as "Basic init", so expected
                // lists start with the first user action. A test that wants the opening events
                // must not use RunSheet.
                events_.clear();
                drive(sheet);
            });
        }
        return PropertySheetW(&h);
    }

public:
    // Public because the table's prepare functions reach it through a PropSheetTest reference, and
    // a test class derived from the fixture may not use protected members that way.
    PageRole roles_[3];

protected:
    std::unique_ptr<DialogTemplate> templates_[3];
    // Shared by the three pages. Tests clear it between steps to look at one action at a time.
    std::vector<std::string> events_;
    HWND sheet_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(PropSheetTest, WhatThePagesHearForEachAction)
{
    // One row is one sheet: prepare sets the roles, drive acts as the user, then the log and the
    // result of PropertySheetW are compared.
    struct Case {
        const char* name;
        std::function<void(PropSheetTest& t)> prepare;
        std::function<void(HWND sheet, UiScript& u)> drive;
        Events expected;  // after the sheet came up
        // 1 when something was applied, 0 when the sheet was cancelled without that.
        INT_PTR result;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"picking another tab, then OK", nullptr,
         [](HWND sheet, UiScript& u) {
             // The old page is asked first, and only then is Layout made and activated. OK then
             // asks just the current page to let go, but sends PSN_APPLY to both made pages in
             // page order.
             EXPECT_TRUE(u.PickTab(sheet, 1));
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK));
         },
         {"Basic PSN_KILLACTIVE", "Layout init", "Layout PSN_SETACTIVE", "Layout PSN_KILLACTIVE", "Basic PSN_APPLY 1",
          "Layout PSN_APPLY 1"},
         1},
        {"OK applies to the pages that were made, and only to them", nullptr,
         [](HWND sheet, UiScript& u) { EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK)); },
         {"Basic PSN_KILLACTIVE", "Basic PSN_APPLY 1"}, 1},
        {"a page that refuses to be left", [](PropSheetTest& t) { t.roles_[0].refuseLeave = true; },
         [](HWND sheet, UiScript& u) {
             // Taken before the pick, so the next check can tell that the same page window is
             // still shown.
             HWND basic = UiScript::SheetPage(sheet);
             // PickTab succeeds although the page stays: the click happened, and the refusal shows
             // only in the sheet's state.
             EXPECT_TRUE(u.PickTab(sheet, 2));
             EXPECT_EQ(UiScript::SheetPage(sheet), basic) << "the page stays";
             EXPECT_EQ(SendMessageW(UiScript::SheetTab(sheet), TCM_GETCURSEL, 0, 0), 0);
             EXPECT_EQ(GetFocus(), GetDlgItem(basic, kEdit)) << "the page kept the focus it took";
             // A press on a disabled button reports false and reaches no page, so it adds nothing
             // to the log.
             EXPECT_FALSE(u.PressSheetButton(sheet, PSBTN_APPLYNOW)) << "nothing changed: Apply is off";
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK));
             EXPECT_TRUE(IsWindowVisible(sheet)) << "OK cannot leave the page either";
             // Cancel sends no PSN_KILLACTIVE, so a page that refuses to be left cannot hold the
             // sheet open against it.
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_CANCEL));
         },
         {"Basic PSN_KILLACTIVE", "Basic PSN_KILLACTIVE", "Basic PSN_QUERYCANCEL", "Basic PSN_RESET 0"}, 0},
        {"Apply after a change, then Cancel", nullptr,
         [](HWND sheet, UiScript& u) {
             HWND basic = UiScript::SheetPage(sheet);
             EXPECT_TRUE(u.Type(basic, kEdit, u"3"));
             // PageProc does not report edits, so the test tells the sheet itself. This is what
             // enables Apply.
             SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(basic), 0);
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_APPLYNOW));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ZPLAT_PSHEET_APPLY))) << "applied: off again";
             // The result is still 1, because the earlier Apply already took effect and Cancel
             // cannot undo it.
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_CANCEL));
         },
         {"Basic PSN_KILLACTIVE", "Basic PSN_APPLY 0", "Basic PSN_SETACTIVE", "Basic PSN_QUERYCANCEL",
          "Basic PSN_RESET 0"},
         1},
        {"Cancel resets every page that was made", nullptr,
         [](HWND sheet, UiScript& u) {
             // Skips Layout, which is therefore never made and hears nothing. On Cancel only the
             // current page gets PSN_QUERYCANCEL, while both made pages get PSN_RESET.
             EXPECT_TRUE(u.PickTab(sheet, 2));
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_CANCEL));
         },
         {"Basic PSN_KILLACTIVE", "Other init", "Other PSN_SETACTIVE", "Other PSN_QUERYCANCEL", "Basic PSN_RESET 0",
          "Other PSN_RESET 0"},
         0},
        {"a page that answers PSN_APPLY with PSNRET_INVALID comes to the front",
         [](PropSheetTest& t) { t.roles_[1].applyAnswer = PSNRET_INVALID; },
         [](HWND sheet, UiScript& u) {
             EXPECT_TRUE(u.PickTab(sheet, 1));
             // Going back makes Basic current, so the page that rejects the apply exists but is
             // not in front when OK is pressed.
             EXPECT_TRUE(u.PickTab(sheet, 0));
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK));
             EXPECT_EQ(SendMessageW(UiScript::SheetTab(sheet), TCM_GETCURSEL, 0, 0), 1);
             // The sheet is still open and Layout would reject OK again, so Esc ends it as a
             // cancel with result 0.
             u.Press(VK_ESCAPE);
         },
         {"Basic PSN_KILLACTIVE", "Layout init", "Layout PSN_SETACTIVE", "Layout PSN_KILLACTIVE",
          "Basic PSN_SETACTIVE", "Basic PSN_KILLACTIVE", "Basic PSN_APPLY 1", "Layout PSN_APPLY 1",
          "Layout PSN_SETACTIVE", "Layout PSN_QUERYCANCEL", "Basic PSN_RESET 0", "Layout PSN_RESET 0"},
         0},
        {"a page that refuses Cancel", [](PropSheetTest& t) { t.roles_[0].refuseCancel = TRUE; },
         [](HWND sheet, UiScript& u) {
             // The refusal stops the cancel after PSN_QUERYCANCEL: no page gets PSN_RESET and the
             // sheet stays usable.
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_CANCEL));
             EXPECT_TRUE(IsWindowVisible(sheet));
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK));
         },
         {"Basic PSN_QUERYCANCEL", "Basic PSN_KILLACTIVE", "Basic PSN_APPLY 1"}, 1},
        {"Help", nullptr,
         [](HWND sheet, UiScript& u) {
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_HELP));
             EXPECT_TRUE(u.PressSheetButton(sheet, PSBTN_OK));
         },
         {"Basic PSN_HELP", "Basic PSN_KILLACTIVE", "Basic PSN_APPLY 1"}, 1},
        {"nobody answers: the platform presses Esc", nullptr, [](HWND, UiScript&) {},
         {"Basic PSN_QUERYCANCEL", "Basic PSN_RESET 0"}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The roles live as long as the fixture, so a refusal set for one row would leak into the
        // next. A new field changed by a prepare function must be reset here too.
        for (PageRole& s : roles_) {
            s.refuseLeave = false;
            s.applyAnswer = PSNRET_NOERROR;
            s.refuseCancel = FALSE;
        }
        if (c.prepare) {
            c.prepare(*this);
        }
        // RunSheet clears the log only once a sheet is up. Clearing here as well keeps a row whose
        // sheet never opens from being compared with the previous row's events.
        events_.clear();
        // Capturing by reference works because the sheet is modal and closes before the row goes
        // out of scope. PSH_HASHELP is needed for the Help row, together with the page's own
        // PSP_HASHELP.
        const INT_PTR result = RunSheet([&](HWND sheet) { c.drive(sheet, ui()); }, PSH_HASHELP);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(events_, c.expected);
    }
}

TEST_F(PropSheetTest, OpeningMakesOnlyTheStartPage)
{
    Events opening;
    ui().AnswerPropertySheet([&](HWND sheet) {
        // Copied before anything is pressed, since Cancel adds more events to the log.
        opening = events_;
        EXPECT_EQ(SendMessageW(UiScript::SheetTab(sheet), TCM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_EQ(GetFocus(), UiScript::SheetTab(sheet)) << "the tabs have the focus";
        WCHAR title[64] = {};
        GetWindowTextW(sheet, title, 64);
        EXPECT_EQ(std::u16string(title), u"Printer Properties");
        testkit::SaveWindowPicture(sheet, "comctl", "property_sheet");
        ui().PressSheetButton(sheet, PSBTN_CANCEL);
    });
    HPROPSHEETPAGE pages[3];
    for (int i = 0; i < 3; ++i) {
        PROPSHEETPAGEW p = PageInfo(i);
        pages[i] = CreatePropertySheetPageW(&p);
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    // PSH_PROPTITLE is what turns the caption "Printer" into "Printer Properties".
    h.dwFlags = PSH_PROPTITLE | PSH_NOAPPLYNOW;
    h.pszCaption = u"Printer";
    h.nPages = 3;
    // Starts on Layout, so the log can show that neither the first page nor the last is made on
    // opening.
    h.nStartPage = 1;
    h.phpage = pages;
    EXPECT_EQ(PropertySheetW(&h), 0);
    EXPECT_EQ(opening, (Events{"Layout init", "Layout PSN_SETACTIVE"}));
    // PropertySheetW takes over the page handles, so a later destroy finds no such page and fails.
    EXPECT_FALSE(DestroyPropertySheetPage(pages[0])) << "the sheet destroyed its pages";
    ASSERT_EQ(ui().Dialogs().size(), 1u);
    EXPECT_EQ(ui().Dialogs()[0].templateId, ZPLAT_MODAL_PROPSHEET);
    EXPECT_TRUE(ui().Dialogs()[0].answered);
}

// As on Windows, a page hears PSN_SETACTIVE before any of its controls gets the focus: a page
// picked by its tab leaves the focus on the tabs until the user moves it (Tab then reaches the
// page's first control).
TEST_F(PropSheetTest, PagesAreActiveBeforeTheirControlsGetTheFocus)
{
    for (PageRole& r : roles_) {
        r.logFocus = true;
    }
    Events picked, tabbed;
    RunSheet([&](HWND sheet) {
        EXPECT_TRUE(ui().PickTab(sheet, 1));
        // Kept apart from the Tab step. An EN_SETFOCUS here would mean the page's edit got the
        // focus just from picking the tab.
        picked = events_;
        EXPECT_EQ(GetFocus(), UiScript::SheetTab(sheet));
        events_.clear();
        ui().Press(VK_TAB);
        tabbed = events_;
        ui().PressSheetButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(picked, (Events{"Basic PSN_KILLACTIVE", "Layout init", "Layout PSN_SETACTIVE"}));
    EXPECT_EQ(tabbed, (Events{"Layout EN_SETFOCUS"}));
}

TEST_F(PropSheetTest, SheetMessages)
{
    roles_[0].siblings = 0;
    roles_[1].siblings = 7;
    RunSheet(
        [&](HWND sheet) {
            HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            EXPECT_EQ(ClassOf(tab), u"SysTabControl32");
            EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 2, 0));
            EXPECT_EQ(UiScript::SheetPage(sheet), roles_[2].window);
            // Visiting page 2 and then page 1 means all three pages are made, with Layout current.
            // The index and window checks below need this.
            EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
            events_.clear();
            // Basic answers 0, so the question goes on to Layout, whose 7 ends it. Other is made
            // too but is not asked.
            EXPECT_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 5, 6), 7);
            EXPECT_EQ(events_, (Events{"Basic siblings 5", "Layout siblings 5"}))
                << "the pages that were made, in page order, until one answers";
            // Apply follows the changed pages.
            HWND apply = GetDlgItem(sheet, ZPLAT_PSHEET_APPLY);
            EXPECT_FALSE(IsWindowEnabled(apply));
            // The sheet tracks changes per page: Layout and Other are marked, then Layout is
            // cleared and Other alone keeps Apply on, then clearing Other turns it off.
            SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(roles_[1].window), 0);
            SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(roles_[2].window), 0);
            SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(roles_[1].window), 0);
            EXPECT_TRUE(IsWindowEnabled(apply)) << "one page is still changed";
            SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(roles_[2].window), 0);
            EXPECT_FALSE(IsWindowEnabled(apply));
            EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(roles_[2].window), 0), 2);
            EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0)), roles_[0].window);
            // A page made with PSP_DLGINDIRECT has no resource id, so its template's address
            // serves as the id in both directions.
            const auto second = reinterpret_cast<LPARAM>(templates_[1]->Get());
            EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOID, 1, 0), second) << "an in-memory page's template";
            // Index 3 is one past the last page and gives 0, while an unknown id below gives -1,
            // since 0 would be a valid index there.
            EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOID, 3, 0), 0);
            EXPECT_EQ(SendMessageW(sheet, PSM_IDTOINDEX, 0, second), 1);
            EXPECT_EQ(SendMessageW(sheet, PSM_IDTOINDEX, 0, 4711), -1);
            roles_[1].refuseLeave = true;
            EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0)) << "the current page refuses";
            // Must be lifted before OK, which asks the same page for PSN_KILLACTIVE and would
            // otherwise leave the sheet open.
            roles_[1].refuseLeave = false;
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            ui().Pump();
        },
        0);
}

TEST_F(PropSheetTest, PagesCopiesAndCallbacks)
{
    // A page structure with caller data behind it. Setting dwSize to the whole size makes the tail
    // part of the page.
    struct Big {
        PROPSHEETPAGEW psp;
        char tail[16];
    };
    std::vector<std::string> calls;
    // The callback is a plain function pointer and cannot capture, so it reaches the local vector
    // through a static pointer.
    static std::vector<std::string>* g_calls;
    g_calls = &calls;
    UINT refs = 0;
    Big big{};
    big.psp = PageInfo(0, PSP_USECALLBACK | PSP_USEREFPARENT | PSP_USETITLE);
    big.psp.dwSize = sizeof big;
    big.psp.pszTitle = u"Paper";
    big.psp.pcRefParent = &refs;
    big.psp.pfnCallback = [](HWND, UINT msg, PROPSHEETPAGEW*) -> UINT {
        g_calls->push_back(msg == PSPCB_ADDREF ? "addref" : msg == PSPCB_CREATE ? "create" : "release");
        // Nonzero lets the page be created when the message is PSPCB_CREATE.
        return 1;
    };
    // Fifteen characters and the terminating zero fill the 16 bytes exactly.
    std::memcpy(big.tail, "caller's own da", 16);
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&big.psp);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(refs, 1u);
    // Wipes the title, callback and counter pointers as well, so the checks below pass only if the
    // sheet reads the copy.
    std::memset(&big, 0, sizeof big);  // the page keeps its own copy
    PROPSHEETPAGEW second = PageInfo(1);
    HPROPSHEETPAGE pages[2] = {page, CreatePropertySheetPageW(&second)};
    ui().AnswerPropertySheet([&](HWND sheet) {
        WCHAR text[32] = {};
        TCITEMW it{};
        it.mask = TCIF_TEXT;
        it.pszText = text;
        it.cchTextMax = 32;
        SendMessageW(UiScript::SheetTab(sheet), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        EXPECT_EQ(std::u16string(text), u"Paper") << "PSP_USETITLE";
        SendMessageW(UiScript::SheetTab(sheet), TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&it));
        EXPECT_EQ(std::u16string(text), u"Layout") << "the template's caption";
        ui().PressSheetButton(sheet, PSBTN_OK);
    });
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.nPages = 2;
    h.phpage = pages;
    EXPECT_EQ(PropertySheetW(&h), 1);
    ASSERT_EQ(roles_[0].initCopy.size(), sizeof(Big)) << "every byte of dwSize";
    EXPECT_EQ(std::memcmp(roles_[0].initCopy.data() + sizeof(PROPSHEETPAGEW), "caller's own da", 16), 0);
    PROPSHEETPAGEW seen;
    // Copied into a real structure because the byte vector is only raw storage.
    std::memcpy(&seen, roles_[0].initCopy.data(), sizeof seen);
    EXPECT_EQ(seen.lParam, reinterpret_cast<LPARAM>(&roles_[0]));
    // "addref" belongs to creating the handle, "create" to making the page's dialog, and "release"
    // to destroying the page with the sheet, which also brings the parent's counter back to 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"addref", "create", "release"}));
    EXPECT_EQ(refs, 0u);

    PROPSHEETPAGEW tooSmall = PageInfo(0);
    tooSmall.dwSize = 40;
    EXPECT_EQ(CreatePropertySheetPageW(&tooSmall), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
}

TEST_F(PropSheetTest, ASheetThatCannotBeMade)
{
    PROPSHEETPAGEW good = PageInfo(0);
    PROPSHEETPAGEW missing = PageInfo(1);
    // Without PSP_DLGINDIRECT the page is looked up as a resource, and 4242 is the id that cannot
    // be found.
    missing.dwFlags = 0;
    missing.hInstance = nullptr;
    missing.pszTemplate = MAKEINTRESOURCEW(4242);
    HPROPSHEETPAGE pages[2] = {CreatePropertySheetPageW(&good), CreatePropertySheetPageW(&missing)};
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.nPages = 2;
    h.phpage = pages;
    // The missing template is on the second page, not the start page, yet the whole sheet fails
    // and no dialog is recorded.
    EXPECT_EQ(PropertySheetW(&h), -1);
    // Ownership passes to PropertySheetW even when it fails, so a caller must not destroy the
    // pages afterwards.
    EXPECT_FALSE(DestroyPropertySheetPage(pages[0])) << "destroyed with the failed sheet";
    EXPECT_TRUE(ui().Dialogs().empty());
    h.nPages = 0;
    EXPECT_EQ(PropertySheetW(&h), -1);
}

// With a page limit CreatePropertySheetPageW makes that many pages and then refuses with
// ERROR_NOT_ENOUGH_MEMORY until the limit is lifted.
TEST_F(PropSheetTest, PageLimitRefusesPages)
{
    PROPSHEETPAGEW p = PageInfo(0);
    const struct {
        LONG limit;
        int made;  // of four tries
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {-1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Setting a limit starts a new count: the row with 3 gets three pages although the row
        // before used up its one.
        ZPlat_SetPropertySheetPageLimit(c.limit);
        int made = 0;
        for (int i = 0; i < 4; ++i) {
            // Makes sure the error checked below comes from this call.
            SetLastError(0);
            HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
            if (page) {
                ++made;
                // Destroying a page does not give its place back. With a limit of 1 the first page
                // is already gone when the second try is refused, so the limit counts pages made,
                // not pages alive.
                EXPECT_TRUE(DestroyPropertySheetPage(page));
            } else {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
            }
        }
        EXPECT_EQ(made, c.made);
    }
    // A limit of 0 refuses every page, so the creation below can succeed only if the reset removed
    // it.
    ZPlat_SetPropertySheetPageLimit(0);
    ZPlat_ResetSettings();
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
    EXPECT_NE(page, nullptr) << "the reset lifts the limit";
    DestroyPropertySheetPage(page);
}

TEST_F(PropSheetTest, PagesGivenAsAnArray)
{
    // Uses roles 0 and 2, so tab 1 belongs to Other. This shows that a tab index is a position in
    // the array.
    PROPSHEETPAGEW pages[2] = {PageInfo(0), PageInfo(2)};
    pages[0].dwSize = pages[1].dwSize = sizeof(PROPSHEETPAGEW);  // the array's stride
    ui().AnswerPropertySheet([&](HWND sheet) {
        EXPECT_TRUE(ui().PickTab(sheet, 1));
        EXPECT_EQ(UiScript::SheetPage(sheet), roles_[2].window);
        ui().Press(VK_RETURN);  // the default button: OK
    });
    PROPSHEETHEADERW h{};
    h.dwSize = PROPSHEETHEADERW_V1_SIZE;
    // Makes the sheet read ppsp and create the pages itself, instead of taking handles from
    // phpage.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 2;
    h.ppsp = pages;
    EXPECT_EQ(PropertySheetW(&h), 1);
    // The log still holds the opening events here, so only the last entry is checked: pages apply
    // in order and Other is last.
    EXPECT_EQ(events_.back(), "Other PSN_APPLY 1");
}

}  // namespace
