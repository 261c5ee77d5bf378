// The control helpers of the pages: what a numeric edit receives when its text is cut, showing and
// enabling, the focus move, and the selections that several dialogs read (custom paper, the
// authentication options, profile names).
#include <string>
#include <vector>

#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"
#include "testkit/ui.h"

namespace {

using testkit::Command;
using testkit::ExpectedMsg;
using testkit::MessageLog;
using testkit::SameMessages;
using testkit::U8;

// Ids of the controls the fixture puts on its dialog. kHidden is a button without WS_VISIBLE and
// with WS_DISABLED, so the show and enable helpers start from a control that is both out of sight
// and off.
constexpr int kEdit = 10;
constexpr int kOther = 11;
constexpr int kHidden = 12;

// FALSE for each message leaves the work to the dialog manager, so the procedure adds no messages
// of its own to a log.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The dialog is modeless and has no owner. The caller must destroy it, and checks for null because
// creation can fail.
HWND MakeDialog(testkit::DialogTemplate& t)
{
    return CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, QuietProc, 0);
}

class DlgControlsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ui_ = std::make_unique<testkit::UiScript>();
        // Class atoms: 0x81 is an edit, 0x80 a button.
        testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 100);
        t.Control(0x81, u"", kEdit, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 60, 12);
        t.Control(0x81, u"", kOther, WS_VISIBLE | WS_TABSTOP, 5, 20, 60, 12);
        t.Control(0x80, u"Hidden", kHidden, WS_TABSTOP | WS_DISABLED, 5, 35, 60, 12);
        dlg_ = MakeDialog(t);
        ASSERT_NE(dlg_, nullptr);
    }
    void TearDown() override
    {
        // The dialog goes first, while the script and the platform under it still stand. The rest
        // is taken down in the reverse of SetUp.
        DestroyWindow(dlg_);
        ui_.reset();
        testkit::PlatformTest::TearDown();
    }
    HWND Item(int id) const { return GetDlgItem(dlg_, id); }

    std::unique_ptr<testkit::UiScript> ui_;
    HWND dlg_ = nullptr;
};

// A text with a character the edit does not take is cut there, set into the edit (which notifies
// EN_UPDATE and EN_CHANGE) and the caret put at its end; a text without one sends nothing.
TEST_F(DlgControlsTest, NumericEditCutAtTheFirstStrayCharacter)
{
    // `minus` and `dot` are handed to the helper and say whether the text may hold a sign or a
    // decimal point. `caret` counts only where `after` is set.
    struct Case {
        const char16_t* typed;
        BOOL minus, dot;
        const char* after;  // null: untouched
        WPARAM caret;
    };
    // "-1.5" passes whole with both flags. Without `minus` its first character is already stray,
    // so nothing is left and the caret is at 0. "1.5" without `dot` keeps "1". The space in "3 4"
    // is stray under either flag.
    const Case cases[] = {
        {u"12a4", FALSE, FALSE, "12", 2}, {u"-1.5", TRUE, TRUE, nullptr, 0},  {u"-1.5", FALSE, TRUE, "", 0},
        {u"1.5", TRUE, FALSE, "1", 1},    {u"250", FALSE, FALSE, nullptr, 0}, {u"3 4", TRUE, TRUE, "3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.typed));
        // The edit holds "before", not the typed text, so an untouched case can be told from one
        // that was written back. It is set before the log starts, which keeps its own EN_UPDATE
        // and EN_CHANGE out of the comparison.
        SetDlgItemTextW(dlg_, kEdit, u"before");
        // A writable copy, as the case's text is const and the helper takes a pointer it may cut
        // through.
        std::u16string text = c.typed;
        MessageLog log(dlg_, true);
        EXPECT_EQ(TrimNumericEditText(dlg_, kEdit, text.data(), c.minus, c.dot), c.after ? TRUE : FALSE);
        std::vector<ExpectedMsg> expected;
        if (c.after) {
            // The order matters: setting the text resets the caret, so EM_SETSEL has to follow it.
            // Start and end are equal, which places a caret without selecting anything. The text
            // pointer of WM_SETTEXT is not compared.
            expected = {{WM_SETTEXT, 0, 0, testkit::kAnyLParam},
                        Command(kEdit, EN_UPDATE),
                        Command(kEdit, EN_CHANGE),
                        {EM_SETSEL, c.caret, static_cast<LPARAM>(c.caret), 0}};
        }
        // For an untouched case `expected` is empty, so one significant message is enough to fail
        // it.
        EXPECT_TRUE(SameMessages(log.Significant(), expected));
        WCHAR shown[32] = {};
        GetDlgItemTextW(dlg_, kEdit, shown, 32);
        EXPECT_EQ(U8(shown), c.after ? c.after : "before");
    }
    EXPECT_FALSE(TrimNumericEditText(dlg_, kEdit, nullptr, TRUE, TRUE));
}

TEST_F(DlgControlsTest, ShowEnableAndFocus)
{
    // The control was created disabled, so this request must change neither its enabled state nor
    // its visibility.
    EnableDlgItemIfVisible(dlg_, kHidden, TRUE);
    EXPECT_FALSE(IsWindowEnabled(Item(kHidden))) << "a hidden control stays disabled";
    EXPECT_FALSE(IsWindowVisible(Item(kHidden)));
    EnableDlgItemIfVisible(dlg_, kOther, FALSE);
    EXPECT_FALSE(IsWindowEnabled(Item(kOther)));
    EnableDlgItemIfVisible(dlg_, kOther, TRUE);
    EXPECT_TRUE(IsWindowEnabled(Item(kOther)));
    EXPECT_TRUE(IsWindowVisible(Item(kOther)));

    // Unlike the call above, this one works on a hidden control: it moves both states together, on
    // and then off again.
    ShowAndEnableDlgItem(dlg_, kHidden, TRUE);
    EXPECT_TRUE(IsWindowVisible(Item(kHidden)));
    EXPECT_TRUE(IsWindowEnabled(Item(kHidden)));
    ShowAndEnableDlgItem(dlg_, kHidden, FALSE);
    EXPECT_FALSE(IsWindowVisible(Item(kHidden)));
    EXPECT_FALSE(IsWindowEnabled(Item(kHidden)));

    // The focus starts on another control, so the first call has something to move.
    SetFocus(Item(kEdit));
    {
        MessageLog log(dlg_);
        SetFocusToDlgItem(dlg_, kOther);
        // The move goes through the dialog as WM_NEXTDLGCTL, which lets the dialog manager keep
        // the default button in step. A bare SetFocus would not.
        EXPECT_EQ(log.Only({WM_NEXTDLGCTL}).size(), 1u);
        EXPECT_EQ(GetFocus(), Item(kOther));
    }
    {
        MessageLog log(dlg_);
        SetFocusToDlgItem(dlg_, kOther);
        EXPECT_TRUE(log.Only({WM_NEXTDLGCTL}).empty()) << "it has the focus already";
    }
    EXPECT_FALSE(IsEnterKeyDown());
    ui_->KeyDown(VK_RETURN);
    EXPECT_TRUE(IsEnterKeyDown());
    ui_->KeyUp(VK_RETURN);
}

// ---------------------------------------------------------------- selections read by dialogs

class DlgSelectionsTest : public dproctest::DevModeTest {};

// Both helpers read the item data of the selected row, a pointer in one list and an option id in
// the other, so the rows' texts can all be alike.
TEST_F(DlgSelectionsTest, CustomPaperAndAuthenticationOption)
{
    AttachModel();
    testkit::UiScript ui;
    testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 100);
    t.Control(0x83, u"", IDC_CUSTOM_PAPER_LIST, WS_VISIBLE | LBS_NOTIFY, 5, 5, 80, 40);
    t.Control(0x83, u"", IDC_DEVOPT_OPTION_LIST, WS_VISIBLE | LBS_NOTIFY, 100, 5, 80, 40);
    HWND dlg = MakeDialog(t);
    ASSERT_NE(dlg, nullptr);
    HWND papers = GetDlgItem(dlg, IDC_CUSTOM_PAPER_LIST);
    HWND options = GetDlgItem(dlg, IDC_DEVOPT_OPTION_LIST);

    // Only the addresses count here: the result is compared with them, and the values are not
    // looked at.
    int paperA = 0;
    int paperB = 0;
    for (int* data : {&paperA, &paperB}) {
        // The list has no LBS_SORT, so rows keep the order they are added in and row 1 carries
        // &paperB.
        const LRESULT at = SendMessageW(papers, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"paper"));
        SendMessageW(papers, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(data));
    }
    EXPECT_EQ(GetSelCustomPaper(dlg), nullptr) << "nothing selected";
    ASSERT_TRUE(ui.Select(papers, 1));
    EXPECT_EQ(GetSelCustomPaper(dlg), &paperB);

    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    ASSERT_NE(defs, nullptr);
    // The first key is an ordinary option and the other two concern authentication. `expected`
    // below follows this order.
    for (const char* key : {"OpHDD", "DevAccountTrack", "DevUserAuthentication"}) {
        const DEVOPTIONDEF* def = FindDevOption(defs, key);
        ASSERT_NE(def, nullptr) << key;
        const LRESULT at = SendMessageW(options, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"option"));
        SendMessageW(options, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(def->hd.nId));
    }
    // No row is selected yet.
    EXPECT_FALSE(IsAuthOptionSelected(dlg, defs));
    const BOOL expected[] = {FALSE, TRUE, TRUE};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui.Select(options, i));
        EXPECT_EQ(IsAuthOptionSelected(dlg, defs), expected[i]) << i;
    }
    // Row 2, an authentication option, is still selected, so FALSE can only come from the missing
    // table.
    EXPECT_FALSE(IsAuthOptionSelected(dlg, nullptr));
    EXPECT_EQ(GetSelCustomPaper(nullptr), nullptr);
    DestroyWindow(dlg);
}

// Appends a row: the item count is the index after the last one. The name goes into column 0 and
// the location into column 2, with column 1 left empty, so the list needs three columns before
// this is called.
void AddProfile(HWND list, const char16_t* name, const char16_t* location)
{
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    it.pszText = const_cast<LPWSTR>(name);
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    LVITEMW sub{};
    sub.iSubItem = 2;
    sub.pszText = const_cast<LPWSTR>(location);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
}

// Selects row `i` alone.
void SelectRow(HWND list, int i)
{
    // Every row is visited because the device list allows several selections: the other rows must
    // be cleared, not just row `i` set. The state mask keeps other state bits as they are. An `i`
    // outside the list clears the whole selection.
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < count; ++r) {
        LVITEMW it{};
        it.state = r == i ? LVIS_SELECTED : 0;
        it.stateMask = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&it));
    }
}

// A profile name must differ (without regard to case) from every other entry at the same location,
// on the driver's list and on the device's.
TEST_F(DlgControlsTest, ProfileNameUniqueAtItsLocation)
{
    // A second dialog beside the fixture's, with both lists and the name edit the check reads. The
    // test destroys it itself.
    testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 300, 150);
    t.Control(WC_LISTVIEWW, u"", IDC_PROF_DRIVER_LIST, WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 5, 5, 140, 60);
    t.Control(WC_LISTVIEWW, u"", IDC_PROF_DEVICE_LIST, WS_VISIBLE | LVS_REPORT, 150, 5, 140, 60);
    t.Control(0x81, u"", IDC_PROF_FILE_NAME, WS_VISIBLE, 5, 80, 100, 12);
    HWND dlg = MakeDialog(t);
    ASSERT_NE(dlg, nullptr);
    HWND drivers = GetDlgItem(dlg, IDC_PROF_DRIVER_LIST);
    HWND devices = GetDlgItem(dlg, IDC_PROF_DEVICE_LIST);
    // Report lists show subitems only through columns, and AddProfile writes to column 2.
    for (HWND list : {drivers, devices}) {
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col{};
            col.mask = LVCF_WIDTH;
            col.cx = 40;
            SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
    }
    AddProfile(drivers, u"Office", u"LOCAL");
    AddProfile(drivers, u"Photo", u"DEVICE");
    AddProfile(devices, u"Glossy", u"DEVICE");

    // "office" matches row 0, but without a selected row there is no location to compare at, so
    // the name passes.
    SetDlgItemTextW(dlg, IDC_PROF_FILE_NAME, u"office");
    EXPECT_TRUE(IsProfileNameUnique(dlg)) << "nothing selected";
    // Row 0 is Office at LOCAL, row 1 is Photo at DEVICE. "GLOSSY" with row 1 selected meets the
    // device list's Glossy at DEVICE and fails; with row 0 selected the location is LOCAL and the
    // same name passes. "photo" with row 1 is the entry's own name.
    const struct {
        int selected;
        const char16_t* name;
        BOOL unique;
    } cases[] = {
        {1, u"office", TRUE},  // another location
        {0, u"office", TRUE},  // its own entry
        {1, u"photo", TRUE},  {0, u"PHOTO", TRUE}, {1, u"GLOSSY", FALSE}, {0, u"Glossy", TRUE},
    };
    for (const auto& c : cases) {
        SelectRow(drivers, c.selected);
        SetDlgItemTextW(dlg, IDC_PROF_FILE_NAME, c.name);
        EXPECT_EQ(IsProfileNameUnique(dlg), c.unique) << c.selected << " " << U8(c.name);
    }
    // This becomes row 2. With row 1 selected "office" passed above, since the only Office was at
    // LOCAL; now one stands at DEVICE too.
    AddProfile(drivers, u"Office", u"DEVICE");
    SelectRow(drivers, 1);
    SetDlgItemTextW(dlg, IDC_PROF_FILE_NAME, u"OFFICE");
    EXPECT_FALSE(IsProfileNameUnique(dlg)) << "the new entry has that name at the same location";
    DestroyWindow(dlg);
}

}  // namespace
