// The overlay selection dialog (119) opened through its launcher from the Watermarks/Forms page of
// the real document sheet, driven as the user drives it: stale positions, import through the file
// dialog, removal, the print method, OK and Cancel, ending in the DEVMODE the sheet hands back and
// the user's store.
#include <cstring>
#include <functional>
#include <string>

#include "common/settings/devmode_records.h"
#include "common/settings/form_records.h"
#include "dproc/dialogs/overlay/overlay_info_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

using ovltest::WindowsPath;

LRESULT ListCount(HWND d) { return SendDlgItemMessageW(d, IDC_OVLINFO_LIST, LB_GETCOUNT, 0, 0); }
LRESULT ListSel(HWND d) { return SendDlgItemMessageW(d, IDC_OVLINFO_LIST, LB_GETCURSEL, 0, 0); }
std::u16string Pane(HWND d)
{
    WCHAR text[2048] = {};
    GetDlgItemTextW(d, IDC_OVLINFO_PANE, text, 2048);
    return text;
}
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

class OverlayInfoDlgTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        sheettest::SheetSessionTest::SetUp();
        dir = testkit::MakeTempDir("ovlinfo");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir);
        sheettest::SheetSessionTest::TearDown();
    }
    std::u16string Form(const std::string& file, const char* name)
    {
        testkit::WriteFileBytes(dir + "/" + file, ovltest::FormBytes(name, 1, ovltest::kWholeForm, 2, 1));
        return WindowsPath(dir + "/" + file);
    }
    // Opens the sheet, and from its Watermarks/Forms page the dialog through its launcher; `prepare`
    // sets up the sheet's list and settings first, `drive` runs in the dialog and ends it.
    sheettest::SheetResult Run(const std::function<void(OvlFormList&, OEMDEV&)>& prepare,
                               const std::function<void(HWND, OvlFormList&, OEMDEV&)>& drive, INT_PTR* result)
    {
        return RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(IDD_WATERMARKS_FORMS_PAGE);
                ASSERT_NE(page, nullptr);
                auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                ASSERT_NE(ctx, nullptr);
                OEMDEV* oem = GetSheetOEMDev(ctx);
                SHEETWORK* work = GetSheetWork(ctx);
                ASSERT_TRUE(oem && work && work->pOvlForms);
                prepare(*work->pOvlForms, *oem);
                auto launcher = reinterpret_cast<Launcher>(
                    GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), "PopupOverlayInfoDlg"));
                ASSERT_NE(launcher, nullptr);
                s.Ui().AnswerDialog(IDD_OVERLAY_INFO, [&](HWND d) { drive(d, *work->pOvlForms, *oem); });
                *result = launcher(page, reinterpret_cast<LPARAM>(ctx));
            },
            PSBTN_OK);
    }
    static const OEMDEV& Oem(const sheettest::SheetResult& r)
    {
        return reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    }
    testkit::UiScript& ui() { return *ui_; }
    std::string dir;
};

// A stale position moves to the first form that can be printed; an unreachable entry stays listed;
// an import through the file dialog is added and chosen, a second import of the same file in
// another letter case selects the listed one; first page, in front; OK.
TEST_F(OverlayInfoDlgTest, ImportChooseAndOk)
{
    const std::u16string gone = Form("gone.vfo", "Gone");
    const std::u16string a = Form("a.vfo", "Alpha");
    const std::u16string b = Form("b.vfo", "Beta");
    INT_PTR result = 0;
    const auto sheet = Run(
        [&](OvlFormList& forms, OEMDEV& oem) {
            OvlFormNode* lost = AddOvlFormFile(&forms, gone.c_str());
            ASSERT_NE(lost, nullptr);
            lost->bAvailable = 0;  // as loaded while its drive is away
            ASSERT_NE(AddOvlFormFile(&forms, a.c_str()), nullptr);
            oem.bOverlay = 1;
            oem.nFormListPos = 5;  // past the list
        },
        [&](HWND d, OvlFormList& forms, OEMDEV& oem) {
            EXPECT_EQ(oem.nFormListPos, 1);
            EXPECT_EQ(ListCount(d), 2);
            EXPECT_TRUE(Enabled(d, IDC_OVLINFO_DELETE));
            ui().AnswerFileDialog(b);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_BROWSE));
            EXPECT_EQ(ListCount(d), 3);
            EXPECT_EQ(ListSel(d), 2);
            EXPECT_EQ(oem.nFormListPos, 2);
            EXPECT_NE(Pane(d).find(u"Beta"), std::u16string::npos);
            EXPECT_NE(Pane(d).find(u"Landscape"), std::u16string::npos);
            EXPECT_NE(Pane(d).find(u"600 dpi"), std::u16string::npos);
            std::u16string upper = a;
            for (char16_t& ch : upper) {
                ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch;
            }
            ui().AnswerFileDialog(upper);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_BROWSE));
            EXPECT_EQ(ListCount(d), 3);
            EXPECT_EQ(ListSel(d), 1);
            EXPECT_EQ(CountOvlForms(&forms), 3u);
            EXPECT_TRUE(ui().Select(GetDlgItem(d, IDC_OVLINFO_LIST), 2));
            EXPECT_TRUE(ui().Choose(d, IDC_OVLINFO_PAGES, 1));      // first page
            EXPECT_TRUE(ui().Choose(d, IDC_OVLINFO_PLACEMENT, 1));  // in front
            EXPECT_EQ(oem.nOverlay, 3);
            EXPECT_EQ(oem.nFormLaying, 1);
            // The model's texts on the dialog's own controls, in place of the template's.
            const struct {
                int id;
                const char16_t* text;
            } labels[] = {
                {IDC_OVLINFO_SELECT_LABEL, u"&Overlay form files:"},
                {IDC_OVLINFO_METHOD_LABEL, u"How the form prints"},
                {IDC_OVLINFO_PAGES_LABEL, u"&Pages:"},
                {IDC_OVLINFO_PLACEMENT_LABEL, u"Pl&acement:"},
            };
            for (const auto& l : labels) {
                WCHAR text[64] = {};
                GetDlgItemTextW(d, l.id, text, 64);
                EXPECT_EQ(std::u16string(text), l.text) << l.id;
            }
            EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "overlay_info").empty());
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).nFormListPos, 2);
    EXPECT_EQ(Oem(sheet).nOverlay, 3);
    EXPECT_EQ(Oem(sheet).nFormLaying, 1);
}

// Browse reads the chosen file whole and checks it as the renderer would print it: a form whose
// drawing would break the job (it pops the job's graphics state, or removes the job's font) is named
// in a message box with the reason, in the log, and not listed; a listed form whose file turned into
// such a form is shown as not available and the position leaves it.
TEST_F(OverlayInfoDlgTest, BrowseNamesAFormThatWouldBreakTheJob)
{
    const std::u16string a = Form("a.vfo", "Alpha");
    const std::u16string b = Form("b.vfo", "Beta");
    const std::string header = ovltest::FormBytes("Bad", 1, kVfoHeaderBytes);
    testkit::WriteFileBytes(dir + "/pops.vfo", header + formtest::RectangleDrawing() + std::string(50, '\x60'));
    testkit::WriteFileBytes(dir + "/font.vfo", header + std::string("\xC8\xC0\x04"
                                                                    "BP01\xF8\xA8\x55",
                                                                    10));
    std::string log;
    ZPlat_SetLogSink([](const char* line, void* to) { *static_cast<std::string*>(to) += std::string(line) + "\n"; },
                     &log);
    INT_PTR result = 0;
    const auto sheet = Run(
        [&](OvlFormList& forms, OEMDEV& oem) {
            ASSERT_NE(AddOvlFormFile(&forms, a.c_str()), nullptr);
            ASSERT_NE(AddOvlFormFile(&forms, b.c_str()), nullptr);
            oem.bOverlay = 1;
            oem.nFormListPos = 1;
        },
        [&](HWND d, OvlFormList& forms, OEMDEV& oem) {
            for (const char* bad : {"pops.vfo", "font.vfo"}) {
                ui().AnswerFileDialog(WindowsPath(dir + "/" + bad));
                EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_BROWSE));
            }
            EXPECT_EQ(ListCount(d), 2);
            EXPECT_EQ(oem.nFormListPos, 1);
            // The listed b.vfo is now such a form.
            testkit::WriteFileBytes(dir + "/b.vfo", header + std::string(3, '\x60'));
            ui().AnswerFileDialog(b);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_BROWSE));
            EXPECT_EQ(ListCount(d), 2);
            EXPECT_FALSE(GetOvlFormAt(&forms, 1)->bAvailable);
            EXPECT_EQ(oem.nFormListPos, 0);
            EXPECT_EQ(ListSel(d), 0);
            WCHAR text[128] = {};
            SendDlgItemMessageW(d, IDC_OVLINFO_LIST, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::u16string(text), u"b.vfo [not available]");
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result);
    ZPlat_SetLogSink(nullptr, nullptr);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).nFormListPos, 0);
    const struct {
        const char16_t* file;
        const char16_t* reason;
    } named[] = {
        {u"\"pops.vfo\"", u"at byte 121: PopGS without a PushGS of the form before it"},
        {u"\"font.vfo\"", u"at byte 105: RemoveFont of a font the form did not download"},
        {u"\"b.vfo\"", u"at byte 96: PopGS without a PushGS"},
    };
    const std::vector<testkit::MessageBoxRecord> boxes = ui().MessageBoxes();
    ASSERT_EQ(boxes.size(), std::size(named));
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(boxes[i].text.find(named[i].file), std::u16string::npos) << testkit::U8(boxes[i].text);
        EXPECT_NE(boxes[i].text.find(u"cannot be used as an overlay form"), std::u16string::npos);
        EXPECT_NE(boxes[i].text.find(named[i].reason), std::u16string::npos) << testkit::U8(boxes[i].text);
        EXPECT_EQ(boxes[i].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_NE(log.find("pops.vfo: its drawing is not what a form holds"), std::string::npos) << log;
    EXPECT_NE(log.find("font.vfo: its drawing is not what a form holds"), std::string::npos) << log;
}

// Removal asks, removes the entry only (the file stays), and the last removal empties the pane and
// turns the list's controls off.
TEST_F(OverlayInfoDlgTest, DeleteTheLastForm)
{
    const std::u16string a = Form("a.vfo", "Alpha");
    INT_PTR result = 0;
    Run(
        [&](OvlFormList& forms, OEMDEV& oem) {
            ASSERT_NE(AddOvlFormFile(&forms, a.c_str()), nullptr);
            oem.bOverlay = 1;
            oem.nFormListPos = 0;
            forms.pCurForm = forms.pHead;
        },
        [&](HWND d, OvlFormList& forms, OEMDEV& oem) {
            EXPECT_EQ(ListSel(d), 0);
            EXPECT_NE(Pane(d).find(u"Alpha"), std::u16string::npos);
            ui().AnswerMessageBox(u"a.vfo", IDNO);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_DELETE));
            EXPECT_EQ(ListCount(d), 1);
            ui().AnswerMessageBox(u"a.vfo", IDYES);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_DELETE));
            EXPECT_EQ(ListCount(d), 0);
            EXPECT_EQ(CountOvlForms(&forms), 0u);
            EXPECT_EQ(Pane(d), u"");
            EXPECT_EQ(oem.nFormListPos, -1);
            EXPECT_FALSE(Enabled(d, IDC_OVLINFO_DELETE));
            EXPECT_FALSE(Enabled(d, IDC_OVLINFO_PAGES));
            EXPECT_TRUE(Enabled(d, IDC_OVLINFO_BROWSE));
            // Cancel after a change still tells the page to rebuild its list.
            EXPECT_TRUE(ui().Click(d, IDCANCEL));
        },
        &result);
    EXPECT_EQ(result, IDOK);
    BYTE header[kVfoHeaderBytes];
    EXPECT_TRUE(IsOvlFormFile(a.c_str(), header, kVfoHeaderBytes));
}

// Cancel puts the print method back; after an import the position names the form of the opening.
TEST_F(OverlayInfoDlgTest, CancelRestoresTheSettings)
{
    const std::u16string a = Form("a.vfo", "Alpha");
    const std::u16string b = Form("b.vfo", "Beta");
    INT_PTR result = 0;
    const auto sheet = Run(
        [&](OvlFormList& forms, OEMDEV& oem) {
            ASSERT_NE(AddOvlFormFile(&forms, a.c_str()), nullptr);
            oem.bOverlay = 1;
            oem.nFormListPos = 0;
            oem.nOverlay = 2;
        },
        [&](HWND d, OvlFormList&, OEMDEV& oem) {
            EXPECT_TRUE(ui().Choose(d, IDC_OVLINFO_PAGES, 2));
            EXPECT_EQ(oem.nOverlay, 4);
            ui().AnswerFileDialog(b);
            EXPECT_TRUE(ui().Click(d, IDC_OVLINFO_BROWSE));
            EXPECT_EQ(oem.nFormListPos, 1);
            EXPECT_TRUE(ui().Click(d, IDCANCEL));
        },
        &result);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).nOverlay, 2);
    EXPECT_EQ(Oem(sheet).nFormListPos, 0);
}

}  // namespace
