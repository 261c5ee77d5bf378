// The device's header/footer presets against the device simulator: the preset rows the lists show,
// the detail cells of the header and footer dialog, failed logins and queries, and replies that
// try to overrun their fields or leave stale rows.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "dproc/texts/option_texts.h"

namespace dproctest {
namespace {

const HFDetailTexts kTexts = {u"ON", u"OFF", u"?"};

std::u16string RowText(int i)
{
    WCHAR text[48] = {};
    GetOptionRowTextAt(OptionTableRow(OT_HFE_SelectDevSetting, static_cast<DWORD>(i)), 48, text, 48);
    return std::u16string(text);
}
BYTE RowMark(int i) { return GetOptionRows<OPTIONROW145>(OT_HFE_SelectDevSetting)[i].bByDevice; }

class HFDevTest : public VlntTest {
protected:
    void SetUp() override
    {
        VlntTest::SetUp();  // the attach loads the model's texts into fresh rows
        for (int i = 0; i < kHFDevPresets; ++i) {
            *GetHFDevPreset(i) = HFDEVPRESET{};
        }
        SetHFDevQueryState(0, 0);
        SetCredentials("alice", "secret", "", "");
    }
    // Connects with the settings' credentials and reads the presets.
    BOOL Query()
    {
        VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0);
        const BOOL read = GetHFDevSettings(conn);
        VLNT_Cleanup(conn);
        return read;
    }
};

TEST_F(HFDevTest, PresetsOfTheDeviceNameTheirRowsAndFillTheDetails)
{
    Device("auth = Device\n" + std::string("user = alice ") + kSecretHash +
           "\nhf-preset = state=On name=Office header=Head1 footer=Foot1 date=Date1\n"
           "hf-preset = state=On name=Sales header=Head2 footer=Foot2 date=Date2 time=Time1 header-date=On "
           "footer-serial=On header-job=On footer-user=On\n"
           "hf-preset = state=Off name=Hidden header=H3\n");
    ASSERT_TRUE(Query());
    EXPECT_TRUE(IsHFDevFetched());
    EXPECT_FALSE(IsHFDevNone());
    EXPECT_EQ(RowText(0), u"Office");
    EXPECT_EQ(RowText(1), u"Sales");
    EXPECT_EQ(RowMark(0), 1);
    EXPECT_EQ(RowMark(1), 1);
    EXPECT_EQ(RowMark(2), 0);  // off: keeps the model's text
    EXPECT_EQ(RowText(2), u"Device Setting 3");
    EXPECT_EQ(GetHFDevPreset(1)->wDateCode, 1);
    EXPECT_EQ(GetHFDevPreset(1)->wTimeCode, 1);

    struct Case {
        LONG setting;
        HFDetailCells cells;  // String, DateTime, SerialNum, JobNum, UserName: header, footer
    } const cases[] = {
        {2,
         {{{u"Head2", u"Foot2"}, {u"MMM/DD/YYYY h:mm AM", u"OFF"}, {u"OFF", u"ON"}, {u"ON", u"OFF"}, {u"OFF", u"ON"}}}},
        {1, {{{u"Head1", u"Foot1"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}}}},
        // A preset that is off: OFF in all ten cells.
        {3, {{{u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}}}},
        // A stored setting outside 1-20 names no row: the first preset is shown.
        {25, {{{u"Head1", u"Foot1"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}, {u"OFF", u"OFF"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(BuildHFDetailCells(c.setting, kTexts), c.cells);
    }
    EXPECT_EQ(FindHFDevSettingRow(25), -1);
    EXPECT_EQ(FindHFDevSettingRow(2), 1);
}

TEST_F(HFDevTest, WithoutAnAnswerThePresetsStayUnknown)
{
    struct Case {
        const char* what;
        std::string device;
    } const cases[] = {
        {"a refused login (another password)",
         std::string("auth = Device\nuser = alice ") + kDeptHash + "\nhf-preset = state=On name=X\n"},
        {"a failed query", std::string("auth = Device\nuser = alice ") + kSecretHash +
                               "\nhf-preset = state=On name=X\nfail = VLNTGetDevicePermanentSetting 4 Busy\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHFDevQueryState(1, 1);
        Device(c.device);
        EXPECT_FALSE(Query());
        EXPECT_FALSE(IsHFDevFetched());
        EXPECT_FALSE(IsHFDevNone());
        EXPECT_EQ(RowMark(0), 0);  // nothing invented
        EXPECT_EQ(GetHFDevPreset(0)->bOn, 0);
        const HFDetailCells cells = BuildHFDetailCells(1, kTexts);
        for (const auto& row : cells) {
            EXPECT_EQ(row[0], u"?");
            EXPECT_EQ(row[1], u"?");
        }
    }
    EXPECT_EQ(ui_->MessageBoxes().size(), 1u);  // the refused login's message, once
}

TEST_F(HFDevTest, ADeviceWithoutPresetsShowsEmptyDetails)
{
    Device("auth = None\nno-record = yes\n");
    ASSERT_TRUE(Query());
    EXPECT_TRUE(IsHFDevNone());
    for (const auto& row : BuildHFDetailCells(1, kTexts)) {
        EXPECT_EQ(row[0], u"");
        EXPECT_EQ(row[1], u"");
    }
}

// A reply of exactly its size, so the sanitizer sees any read beyond it.
std::vector<BYTE> Reply(int16_t count)
{
    std::vector<BYTE> r(kVlntHeaderFooterBytes, 0);
    std::memcpy(r.data(), &count, sizeof count);
    return r;
}
void Put(std::vector<BYTE>& r, int preset, size_t at, const std::string& bytes)
{
    std::memcpy(r.data() + 4 + 1000 * static_cast<size_t>(preset) + at, bytes.data(), bytes.size());
}

TEST_F(HFDevTest, HostileRepliesGiveBoundedRecordsAndKeepLaterRows)
{
    // Count 30, every text filling its field without a terminator, the last entry included.
    std::vector<BYTE> r = Reply(30);
    for (int i = 0; i < kHFDevPresets; ++i) {
        Put(r, i, 0, "On");
        Put(r, i, 34, std::string(326, 'N'));
        Put(r, i, 360, std::string(32, 'D'));
        Put(r, i, 424, std::string(160, 'H'));
        Put(r, i, 584, std::string(32, 'O'));
        Put(r, i, 712, std::string(160, 'F'));
        Put(r, i, 968, std::string(32, 'O'));
    }
    ApplyHFDevReply(r.data());
    for (int i = 0; i < kHFDevPresets; ++i) {
        const HFDEVPRESET& p = *GetHFDevPreset(i);
        EXPECT_EQ(p.bOn, 1);
        EXPECT_EQ(std::u16string(p.szName), std::u16string(31, u'N'));
        EXPECT_EQ(std::u16string(p.szHeader), std::u16string(127, u'H'));
        EXPECT_EQ(std::u16string(p.szFooter), std::u16string(127, u'F'));
        EXPECT_EQ(p.wDateCode, 0);
        EXPECT_EQ(p.bHeaderUser, 0);  // "OOOO..." is not "On"
        EXPECT_EQ(p.bFooterJob, 0);
        EXPECT_EQ(RowText(i), std::u16string(31, u'N'));
    }
    EXPECT_EQ(GetHFDevPreset(20), nullptr);

    // A later, shorter reply: its one preset is read, the rows after it keep the earlier names.
    std::vector<BYTE> shorter = Reply(1);
    Put(shorter, 0, 0, "On");
    Put(shorter, 0, 34, std::string("Caf\xc3\xa9\0", 6));
    Put(shorter, 1, 0, "Off");  // past the count: not read
    ApplyHFDevReply(shorter.data());
    EXPECT_EQ(RowText(0), u"Caf\u00e9");
    EXPECT_EQ(RowText(1), std::u16string(31, u'N'));
    EXPECT_EQ(GetHFDevPreset(1)->bOn, 1);

    // A state that only starts with "On" is off.
    std::vector<BYTE> state = Reply(1);
    Put(state, 0, 0, "Only");
    ApplyHFDevReply(state.data());
    EXPECT_EQ(GetHFDevPreset(0)->bOn, 0);

    // Taken as the device gave them or not at all: a preset whose name, header or footer holds a
    // control character is not offered (as a preset that is off), its row keeps its name; one
    // with CJK texts and a quotation mark is.
    std::vector<BYTE> controls = Reply(4);
    for (int i = 0; i < 4; ++i) {
        Put(controls, i, 0, "On");
        Put(controls, i, 34, "P" + std::to_string(i));
    }
    Put(controls, 0, 34, "P\t0");
    Put(controls, 1, 424, "top\nline");
    Put(controls, 2, 712, "foot\xC2\x85");
    Put(controls, 3, 424, "\xE6\x97\xA5\xE6\x9C\xAC \"x\"");
    const std::u16string before = RowText(0);
    ApplyHFDevReply(controls.data());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetHFDevPreset(i)->bOn, 0);
    }
    EXPECT_EQ(RowText(0), before);
    EXPECT_EQ(GetHFDevPreset(3)->bOn, 1);
    EXPECT_EQ(std::u16string(GetHFDevPreset(3)->szHeader), u"\u65E5\u672C \"x\"");
    EXPECT_EQ(RowText(3), u"P3");

    std::vector<BYTE> negative = Reply(-3);
    ApplyHFDevReply(negative.data());
    EXPECT_TRUE(IsHFDevNone());
}

}  // namespace
}  // namespace dproctest
