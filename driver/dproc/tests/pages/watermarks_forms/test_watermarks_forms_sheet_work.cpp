// The Watermarks/Forms page in the real document sheet, on driver folders of their own: what it
// keeps in the sheet's work area for its dialogs (the TrueType faces, the white custom colours, the
// watermark picture), a header/footer the model's rules restrict, the Edit button of a user who may
// not administer the printer, and the deletion of a form kept on the device.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/dialogs/watermark/watermark_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/watermark_sets.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "dproc/texts/watermark_lists.h"
#include "testkit/pictures.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "vpdc/vpdc.h"

namespace {

using sheettest::SheetKind;

constexpr int kPage = IDD_WATERMARKS_FORMS_PAGE;
constexpr int kBasicPage = 100;

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// ---------------------------------------------------------------- the sheet's work area

class WOSheetWorkTest : public sheettest::SheetSessionTest {};

// The page fills the sheet's faces (TrueType faces of the display only, none vertical or of the
// device), makes the 16 custom colours white and keeps the watermark picture; the watermark dialog
// lists those faces; the sheet's end frees both.
TEST_F(WOSheetWorkTest, FacesColoursAndPictureForTheDialogs)
{
    RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
        HWND page = s.Page(kPage);
        ASSERT_NE(page, nullptr);
        SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
        ASSERT_NE(work, nullptr);
        // The work area is packed: its fields are read as values.
        EXPECT_TRUE(work->pWMarkView != nullptr);
        COLORREF colours[16];
        std::memcpy(colours, work->aCustColors, sizeof colours);
        for (COLORREF c : colours) {
            EXPECT_EQ(c, RGB(255, 255, 255));
        }
        const FONTNAMELIST* fonts = work->pFontNames;
        ASSERT_NE(fonts, nullptr);
        std::vector<std::u16string> faces;
        for (const FONTNAMENODE* n = fonts->pFirst; n; n = n->pNext) {
            faces.emplace_back(n->szFace);
            EXPECT_TRUE(n->szFace[0] != u'@' && n->szFace[0] != u'&' && n->szFace[0] != u'$')
                << testkit::U8(faces.back());
        }
        EXPECT_NE(std::find(faces.begin(), faces.end(), u"Arial"), faces.end());
        // The watermark dialog's face list is the sheet's, and its colour chooser keeps the sheet's
        // custom colours: the watermark's colour goes to the first, which outlives the dialog.
        ASSERT_TRUE(s.Ui().Click(page, IDC_WO_WATERMARK));
        const COLORREF before = GetSheetOEMDev(GetDlgUIContext(page))->WmkInfo.crColor & 0xFFFFFF;
        ASSERT_NE(before, RGB(255, 255, 255));
        s.Ui().AnswerDialog(IDD_WATERMARK, [&](HWND d) {
            s.Ui().AnswerChooseColor(RGB(10, 20, 30));
            EXPECT_TRUE(s.Ui().Choose(d, IDC_WATERMARK_COLOR, 7));
            HWND combo = GetDlgItem(d, IDC_WATERMARK_FONT);
            EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(faces.size()));
            for (const std::u16string& face : faces) {
                EXPECT_NE(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(face.c_str())),
                          CB_ERR);
            }
            s.Ui().Press(VK_ESCAPE);
        });
        EXPECT_TRUE(s.Ui().Click(page, IDC_WO_WMARK_EDIT));
        EXPECT_TRUE(work->pWMarkView != nullptr) << "the dialog leaves the sheet's picture";
        std::memcpy(colours, work->aCustColors, sizeof colours);
        EXPECT_EQ(colours[0], before);
        for (int i = 1; i < 16; ++i) {
            EXPECT_EQ(colours[i], RGB(255, 255, 255)) << i;
        }
    });
}

// The page's preview as the page draws its item into a canvas of the item's size.
testkit::Picture Preview(HWND page)
{
    HWND preview = GetDlgItem(page, IDC_PAGE_PREVIEW);
    RECT rect{};
    GetClientRect(preview, &rect);
    testkit::Canvas canvas(rect.right, rect.bottom);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = IDC_PAGE_PREVIEW;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = preview;
    item.hDC = canvas.dc();
    item.rcItem = rect;
    SendMessageW(page, WM_DRAWITEM, IDC_PAGE_PREVIEW, reinterpret_cast<LPARAM>(&item));
    return canvas.Pixels();
}

// The preview follows the chosen watermark: each choice (another angle, position or frame) draws
// another picture, the same choice again the same picture, and the watermark off none of them.
TEST_F(WOSheetWorkTest, ThePreviewShowsTheChosenWatermark)
{
    RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
        HWND page = s.Page(kPage);
        ASSERT_NE(page, nullptr);
        const testkit::Picture off = Preview(page);
        ASSERT_GT(off.width, 0);
        ASSERT_TRUE(s.Ui().Click(page, IDC_WO_WATERMARK));
        HWND list = GetDlgItem(page, IDC_WO_WMARK_LIST);
        std::vector<testkit::Picture> seen;
        for (const char16_t* title : {u"DRAFT", u"COPY", u"DO NOT COPY", u"DRAFT"}) {
            SCOPED_TRACE(testkit::U8(title));
            const LRESULT at =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(title));
            ASSERT_GE(at, 0);
            ASSERT_TRUE(s.Ui().Select(list, 0));
            for (LRESULT i = 0; i < at; ++i) {
                s.Ui().Press(VK_DOWN);
            }
            ASSERT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), at);
            seen.push_back(Preview(page));
            EXPECT_FALSE(seen.back() == off);
        }
        EXPECT_FALSE(seen[0] == seen[1]);
        EXPECT_FALSE(seen[1] == seen[2]);
        EXPECT_TRUE(seen[3] == seen[0]);
        ASSERT_TRUE(s.Ui().Click(page, IDC_WO_WATERMARK));
        EXPECT_TRUE(Preview(page) == off);
    });
}

// ---------------------------------------------------------------- rules and rights

// The sample model with a rule that restricts the header/footer (while one copy is printed, as
// the sheet starts).
class WORulesTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpOnModel("wo_rules_driver", [](const std::string& vpd) {
            sampletest::WriteSampleModel({}, vpd);
            vpdc::CompileResult rules = vpdc::CompileText("container rules\nversion \"7\"\n"
                                                          "rule control\n    target HeaderFooter\n"
                                                          "    if Copies 1 eq\n    expr 0 end\n"
                                                          "    action guard\n    action restrict\n    action tip 66\n",
                                                          "rules.vpds");
            ASSERT_TRUE(rules.errors.empty()) << rules.errors[0].Text();
            testkit::WriteFileBytes(vpd.substr(0, vpd.rfind('/')) + "/ZUNTAR_C.VPD",
                                    std::string(rules.bytes.begin(), rules.bytes.end()));
        }));
    }
};

// The restricted header/footer: its check and preset list stay disabled; its detail button follows
// the stored switch.
TEST_F(WORulesTest, ARestrictedHeaderFooterKeepsOnlyItsDetailButton)
{
    for (BYTE on : {0, 1}) {
        SCOPED_TRACE(on);
        RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kBasicPage);
            ASSERT_NE(page, nullptr);
            GetSheetOEMDev(GetDlgUIContext(page))->bHeadFooter = on;
            page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(Enabled(page, IDC_WO_HEADER_FOOTER));
            EXPECT_FALSE(Enabled(page, IDC_WO_HF_PRESET));
            EXPECT_EQ(Enabled(page, IDC_WO_HF_DETAIL), on == 1);
            EXPECT_FALSE(s.Ui().Click(page, IDC_WO_HEADER_FOOTER)) << "a disabled check takes no click";
            EXPECT_EQ(GetSheetOEMDev(GetDlgUIContext(page))->bHeadFooter, on);
        });
    }
}

class WORightsTest : public sheettest::SheetSessionTest {};

// The watermark Edit button: a user who may not administer the printer is kept from the shared
// watermarks beyond the built-in ones only; an administrator from none.
TEST_F(WORightsTest, EditOfSharedWatermarksNeedsTheAdministrator)
{
    // As the administrator: the built-in watermarks and one more shared.
    std::vector<WMINFO> shared;
    for (const WMINFO* w = GetDefaultWatermarks(); w && w->szWmkTitle[0] && shared.size() < kDefaultWatermarks; ++w) {
        shared.push_back(*w);
    }
    const size_t builtIn = shared.size();
    ASSERT_GT(builtIn, 0u);
    WMINFO extra = shared[0];
    std::memset(extra.szKey, 0, sizeof extra.szKey);
    std::memset(extra.szWmkTitle, 0, sizeof extra.szWmkTitle);
    std::u16string(u"SHARED EXTRA").copy(extra.szWmkTitle, 12);
    shared.push_back(extra);
    ASSERT_TRUE(SetPublicWMarkList(kPrinter, shared.data(), static_cast<DWORD>(shared.size())));
    const struct {
        bool admin;
        size_t row;
        bool enabled;
    } cases[] = {
        {false, 0, true}, {false, builtIn - 1, true}, {false, builtIn, false}, {true, builtIn, true}, {true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.admin ? "administrator" : "user") + ", row " + std::to_string(c.row));
        ASSERT_TRUE(testkit::SwitchUser(c.admin ? "admin" : "plain", c.admin));
        RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_WO_WATERMARK));
            HWND list = GetDlgItem(page, IDC_WO_WMARK_LIST);
            ASSERT_GT(SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(builtIn));
            // The first row clicked, then down with the arrow key to the row.
            ASSERT_TRUE(s.Ui().Select(list, 0));
            for (size_t i = 0; i < c.row; ++i) {
                s.Ui().Press(VK_DOWN);
            }
            ASSERT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(c.row));
            EXPECT_EQ(Enabled(page, IDC_WO_WMARK_EDIT), c.enabled);
        });
    }
}

// ---------------------------------------------------------------- forms on the device

const sampletest::Edits kDeviceOverlayModel = {
    {"Overlay                 \"SoftOverlay\"", "Overlay                 \"DeviceOverlay\""},
    {"OvlForm_Location records Option148 default=OvlLocal", "OvlForm_Location records Option148 default=OvlDevice"},
};

class WODeviceFormsTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpOnModel("wo_device_forms_driver", [](const std::string& vpd) {
            sampletest::WriteSampleModel(kDeviceOverlayModel, vpd);
        }));
        key_ = ovltest::UserFormsKey(printer_, kPrinter);
        ASSERT_FALSE(key_.empty());
    }
    void Store(const std::vector<std::u16string>& entries) { ASSERT_TRUE(ovltest::StoreForms(key_, entries)); }
    std::vector<std::u16string> Stored() { return ovltest::StoredForms(key_); }
    std::u16string key_;
};

// Delete asks first with the form's id and name; No keeps the row; Yes takes the form out of the
// driver's list only: its node stays in the sheet's device list, no longer taken, and the store
// keeps the other form.
TEST_F(WODeviceFormsTest, DeleteClearsTheTakenFlagOnly)
{
    Store({u"FORM-A,Letterhead,1", u"FORM-C,Invoice,1"});
    const auto r = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
            ASSERT_TRUE(work && work->pOvlForms && work->pOvlForms->pDevOvls);
            HWND list = GetDlgItem(page, IDC_WO_FORM_LIST);
            ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
            ASSERT_TRUE(s.Ui().Click(page, IDC_WO_OVERLAY)) << "the list takes a choice with the overlay on";
            ASSERT_TRUE(s.Ui().Select(list, 0));
            for (int answer : {IDNO, IDYES}) {
                SCOPED_TRACE(answer);
                s.Ui().Forget();
                s.Ui().AnswerMessageBox(u"FORM-A", answer);
                ASSERT_TRUE(s.Ui().Click(page, IDC_WO_FORM_DELETE));
                const auto boxes = s.Ui().MessageBoxes();
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_NE(boxes[0].text.find(u"Letterhead"), std::u16string::npos) << testkit::U8(boxes[0].text);
                EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), answer == IDNO ? 2 : 1);
            }
            const DevOvlNode* a = GetDevOvlListHead(work->pOvlForms->pDevOvls);
            ASSERT_NE(a, nullptr);
            EXPECT_STREQ(a->szId, "FORM-A") << "the node stays in the device list";
            EXPECT_EQ(a->bTaken, 0);
            ASSERT_NE(a->pNext, nullptr);
            EXPECT_EQ(a->pNext->bTaken, 1);
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    EXPECT_STREQ(oem.szOvlFname_PS, "FORM-C");
    EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"FORM-C,Invoice,1"}));
}

}  // namespace
