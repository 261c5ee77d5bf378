// The N-up details (116) and booklet details (134) dialogs opened from the Layout page of the real
// sheet through their launchers, driven as the user drives them: the page orders a layout offers,
// the poster choice that hides order and border, the border kind that follows its check, the
// booklet bindings of an orientation, OK without a choice, and Cancel that puts every byte back,
// the fix-ups made at opening included.
#include <cstring>
#include <functional>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/layout/booklet_style_ids.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/layout/nup_style_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "testkit/pictures.h"
#include "testsupport/sheet_session.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

using dproctest::ComboIndexOf;
using dproctest::ComboItemIds;
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class NupBookletDialogTest : public sheettest::SheetSessionTest {
protected:
    // Opens the sheet on the Layout page, lets `prepare` set the live settings, opens the dialog
    // through the launcher of the real ZUNTAR_U with the page's context and runs `drive` while it
    // is up; `after` sees the settings once the dialog has ended. The sheet is cancelled.
    INT_PTR Run(const char* launcherName, UINT templateId, const std::function<void(OEMDEV&)>& prepare,
                const std::function<void(HWND, OEMDEV&)>& drive, const std::function<void(const OEMDEV&)>& after)
    {
        INT_PTR result = -1;
        RunSheet(sheettest::SheetKind::Document, [&](sheettest::SheetSession& s) {
            HWND page = s.Page(IDD_LAYOUT_PAGE);
            ASSERT_NE(page, nullptr);
            auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
            OEMDEV* oem = GetSheetOEMDev(ctx);
            ASSERT_NE(oem, nullptr);
            if (prepare) {
                prepare(*oem);
            }
            auto launcher = reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), launcherName));
            ASSERT_NE(launcher, nullptr) << launcherName;
            s.Ui().AnswerDialog(templateId, [&](HWND d) { drive(d, *oem); });
            result = launcher(page, reinterpret_cast<LPARAM>(ctx));
            if (after) {
                after(*oem);
            }
        });
        return result;
    }
    testkit::UiScript& ui() { return *ui_; }
};

TEST_F(NupBookletDialogTest, NupOrdersFollowTheLayout)
{
    struct Case {
        const char* what;
        BYTE nup, orientation;
        std::vector<LONG> orders;
    };
    const Case cases[] = {
        {"2-up portrait", 1, 1, {0, 1}},
        {"2-up landscape", 1, 2, {2, 3}},
        {"4-up", 2, 1, {4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LONG> shown;
        const INT_PTR result = Run(
            "PopupSetNupStyleDlg", IDD_NUP_STYLE,
            [&](OEMDEV& oem) {
                oem.bNup = 1;
                oem.nNup = c.nup;
                oem.nOrientation = c.orientation;
            },
            [&](HWND d, OEMDEV&) {
                shown = ComboItemIds(d, IDC_NUP_ORDER);
                if (c.nup == 2) {
                    testkit::SaveWindowPicture(d, "dialogs", "nup-style-four-up");
                }
                ui().Click(d, IDOK);
            },
            nullptr);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.orders);
    }
}

TEST_F(NupBookletDialogTest, PosterHidesOrderAndBorderAndOkStoresOnlyTheMarginLines)
{
    OEMDEV atOpen{};
    const INT_PTR result = Run(
        "PopupSetNupStyleDlg", IDD_NUP_STYLE,
        [&](OEMDEV& oem) {
            oem.bNup = 1;
            oem.nNup = 2;
            oem.nPosterMarginLine = 0;
        },
        [&](HWND d, OEMDEV& oem) {
            atOpen = oem;
            EXPECT_EQ(ComboItemIds(d, IDC_NUP_TYPE), (std::vector<LONG>{1, 2, 3, 4, 5, 7, 8, 9}));
            // Unchecking the border disables its kind at once.
            if (IsDlgButtonChecked(d, IDC_NUP_BORDER) != BST_CHECKED) {
                ui().Click(d, IDC_NUP_BORDER);
            }
            EXPECT_TRUE(Enabled(d, IDC_NUP_BORDER_KIND));
            ui().Click(d, IDC_NUP_BORDER);
            EXPECT_EQ(oem.bNupBorder_ui, 0);
            EXPECT_FALSE(Enabled(d, IDC_NUP_BORDER_KIND));
            atOpen.bNupBorder_ui = 0;

            ui().Choose(d, IDC_NUP_TYPE, ComboIndexOf(d, IDC_NUP_TYPE, 8));
            EXPECT_EQ(oem.nNup, 8);
            EXPECT_EQ(oem.byPosterPages, 3);
            EXPECT_FALSE(Visible(d, IDC_NUP_ORDER));
            EXPECT_FALSE(Visible(d, IDC_NUP_BORDER));
            EXPECT_FALSE(Visible(d, IDC_NUP_BORDER_KIND));
            EXPECT_TRUE(Visible(d, IDC_NUP_POSTER_MARGIN));
            CheckDlgButton(d, IDC_NUP_POSTER_MARGIN, BST_CHECKED);  // checked without its notification
            testkit::SaveWindowPicture(d, "dialogs", "nup-style-poster");
            ui().Click(d, IDOK);
        },
        [&](const OEMDEV& oem) {
            EXPECT_EQ(oem.nPosterMarginLine, 1) << "OK reads the check";
            EXPECT_EQ(oem.nPageLayout, atOpen.nPageLayout);
            EXPECT_EQ(oem.bPageBorder, atOpen.bPageBorder);
            EXPECT_EQ(oem.bNupBorder_ui, atOpen.bNupBorder_ui);
        });
    EXPECT_EQ(result, IDOK);
}

TEST_F(NupBookletDialogTest, OkWithoutATypeKeepsTheDialogOpen)
{
    // No type chosen (the model's list lacks the stored one): OK stores nothing and keeps the dialog
    // open with the focus on the list. (The list without poster types is the page's test: the page
    // and the dialog fill it with the same routine.)
    bool stayed = false;
    const INT_PTR result = Run(
        "PopupSetNupStyleDlg", IDD_NUP_STYLE,
        [&](OEMDEV& oem) {
            oem.bNup = 1;
            oem.nNup = 1;
        },
        [&](HWND d, OEMDEV&) {
            SendDlgItemMessageW(d, IDC_NUP_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            ui().Click(d, IDOK);
            stayed = IsWindow(d) && IsWindowVisible(d);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_NUP_TYPE);
            ui().Click(d, IDCANCEL);
        },
        nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(NupBookletDialogTest, CancelPutsEveryByteBackInBothDialogs)
{
    struct Case {
        const char* launcher;
        UINT templateId;
        std::function<void(OEMDEV&)> prepare;
        std::function<void(HWND, OEMDEV&)> change;
    };
    const Case cases[] = {
        {"PopupSetNupStyleDlg", IDD_NUP_STYLE,
         [](OEMDEV& oem) {
             oem.bNup = 1;
             oem.nNup = 2;
             oem.nPageLayout = 0;  // not a 4-up order: the dialog fixes it at opening
         },
         [this](HWND d, OEMDEV& oem) {
             EXPECT_GE(oem.nPageLayout, 4) << "fixed at opening";
             ui().Choose(d, IDC_NUP_TYPE, ComboIndexOf(d, IDC_NUP_TYPE, 4));
             ui().Click(d, IDC_NUP_BORDER);
         }},
        {"PopupSetBookletStyleDlg", IDD_BOOKLET_STYLE,
         [](OEMDEV& oem) {
             oem.nDuplex = 3;
             oem.nOrientation = 1;
             oem.nBookletOrder = 3;  // a landscape binding on a portrait document
         },
         [this](HWND d, OEMDEV& oem) {
             EXPECT_TRUE(oem.nBookletOrder == 1 || oem.nBookletOrder == 2) << "fixed at opening";
             ui().Choose(d, IDC_BOOKLET_BINDING, 1);
             ui().Click(d, IDC_BOOKLET_BORDER);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        std::vector<BYTE> before;
        const INT_PTR result = Run(
            c.launcher, c.templateId,
            [&](OEMDEV& oem) {
                c.prepare(oem);
                before.assign(reinterpret_cast<BYTE*>(&oem), reinterpret_cast<BYTE*>(&oem) + sizeof oem);
            },
            [&](HWND d, OEMDEV& oem) {
                c.change(d, oem);
                ui().Click(d, IDCANCEL);
            },
            [&](const OEMDEV& oem) {
                ASSERT_EQ(before.size(), sizeof oem);
                EXPECT_EQ(std::memcmp(before.data(), &oem, sizeof oem), 0);
            });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(NupBookletDialogTest, BookletBindingsOfTheOrientation)
{
    struct Case {
        const char* what;
        BYTE orientation, order;
        std::vector<LONG> offered;
    };
    const Case cases[] = {
        {"portrait", 1, 3, {1, 2}},
        {"landscape", 2, 1, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LONG> offered;
        BYTE fixed = 0;
        const INT_PTR result = Run(
            "PopupSetBookletStyleDlg", IDD_BOOKLET_STYLE,
            [&](OEMDEV& oem) {
                oem.nDuplex = 3;
                oem.nOrientation = c.orientation;
                oem.nBookletOrder = c.order;
                oem.bBookletBorder = 0;
            },
            [&](HWND d, OEMDEV& oem) {
                offered = ComboItemIds(d, IDC_BOOKLET_BINDING);
                fixed = oem.nBookletOrder;
                EXPECT_GE(SendDlgItemMessageW(d, IDC_BOOKLET_BINDING, CB_GETCURSEL, 0, 0), 0);
                ui().Click(d, IDC_BOOKLET_BORDER);
                if (c.orientation == 1) {
                    testkit::SaveWindowPicture(d, "dialogs", "booklet-style");
                }
                // OK without a binding chosen does nothing.
                const LRESULT sel = SendDlgItemMessageW(d, IDC_BOOKLET_BINDING, CB_GETCURSEL, 0, 0);
                SendDlgItemMessageW(d, IDC_BOOKLET_BINDING, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                ui().Click(d, IDOK);
                EXPECT_TRUE(IsWindow(d));
                SendDlgItemMessageW(d, IDC_BOOKLET_BINDING, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
                ui().Click(d, IDOK);
            },
            [&](const OEMDEV& oem) { EXPECT_EQ(oem.bBookletBorder, 1); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(fixed == c.offered[0] || fixed == c.offered[1]) << int(fixed);
    }
}

}  // namespace
