// The Device Options page's acquisition against a stand-in device library that answers what each
// case sets: the "Refresh" button's questions, the main-body reset, and device answers that are
// unknown or unterminated.
#include <cstring>
#include <string>

#include "dproc/exports.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/tests/page_fixture.h"

namespace {

// The sample model's installable options, by their index in the model's list.
constexpr int kOpMachine = 0;
constexpr int kOpInTray2 = 13;
constexpr int kOpInTray3 = 14;

using AnswerFn = void(WINAPI*)(const char*, const char*);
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
        StartPages(DDACQUIRE_DIR);
        answer_ = reinterpret_cast<AnswerFn>(GetProcAddress(GetDevProcModule(), "DdAcq_Answer"));
        calls_ = reinterpret_cast<CallsFn>(GetProcAddress(GetDevProcModule(), "DdAcq_OptionCalls"));
        ASSERT_NE(answer_, nullptr);
        answer_(nullptr, nullptr);
    }
    DEVOPTION& Dev() { return bundle_->devDMode.DevOption; }

    AnswerFn answer_ = nullptr;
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

}  // namespace
