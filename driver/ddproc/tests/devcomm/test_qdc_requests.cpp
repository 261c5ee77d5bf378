// The device-communication exports of ZUNTAR_D against the stand-in ZUNTAR_B of the driver folder,
// which plays the devices of a fixture file: the decisions on installed options, the tray keys, the
// accepted model, the bounds on what the library answers, and how the library is found.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ddproc/devcomm/qdc_binding.h"
#include "ddproc/exports.h"
#include "testkit/environment.h"
#include "testkit/testkit.h"

namespace {

constexpr char kHost[] = "192.0.2.5";
constexpr char kAccepted[] = "[192.0.2.5]\nname = VORANTHEX quilla M720\n";

// Characters of a field before its terminator or its end.
size_t FieldLen(const char* p, size_t n) { return static_cast<size_t>(std::find(p, p + n, '\0') - p); }

using PfnOptions = decltype(&DDProc_OptionRequest);
using PfnTrays = decltype(&DDProc_InputTrayStatus);
using PfnCommunicate = decltype(&DDProc_IsCommunicateDevice);
using PfnEnable = decltype(&DDProc_IsEnableQdcLib);

// ZUNTAR_D as its callers load it, with a fixture file named by the setting.
class QdcTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("qdc");
        fixture_ = dir_ + "/devices.txt";
        env_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVICE_FIXTURE", fixture_);
        Load(testkit::DriverDirW() + u"ZUNTAR_D.DLL");
    }
    void TearDown() override
    {
        if (dd_) {
            FreeLibrary(dd_);
        }
        env_.reset();
        testkit::RemoveTree(dir_);
        for (const std::string& copy : copies_) {
            testkit::RemoveTree(copy);
        }
        PlatformTest::TearDown();
    }
    void Load(const std::u16string& path)
    {
        if (dd_) {
            FreeLibrary(dd_);
        }
        dd_ = LoadLibraryW(path.c_str());
        ASSERT_NE(dd_, nullptr) << testkit::U8(path) << " error " << GetLastError();
        options_ = reinterpret_cast<PfnOptions>(GetProcAddress(dd_, "DDProc_OptionRequest"));
        trays_ = reinterpret_cast<PfnTrays>(GetProcAddress(dd_, "DDProc_InputTrayStatus"));
        communicate_ = reinterpret_cast<PfnCommunicate>(GetProcAddress(dd_, "DDProc_IsCommunicateDevice"));
        enable_ = reinterpret_cast<PfnEnable>(GetProcAddress(dd_, "DDProc_IsEnableQdcLib"));
        ASSERT_TRUE(options_ && trays_ && communicate_ && enable_);
    }
    void Fixture(const std::string& text) { testkit::WriteFileBytes(fixture_, text); }
    // The answer to one option key, or "FAILED".
    std::string Option(const char* key)
    {
        OPTIONREQITEM item{};
        std::strncpy(item.key, key, sizeof item.key - 1);
        std::memset(item.value, '#', sizeof item.value);
        if (!options_(kHost, 1, &item)) {
            return "FAILED";
        }
        return std::string(item.value, FieldLen(item.value, sizeof item.value));
    }
    // A folder of its own holding a copy of ZUNTAR_D and, when given, the ZUNTAR_B of `qdcDir`;
    // ZUNTAR_D is loaded from there.
    void LoadCopy(const char* qdcDir)
    {
        const std::string copy = testkit::MakeTempDir("qdc_copy");
        copies_.push_back(copy);
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/ZUNTAR_D.DLL", copy + "/ZUNTAR_D.DLL");
        if (qdcDir) {
            testkit::LinkOrCopyFile(std::string(qdcDir) + "/ZUNTAR_B.DLL", copy + "/ZUNTAR_B.DLL");
        }
        WCHAR buf[1024];
        const DWORD n = ZPlat_ToWindowsPath((copy + "/ZUNTAR_D.DLL").c_str(), buf, 1024);
        Load(std::u16string(buf, n));
    }

    std::string dir_;
    std::string fixture_;
    std::unique_ptr<testkit::ScopedEnvironment> env_;
    std::vector<std::string> copies_;
    HMODULE dd_ = nullptr;
    PfnOptions options_ = nullptr;
    PfnTrays trays_ = nullptr;
    PfnCommunicate communicate_ = nullptr;
    PfnEnable enable_ = nullptr;
};

struct OptionCase {
    const char* device;  // fixture lines of the accepted device
    const char* key;
    const char* value;
};

const OptionCase kOptionCases[] = {
    {"option = 5 vk-182\n", "OpOutTrayUnit", "OpOutTrayUnit1"},                       // product codes ignore case
    {"option = 5 VK-182\noption = 5 VK-182\n", "OpOutTrayUnit", "DisOpOutTrayUnit"},  // twice: no bit
    {"option = 6 VK-182\n", "OpOutTrayUnit", "DisOpOutTrayUnit"},                     // another type
    {"option = 5 VK-182\noption = 6 VN-237\n", "OpOutTrayUnit", "OpOutTrayUnit2"},    // first rule wins
    {"option = 6 VH-906\nfinisher = 0x40\nfinisher = 0x20\n", "OpPunchKit", "OpPunchKit3"},
    {"option = 6 VH-906\nfinisher = 0x30\n", "OpPunchKit", "OpPunchKit2"},
    {"option = 6 VH-906\nfinisher = 0x1f\n", "OpPunchKit", "OpPunchKit1"},
    {"option = 6 VH-906\n", "OpPunchKit", "DisOpPunchKit"},
    {"finisher = 0x70\n", "OpPunchKit", "DisOpPunchKit"},      // a finisher without the punch kit
    {"option = 3 VR-744\n", "opintrayunit", "OpInTrayUnit1"},  // option keys ignore case
    {"", "OpInTrayUnit", "DisOpInTrayUnit"},
    {"option = 6 VB-658\n", "OpMailBinKit", "EnaOpMailBinKit"},
    {"option = 6 VG-473\n", "OpSaddleKit", "EnaSaddleKit"},
    {"option = 1000 Qdc_Function_Fax\n", "OpFAXUnit", "EnaOpFAXKit"},
    {"", "OpFAXUnit", "DisOpFAXKit"},
    {"memory = 3\nmemory = 1\n", "OpHDD", "EnaOpHDD"},
    {"memory = 3\nmemory = 3\n", "OpHDD", "DisOpHDD"},  // two hard disks
    {"memory = 1\n", "OpHDD", "DisOpHDD"},
    {"", "OpMachine", "OpMachine1"},
    {"memory = 3\n", "OpMemory", ""},                                                 // no decision names it
    {"memory = 3\nreport-count = QdcGetDevMemoryCapacity 0\n", "OpHDD", "DisOpHDD"},  // count 0: an empty list
    // A list the decisions read that the device fails, at its count or at its entries, is no
    // answer at all: its options would read as not installed.
    {"option = 5 VK-182\nfail = QdcGetDevOptionInfo\n", "OpOutTrayUnit", "FAILED"},
    {"option = 5 VK-182\nfail-entries = QdcGetDevOptionInfo\n", "OpOutTrayUnit", "FAILED"},
    {"memory = 3\nfail-entries = QdcGetDevMemoryCapacity\n", "OpHDD", "FAILED"},
    {"option = 6 VH-906\nfinisher = 0x40\nfail = QdcGetDevFinisherInfo\n", "OpPunchKit", "FAILED"},
    // The lists no decision reads may fail.
    {"option = 5 VK-182\nfirmware = 1.0\nfail-entries = QdcGetDevFirmwareVersion\nfail = QdcGetDevOutputTrayInfo\n"
     "fail = QdcGetDevMediaPathInfo\nfail = QdcGetDevInputTrayInfoEx\n",
     "OpOutTrayUnit", "OpOutTrayUnit1"},
};

TEST_F(QdcTest, InstalledOptionsByDecision)
{
    for (const OptionCase& c : kOptionCases) {
        Fixture(std::string(kAccepted) + c.device);
        EXPECT_EQ(Option(c.key), c.value) << c.key << " with\n" << c.device;
    }
}

// Several items at once keep their order; each value is cleared first.
TEST_F(QdcTest, EveryItemAnswered)
{
    Fixture(std::string(kAccepted) + "option = 5 VK-182\nmemory = 3\n");
    OPTIONREQITEM items[3] = {};
    std::strcpy(items[0].key, "OpHDD");
    std::strcpy(items[1].key, "NoSuchOption");
    std::strcpy(items[1].value, "stale");
    std::strcpy(items[2].key, "OpOutTrayUnit");
    ASSERT_TRUE(options_(kHost, 3, items));
    EXPECT_STREQ(items[0].value, "EnaOpHDD");
    EXPECT_STREQ(items[1].value, "");
    EXPECT_STREQ(items[2].value, "OpOutTrayUnit1");
}

struct TrayCase {
    const char* device;
    const char* key;
    const char* fields[6];  // size, orientation, media type, weight, colour, punch
    INT value;
};

const char* const kUnknown[6] = {"MediaTypeList_Size_Unknown",  "MediaTypeList_Orient_Unknown",
                                 "MediaTypeList_Type_Unknown",  "MediaTypeList_Weight_Unknown",
                                 "MediaTypeList_Color_Unknown", "MediaTypeList_Hole_Unknown"};

const TrayCase kTrayCases[] = {
    {"input-tray = number=2 size=260 orientation=3 media=1 colour=0 second-side=0 value=7 weight=5 punch=2\n",
     "InTray2",
     {"A4", "MediaTypeList_Landscape", "Plain", "", "", ""},
     7},
    {"input-tray = number=2 size=999 orientation=9 media=999\n", "intray2", {"", "", "", "", "", ""}, 0},
    {"input-tray = number=1 size=1551 orientation=2 media=1 colour=15\n",
     "InTray1",
     {"8half11", "MediaTypeList_Portrait", "Color", "", "", ""},
     0},
    {"input-tray = number=6 size=9752 media=1 second-side=1\n",
     "InTrayManual",
     {"5half8halfW", "", "PlainPaper2nd", "", "", ""},
     0},
    {"input-tray = number=5 size=259 media=225 second-side=1 value=65535\n",
     "InTrayLCT",
     {"A3", "", "Thick1_2nd", "", "", ""},
     65535},
    {"input-tray = number=3 media=234\n", "InTray3", {"", "", "Thick1Plus", "", "", ""}, 0},
    // The first entry of the tray number counts.
    {"input-tray = number=4 media=65\ninput-tray = number=4 media=40\n", "InTray4", {"", "", "OHP", "", "", ""}, 0},
    {"input-tray = number=2 size=260\n",
     "InTray3",
     {kUnknown[0], kUnknown[1], kUnknown[2], kUnknown[3], kUnknown[4], kUnknown[5]},
     0},  // not reported
    {"input-tray = number=2 size=260\n",
     "InTray9",
     {kUnknown[0], kUnknown[1], kUnknown[2], kUnknown[3], kUnknown[4], kUnknown[5]},
     0},  // not a tray key
};

TEST_F(QdcTest, TrayMediaByTables)
{
    for (const TrayCase& c : kTrayCases) {
        Fixture(std::string(kAccepted) + c.device);
        TRAYSTATUSITEM item;
        std::memset(&item, '#', sizeof item);
        std::memset(item.szTrayKey, 0, sizeof item.szTrayKey);
        std::strcpy(item.szTrayKey, c.key);
        ASSERT_TRUE(trays_(kHost, 1, &item)) << c.device;
        const char* got[6] = {item.szPaperSize, item.szOrientation, item.szMediaType,
                              item.szWeight,    item.szColor,       item.szPunch};
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(std::string(got[f], FieldLen(got[f], 32)), c.fields[f]) << c.key << " field " << f;
        }
        EXPECT_EQ(item.nValue, c.value) << c.key;
    }
    EXPECT_TRUE(trays_(kHost, 0, nullptr) == FALSE);  // null items
    TRAYSTATUSITEM none{};
    EXPECT_TRUE(trays_(kHost, 0, &none));
}

// A tray list the device fails gives no answer: no tray reads as unreported, and the items stay as
// they were. The option lists may fail meanwhile.
TEST_F(QdcTest, FailedTrayListIsNoAnswer)
{
    for (const char* fault : {"fail = QdcGetDevInputTrayInfoEx\n", "fail-entries = QdcGetDevInputTrayInfoEx\n"}) {
        Fixture(std::string(kAccepted) + "input-tray = number=2 size=260\n" + fault);
        TRAYSTATUSITEM item{};
        std::strcpy(item.szTrayKey, "InTray2");
        std::strcpy(item.szPaperSize, "kept");
        EXPECT_FALSE(trays_(kHost, 1, &item)) << fault;
        EXPECT_STREQ(item.szPaperSize, "kept") << fault;
    }
    Fixture(std::string(kAccepted) + "input-tray = number=2 size=260\nfail = QdcGetDevOptionInfo\n");
    TRAYSTATUSITEM item{};
    std::strcpy(item.szTrayKey, "InTray2");
    ASSERT_TRUE(trays_(kHost, 1, &item));
    EXPECT_STREQ(item.szPaperSize, "A4");
}

struct DeviceCase {
    std::string fixture;
    BOOL answers;   // DDProc_IsCommunicateDevice
    BOOL accepted;  // *supported
    BOOL requests;  // whether the option and tray requests answer
};

const std::string kLongName(300, 'V');

// Whether a device is asked at all and whether it is the accepted model: both names exactly.
TEST_F(QdcTest, OnlyTheAcceptedModelIsAnswered)
{
    const std::vector<DeviceCase> devices = {
        {kAccepted, TRUE, TRUE, TRUE},
        {"[192.0.2.5]\nname = VORANTHEX quilla M720\nsecond-name = VORANTHEX quilla M7200\n", TRUE, FALSE, FALSE},
        {"[192.0.2.5]\nname = VORANTHEX quilla M720\nsecond-name = Other\n", TRUE, FALSE, FALSE},
        {"[192.0.2.5]\nname = voranthex quilla m720\n", TRUE, FALSE, FALSE},
        {"[192.0.2.5]\nname = VORANTHEX quilla M720\nfail = QdcGetDevName\n", FALSE, FALSE, FALSE},
        // The requests need the name only; the communication check needs all three answers.
        {"[192.0.2.5]\nname = VORANTHEX quilla M720\nfail = QdcGetDevCommInfo\n", FALSE, FALSE, TRUE},
        {"[192.0.2.9]\nname = VORANTHEX quilla M720\n", FALSE, FALSE, FALSE},  // another address
        {"[192.0.2.5]\nname VORANTHEX\n", FALSE, FALSE, FALSE},                // a malformed file
        {"[192.0.2.5]\nname = " + kLongName + "\n", TRUE, FALSE, FALSE},       // fills the field unterminated
    };
    for (const DeviceCase& c : devices) {
        Fixture(c.fixture);
        BOOL supported = 7;
        EXPECT_EQ(communicate_(kHost, &supported), c.answers) << c.fixture;
        EXPECT_EQ(supported, c.accepted) << c.fixture;
        EXPECT_EQ(Option("OpHDD"), c.requests ? "DisOpHDD" : "FAILED") << c.fixture;
        TRAYSTATUSITEM item{};
        std::strcpy(item.szTrayKey, "InTray1");
        std::strcpy(item.szPaperSize, "kept");
        EXPECT_EQ(trays_(kHost, 1, &item), c.requests) << c.fixture;
        EXPECT_STREQ(item.szPaperSize, c.requests ? "MediaTypeList_Size_Unknown" : "kept");
    }
    testkit::RemoveTree(fixture_);  // no file: no device
    EXPECT_FALSE(communicate_(kHost, nullptr));
    EXPECT_EQ(Option("OpHDD"), "FAILED");
}

TEST_F(QdcTest, NullArgumentsAreRefused)
{
    Fixture(kAccepted);
    OPTIONREQITEM item{};
    SetLastError(0);
    EXPECT_FALSE(options_(nullptr, 1, &item));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(options_(kHost, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(trays_(nullptr, 1, reinterpret_cast<TRAYSTATUSITEM*>(&item)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(communicate_(nullptr, nullptr));
}

// A device that reports more entries than the driver takes: the list is cut to its bound, so no
// allocation follows the device's count (blocks above 1 MiB are refused here).
TEST_F(QdcTest, ListCountsAreBounded)
{
    Fixture(std::string(kAccepted) + "option = 5 VK-182\nreport-count = QdcGetDevOptionInfo 4000000000\n");
    ZPlat_SetAllocLimit(1 << 20);
    EXPECT_EQ(Option("OpOutTrayUnit"), "OpOutTrayUnit1");
    ZPlat_SetAllocLimit(0);
    // The cut list still holds at most kQdcMaxEntries entries: a code listed past the bound is not
    // seen.
    std::string many = kAccepted;
    for (DWORD i = 0; i < kQdcMaxEntries; ++i) {
        many += "option = 5 VX-000\n";
    }
    Fixture(many + "option = 5 VK-182\n");
    EXPECT_EQ(Option("OpOutTrayUnit"), "DisOpOutTrayUnit");
}

TEST_F(QdcTest, LibraryUsableCheck)
{
    EXPECT_TRUE(enable_());
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"ws2_32.dll", nullptr, TRUE));
    EXPECT_FALSE(enable_());
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"ws2_32.dll", nullptr, FALSE));
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", nullptr, TRUE));
    EXPECT_FALSE(enable_());
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", nullptr, FALSE));
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"wsock32.dll", nullptr, TRUE));
    EXPECT_FALSE(enable_());
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"wsock32.dll", nullptr, FALSE));
}

// ZUNTAR_B is taken from ZUNTAR_D's own folder only, and only with all 21 exports.
TEST_F(QdcTest, LibraryFromOwnFolderWithEveryExport)
{
    Fixture(kAccepted);
    LoadCopy(QDC_WHOLE_DIR);
    EXPECT_TRUE(enable_());
    EXPECT_EQ(Option("OpHDD"), "DisOpHDD");  // the stand-in of the folder answers

    LoadCopy(QDC_PARTIAL_DIR);  // one export missing: every request fails
    BOOL supported = 7;
    EXPECT_FALSE(enable_());
    EXPECT_FALSE(communicate_(kHost, &supported));
    EXPECT_FALSE(supported);
    EXPECT_EQ(Option("OpHDD"), "FAILED");
    TRAYSTATUSITEM item{};
    EXPECT_FALSE(trays_(kHost, 1, &item));

    // No ZUNTAR_B beside ZUNTAR_D: one of the same name already loaded elsewhere is not taken.
    HMODULE other = testkit::LoadDriverModule(u"ZUNTAR_B.DLL");
    ASSERT_NE(other, nullptr);
    LoadCopy(nullptr);
    EXPECT_FALSE(enable_());
    EXPECT_FALSE(communicate_(kHost, nullptr));
    EXPECT_EQ(Option("OpHDD"), "FAILED");
    FreeLibrary(other);
}

// The binding alone: a missing export leaves nothing bound.
TEST_F(QdcTest, BindingNeedsEveryExport)
{
    QDCFUNCS funcs;
    std::memset(&funcs, 0x5a, sizeof funcs);
    WCHAR path[1024];
    const std::string partial = std::string(QDC_PARTIAL_DIR) + "/ZUNTAR_B.DLL";
    ZPlat_ToWindowsPath(partial.c_str(), path, 1024);
    EXPECT_FALSE(Qdc_LoadFunctions(&funcs, path));
    EXPECT_EQ(funcs.module, nullptr);
    for (FARPROC f : funcs.fn) {
        EXPECT_EQ(f, nullptr);
    }
    const std::string whole = std::string(QDC_WHOLE_DIR) + "/ZUNTAR_B.DLL";
    ZPlat_ToWindowsPath(whole.c_str(), path, 1024);
    ASSERT_TRUE(Qdc_LoadFunctions(&funcs, path));
    for (FARPROC f : funcs.fn) {
        EXPECT_NE(f, nullptr);
    }
    FreeLibrary(funcs.module);
}

}  // namespace
