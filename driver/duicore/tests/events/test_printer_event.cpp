// Printer events and the first-time initialization (through the spooler and the export), and the
// device queries behind it: installed options and tray media from the device, the device
// passphrase fetched and stored in each protection mode.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/model/model_info.h"
#include "duicore/events/printer_event.h"
#include "duicore/tests/uicore_fixture.h"
#include "platctl/control.h"

namespace {

using uicoretest::kPrinter;
using uicoretest::UiCoreTest;

TEST_F(UiCoreTest, PrinterEventsAnswerByEvent)
{
    Load();
    const struct {
        int event;
        BOOL result;
        DWORD error;  // 777: left as it was
    } cases[] = {
        {PRINTER_EVENT_CONFIGURATION_CHANGE, FALSE, ERROR_INVALID_PARAMETER},
        {PRINTER_EVENT_ADD_CONNECTION, TRUE, 777},
        {PRINTER_EVENT_DELETE_CONNECTION, TRUE, 777},
        {PRINTER_EVENT_DELETE, FALSE, 777},
        {PRINTER_EVENT_CACHE_REFRESH, TRUE, 777},
        {PRINTER_EVENT_CACHE_DELETE, TRUE, 777},
        {42, FALSE, ERROR_INVALID_PARAMETER},
    };
    std::u16string name = kPrinter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        SetLastError(777);
        EXPECT_EQ(event_(name.data(), c.event, 0, 0), c.result);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(GetData(u"InitializeData").empty()) << "none of these initializes";
}

// Adding a printer initializes it once through the printer interface: the device DMode in two
// chunks, the key material, the six built-in watermarks and "InitializeData" 1.
TEST_F(UiCoreTest, AddingAPrinterInitializesIt)
{
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::u16string second = u"Second Printer";
    info->pPrinterName = second.data();
    info->pDevMode = nullptr;
    HANDLE added = AddPrinterW(nullptr, 2, buf.data());
    ASSERT_NE(added, nullptr);
    ClosePrinter(added);
    ClosePrinter(printer_);
    printer_ = testkit::OpenTestPrinter(second, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);
    EXPECT_EQ(GetData(u"InitializeData"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(GetData(u"Private DevMode01").size(), 1024u);
    EXPECT_EQ(GetData(u"Private DevMode02").size(), 232u);
    EXPECT_EQ(GetData(u"InitDataBackup").size(), 64u);
    EXPECT_EQ(GetData(u"WMInfoCnt"), std::string("\x06\0\0\0", 4));
    const struct {
        const WCHAR* value;
        const char* key;
        const char* title;  // UTF-16LE
    } watermarks[] = {
        {u"WaterMark1", "WM_001", "C\0O\0N\0F\0I\0D\0E\0N\0T\0I\0A\0L\0\0\0"},
        {u"WaterMark6", "WM_006", "F\0I\0N\0A\0L\0\0\0"},
    };
    for (const auto& w : watermarks) {
        SCOPED_TRACE(w.key);
        const std::string record = GetData(w.value);
        ASSERT_EQ(record.size(), 449u);
        EXPECT_STREQ(record.c_str(), w.key);
        const size_t titleBytes =
            2 * std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(w.title)) + 2;
        EXPECT_EQ(record.substr(32, titleBytes), std::string(w.title, titleBytes));
    }
    EXPECT_TRUE(GetData(u"WaterMark7").empty());
}

namespace {

// A printer's own DEVMODE (PRINTER_INFO_2 pDevMode) as bytes; empty when it has none.
std::string PrinterDevMode(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (needed == 0 || !GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
        return {};
    }
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
    return dm ? std::string(reinterpret_cast<const char*>(dm), size_t(dm->dmSize) + dm->dmDriverExtra) : std::string();
}

// Adds a printer on the sample driver beside `like`, with `dm` as its DEVMODE (none: nullptr).
HANDLE AddPrinterLike(HANDLE like, const std::u16string& name, DEVMODEW* dm)
{
    DWORD needed = 0;
    GetPrinterW(like, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (needed == 0 || !GetPrinterW(like, 2, buf.data(), needed, &needed)) {
        return nullptr;
    }
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::u16string copy = name;
    info->pPrinterName = copy.data();
    info->pDevMode = dm;
    return AddPrinterW(nullptr, 2, buf.data());
}

}  // namespace

// The spooler makes the driver's default DEVMODE (CDM_DRIVER_DEFAULT, after the initialization) a
// new printer's own, so later requests take it instead of building the defaults again. A first-use
// settings block written afterwards shows which they did: building the defaults would take it,
// the stored DEVMODE does not. A printer added with a DEVMODE keeps that one.
TEST_F(UiCoreTest, AddingAPrinterStoresTheDefaultDevMode)
{
    Load();
    const std::u16string second = u"Second Printer";
    HANDLE added = AddPrinterLike(printer_, second, nullptr);
    ASSERT_NE(added, nullptr);
    ClosePrinter(added);
    ClosePrinter(printer_);
    printer_ = testkit::OpenTestPrinter(second, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);

    std::string stored = PrinterDevMode(printer_);
    ASSERT_EQ(stored.size(), sizeof(DOCDMODE));
    DOCDMODE fresh{};
    LONG size = sizeof fresh;
    std::u16string name = second;
    ASSERT_TRUE(convert_(name.data(), nullptr, &fresh.dmPublic, &size, CDM_DRIVER_DEFAULT));
    std::string expected(reinterpret_cast<const char*>(&fresh), sizeof fresh);
    // The printer handle inside is that of the call that made it, and means nothing once stored.
    const size_t handleAt = offsetof(DOCDMODE, oemDev.hPrinter);
    stored.replace(handleAt, 8, 8, '\0');
    expected.replace(handleAt, 8, 8, '\0');
    EXPECT_EQ(stored, expected) << "the driver's default";
    const auto* dm = reinterpret_cast<const DOCDMODE*>(stored.data());
    EXPECT_EQ(testkit::U8(dm->dmPublic.dmDeviceName), "Second Printer");
    EXPECT_EQ(dm->dmPublic.dmPaperSize, DMPAPER_LETTER) << "the U.S. locale's paper";

    DOCDMODE first = fresh;
    first.oemDev.nCopies = 9;
    ASSERT_EQ(SetData(u"EasySetFirstOEMDev", REG_BINARY, &first.oemDev, sizeof first.oemDev), DWORD(ERROR_SUCCESS));
    DOCDMODE answer{};
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), &answer.dmPublic, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(answer.dmPublic.dmCopies, 1) << "the stored settings, not the defaults built again";
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_COPIES, nullptr, nullptr), 9999);
    EXPECT_EQ(GetData(u"EasySetFirstOEMDev").size(), sizeof first.oemDev) << "not taken";

    DOCDMODE own = fresh;
    own.dmPublic.dmCopies = 5;
    own.oemDev.nCopies = 5;
    added = AddPrinterLike(printer_, u"Third Printer", &own.dmPublic);
    ASSERT_NE(added, nullptr);
    const std::string kept = PrinterDevMode(added);
    ClosePrinter(added);
    ASSERT_EQ(kept.size(), sizeof(DOCDMODE));
    EXPECT_EQ(reinterpret_cast<const DOCDMODE*>(kept.data())->dmPublic.dmCopies, 5) << "its own DEVMODE stays";
}

// The test kit's sample printers are made plain or, like AddPrinterW's, initialized by the driver.
TEST_F(UiCoreTest, SamplePrintersWithAndWithoutTheInitializationEvent)
{
    const struct {
        const char* name;
        bool initialize;
    } cases[] = {{"Plain Sample", false}, {"Initialized Sample", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string name = testkit::W(c.name);
        ASSERT_FALSE(testkit::MakeSamplePrinter(name, c.initialize).empty());
        ClosePrinter(printer_);
        printer_ = testkit::OpenTestPrinter(name, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
        EXPECT_EQ(GetData(u"InitializeData"), c.initialize ? std::string("\x01\0\0\0", 4) : std::string());
        EXPECT_EQ(GetData(u"Private DevMode01").size(), c.initialize ? 1024u : 0u);
        EXPECT_EQ(GetData(u"Private DevMode02").size(), c.initialize ? 232u : 0u);
    }
}

// Only Windows NT 4.0 is told that the driver runs in user mode: "SPLUserModePrinterDriver" is the
// text "ZUNTAR_Y" written as 16 bytes, without its terminator.
TEST_F(UiCoreTest, UserModeDriverValueOnWindowsNt4Only)
{
    Load();
    const struct {
        DWORD major, minor;
        bool written;
    } cases[] = {{4, 0, true}, {5, 0, false}, {5, 1, false}, {10, 0, false}};
    std::u16string name = kPrinter;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SPLUserModePrinterDriver"));
        ZPlat_SetOsVersion(c.major, c.minor, 1000, VER_PLATFORM_WIN32_NT);
        ASSERT_TRUE(event_(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
        EXPECT_EQ(GetData(u"SPLUserModePrinterDriver"),
                  c.written ? std::string("Z\0U\0N\0T\0A\0R\0_\0Y\0", 16) : std::string());
    }
}

// A second initialization keeps the key material, so passwords stored under it stay readable, and
// the printer's watermarks.
TEST_F(UiCoreTest, SecondInitializationKeepsTheKeyMaterial)
{
    Load();
    std::u16string name = kPrinter;
    ASSERT_TRUE(event_(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::string material = GetData(u"InitDataBackup");
    ASSERT_EQ(material.size(), 64u);
    ASSERT_EQ(GetData(u"WMInfoCnt"), std::string("\x06\0\0\0", 4));
    const std::string renamed(449, 'x');
    ASSERT_EQ(SetData(u"WaterMark2", REG_BINARY, renamed.data(), 449), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(event_(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(GetData(u"InitDataBackup"), material);
    EXPECT_EQ(GetData(u"WaterMark2"), renamed) << "the printer's watermarks are kept too";
    EXPECT_EQ(GetData(u"InitializeData"), std::string("\x01\0\0\0", 4));
}

TEST_F(UiCoreTest, InitializedStateIsRecordedOnce)
{
    EXPECT_FALSE(IsPrinterInitialized(kPrinter));
    EXPECT_EQ(GetData(u"InitializeData"), std::string(4, '\0')) << "a missing value is written as 0";
    EXPECT_TRUE(SetPrinterInitialized(kPrinter, true));
    EXPECT_TRUE(IsPrinterInitialized(kPrinter));
    EXPECT_TRUE(IsPrinterInitialized(u"No Such Printer")) << "nothing is done for a printer that cannot be opened";
}

// The device queries on the sample model, with the stand-in device of fake_device.cpp.
class DeviceQueryTest : public UiCoreTest {
protected:
    void SetUp() override
    {
        UiCoreTest::SetUp();
        fake_ = LoadLibraryW(testkit::W(std::string(FAKEDEV_DIR) + "/FAKEDEV.DLL").c_str());
        ASSERT_NE(fake_, nullptr);
        vf_ = Vpd_Open((testkit::DriverDirW() + u"ZUNTAR_D.VPD").c_str());
        ASSERT_NE(vf_, nullptr);
        model_ = BuildModelInfo(vf_);
        ASSERT_NE(model_, nullptr);
        options_ = BuildDevOptionDefs(vf_, model_);
        media_ = BuildMediaListSet(vf_, model_);
        ASSERT_TRUE(options_ && media_);
    }
    void TearDown() override
    {
        FreeMediaListSet(media_);
        FreeDevOptionDefs(options_);
        FreeModelInfo(model_);
        Vpd_Close(vf_);
        SetUIEncryptionSettings(nullptr);
        FreeKeySettings();
        if (fake_) {
            FreeLibrary(fake_);
        }
        UiCoreTest::TearDown();
    }
    int OptionIndex(const char* key)
    {
        for (int i = 0; options_[i].hd.szKey[0]; ++i) {
            if (std::strcmp(options_[i].hd.szKey, key) == 0) {
                return i;
            }
        }
        ADD_FAILURE() << key;
        return 0;
    }

    HMODULE fake_ = nullptr;
    VPDFILE* vf_ = nullptr;
    MODELINFO* model_ = nullptr;
    DEVOPTIONDEF* options_ = nullptr;
    MEDIALISTSET* media_ = nullptr;
};

TEST_F(DeviceQueryTest, OptionsAndTraysComeFromTheDevice)
{
    DEVOPTION opt{};
    const int machine = OptionIndex("OpMachine");
    const int lct = OptionIndex("OpInTrayLCT");
    opt.OptionValue[lct] = 0;
    opt.SourceTray[0].PaperDir = 99;
    LONG changed = 0;
    ASSERT_TRUE(AcquireDeviceOptions(fake_, kPrinter, options_, model_, media_, &opt, &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(opt.OptionValue[machine], 1u)
        << "OpMachine2 (QLM550) is the second value (the key without regard to case)";
    EXPECT_EQ(opt.OptionValue[lct], 0u) << "a value the model does not list keeps the index";
    LONG landscape = -1;
    for (int i = 0; media_->pOrientations[i].hd.szKey[0]; ++i) {
        if (std::strcmp(media_->pOrientations[i].hd.szKey, "MediaTypeList_Landscape") == 0) {
            landscape = media_->pOrientations[i].hd.nId;
        }
    }
    EXPECT_STRNE(opt.SourceTray[0].szKey, "InTrayAuto") << "the automatic tray is not a tray of the device";
    EXPECT_NE(opt.SourceTray[0].szKey[0], 0);
    EXPECT_EQ(opt.SourceTray[0].PaperDir, landscape);

    // Again with the values the device reports already stored: still a change.
    changed = 0;
    ASSERT_TRUE(AcquireDeviceOptions(fake_, kPrinter, options_, model_, media_, &opt, &changed));
    EXPECT_EQ(changed, 1);
}

// The options that device communication leaves unanswered are asked by SNMP, and only those: the
// machine type and the large-capacity tray keep the device-communication answers although SNMP
// would name others. A device that does not answer SNMP's access check is not asked.
TEST_F(DeviceQueryTest, SnmpAnswersWhatDeviceCommunicationLeavesOpen)
{
    auto setAccess = reinterpret_cast<void(WINAPI*)(BOOL)>(GetProcAddress(fake_, "FakeDev_SetSnmpAccess"));
    ASSERT_NE(setAccess, nullptr);
    const int machine = OptionIndex("OpMachine");
    const int lct = OptionIndex("OpInTrayLCT");
    const int tray3 = OptionIndex("OpInTray3");
    const int tray4 = OptionIndex("OpInTray4");
    const struct {
        BOOL access;
        DWORD tray3;
    } cases[] = {{TRUE, 0u}, {FALSE, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        setAccess(c.access);
        DEVOPTION opt{};
        opt.OptionValue[tray3] = 1;
        opt.OptionValue[tray4] = 1;
        ASSERT_TRUE(AcquireDeviceOptions(fake_, kPrinter, options_, model_, media_, &opt, nullptr));
        EXPECT_EQ(opt.OptionValue[machine], 1u) << "OpMachine2, as device communication said";
        EXPECT_EQ(opt.OptionValue[lct], 0u) << "device communication's answer, unknown to the model, stands";
        EXPECT_EQ(opt.OptionValue[tray3], c.tray3) << "DisOpInTray3 is the first value";
        EXPECT_EQ(opt.OptionValue[tray4], 1u) << "no answer from either";
    }
    setAccess(TRUE);
}

// A tray query that fails leaves everything as it was, the options the device answered too; a tray
// the device did not report keeps its media.
TEST_F(DeviceQueryTest, TrayAnswersThatFailOrSayNothingChangeNothing)
{
    auto setTrays = reinterpret_cast<void(WINAPI*)(int)>(GetProcAddress(fake_, "FakeDev_SetTrayAnswer"));
    ASSERT_NE(setTrays, nullptr);
    const int machine = OptionIndex("OpMachine");
    DEVOPTION opt{};
    opt.SourceTray[0].PaperSize = 77;
    opt.SourceTray[0].PaperDir = 99;
    opt.SourceTray[1].PaperType = 55;
    const DEVOPTION before = opt;

    setTrays(1);
    LONG changed = 7;
    char address[kDeviceAddressBytes];
    EXPECT_EQ(AcquireDeviceAnswers(fake_, kPrinter, options_, model_, media_, &opt, &changed, address),
              DeviceAnswer::NoTrays);
    EXPECT_EQ(std::memcmp(&opt, &before, sizeof opt), 0);
    EXPECT_EQ(changed, 7);
    EXPECT_STREQ(address, "192.0.2.1");

    setTrays(2);
    ASSERT_TRUE(AcquireDeviceOptions(fake_, kPrinter, options_, model_, media_, &opt, &changed));
    EXPECT_EQ(opt.OptionValue[machine], 1u);
    EXPECT_NE(opt.SourceTray[0].szKey[0], 0) << "the trays' keys are the model's";
    EXPECT_EQ(opt.SourceTray[0].PaperSize, 77);
    EXPECT_EQ(opt.SourceTray[0].PaperDir, 99);
    EXPECT_EQ(opt.SourceTray[1].PaperType, 55);
    setTrays(0);
}

TEST_F(DeviceQueryTest, AcquisitionNeedsEveryExport)
{
    DEVOPTION opt{};
    opt.OptionValue[0] = 5;
    HMODULE u = testkit::LoadDriverModule(u"ZUNTAR_U.DLL");  // lacks the device-query exports
    EXPECT_FALSE(AcquireDeviceOptions(u, kPrinter, options_, model_, media_, &opt, nullptr));
    EXPECT_FALSE(AcquireDeviceOptions(fake_, kPrinter, nullptr, model_, media_, &opt, nullptr));
    EXPECT_EQ(opt.OptionValue[0], 5u);
    FreeLibrary(u);
}

// The device's passphrase of 25 characters is taken as its first 20, and stored by the model's
// protection mode: as it is, or as 72 bytes of DES cipher whatever its length.
TEST_F(DeviceQueryTest, PassphraseIsBoundedAndStoredByMode)
{
    ASSERT_EQ(LoadKeySettingsFile((testkit::DriverDirW() + u"ZUNTAR_K.KEY").c_str()), DWORD(ERROR_SUCCESS));
    DEVOPTION opt{};
    opt.CustomAcquisition = 2;
    std::memcpy(opt.IPAddress, u"192.0.2.1", sizeof(u"192.0.2.1"));
    OEMDEV oem{};
    BYTE text[73];
    DWORD len = sizeof text;
    LONG state = 0;
    ASSERT_NE(FetchDevicePassphrase(fake_, printer_, &opt, &oem, text, &len, &state), 0);
    EXPECT_EQ(len, 20u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(state, 2);

    StoreDevicePassphrase(printer_, text, len, state, &opt);
    EXPECT_EQ(opt.wDevPassphraseLen, 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(opt.szDevPassphrase)), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(opt.EncryptionKey, 1) << "a user-defined passphrase";

    UIENCRYPTION des{kPasswordDes, 1, 0};
    SetUIEncryptionSettings(&des);
    for (const char* pass : {"ABC", "ABCDEFGHIJKLMNOPQRST"}) {
        SCOPED_TRACE(pass);
        DEVOPTION d{};
        StoreDevicePassphrase(printer_, reinterpret_cast<const BYTE*>(pass), DWORD(std::strlen(pass)), 1, &d);
        EXPECT_EQ(d.wDevPassphraseLen, 72);
        EXPECT_EQ(d.EncryptionKey, 0) << "a factory-default passphrase";
        char back[73];
        std::memcpy(back, d.szDevPassphrase, sizeof back);
        EXPECT_EQ(DecryptDModePassword(printer_, back, 72, sizeof back), int(std::strlen(pass)));
        EXPECT_STREQ(back, pass);
    }
}

TEST_F(DeviceQueryTest, PassphraseNeedsTheQueryAndAnAddress)
{
    DEVOPTION opt{};
    opt.CustomAcquisition = 2;  // no stored address
    OEMDEV oem{};
    BYTE text[73];
    DWORD len = sizeof text;
    LONG state = 0;
    EXPECT_EQ(FetchDevicePassphrase(fake_, printer_, &opt, &oem, text, &len, &state), 0);
    std::memcpy(opt.IPAddress, u"192.0.2.1", sizeof(u"192.0.2.1"));
    HMODULE u = testkit::LoadDriverModule(u"ZUNTAR_U.DLL");
    EXPECT_EQ(FetchDevicePassphrase(u, printer_, &opt, &oem, text, &len, &state), 0);
    FreeLibrary(u);
}

}  // namespace

namespace {

using uicoretest::FakeUiProcTest;

// The first-time initialization runs ZUNTAR_U's three steps in order, each with the printer (the key
// material with a printer handle opened for it); without them (the real ZUNTAR_U has no
// SetEasySetPreset yet) the others still run, as AddingAPrinterInitializesIt shows.
TEST_F(FakeUiProcTest, InitializationStepsRunInOrder)
{
    LoadWithFakePages();
    std::u16string name = kPrinter;
    ASSERT_TRUE(event_(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::string printer = testkit::U8(kPrinter);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Prc_RegDefWMarkW " + printer, "SetEasySetPreset " + printer,
                                                 "SetUIAesKeyInfo printer"}));
    CloseFakePages();
}

// The default DEVMODE installs the presets until the printer says they are installed: the printer
// data "SetEasySetPreset" as a DWORD other than 0.
TEST_F(FakeUiProcTest, DriverDefaultInstallsPresetsUntilMarked)
{
    LoadWithFakePages();
    const struct {
        const char* what;
        std::string stored;  // empty: no value
        bool installs;
    } cases[] = {
        {"no value", "", true},
        {"0", std::string("\0\0\0\0", 4), true},
        {"1", std::string("\x01\0\0\0", 4), false},
        {"2", std::string("\x02\0\0\0", 4), false},
        {"1 in two bytes", std::string("\x01\0", 2), true},
        {"1 in eight bytes", std::string("\x01\0\0\0\0\0\0\0", 8), true},
    };
    std::u16string name = kPrinter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SetEasySetPreset"));
        if (!c.stored.empty()) {
            ASSERT_EQ(SetData(u"SetEasySetPreset", REG_DWORD, c.stored.data(), DWORD(c.stored.size())),
                      DWORD(ERROR_SUCCESS));
        }
        clear_();
        DOCDMODE dm{};
        LONG size = sizeof dm;
        ASSERT_TRUE(convert_(name.data(), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
        EXPECT_EQ(Heard(), c.installs ? std::vector<std::string>{"SetEasySetPreset " + testkit::U8(kPrinter)}
                                      : std::vector<std::string>{});
    }
    CloseFakePages();
}

}  // namespace
