// The Watermarks/Forms page: the device's kind-4 record read at fixed offsets only, and the page in
// the real document sheet (the user's clicks as tables of steps): which controls each switch
// enables, the device's header/footer presets fetched when the page is shown (and left as the
// model names them when the device refuses), and a watermark row beyond the list.
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/vlnt_records.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_page.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "testkit/ui.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;

constexpr int kPage = IDD_WATERMARKS_FORMS_PAGE;
constexpr int kBasicPage = 100;

// ---------------------------------------------------------------- the kind-4 record

std::vector<BYTE> Kind4() { return std::vector<BYTE>(kVlntKind4Bytes, 0); }
void Put(std::vector<BYTE>& r, size_t at, const char* text) { std::memcpy(r.data() + at, text, std::strlen(text) + 1); }

TEST(WOKind4Test, FlagsComeFromTheirFieldsOnly)
{
    struct Case {
        const char* name;
        void (*fill)(std::vector<BYTE>&);
        size_t length;
        WODeviceSettingFlags want;
    };
    const Case cases[] = {
        {"all off", [](std::vector<BYTE>&) {}, kVlntKind4Bytes, {}},
        {"all on",
         [](std::vector<BYTE>& r) {
             Put(r, 1088, "On");
             Put(r, 1652, "On");
             r[624] = 1;
             r[348] = 1;
         },
         kVlntKind4Bytes,
         {1, 1, 1, 1}},
        // "On" must end its field's text: "Only" and "Off" are not on.
        {"longer text",
         [](std::vector<BYTE>& r) {
             Put(r, 1088, "Only");
             Put(r, 1652, "Off");
         },
         kVlntKind4Bytes,
         {}},
        {"stamps are the byte 1 only",
         [](std::vector<BYTE>& r) {
             r[624] = 2;
             r[348] = 0xFF;
         },
         kVlntKind4Bytes,
         {}},
        // A reply shorter than the record is not read at all.
        {"short reply",
         [](std::vector<BYTE>& r) {
             Put(r, 1088, "On");
             r[348] = 1;
         },
         kVlntKind4Bytes - 1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> r = Kind4();
        c.fill(r);
        const WODeviceSettingFlags got = ParseWOKind4(r.data(), c.length);
        EXPECT_EQ(got.bCopyProtect, c.want.bCopyProtect);
        EXPECT_EQ(got.bHeaderFooter, c.want.bHeaderFooter);
        EXPECT_EQ(got.bDateTime, c.want.bDateTime);
        EXPECT_EQ(got.bPageNumber, c.want.bPageNumber);
    }
    const WODeviceSettingFlags none = ParseWOKind4(nullptr, kVlntKind4Bytes);
    EXPECT_FALSE(none.bCopyProtect || none.bHeaderFooter || none.bDateTime || none.bPageNumber);
}

// ---------------------------------------------------------------- the page in the sheet

class WatermarksFormsPageTest : public dproctest::AttachedSheetTest {
protected:
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static std::u16string ComboText(HWND page, int id, int index)
    {
        WCHAR text[64] = {};
        SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
};

// One click per step, and the enabled state of the controls it governs afterwards.
TEST_F(WatermarksFormsPageTest, SwitchesEnableTheirControls)
{
    struct Step {
        const char* name;
        int click;  // 0: the page as shown
        std::vector<std::pair<int, bool>> enabled;
    };
    const std::vector<Step> steps = {
        {"shown",
         0,
         {{IDC_WO_WMARK_LIST, false},
          {IDC_WO_WMARK_EDIT, false},
          {IDC_WO_HF_DETAIL, false},
          {IDC_WO_HF_PRESET, false},
          {IDC_WO_CP_DETAIL, false},
          {IDC_WO_STAMP_DETAIL, false},
          // No form yet: the overlay cannot be switched on, the list stays usable.
          {IDC_WO_OVERLAY, false},
          {IDC_WO_FORM_LIST, true}}},
        {"watermark on", IDC_WO_WATERMARK, {{IDC_WO_WMARK_LIST, true}, {IDC_WO_WMARK_EDIT, true}}},
        {"header/footer on", IDC_WO_HEADER_FOOTER, {{IDC_WO_HF_DETAIL, true}, {IDC_WO_HF_PRESET, true}}},
        {"copy protect on", IDC_WO_COPY_PROTECT, {{IDC_WO_CP_DETAIL, true}}},
        {"page number on", IDC_WO_PAGE_NUMBER, {{IDC_WO_STAMP_DETAIL, true}}},
        {"create form on", IDC_WO_CREATE_FORM, {{IDC_WO_OVERLAY, false}, {IDC_WO_FORM_INFO, false}}},
        {"watermark off", IDC_WO_WATERMARK, {{IDC_WO_WMARK_LIST, false}, {IDC_WO_WMARK_EDIT, false}}},
        {"header/footer off", IDC_WO_HEADER_FOOTER, {{IDC_WO_HF_DETAIL, false}, {IDC_WO_HF_PRESET, false}}},
    };
    const auto r = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            // Form files: their buttons are shown, the device-form buttons hidden.
            EXPECT_TRUE(Visible(page, IDC_WO_FORM_ADD));
            EXPECT_FALSE(Visible(page, IDC_WO_DEV_FORMS));
            EXPECT_FALSE(Visible(page, IDC_WO_DL_MANAGER));
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.name);
                if (step.click) {
                    ASSERT_TRUE(s.Ui().Click(page, step.click));
                }
                for (const auto& [id, on] : step.enabled) {
                    EXPECT_EQ(Enabled(page, id), on) << id;
                }
            }
            EXPECT_FALSE(testkit::SaveWindowPicture(s.Sheet(), "sheets", "watermarks-forms").empty());
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    EXPECT_EQ(oem.bWmk, 0);
    EXPECT_EQ(oem.bHeadFooter, 0);
    EXPECT_EQ(oem.bCopyProtect, 1);
    EXPECT_EQ(oem.DateTimePageNo.bPageNo, 1);
    EXPECT_EQ(oem.bCreateForm, 1);
    EXPECT_EQ(oem.nFormListPos, -1);
}

// A stored watermark row the list no longer has becomes row 0 when the page is shown.
TEST_F(WatermarksFormsPageTest, AWatermarkRowBeyondTheListBecomesTheFirst)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kBasicPage);
            ASSERT_NE(page, nullptr);
            GetSheetOEMDev(GetDlgUIContext(page))->wWmkListPos = 999;
            page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(GetSheetOEMDev(GetDlgUIContext(page))->wWmkListPos, 0);
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_WO_WMARK_LIST, LB_GETCURSEL, 0, 0), 0);
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    EXPECT_EQ(reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev.wWmkListPos, 0);
}

// Default brings a built-in watermark back (by its key) when the shared set holds a changed copy,
// and switches the watermark off again.
TEST_F(WatermarksFormsPageTest, DefaultRestoresTheBuiltInWatermarks)
{
    RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
        HWND page = s.Page(kPage);
        ASSERT_NE(page, nullptr);
        const UICONTEXT* ctx = GetDlgUIContext(page);
        SHEETWORK* work = GetSheetWork(ctx);
        ASSERT_TRUE(work && work->pPublicWMarks && work->dwPublicWMarkCount > 0 && work->dwWMarkOrderCount > 0);
        ASSERT_TRUE(work->pWMarkOrder[0].bPublic);
        // The first shared watermark renamed and its text changed, as an edit would leave it.
        WMINFO& record = work->pPublicWMarks[0];
        ASSERT_NE(record.szKey[0], 0);
        std::memset(record.szWmkTitle, 0, sizeof record.szWmkTitle);
        std::memcpy(record.szWmkTitle, u"Mine", 4 * sizeof(WCHAR));
        std::memset(record.szWmkStr, 0, sizeof record.szWmkStr);
        std::memcpy(record.szWmkStr, u"Changed", 7 * sizeof(WCHAR));
        std::memset(work->pWMarkOrder[0].szName, 0, sizeof work->pWMarkOrder[0].szName);
        std::memcpy(work->pWMarkOrder[0].szName, u"Mine", 4 * sizeof(WCHAR));
        ASSERT_TRUE(s.Ui().Click(page, IDC_WO_WATERMARK));
        ASSERT_TRUE(s.Ui().Click(page, IDC_PAGE_DEFAULT));
        EXPECT_EQ(std::u16string(record.szWmkTitle), u"CONFIDENTIAL");
        EXPECT_EQ(std::u16string(record.szWmkStr), u"Confidential");
        EXPECT_EQ(std::u16string(work->pWMarkOrder[0].szName), u"CONFIDENTIAL");
        EXPECT_EQ(GetSheetOEMDev(ctx)->bWmk, 0);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_WO_WATERMARK), static_cast<UINT>(BST_UNCHECKED));
        WCHAR row[40] = {};
        SendDlgItemMessageW(page, IDC_WO_WMARK_LIST, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
        EXPECT_EQ(std::u16string(row), u"CONFIDENTIAL");
    });
}

// The page asks the device each time it is shown: the presets the device names are listed by
// their names; a device that refuses the login leaves the model's names, and the page usable.
class WatermarksFormsDeviceTest : public WatermarksFormsPageTest {
protected:
    void SetUp() override
    {
        WatermarksFormsPageTest::SetUp();
        fixture_ = StateDir() + "/device.txt";
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture_);
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        WatermarksFormsPageTest::TearDown();
    }
    void UseDevice(const UICONTEXT* ctx, const char* password) { dproctest::UseSheetDevice(ctx, password); }
    std::string fixture_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_;
};

TEST_F(WatermarksFormsDeviceTest, PresetsComeFromTheDeviceWhenItAnswers)
{
    struct Case {
        const char* password;
        std::u16string first;
    };
    // The refusal first: names a device gave stay for the process.
    for (const Case& c : {Case{"wrong", u"Device Setting 1"}, Case{"secret", u"Office"}}) {
        SCOPED_TRACE(c.password);
        testkit::WriteFileBytes(fixture_, std::string("[") + dproctest::kDeviceAddress +
                                              "]\nauth = Device\nuser = alice " + dproctest::kSecretHash +
                                              "\nkind4 = copy-protect=On header-footer=On date-time=1\n"
                                              "hf-preset = state=On name=Office header=Head1 footer=Foot1\n");
        if (std::string(c.password) == "wrong") {
            ui_->AnswerMessageBox(u"", IDOK);  // the login's refusal
        }
        RunSheet(SheetKind::Document, [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kBasicPage);
            ASSERT_NE(page, nullptr);
            UseDevice(GetDlgUIContext(page), c.password);
            page = s.Page(kPage);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(ComboText(page, IDC_WO_HF_PRESET, 0), c.first);
            // Either way every choice stays offered.
            EXPECT_TRUE(s.Ui().Click(page, IDC_WO_HEADER_FOOTER));
            EXPECT_TRUE(Enabled(page, IDC_WO_HF_PRESET));
            EXPECT_TRUE(Enabled(page, IDC_WO_COPY_PROTECT));
        });
    }
}

}  // namespace
