// The device overlay list (127) opened through its launcher from the Watermarks/Forms page of the
// real document sheet, driven as the user drives it: moving overlays between the lists, typing one
// in, the validity of the entry being edited, Cancel and OK, ending in the sheet's device list and
// the settings the sheet hands back.
#include <cstring>
#include <functional>
#include <string>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/overlay/manage_ovl_form_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "testsupport/layout_check.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

constexpr auto Items = ovltest::ListItems;
constexpr auto Cell = ovltest::ListCell;
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

class ManageOvlFormDlgTest : public sheettest::SheetSessionTest {
protected:
    // Clicks item `index` of list view `id`, as the user picks it.
    bool ClickItem(HWND d, int id, int index)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        HWND list = GetDlgItem(d, id);
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
            return false;
        }
        return ui_->ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
    }
    // The sheet's device list gets `nodes` ({id, name, kind, found, taken}) before the dialog opens.
    struct Seed {
        const char* id;
        const char* name;
        LONG kind;
        LONG found, taken;
    };
    sheettest::SheetResult Run(std::initializer_list<Seed> nodes,
                               const std::function<void(HWND, DevOvlList&, OEMDEV&)>& drive, INT_PTR* result,
                               DevOvlList* after)
    {
        return RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(IDD_WATERMARKS_FORMS_PAGE);
                ASSERT_NE(page, nullptr);
                auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                SHEETWORK* work = GetSheetWork(ctx);
                OEMDEV* oem = GetSheetOEMDev(ctx);
                ASSERT_TRUE(work && work->pOvlForms && oem);
                // A device-mode sheet's list (the sample model keeps form files).
                auto* list = new DevOvlList{};
                for (const Seed& n : nodes) {
                    DevOvlNode* node = AddDevOvlNode(list, n.id, n.kind);
                    ASSERT_NE(node, nullptr);
                    std::strcpy(node->szName, n.name);
                    node->bFound = n.found;
                    node->bTaken = n.taken;
                }
                FreeDevOvlList(work->pOvlForms->pDevOvls);
                work->pOvlForms->pDevOvls = list;
                oem->dwOvlSrcType = 1;  // not the model's default location
                auto launcher = reinterpret_cast<Launcher>(
                    GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), "PopupManageOvlFormDlg"));
                ASSERT_NE(launcher, nullptr);
                s.Ui().AnswerDialog(IDD_MANAGE_OVL_FORM, [&](HWND d) { drive(d, *list, *oem); });
                *result = launcher(page, reinterpret_cast<LPARAM>(ctx));
                after->pHead = nullptr;
                for (DevOvlNode* d = list->pHead; d; d = d->pNext) {
                    DevOvlNode* copy = AddDevOvlNode(after, d->szId, d->nKind);
                    std::memcpy(copy->szName, d->szName, sizeof copy->szName);
                    copy->bFound = d->bFound;
                    copy->bTaken = d->bTaken;
                }
            },
            PSBTN_OK);
    }
    static const OEMDEV& Oem(const sheettest::SheetResult& r)
    {
        return reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    }
    static void Free(DevOvlList& list)
    {
        while (list.pHead) {
            RemoveDevOvlNode(&list, list.pHead);
        }
    }
};

// Reported overlays are moved over, one typed in; Remove sends a reported one back and drops a
// typed one; OK rebuilds the list: the available ones first, then the driver's, in list order.
TEST_F(ManageOvlFormDlgTest, MovesAndOkRebuildTheList)
{
    INT_PTR result = 0;
    DevOvlList after{};
    Run(
        {{"STORED", "Stored", 0, 0, 1}, {"FORM-B", "Invoice", 0, 1, 0}, {"FORM-C", "Memo", 0, 1, 0}},
        [&](HWND d, DevOvlList&, OEMDEV& oem) {
            EXPECT_EQ(oem.dwOvlSrcType, 0u) << "the model's default location while the dialog is open";
            EXPECT_EQ(Items(d, IDC_OVLMAN_AVAILABLE), 2);
            EXPECT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 1);
            EXPECT_EQ(Cell(d, IDC_OVLMAN_DRV_LIST, 0, 0), u"STORED");
            EXPECT_FALSE(Enabled(d, IDC_OVLMAN_ADD));
            EXPECT_TRUE(Enabled(d, IDC_OVLMAN_ADD_ALL));
            EXPECT_TRUE(ClickItem(d, IDC_OVLMAN_AVAILABLE, 1));
            EXPECT_TRUE(Enabled(d, IDC_OVLMAN_ADD));
            EXPECT_TRUE(ui_->Click(d, IDC_OVLMAN_ADD));
            EXPECT_EQ(Items(d, IDC_OVLMAN_AVAILABLE), 1);
            EXPECT_EQ(Cell(d, IDC_OVLMAN_DRV_LIST, 1, 0), u"FORM-C");
            // A typed one: invalid while its id is empty, valid once it is a short file name.
            EXPECT_TRUE(ui_->Click(d, IDC_OVLMAN_NEW));
            EXPECT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 3);
            EXPECT_FALSE(Enabled(d, IDOK));
            EXPECT_TRUE(ui_->Type(d, IDC_OVLMAN_ID, u"HAND.OVL"));
            EXPECT_TRUE(ui_->Type(d, IDC_OVLMAN_NAME, u"By hand"));
            EXPECT_TRUE(Enabled(d, IDOK));
            EXPECT_EQ(Cell(d, IDC_OVLMAN_DRV_LIST, 2, 1), u"By hand");
            // Removing the moved one sends it back; answered No first, nothing happens.
            EXPECT_TRUE(ClickItem(d, IDC_OVLMAN_DRV_LIST, 1));
            ui_->AnswerMessageBox(u"FORM-C", IDNO);
            EXPECT_TRUE(ui_->Click(d, IDC_OVLMAN_REMOVE));
            EXPECT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 3);
            ui_->AnswerMessageBox(u"FORM-C", IDYES);
            EXPECT_TRUE(ui_->Click(d, IDC_OVLMAN_REMOVE));
            EXPECT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 2);
            EXPECT_EQ(Items(d, IDC_OVLMAN_AVAILABLE), 2);
            EXPECT_TRUE(ClickItem(d, IDC_OVLMAN_DRV_LIST, 1));
            EXPECT_TRUE(uilayout::WholeLayout(d));
            EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "manage_ovl_form").empty());
            EXPECT_TRUE(ui_->Click(d, IDOK));
        },
        &result, &after);
    EXPECT_EQ(result, IDOK);
    // Rebuilt: FORM-B, FORM-C (available), then STORED, HAND.OVL; closing pruned the untaken.
    std::string order;
    for (const DevOvlNode* n = after.pHead; n; n = n->pNext) {
        order += std::string(n->szId) + (n->bTaken ? "+" : "-") + " ";
    }
    EXPECT_EQ(order, "STORED+ HAND.OVL+ ");
    Free(after);
}

// The validity of the entry being edited: OK and the list operations wait for a valid one.
TEST_F(ManageOvlFormDlgTest, EntryValidity)
{
    const struct {
        const char16_t* id;
        bool valid;
    } cases[] = {
        {u"", false},       {u"FORM.OVL", true},     {u"NINECHARS", false}, {u"TWO WORD", false},
        {u"stored", false}, {u"ABCDEFGH.XYZ", true}, {u"A.B.C", false},     {u"OTHER", true},
    };
    INT_PTR result = 0;
    DevOvlList after{};
    const auto sheet = Run(
        {{"STORED", "Stored", 0, 0, 1}, {"OTHER", "Elsewhere", 1, 0, 1}},
        [&](HWND d, DevOvlList&, OEMDEV&) {
            EXPECT_TRUE(ui_->Click(d, IDC_OVLMAN_NEW));
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id)));
                EXPECT_TRUE(ui_->Type(d, IDC_OVLMAN_ID, c.id));
                EXPECT_EQ(Enabled(d, IDOK), c.valid);
                EXPECT_EQ(Enabled(d, IDC_OVLMAN_NEW), c.valid);
                EXPECT_EQ(Enabled(d, IDC_OVLMAN_DRV_LIST), c.valid);
            }
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        },
        &result, &after);
    EXPECT_EQ(result, IDCANCEL);
    // Cancel: the list as it was, and the location as it was before the dialog opened.
    EXPECT_EQ(after.pHead ? std::string(after.pHead->szId) : "", "STORED");
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).dwOvlSrcType, 1u);
    Free(after);
}

}  // namespace
