// Prc_DeviceCapabilities: the answers to the DC_* queries on the sample model, the paper list with
// custom papers and server forms, and ZUNTAR_D's answer first when it is bound.
#include <cstring>
#include <vector>

#include "common/settings/settings_text.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;
using testkit::U8;

constexpr DWORD kNone = 0xFFFFFFFF;

// The sample model's paper codes, in list order.
const std::vector<WORD> kModelPapers = {9, 8, 11, 70, 12, 13, 1, 5, 3, 7, 6, 256};

class CapsTest : public DevModeTest {
protected:
    void SetUp() override
    {
        DevModeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AttachModel(edits_);
        b_ = NewBundle();
    }
    DWORD Ask(WORD capability, void* output = nullptr)
    {
        return Prc_DeviceCapabilities(Dm(*b_), Oem(*b_), &b_->devDMode, 0, capability, output);
    }
    // A query's entries in a buffer with room for `count` entries and guard entries behind them
    // that must stay untouched.
    template <class Entry>
    std::vector<Entry> Entries(WORD capability, size_t perEntry = 1)
    {
        const DWORD count = Ask(capability);
        EXPECT_NE(count, kNone);
        const size_t used = count * perEntry;
        std::vector<Entry> buf(used + 8, Entry(0x5A5A));
        EXPECT_EQ(Ask(capability, buf.data()), count);
        for (size_t i = used; i < buf.size(); ++i) {
            EXPECT_EQ(buf[i], Entry(0x5A5A)) << "written past the count at " << i;
        }
        buf.resize(used);
        return buf;
    }
    std::vector<std::string> Names(WORD capability)
    {
        std::vector<WCHAR> slots = Entries<WCHAR>(capability, 64);
        std::vector<std::string> names;
        for (size_t at = 0; at < slots.size(); at += 64) {
            EXPECT_EQ(slots[at + 63], 0) << "each slot is terminated";
            names.push_back(U8(&slots[at]));
        }
        return names;
    }
    void StoreCustomPapers(std::initializer_list<std::pair<const char16_t*, SHORT>> papers)
    {
        HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin, nullptr);
        CUSTOMPAPERDATA data{};
        for (const auto& [name, code] : papers) {
            CUSTOMPAPER& p = data.Papers[data.nPaperCount++];
            SetFieldTextW(reinterpret_cast<BYTE*>(&p) + offsetof(CUSTOMPAPER, szName), sizeof(CUSTOMPAPER::szName),
                          name);
            p.nWidth = 100000 + code * 100;
            p.nLength = 200000;
            p.nPaperCode = code;
        }
        ASSERT_TRUE(SetCustomPaperData(admin, &data));
        ClosePrinter(admin);
    }

    dproctest::Edits edits_;
    std::unique_ptr<SELFDMODE> b_;
};

TEST_F(CapsTest, FixedAndDevModeAnswers)
{
    Dm(*b_)->dmFields = 0x02003F0F;
    Dm(*b_)->dmSize = 220;
    Dm(*b_)->dmDriverExtra = 7812;
    Dm(*b_)->dmSpecVersion = 0x401;
    Dm(*b_)->dmDriverVersion = 0x100;
    EXPECT_EQ(Ask(DC_FIELDS), 0x02003F0Fu);
    EXPECT_EQ(Ask(DC_SIZE), 220u);
    EXPECT_EQ(Ask(DC_EXTRA), 7812u);
    EXPECT_EQ(Ask(DC_VERSION), 0x401u);
    EXPECT_EQ(Ask(DC_DRIVER), 0x100u);
    EXPECT_EQ(Ask(DC_DUPLEX), 1u);
    EXPECT_EQ(Ask(DC_COLLATE), 0u);
    EXPECT_EQ(Ask(DC_COPIES), 9999u);
    EXPECT_EQ(Ask(DC_ORIENTATION), 90u) << "the driver never sets bLandscape270";
    Oem(*b_)->bLandscape270 = 1;
    EXPECT_EQ(Ask(DC_ORIENTATION), 270u);
    const BYTE tt[][2] = {{0, 4}, {1, 2}, {2, 0}, {255, 0}};
    for (const auto& t : tt) {
        Oem(*b_)->nTTFont = t[0];
        EXPECT_EQ(Ask(DC_TRUETYPE), t[1]) << +t[0];
    }
    for (WORD c : {0, 6, 12, 14, 19, 20, 21, 23, 24, 25, 28, 33, 36, 100, 0xFFFF}) {
        EXPECT_EQ(Ask(c), kNone) << c;
    }
    EXPECT_EQ(Prc_DeviceCapabilities(nullptr, Oem(*b_), &b_->devDMode, 0, DC_COPIES, nullptr), kNone);
    EXPECT_EQ(Prc_DeviceCapabilities(Dm(*b_), nullptr, &b_->devDMode, 0, DC_COPIES, nullptr), kNone);
}

// DC_MINEXTENT returns the width in the low word and the length in the high word.
TEST_F(CapsTest, Extents)
{
    EXPECT_EQ(Ask(DC_MINEXTENT), 900u | (1480u << 16));
    EXPECT_EQ(Ask(DC_MAXEXTENT), 3200u | (12000u << 16));
    LONG out[3] = {0, 0, 77};
    Ask(DC_MINEXTENT, out);
    EXPECT_EQ(out[0], 900);
    EXPECT_EQ(out[1], 1480);
    EXPECT_EQ(out[2], 77);
    Ask(DC_MAXEXTENT, out);
    EXPECT_EQ(out[0], 3200);
    EXPECT_EQ(out[1], 12000);
}

// Two rows of equal resolution (differing only in the third value) report the pair once.
TEST_F(CapsTest, EnumResolutionsOncePerPair)
{
    std::vector<LONG> pairs = Entries<LONG>(DC_ENUMRESOLUTIONS, 2);
    EXPECT_EQ(pairs, (std::vector<LONG>{600, 600, 1200, 1200}));
}

TEST_F(CapsTest, MediaTypes)
{
    EXPECT_EQ(Ask(DC_MEDIATYPES), 8u);
    std::vector<DWORD> ids = Entries<DWORD>(DC_MEDIATYPES);
    EXPECT_EQ(ids, (std::vector<DWORD>{256, 257, 259, 265, 268, 270, 271, 277}));
    std::vector<std::string> names = Names(DC_MEDIATYPENAMES);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[0], "Plain Paper");
    EXPECT_EQ(names[7], "Envelope");
}

TEST_F(CapsTest, PapersOfTheModel)
{
    EXPECT_EQ(Entries<WORD>(DC_PAPERS), kModelPapers);
    Oem(*b_)->sizInUserDefPaperMM = {1234, 2345};
    std::vector<LONG> sizes = Entries<LONG>(DC_PAPERSIZE, 2);
    ASSERT_EQ(sizes.size(), 2 * kModelPapers.size());
    EXPECT_EQ(sizes[0], 2100);
    EXPECT_EQ(sizes[1], 2970);
    EXPECT_EQ(sizes[22], 1234) << "the user size of the settings";
    EXPECT_EQ(sizes[23], 2345);
    std::vector<std::string> names = Names(DC_PAPERNAMES);
    ASSERT_EQ(names.size(), kModelPapers.size());
    EXPECT_EQ(names[0], "A4");
    EXPECT_EQ(names[4], "B4 (JIS)");
    EXPECT_EQ(names[11], "Custom Size");
    EXPECT_EQ(Names(DC_MEDIAREADY), names);
}

// The list holds the model's papers, then the custom papers in stored order, then (with
// UseServerForm on and a device DMode at hand) the accepted server forms, whose codes carry bit
// 0x1000 and count every form of the enumeration.
TEST_F(CapsTest, PaperListOrderWithCustomPapersAndServerForms)
{
    StoreCustomPapers({{u"Flyer", 512}, {u"Note", 515}, {u"Card", 513}});
    std::vector<WORD> expected = kModelPapers;
    expected.insert(expected.end(), {512, 515, 513});
    EXPECT_EQ(Entries<WORD>(DC_PAPERS), expected);
    std::vector<std::string> names = Names(DC_PAPERNAMES);
    ASSERT_EQ(names.size(), expected.size());
    EXPECT_EQ(names[12], "Flyer");
    EXPECT_EQ(names[13], "Note");
    std::vector<LONG> sizes = Entries<LONG>(DC_PAPERSIZE, 2);
    EXPECT_EQ(sizes[26], (100000 + 515 * 100) / 100);
    EXPECT_EQ(sizes[27], 2000);

    b_->devDMode.DevOption.UseServerForm = 1;
    std::vector<WORD> codes = Entries<WORD>(DC_PAPERS);
    ASSERT_GT(codes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), codes.begin()));
    std::vector<WORD> forms(codes.begin() + static_cast<long>(expected.size()), codes.end());
    EXPECT_EQ(forms[0], 0x1002) << "Letter is a model paper's name; Letter Small is the second form";
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_NE(forms[i] & 0x1000, 0) << i;
        if (i > 0) {
            EXPECT_GT(forms[i], forms[i - 1]);
        }
        EXPECT_NE(forms[i], 0x1001) << "Letter";
        EXPECT_NE(forms[i], 0x1009) << "A4";
        EXPECT_NE(forms[i], 0x1016) << "Note: a custom paper's name";
    }
    names = Names(DC_PAPERNAMES);
    EXPECT_EQ(names[expected.size()], "Letter Small");
    sizes = Entries<LONG>(DC_PAPERSIZE, 2);
    EXPECT_EQ(sizes[2 * expected.size()], 2159);
    EXPECT_EQ(sizes[2 * expected.size() + 1], 2794);

    // Without the device DMode the forms are not listed.
    EXPECT_EQ(Prc_DeviceCapabilities(Dm(*b_), Oem(*b_), nullptr, 0, DC_PAPERS, nullptr), expected.size());
    // Without the printer handle neither custom papers nor forms are.
    SetSettingsPrinter(Oem(*b_), nullptr);
    EXPECT_EQ(Ask(DC_PAPERS), kModelPapers.size());
}

TEST_F(CapsTest, RateAndDeviceFlagsByWindowsVersion)
{
    EXPECT_EQ(Ask(DC_PRINTRATE), 45u);
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 1u);
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), 45u);
    EXPECT_EQ(Ask(DC_STAPLE), 1u);
    EXPECT_EQ(Ask(DC_COLORDEVICE), 1u);
    ZPlat_SetOsVersion(4, 0, 1381, 2);  // Windows NT 4
    EXPECT_EQ(Ask(DC_PRINTRATE), kNone);
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT), kNone);
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), kNone);
    EXPECT_EQ(Ask(DC_STAPLE), 0u);
    EXPECT_EQ(Ask(DC_COLORDEVICE), 0u);
    ZPlat_SetOsVersion(5, 0, 2195, 2);  // Windows 2000
    EXPECT_EQ(Ask(DC_STAPLE), 1u);
}

// The print rate by the installed machine's row, whatever the order of its entries.
class MachineRateTest : public CapsTest {
protected:
    void SetUp() override
    {
        edits_ = {{R"(    OpMachine1
        + PrintRate         "45"
        + PrintRateUnit     "PPM"
        + PrintRatePPM      "45"
    OpMachine2
        + PrintRate         "35"
        + PrintRateUnit     "PPM"
        + PrintRatePPM      "35")",
                   R"(    OpMachine1
        + PrintRateUnit     "ppm"
        + PrintRate         "40"
    OpMachine
        + PrintRatePPM      "12"
    OpMachine2
        + PrintRateUnit     "IPM"
        + PrintRate         "-35"
        + PrintRatePPM      "33"
        + PrintRatePPM      "34")"}};
        CapsTest::SetUp();
    }
    void SelectMachine(DWORD index) { b_->devDMode.DevOption.OptionValue[0] = index; }
};

TEST_F(MachineRateTest, RateAndUnitByMachine)
{
    // OpMachine1: "OpMachine" comes later; its entries (unit first) give 40 pages a minute.
    EXPECT_EQ(Ask(DC_PRINTRATE), 40u);
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 1u);
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), 12u) << "OpMachine1 has no PrintRatePPM: the next matching row";
    SelectMachine(1);  // OpMachine2
    EXPECT_EQ(Ask(DC_PRINTRATE), static_cast<DWORD>(-35));
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 4u) << "\"OpMachine\" matches first over the shorter length but has no rate";
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), 12u);
    SelectMachine(7);  // past the option's values: the model's defaults
    EXPECT_EQ(Ask(DC_PRINTRATE), 45u);
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), 45u);
    // Without a device DMode, the model's defaults.
    EXPECT_EQ(Prc_DeviceCapabilities(Dm(*b_), Oem(*b_), nullptr, 0, DC_PRINTRATE, nullptr), 45u);
}

// With ZUNTAR_D bound, its answer comes first: the stand-in answers every index without touching
// the result, which is returned as preset (-1).
class BoundDevProcTest : public DevModeTest {};

TEST_F(BoundDevProcTest, ZuntarDAnswersFirst)
{
    Populate({"ZUNTAR_D.VPD"});
    Write("ZUNTAR_D.VPD", dproctest::CompileSampleModel({}));
    Attach();
    auto b = NewBundle();
    EXPECT_EQ(Prc_DeviceCapabilities(Dm(*b), Oem(*b), &b->devDMode, 0, DC_COPIES, nullptr), kNone);
    EXPECT_EQ(Prc_DeviceCapabilities(Dm(*b), Oem(*b), &b->devDMode, 0, DC_DUPLEX, nullptr), kNone);
}

}  // namespace
