// The stop-icon table and the placing of the icons: the fixed table (slots, order and pictures, a
// slot for every icon the rules can show), where an icon stands when shown and when not, an icon
// the dialog hid, the last recorded rectangle of a shared icon id, and the picture drawn on it.
#include <set>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/exports.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"

namespace {

using dproctest::PageTest;

constexpr LONG kCollateStop = 1111;
constexpr LONG kZoomStop = 1115;
constexpr int kNoSlotCtrl = 1000;

// The dialog's owner drawing sends the icons to the framework, as the pages do.
INT_PTR CALLBACK IconDialogProc(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        ReqDrawStopInfoIcon(h, static_cast<LONG>(item->CtlID), item, GetStopIconTbl());
        return TRUE;
    }
    return FALSE;
}

class StopIconTest : public PageTest {
protected:
    // A dialog with two stop icons at (x, 10) and (x + 40, 10) in dialog units.
    HWND IconDialog(short x)
    {
        testkit::DialogTemplate t(WS_CHILD | WS_VISIBLE, 200, 60);
        t.Control(u"Static", u"", kCollateStop, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, x, 10, 8, 8);
        t.Control(u"Static", u"", kZoomStop, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, static_cast<short>(x + 40), 10, 8,
                  8);
        return CreateDialogIndirectParamW(nullptr, t.Get(), sheet_, IconDialogProc, 0);
    }
    static RECT Where(HWND dlg, LONG id)
    {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, static_cast<int>(id)), &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

// The table: 112 slots in the fixed order with their pictures, an end slot, and a slot for the
// stop-icon control of every feature row.
TEST_F(StopIconTest, TheFixedTable)
{
    StartPages(nullptr);
    STOPICONINFO* table = GetStopIconTbl();
    ASSERT_NE(table, nullptr);
    int count = 0;
    while (table[count].nCtrlID) {
        ++count;
    }
    EXPECT_EQ(count, kStopIconSlots);
    struct Row {
        int index;
        LONG ctrl;
        WORD image;
        WORD mask;
    };
    // clang-format off
    const Row rows[] = {
        {0, 1115, IDB_STOP_ICON, IDB_STOP_ICON_MASK},
        {13, 2279, IDB_INFO_ICON, IDB_INFO_ICON_MASK},
        {67, 1929, IDB_PRESET_STOP_ICON, IDB_PRESET_STOP_ICON_MASK},
        {91, 2226, IDB_COLOUR_ADJUST_STOP_ICON, IDB_COLOUR_ADJUST_STOP_ICON_MASK},
        {95, 2233, IDB_COLOUR_ADJUST_STOP_ICON, IDB_COLOUR_ADJUST_STOP_ICON_MASK},
        {109, 2289, IDB_INFO_ICON, IDB_INFO_ICON_MASK},
        {110, 1192, IDB_STOP_ICON, IDB_STOP_ICON_MASK},
        {111, 1530, IDB_STOP_ICON, IDB_STOP_ICON_MASK},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ctrl);
        EXPECT_EQ(table[r.index].nCtrlID, r.ctrl);
        EXPECT_EQ(table[r.index].wImageID, r.image);
        EXPECT_EQ(table[r.index].wMaskID, r.mask);
    }
    std::set<LONG> ids;
    for (int k = 0; k < count; ++k) {
        ids.insert(table[k].nCtrlID);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(count)) << "each icon control has one slot";
    for (const FEATUREDEF* d = GetFeatureDefTbl(); d && d->szFeature[0]; ++d) {
        if (d->nStopIconCtrl) {
            EXPECT_EQ(ids.count(static_cast<LONG>(d->nStopIconCtrl)), 1u) << d->szFeature;
        }
    }
}

// Placing: a shown icon stands where the template put it, enabled, with its picture; an icon not
// shown is moved onto an empty rectangle and disabled but not hidden; an icon the dialog hid stays
// hidden (and disabled) when its slot is shown; nothing happens for a control without a slot.
TEST_F(StopIconTest, ShownAndNotShown)
{
    StartPages(nullptr);
    HWND dlg = IconDialog(20);
    ASSERT_NE(dlg, nullptr);
    STOPICONINFO* table = GetStopIconTbl();
    STOPICONINFO* collate = FindStopIconSlot(table, kCollateStop);
    STOPICONINFO* zoom = FindStopIconSlot(table, kZoomStop);
    ASSERT_TRUE(collate && zoom);
    const RECT templateRect = Where(dlg, kCollateStop);
    StoreStopIconRect(dlg, table);
    EXPECT_TRUE(EqualRect(&collate->rcIcon, &templateRect));
    const RECT none{0, 0, 0, 0};
    HWND icon = GetDlgItem(dlg, kCollateStop);

    collate->bShown = 0;
    ReqDrawStopInfoIcon(dlg, kCollateStop, nullptr, table);
    RECT at = Where(dlg, kCollateStop);
    EXPECT_TRUE(EqualRect(&at, &none));
    EXPECT_FALSE(IsWindowEnabled(icon));
    EXPECT_TRUE(IsWindowVisible(icon));

    collate->bShown = 1;
    ReqDrawStopInfoIcon(dlg, kCollateStop, nullptr, table);
    at = Where(dlg, kCollateStop);
    EXPECT_TRUE(EqualRect(&at, &templateRect));
    EXPECT_TRUE(IsWindowEnabled(icon));
    EXPECT_FALSE(IsStopIconOff(dlg, kCollateStop));
    EXPECT_TRUE(IsStopIconOff(dlg, kNoSlotCtrl));

    // The picture: the shown icon's area differs from the dialog's background; once the slot is
    // not shown, nothing is there.
    const testkit::Picture shown = testkit::SnapshotWindow(dlg);
    testkit::SaveWindowPicture(dlg, "sheet", "stop_icon_shown");
    const COLORREF background = shown.At(2, 2);
    bool drawn = false;
    for (LONG y = templateRect.top; y < templateRect.bottom; ++y) {
        for (LONG x = templateRect.left; x < templateRect.right; ++x) {
            drawn = drawn || shown.At(static_cast<int>(x), static_cast<int>(y)) != background;
        }
    }
    EXPECT_TRUE(drawn);

    // Hidden by the dialog: stays hidden, and disabled, when shown.
    zoom->bShown = 1;
    StoreStopIconRect(dlg, table);
    ShowWindow(GetDlgItem(dlg, kZoomStop), SW_HIDE);
    ReqDrawStopInfoIcon(dlg, kZoomStop, nullptr, table);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, kZoomStop)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kZoomStop)));

    // A control without a slot is left where it is.
    ReqDrawStopInfoIcon(dlg, kNoSlotCtrl, nullptr, table);
    collate->bShown = 0;
    zoom->bShown = 0;
    DestroyWindow(dlg);
}

// Two dialogs with the same icon control share its slot: the rectangle recorded last is where the
// icon goes.
TEST_F(StopIconTest, SharedIconIdTakesTheLastRectangle)
{
    StartPages(nullptr);
    HWND first = IconDialog(20);
    HWND second = IconDialog(100);
    ASSERT_TRUE(first && second);
    STOPICONINFO* table = GetStopIconTbl();
    STOPICONINFO* collate = FindStopIconSlot(table, kCollateStop);
    StoreStopIconRect(first, table);
    StoreStopIconRect(second, table);
    const RECT secondRect = Where(second, kCollateStop);
    collate->bShown = 1;
    ReqDrawStopInfoIcon(first, kCollateStop, nullptr, table);
    const RECT at = Where(first, kCollateStop);
    EXPECT_TRUE(EqualRect(&at, &secondRect));
    collate->bShown = 0;
}

// A table of another module (ZUNTAR_D keeps its own copy of the slots): its rectangles reach the
// process's table, from which the constraint pass places the icons, and its drawing follows the
// shown state the rules set in the process's table.
TEST_F(StopIconTest, AnotherModulesTableFollowsTheRules)
{
    StartPages(nullptr);
    HWND other = IconDialog(20);
    HWND mine = IconDialog(100);
    ASSERT_TRUE(other && mine);
    STOPICONINFO* table = GetStopIconTbl();
    std::vector<STOPICONINFO> copy(table, table + kStopIconSlots + 1);
    StoreStopIconRect(mine, table);
    StoreStopIconRect(other, copy.data());
    const RECT otherRect = Where(other, kCollateStop);
    EXPECT_TRUE(EqualRect(&FindStopIconSlot(copy.data(), kCollateStop)->rcIcon, &otherRect));
    EXPECT_TRUE(EqualRect(&FindStopIconSlot(table, kCollateStop)->rcIcon, &otherRect));

    const RECT none{0, 0, 0, 0};
    struct Case {
        LONG ruled;   // the process's slot
        LONG copied;  // the other table's slot, stale
    } const cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ruled);
        FindStopIconSlot(table, kCollateStop)->bShown = c.ruled;
        FindStopIconSlot(copy.data(), kCollateStop)->bShown = c.copied;
        ReqDrawStopInfoIcon(other, kCollateStop, nullptr, copy.data());
        const RECT at = Where(other, kCollateStop);
        EXPECT_TRUE(EqualRect(&at, c.ruled ? &otherRect : &none));
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(other, kCollateStop)) != FALSE, c.ruled != 0);
        EXPECT_EQ(FindStopIconSlot(copy.data(), kCollateStop)->bShown, c.ruled);
    }
    FindStopIconSlot(table, kCollateStop)->bShown = 0;
    DestroyWindow(other);
    DestroyWindow(mine);
}

}  // namespace
