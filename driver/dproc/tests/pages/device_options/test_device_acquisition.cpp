// The Device Options page's acquisition against a stand-in device library that answers what each
// case sets: the "Refresh" button's questions, the main-body reset, device answers that are
// unknown or unterminated, the tray media by the model's media dialog type, the automatic
// acquisition; and the page's own cases around it: a refused value, the old-platform warning, the
// tray list's pictures and the consumables dialog's supplies button.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/dialogs/paper/tray_media_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/control.h"
#include "testkit/pictures.h"
#include "vpdc/vpdc.h"
#include "winplat/commctrl.h"

namespace {

// The sample model's installable options, by their index in the model's list.
constexpr int kOpMachine = 0;
constexpr int kOpInTray2 = 13;
constexpr int kOpInTray3 = 14;

using AnswerFn = void(WINAPI*)(const char*, const char*);
using TrayKeyFn = void(WINAPI*)(int, const char*);
using CallsFn = int(WINAPI*)();

struct Value32 {
    char bytes[32] = {};
    explicit Value32(const std::string& text, char fill = '\0')
    {
        std::memset(bytes, fill, sizeof bytes);
        std::memcpy(bytes, text.data(), std::min(text.size(), sizeof bytes));
    }
};

class DeviceAcquisitionTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        Start();
    }
    // The pages on the sample model with `edits` and `rules`, the stand-in device library bound.
    void Start(const sampletest::Edits& edits = {}, const std::vector<uint8_t>& rules = {})
    {
        StartPages(DDACQUIRE_DIR, edits, rules);
        session_->byHostKind = 1;  // the device sheet
        answer_ = reinterpret_cast<AnswerFn>(GetProcAddress(GetDevProcModule(), "DdAcq_Answer"));
        trayKey_ = reinterpret_cast<TrayKeyFn>(GetProcAddress(GetDevProcModule(), "DdAcq_TrayKey"));
        calls_ = reinterpret_cast<CallsFn>(GetProcAddress(GetDevProcModule(), "DdAcq_OptionCalls"));
        ASSERT_NE(answer_, nullptr);
        ASSERT_NE(trayKey_, nullptr);
        answer_(nullptr, nullptr);
    }
    DEVOPTION& Dev() { return bundle_->devDMode.DevOption; }
    // The device's address as the acquisition-setting dialog leaves it.
    void SetAddress(const char16_t* address)
    {
        Dev().CustomAcquisition = 2;
        std::memset(Dev().IPAddress, 0, sizeof Dev().IPAddress);
        std::char_traits<char16_t>::copy(Dev().IPAddress, address, std::char_traits<char16_t>::length(address));
    }
    void Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }
    // The page as the sheet shows it: made, then activated.
    HWND ShowPage()
    {
        HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
        if (page) {
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

    AnswerFn answer_ = nullptr;
    TrayKeyFn trayKey_ = nullptr;
    CallsFn calls_ = nullptr;
};

TEST_F(DeviceAcquisitionTest, RefreshAsksAndResetsOnAnotherMainBody)
{
    // {auto acquisition, answer to "ask now?", answer to "reset?" (0: not asked), the stored values
    // of OpMachine and tray 3 afterwards, device queries made}
    const struct {
        const char* name;
        SHORT autoAcquisition;
        int askNow;
        int askReset;
        DWORD machine, tray3;
        int queries;
    } cases[] = {
        {"No to the first question asks nothing", 0, IDNO, 0, 0, 1, 0},
        {"No to the reset changes nothing", 0, IDYES, IDNO, 0, 1, 1},
        {"Yes resets and takes the device's answer", 0, IDYES, IDYES, 1, 0, 1},
        {"automatic acquisition resets without asking", 1, IDYES, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer_(nullptr, nullptr);
        answer_("OpMachine", Value32("OpMachine2").bytes);
        answer_("OpInTray3", Value32("DisOpInTray3").bytes);
        Dev().OptionValue[kOpMachine] = 0;
        Dev().OptionValue[kOpInTray3] = 1;
        Dev().AutoAcquisition = c.autoAcquisition;
        HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
        ASSERT_NE(page, nullptr);
        std::strcpy(Work().szDevAddress, "127.0.0.1");
        ui_->AnswerMessageBox(u"device information from the printer now", c.askNow);
        if (c.askReset) {
            ui_->AnswerMessageBox(u"main body differs", c.askReset);
        }
        ui_->Click(page, IDC_DEVOPT_REFRESH);
        EXPECT_EQ(ui_->PendingAnswers(), 0u) << "each question asked once";
        EXPECT_EQ(Dev().OptionValue[kOpMachine], c.machine);
        EXPECT_EQ(Dev().OptionValue[kOpInTray3], c.tray3);
        EXPECT_EQ(calls_(), c.queries);
        DestroyWindow(page);
    }
}

TEST_F(DeviceAcquisitionTest, HostileValueKeysKeepTheValue)
{
    // Value keys the model does not know: 32 bytes without a terminator, a key longer than the
    // field, an empty answer; each keeps the option's value.
    const Value32 answers[] = {Value32("EnaOpInTray2", 'X'), Value32(std::string(40, 'D')), Value32("")};
    for (const Value32& v : answers) {
        answer_(nullptr, nullptr);
        answer_("OpInTray2", v.bytes);
        Dev().AutoAcquisition = 1;
        Dev().OptionValue[kOpInTray2] = 0;
        HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
        ASSERT_NE(page, nullptr);
        std::strcpy(Work().szDevAddress, "127.0.0.1");
        ui_->AnswerMessageBox(u"device information from the printer now", IDYES);
        ui_->Click(page, IDC_DEVOPT_REFRESH);
        EXPECT_EQ(Dev().OptionValue[kOpInTray2], 0u);
        DestroyWindow(page);
    }
}

TEST_F(DeviceAcquisitionTest, RefreshWithoutUsableAddressWarns)
{
    // An empty address, or one that is no host name or IP literal, is never sent to the device.
    for (const char* address : {"", "host/../x", "a\"b"}) {
        SCOPED_TRACE(address);
        answer_(nullptr, nullptr);
        HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
        ASSERT_NE(page, nullptr);
        std::strcpy(Work().szDevAddress, address);
        ui_->AnswerMessageBox(u"device information from the printer now", IDYES);
        ui_->AnswerMessageBox(u"could not be reached", IDOK);
        ui_->Click(page, IDC_DEVOPT_REFRESH);
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
        EXPECT_EQ(calls_(), 0);
        DestroyWindow(page);
    }
}

// The first tray's media as the device reports them, by the model's media dialog type: a size the
// device leaves out keeps the tray's size, as ZUNTAR_C's configuration keeps it (the same
// acquisition); the weight is taken only for type 1,
// the colour and the holes for every type but 3; a key that fills its field without a terminator
// names no row and keeps the value.
class TrayMediaByTypeTest : public DeviceAcquisitionTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        Start({{"Dlg_MediaType           \"TYPE1\"",
                "Dlg_MediaType           \"TYPE" + std::to_string(GetParam()) + "\""}});
    }
};

TEST_P(TrayMediaByTypeTest, TakenAsTheTypeAllows)
{
    const int type = GetParam();
    ASSERT_EQ(GetModelInfo()->aFeature[MF_Dlg_MediaType], type);
    trayKey_(0, Value32("").bytes);                              // size: not reported
    trayKey_(1, Value32("MediaTypeList_Landscape", 'X').bytes);  // orientation: unterminated
    trayKey_(2, Value32("MediaThick1").bytes);
    trayKey_(3, Value32("Weight3").bytes);
    trayKey_(4, Value32("ColorBlue").bytes);
    trayKey_(5, Value32("Hole3").bytes);
    SOURCETRAY& tray = Dev().SourceTray[0];
    tray.PaperSize = 9;
    tray.PaperDir = 1;
    tray.PaperType = 257;
    tray.PaperWeight = 257;
    tray.PaperColor = 257;
    tray.PaperPrePunched = 1;
    HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
    ASSERT_NE(page, nullptr);
    std::strcpy(Work().szDevAddress, "127.0.0.1");
    ui_->AnswerMessageBox(u"device information from the printer now", IDYES);
    ASSERT_TRUE(ui_->Click(page, IDC_DEVOPT_REFRESH));
    EXPECT_EQ(tray.PaperSize, 9) << "not reported: kept";
    EXPECT_EQ(tray.PaperDir, 1) << "an unterminated key keeps the value";
    EXPECT_EQ(tray.PaperType, 265);
    EXPECT_EQ(tray.PaperWeight, type == 1 ? 259 : 257);
    EXPECT_EQ(tray.PaperColor, type != 3 ? 259 : 257);
    EXPECT_EQ(tray.PaperPrePunched, type != 3 ? 3 : 1);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(MediaDialogTypes, TrayMediaByTypeTest, testing::Values(1, 2, 3));

// With automatic acquisition and a device that answers as the supported model, the options and the
// tray media come from the device: the value combo and the tray media button are off. The page
// asks at each activation, but not at the first one after an apply, and never at an address that
// is no host name or IP literal.
TEST_F(DeviceAcquisitionTest, AutomaticAcquisitionLocksTheDevicesSettings)
{
    const struct {
        const char* name;
        const char16_t* address;
        SHORT automatic;
        bool locked;
        int queries;
    } cases[] = {
        {"automatic acquisition", u"127.0.0.1", 1, true, 1},
        {"acquired by the user", u"127.0.0.1", 0, false, 0},
        {"no host name: the device is not asked", u"host/x", 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetAddress(c.address);
        answer_(nullptr, nullptr);
        Dev().AutoAcquisition = c.automatic;
        HWND page = ShowPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(calls_(), c.queries);
        EXPECT_EQ(Enabled(page, IDC_DEVOPT_VALUE_COMBO), !c.locked);
        EXPECT_EQ(Enabled(page, IDC_DEVOPT_TRAY_SETTING), !c.locked);
        // Apply, then the page again: no query; the next activation asks again.
        Notify(page, PSN_KILLACTIVE);
        Notify(page, PSN_APPLY);
        Notify(page, PSN_SETACTIVE);
        EXPECT_EQ(calls_(), c.queries) << "no acquisition right after Apply";
        Notify(page, PSN_KILLACTIVE);
        Notify(page, PSN_SETACTIVE);
        EXPECT_EQ(calls_(), 2 * c.queries);
        DestroyWindow(page);
    }
}

// A value the rules refuse is put back: the old value, the input-tray chain run again with it (the
// trays above stay installed), the combo shows it; the page is still marked changed.
class RefusedValueTest : public DeviceAcquisitionTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        // Tray 2 cannot be taken out of the main body QLM720.
        const std::string body = "container rules\nversion \"7\"\n"
                                 "rule option\n"
                                 "    target OpInTray2 DisOpInTray2\n"
                                 "    value OpInTray2 DisOpInTray2\n"
                                 "    if OpMachine OpMachine1 eq\n"
                                 "    expr 0 end\n"
                                 "    action constraint 5\n";
        vpdc::CompileResult rules = vpdc::CompileText(body, "rules.vpds");
        ASSERT_TRUE(rules.errors.empty()) << rules.errors[0].Text();
        Start({}, rules.bytes);
    }
};

TEST_F(RefusedValueTest, PutBackWithTheChainAndStillMarkedChanged)
{
    Dev().OptionValue[kOpMachine] = 0;
    Dev().OptionValue[kOpInTray2] = 1;
    Dev().OptionValue[kOpInTray3] = 1;
    bundle_->devDMode.DevOption.DisplayConstMsg = 1;
    HWND page = ShowPage();
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
    int row = -1;
    for (int i = 0; i < static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
        if (static_cast<LONG>(SendMessageW(list, LB_GETITEMDATA, i, 0)) == GetDevOptionDefs()[kOpInTray2].hd.nId) {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ui_->Select(list, row));
    testkit::MessageLog log(sheet_);
    ui_->AnswerMessageBox(u"", IDOK);
    ASSERT_TRUE(ui_->ChooseText(GetDlgItem(page, IDC_DEVOPT_VALUE_COMBO), u"Not Installed"));
    EXPECT_EQ(ui_->PendingAnswers(), 0u) << "the refusal was shown";
    EXPECT_EQ(Dev().OptionValue[kOpInTray2], 1u);
    EXPECT_EQ(Dev().OptionValue[kOpInTray3], 1u) << "the chain ran with the value put back";
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(log.Only({PSM_CHANGED}).size(), 1u);
    DestroyWindow(page);
}

// In a hosted sheet on the oldest platform the page warns, as it opens, that some options cannot be
// shown there; on later platforms it does not.
TEST_F(DeviceAcquisitionTest, OldPlatformWarningInAHostedSheet)
{
    OEMCUIPPARAM param{};
    param.hPrinter = printer_;
    param.pOEMDM = &Oem();
    param.pPublicDM = &Dm();
    auto hosted = std::make_unique<HostedSheet>();
    hosted->byForm = 1;
    hosted->byKind = kHostPlugIn;
    hosted->record.pParam = &param;
    UICONTEXT ctx{};
    ctx.dwSize = kUiContextSize;
    ctx.lParam = reinterpret_cast<LPARAM>(hosted.get());
    const struct {
        DWORD major;
        bool warned;
    } cases[] = {{4, true}, {5, false}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        ZPlat_SetOsVersion(c.major, 0, 1381, VER_PLATFORM_WIN32_NT);
        ui_.reset();  // the script before goes first: its end unhooks the platform's boxes
        ui_ = std::make_unique<testkit::UiScript>();
        if (c.warned) {
            ui_->AnswerMessageBox(u"cannot be shown on this version of the operating system", IDOK);
        }
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_DEVICE_OPTIONS_PAGE), sheet_,
                                       &Prc_PrnDeviceOptionProc, reinterpret_cast<LPARAM>(&ctx));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
        EXPECT_EQ(ui_->MessageBoxes().size(), c.warned ? 1u : 0u);
        DestroyWindow(page);
    }
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

// The tray list's small images: the two orientation pictures and the warning icon; each row's
// orientation cell shows the picture of its paper's orientation.
TEST_F(DeviceAcquisitionTest, TrayListOrientationPictures)
{
    HWND page = ShowPage();
    ASSERT_NE(page, nullptr);
    HWND trays = GetDlgItem(page, IDC_DEVOPT_TRAY_LIST);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(trays, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 3);
    const COLORREF portrait = RGB(0x1A, 0xBC, 0x9C);  // the pictures' plates (outside/imgres)
    const COLORREF landscape = RGB(0xC0, 0x39, 0x2B);
    auto count = [](const testkit::Picture& p, COLORREF c) { return std::count(p.px.begin(), p.px.end(), c); };
    for (const SHORT dir : {1, 2}) {
        SCOPED_TRACE(dir);
        for (SOURCETRAY& tray : Dev().SourceTray) {
            tray.PaperDir = dir;
        }
        Notify(page, PSN_SETACTIVE);
        const std::string path =
            testkit::SaveWindowPicture(trays, "device_options", "tray-list-" + std::to_string(dir));
        const testkit::Picture p = testkit::LoadPicture(path);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(count(p, portrait) > 0, dir == 1);
        EXPECT_EQ(count(p, landscape) > 0, dir != 1);
    }
    DestroyWindow(page);
}

// The consumables dialog's supplies button follows the model's switch ("Trovmart" show_order; the
// sample shows it, see the sheet's tests): switched off, the button is gone.
class SuppliesSwitchedOffTest : public DeviceAcquisitionTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        Start({{"show_order=1", "show_order=0"}});
    }
};

TEST_F(SuppliesSwitchedOffTest, NoSuppliesButton)
{
    HWND page = OpenPage(IDD_DEVICE_OPTIONS_PAGE, &Prc_PrnDeviceOptionProc);
    ASSERT_NE(page, nullptr);
    bool shown = true;
    bool enabled = true;
    ui_->AnswerDialog(IDD_CONSUMABLES, [&](HWND dlg) {
        shown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_SUPPLIES)) != FALSE;
        enabled = IsWindowEnabled(GetDlgItem(dlg, IDC_CONSUM_SUPPLIES)) != FALSE;
        ui_->Click(dlg, IDCANCEL);
    });
    ASSERT_TRUE(ui_->Click(page, IDC_DEVOPT_CONSUMABLES));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(enabled);
    DestroyWindow(page);
}

}  // namespace
