// Overlays stored on the device, through the real document sheet of a model whose forms live on the
// device: a driver folder with the sample model's overlay kind switched to the device's (and the
// device as its default location), the printer behind net-snmp's agent serving two overlays. The
// sheet loads the user's stored device list; the device overlay list (127), opened through its
// launcher from the Watermarks/Forms page, shows it beside what the device reports; one reported
// overlay is taken, OK in the dialog and in the sheet, and the store holds it.
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/overlay/manage_ovl_form_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "snmpd/snmpd_agent.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

// The model variant: overlays on the device, the device the default location.
const sampletest::Edits kDeviceOverlayModel = {
    {"Overlay                 \"SoftOverlay\"", "Overlay                 \"DeviceOverlay\""},
    {"OvlForm_Location records Option148 default=OvlLocal", "OvlForm_Location records Option148 default=OvlDevice"},
};

std::string Ovl(int column, int row)
{
    return ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1." + std::to_string(column) + ".1." + std::to_string(row);
}

// Two overlay forms on the device (the agent's configuration keeps a text up to its first blank).
const std::vector<SnmpdAgent::Override> kDevice = {
    {Ovl(3, 1), "octet_str", "FORM-A"}, {Ovl(2, 1), "integer", "2"}, {Ovl(4, 1), "octet_str", "Letterhead"},
    {Ovl(3, 2), "octet_str", "FORM-C"}, {Ovl(2, 2), "integer", "2"}, {Ovl(4, 2), "octet_str", "Invoice"},
};

constexpr auto Items = ovltest::ListItems;
constexpr auto Cell = ovltest::ListCell;
std::u16string Text(HWND d, int id)
{
    WCHAR text[128] = {};
    GetDlgItemTextW(d, id, text, 128);
    return text;
}

// The tooltip windows that `owner` owns.
int OwnedToolTips(HWND owner)
{
    int count = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (GetWindow(w, GW_OWNER) == owner && std::u16string(cls) == TOOLTIPS_CLASSW) {
            ++count;
        }
    }
    return count;
}

class DeviceOverlaySheetTest : public sheettest::SheetSessionTest {
protected:
    // The sheet session's printer, on a driver folder of the variant: the driver folder's files
    // linked in, the model file compiled from the edited source.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpOnModel("device_overlay_driver", [](const std::string& vpd) {
            sampletest::WriteSampleModel(kDeviceOverlayModel, vpd);
        }));

        ASSERT_TRUE(agent_.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", kDevice)) << agent_.Error();
        ASSERT_TRUE(ovltest::PutPrinterBehindAgent(printer_, agent_.Port()));

        key_ = ovltest::UserFormsKey(printer_, kPrinter);
        ASSERT_FALSE(key_.empty());
    }

    void Store(const std::vector<std::u16string>& entries) { ASSERT_TRUE(ovltest::StoreForms(key_, entries)); }
    std::vector<std::u16string> Stored() { return ovltest::StoredForms(key_); }

    std::u16string key_;
    SnmpdAgent agent_;
};

TEST_F(DeviceOverlaySheetTest, ReportedOverlayTakenIntoTheStoredList)
{
    Store({u"STORED,Stored form,1"});
    const sheettest::SheetResult result = RunSheet(
        sheettest::SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(IDD_WATERMARKS_FORMS_PAGE);
            ASSERT_NE(page, nullptr);
            const UICONTEXT* ctx = GetDlgUIContext(page);
            SHEETWORK* work = GetSheetWork(ctx);
            const OEMDEV* oem = GetSheetOEMDev(ctx);
            ASSERT_TRUE(work && work->pOvlForms && oem);
            // The sheet loaded the device list of the store, not form files.
            const DevOvlList* devices = work->pOvlForms->pDevOvls;
            ASSERT_NE(devices, nullptr);
            ASSERT_NE(GetDevOvlListHead(devices), nullptr);
            EXPECT_STREQ(GetDevOvlListHead(devices)->szId, "STORED");
            auto launcher =
                reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), "PopupManageOvlFormDlg"));
            ASSERT_NE(launcher, nullptr);
            s.Ui().AnswerDialog(IDD_MANAGE_OVL_FORM, [&](HWND d) {
                EXPECT_EQ(oem->dwOvlSrcType, 1) << "the variant's default location, the device";
                EXPECT_EQ(OwnedToolTips(d), 2) << "the combo tips' and the dialog's own";
                // The model's texts on the dialog's own controls.
                const struct {
                    int id;
                    const char16_t* text;
                } labels[] = {
                    {IDC_OVLMAN_AVAILABLE_LABEL, u"&Available on the printer:"},
                    {IDC_OVLMAN_DRV_LABEL, u"&Used by the driver:"},
                    {IDC_OVLMAN_ADD_ALL, u"Add A&ll >>"},
                    {IDC_OVLMAN_EDIT_GROUP, u"Selected overlay"},
                    {IDC_OVLMAN_ID_LABEL, u"&File name:"},
                };
                for (const auto& l : labels) {
                    EXPECT_EQ(Text(d, l.id), l.text) << l.id;
                }
                ASSERT_EQ(Items(d, IDC_OVLMAN_AVAILABLE), 2);
                EXPECT_EQ(Cell(d, IDC_OVLMAN_AVAILABLE, 0, 0), u"FORM-A");
                EXPECT_EQ(Cell(d, IDC_OVLMAN_AVAILABLE, 0, 1), u"Letterhead");
                ASSERT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 1);
                EXPECT_EQ(Cell(d, IDC_OVLMAN_DRV_LIST, 0, 0), u"STORED");
                EXPECT_EQ(Cell(d, IDC_OVLMAN_DRV_LIST, 0, 2), u"Printer");
                RECT r{};
                r.left = LVIR_BOUNDS;
                HWND available = GetDlgItem(d, IDC_OVLMAN_AVAILABLE);
                ASSERT_TRUE(SendMessageW(available, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
                EXPECT_TRUE(s.Ui().ClickAt(available, r.left + 30, (r.top + r.bottom) / 2));
                EXPECT_TRUE(s.Ui().Click(d, IDC_OVLMAN_ADD));
                EXPECT_EQ(Items(d, IDC_OVLMAN_DRV_LIST), 2);
                EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "manage_ovl_form_device").empty());
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
            });
            EXPECT_EQ(launcher(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    // The store: the stored overlay, then the one taken; the one not taken is not kept.
    const std::vector<std::u16string> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], u"STORED,Stored form,1");
    EXPECT_EQ(stored[1], u"FORM-A,Letterhead,1");
}

}  // namespace
