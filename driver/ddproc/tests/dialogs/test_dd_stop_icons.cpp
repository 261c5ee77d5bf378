// The stop icons of this library's dialogs: ZUNTAR_D's own table of the shared slots, the icons'
// rectangles recorded through ZUNTAR_U at opening, and their drawing through ZUNTAR_U, which shows
// or hides each icon by its slot's state; without ZUNTAR_U nothing is handled.
#include "common/sheet/stop_icon_slots.h"
#include "ddproc/dialogs/dd_dialog_services.h"
#include "ddproc/dialogs/dd_stop_icons.h"
#include "ddproc/startup/dd_startup.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

constexpr LONG kMediaStop = 1108;  // a slot's icon control
constexpr LONG kTrayStop = 1110;
constexpr int kNoSlot = 1000;

class DDStopIconTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        module_ = LoadLibraryW((testkit::DriverDirW() + u"ZUNTAR_F.DLL").c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
        testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 60);
        t.Control(u"Static", u"", kMediaStop, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 20, 10, 8, 8);
        t.Control(u"Static", u"", kTrayStop, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 60, 10, 8, 8);
        t.Control(u"Static", u"", kNoSlot, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 100, 10, 8, 8);
        dialog_ = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, DefDlgProcStub, 0);
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override
    {
        if (dialog_) {
            DestroyWindow(dialog_);
        }
        FreeDialogUiLibrary();
        if (module_) {
            DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(module_);
        }
        testkit::PlatformTest::TearDown();
    }
    static INT_PTR CALLBACK DefDlgProcStub(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    RECT Where(LONG id) const
    {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog_, static_cast<int>(id)), &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    BOOL Draw(LONG id)
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(id);
        item.hwndItem = GetDlgItem(dialog_, static_cast<int>(id));
        return DrawDDStopIcon(dialog_, &item);
    }

    HMODULE module_ = nullptr;
    HWND dialog_ = nullptr;
};

// The table has the shared slots in their order with their pictures, and an end slot.
TEST_F(DDStopIconTest, TheTableHasTheSharedSlots)
{
    const STOPICONINFO* table = GetDDStopIconTbl();
    ASSERT_NE(table, nullptr);
    for (int k = 0; k < kStopIconSlots; ++k) {
        EXPECT_EQ(table[k].nCtrlID, kStopIconSlotDefs[k].ctrl) << k;
        EXPECT_EQ(table[k].wImageID, kStopIconSlotDefs[k].image) << k;
        EXPECT_EQ(table[k].wMaskID, kStopIconSlotDefs[k].mask) << k;
    }
    EXPECT_EQ(table[kStopIconSlots].nCtrlID, 0);
    EXPECT_EQ(GetDDStopIconTbl(), table) << "one table for the process";
}

// Through ZUNTAR_U: the rectangles where the template placed the icons, and each icon drawn where
// it stands when its slot is shown and put away when not; a control without a slot is not handled.
TEST_F(DDStopIconTest, IconsAreRecordedAndDrawnThroughTheUiLibrary)
{
    ASSERT_TRUE(LoadDialogUiLibrary());
    const RECT media = Where(kMediaStop);
    StoreDDStopIconRects(dialog_);
    STOPICONINFO* table = GetDDStopIconTbl();
    STOPICONINFO* slot = nullptr;
    for (STOPICONINFO* s = table; s->nCtrlID; ++s) {
        slot = s->nCtrlID == kMediaStop ? s : slot;
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(EqualRect(&slot->rcIcon, &media));

    // No page of ZUNTAR_U made its table in this process: the slot's own state decides.
    const RECT none{0, 0, 0, 0};
    struct Case {
        LONG shown;
        const RECT* at;
    } const cases[] = {{1, &media}, {0, &none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        slot->bShown = c.shown;
        EXPECT_TRUE(Draw(kMediaStop));
        const RECT at = Where(kMediaStop);
        EXPECT_TRUE(EqualRect(&at, c.at));
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog_, kMediaStop)) != FALSE, c.shown != 0);
    }
    const RECT before = Where(kNoSlot);
    EXPECT_FALSE(Draw(kNoSlot));
    const RECT after = Where(kNoSlot);
    EXPECT_TRUE(EqualRect(&before, &after));
}

// Without ZUNTAR_U loaded the steps are skipped: nothing recorded, no drawing handled.
TEST_F(DDStopIconTest, WithoutTheUiLibraryNothingIsHandled)
{
    STOPICONINFO* table = GetDDStopIconTbl();
    ASSERT_NE(table, nullptr);
    for (STOPICONINFO* s = table; s->nCtrlID; ++s) {
        s->rcIcon = RECT{};
    }
    StoreDDStopIconRects(dialog_);
    for (const STOPICONINFO* s = table; s->nCtrlID; ++s) {
        EXPECT_TRUE(IsRectEmpty(&s->rcIcon)) << s->nCtrlID;
    }
    const RECT before = Where(kTrayStop);
    EXPECT_FALSE(Draw(kTrayStop));
    const RECT after = Where(kTrayStop);
    EXPECT_TRUE(EqualRect(&before, &after));
}

}  // namespace
