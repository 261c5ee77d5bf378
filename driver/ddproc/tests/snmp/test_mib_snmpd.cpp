// The device queries and table walks against net-snmp's agent, each answer cross-checked with
// snmpget.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ddproc/exports.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_community.h"
#include "platctl/control.h"
#include "snmpd/snmpd_agent.h"
#include "testkit/testkit.h"

namespace {

// Runs a real SNMP agent on the loopback address, loaded with a small table of device values, and
// compares what the MIB exports answer with what that table holds. One agent serves the whole
// fixture suite, while port map, function binding and read community are process-wide state that
// is set up and cleared around each test. A typical test first reads a few raw values with
// snmpget, so that a wrong answer can be told from a wrong device, then calls the export and
// checks its result. The lifetime test stands apart and starts agents of its own.
constexpr char kHost[] = "127.0.0.1";
constexpr char kPrivate[] = ".1.3.6.1.4.1.47163.1.1.1.1.6.";

// Builds the OID of one overlay cell; Ovl(3, 1) gives the prefix followed by 12.1.1.3.1.1. The
// device table and the snmpget checks both use it, so they name the same cell. Column 3 holds the
// form name, 4 the second text and 2 the selector.
std::string Ovl(int column, int row)
{
    return std::string(kPrivate) + "12.1.1." + std::to_string(column) + ".1." + std::to_string(row);
}
// Same layout as Ovl under branch 13. Column 4 holds the file name, 3 the profile name, 5 the
// selector that picks the lists and 2 the location code.
std::string Prof(int column, int row)
{
    return std::string(kPrivate) + "13.1.1." + std::to_string(column) + ".1." + std::to_string(row);
}
// snmpget prints string values in quotes but integers bare, so only text columns are compared
// through this.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// clang-format off
const std::vector<SnmpdAgent::Override> kDevice = {
    {".1.3.6.1.2.1.25.2.3.1.5.1", "integer", "256"},      // memory
    {".1.3.6.1.2.1.25.2.3.1.5.2", "integer", "40000"},    // hard disk
    {".1.3.6.1.2.1.43.8.2.1.2.1.1", "integer", "4"},      // input trays 1 and 2
    {".1.3.6.1.2.1.43.8.2.1.2.1.2", "integer", "4"},
    {".1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "1000"},  // supplies: maximum, level
    {".1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "255"},
    {".1.3.6.1.2.1.43.11.1.1.8.1.2", "integer", "-2"},
    {".1.3.6.1.2.1.43.11.1.1.9.1.2", "integer", "40"},
    {".1.3.6.1.2.1.43.11.1.1.8.1.3", "integer", "10"},
    {".1.3.6.1.2.1.43.11.1.1.9.1.3", "integer", "-3"},
    {".1.3.6.1.2.1.43.11.1.1.8.1.4", "integer", "1000"},
    {".1.3.6.1.2.1.43.11.1.1.9.1.4", "integer", "-3"},
    {".1.3.6.1.2.1.43.11.1.1.8.1.8", "integer", "100"},
    {".1.3.6.1.2.1.43.11.1.1.9.1.8", "integer", "1"},
    {Ovl(3, 1), "octet_str", "FORM-A"}, {Ovl(2, 1), "integer", "2"}, {Ovl(4, 1), "octet_str", "Letterhead"},
    {Ovl(3, 2), "octet_str", "FORM-B"}, {Ovl(2, 2), "integer", "1"}, {Ovl(4, 2), "octet_str", "Invoice"},
    {Prof(4, 1), "octet_str", "rgb1.icc"}, {Prof(5, 1), "integer", "2"}, {Prof(3, 1), "octet_str", "Office_RGB"},
    {Prof(2, 1), "integer", "4"},
    {Prof(4, 2), "octet_str", "sim.icc"}, {Prof(5, 2), "integer", "3"}, {Prof(3, 2), "octet_str", "Press_Sim"},
    {Prof(2, 2), "integer", "1"},
    {Prof(4, 3), "octet_str", "odd.icc"}, {Prof(5, 3), "integer", "1"}, {Prof(3, 3), "octet_str", "Odd"},
    {Prof(2, 3), "integer", "7"},
};
// clang-format on

class MibSnmpdTest : public testkit::PlatformTest {
protected:
    // The agent dies with the thread that starts it, so it has to be started on the thread that
    // goes on to run the tests, not on a helper. The result is kept in started_ for SetUp to
    // report in each test.
    static void SetUpTestSuite()
    {
        agent_ = new SnmpdAgent;
        started_ = agent_->Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", kDevice);
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs against a missing
        // agent. TearDown still runs, even after this early return.
        ASSERT_TRUE(started_) << agent_->Error();
        // The queries go to the standard SNMP port 161; the map sends them to the port the agent
        // really listens on.
        ZPlat_SetPortMap(161, agent_->Port());
        // Unbinding first makes every test start from a fresh binding, whatever ran before it.
        Snmp_UnbindFunctions();
        ASSERT_TRUE(Snmp_BindFunctions());
        SetSnmpReadCommunity(nullptr);
    }
    void TearDown() override
    {
        Snmp_UnbindFunctions();
        // Undoes the community a test may have set; left at "other", it would make the shared
        // agent silent for the tests that follow.
        SetSnmpReadCommunity(nullptr);
        ZPlat_ResetSettings();
        PlatformTest::TearDown();
    }

    static SnmpdAgent* agent_;
    static bool started_;
};
SnmpdAgent* MibSnmpdTest::agent_ = nullptr;
bool MibSnmpdTest::started_ = false;

// The test agent never outlives its test: it is killed when the thread that started it ends (as
// when a test process is killed), and it ends by itself at its time limit.
TEST(SnmpdAgentLifetime, EndsWithItsThreadAndAtItsTimeLimit)
{
    // Waits, a bounded number of short sleeps, until the agent has ended.
    auto ended = [](SnmpdAgent& agent, int& status) {
        // 1,200 sleeps of 50 ms bound the wait at about 60 seconds, so an agent that never ends
        // fails the test instead of hanging it.
        for (int i = 0; i < 1200; ++i) {
            if (agent.Ended(&status)) {
                return true;
            }
            usleep(50 * 1000);
        }
        return false;
    };
    SnmpdAgent fromThread;
    bool started = false;
    // The join makes the starting thread end before anything is checked, which is the event that
    // must kill the agent; it also makes the read of started well ordered.
    std::thread([&] { started = fromThread.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", {}); }).join();
    ASSERT_TRUE(started) << fromThread.Error();
    int status = 0;
    ASSERT_TRUE(ended(fromThread, status)) << "the agent outlived the thread that started it";
    // The signal tells the two endings apart: SIGKILL for the lost thread here, SIGALRM for the
    // time limit below.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    SnmpdAgent limited;
    ASSERT_TRUE(limited.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", {}, 5)) << limited.Error();
    // Shows that the agent was up and answering before its limit of 5 ended it, so the later check
    // doesn't pass on an agent that never ran.
    EXPECT_EQ(limited.SnmpGet(".1.3.6.1.2.1.1.2.0"), ".1.3.6.1.4.1.47163.1.2.720");
    ASSERT_TRUE(ended(limited, status)) << "the agent outlived its time limit";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
}

TEST_F(MibSnmpdTest, AccessAndModel)
{
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.1.2.0"), ".1.3.6.1.4.1.47163.1.2.720");
    EXPECT_TRUE(MIB_IsAccessOK(kHost));
    EXPECT_TRUE(MIB_IsModelOK(kHost));
    // A host name that can't resolve still passes, because the model table has no entries to
    // check. The host must still be non-null and the SNMP functions bound.
    EXPECT_TRUE(MIB_IsModelOK("printer.invalid"));  // nothing is asked
    SetLastError(0);
    EXPECT_FALSE(MIB_IsAccessOK(""));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(MIB_IsModelOK(nullptr));
}

// Another community: the agent stays silent, so the access check fails after its waits.
TEST_F(MibSnmpdTest, AnotherCommunityMeetsASilentDevice)
{
    ASSERT_TRUE(SetSnmpReadCommunity("other"));
    // snmpget meets the same silence, so the failure below comes from the agent ignoring the
    // community and not from the query code.
    EXPECT_NE(agent_->SnmpGet(".1.3.6.1.2.1.1.2.0", "other").find("Timeout"), std::string::npos);
    EXPECT_FALSE(MIB_IsAccessOK(kHost));
    EXPECT_EQ(GetLastError(), 4102u);
}

TEST_F(MibSnmpdTest, InstalledOptions)
{
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.25.2.3.1.5.1"), "256");
    // Rows the device lacks are answered with noSuchName. That is a valid reply and reads as "not
    // installed", as for OpInTray3 below, unlike a failed GET.
    EXPECT_NE(agent_->SnmpGet(".1.3.6.1.2.1.43.13.4.1.2.1.2").find("noSuchName"), std::string::npos);
    EXPECT_NE(agent_->SnmpGet(".1.3.6.1.2.1.43.8.2.1.2.1.3").find("noSuchName"), std::string::npos);
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.43.8.2.1.2.1.2"), "4");

    struct Case {
        const char* key;
        const char* value;
    };
    // Keys match without regard to case, and the answer uses the table's own spelling: "opintray1"
    // gives "EnaOpInTray1". An unknown key such as OpStapler gets an empty value but doesn't fail
    // the request.
    const Case cases[] = {
        {"OpMemory", "256MB"},
        {"OpHDD", "EnaOpHDD"},
        {"opintray1", "EnaOpInTray1"},
        {"OpInTray2", "EnaOpInTray2"},
        {"OpInTray3", "DisOpInTray3"},
        {"OpDuplex", "DisOpDuplex"},
        {"OpManualFeed", "EnaOpManualFeed"},
        {"OpOutTray2", "DisOpOutTray2"},
        {"OpStapler", ""},
    };
    std::vector<OPTIONREQITEM> items(std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        std::strcpy(items[i].key, cases[i].key);
        // The old text proves that each value is overwritten, including the one that must come
        // back empty.
        std::strcpy(items[i].value, "stale");
    }
    ASSERT_TRUE(MIB_OptionRequest(kHost, static_cast<DWORD>(items.size()), items.data()));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_STREQ(items[i].value, cases[i].value) << cases[i].key;
    }
    EXPECT_FALSE(MIB_OptionRequest(kHost, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MibSnmpdTest, SupplyLevels)
{
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.43.11.1.1.8.1.1"), "1000");
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.43.11.1.1.9.1.1"), "255");
    EXPECT_EQ(agent_->SnmpGet(".1.3.6.1.2.1.43.11.1.1.9.1.8"), "1");

    struct Case {
        const char* name;
        INT type;
        INT value;
        COLORREF color;
    };
    // 255 of 1000 is 25.5 percent and is answered as 26, not cut to 25. Consumable4 and
    // consumable5 share level -3, so the maximum alone, 10 against 1000, decides between type 0
    // and type 1. Black is 0 as well, so only the type tells a black supply from an item without a
    // colour.
    const Case cases[] = {
        {"Consumable1", 0, 0, 0},                   // label
        {"Consumable2", 1, 26, RGB(0, 255, 255)},   // 255 of 1000
        {"Consumable3", 1, 100, RGB(255, 0, 255)},  // maximum -2, level 40
        {"Consumable4", 0, 0, 0},                   // maximum 10, level -3
        {"consumable5", 1, 0, RGB(0, 0, 0)},        // maximum 1000, level -3
        {"Consumable6", 3, 0, 0},                   // hidden
        {"Consumable11", 2, 3, 0},                  // a receptacle at level 1: near full
    };
    std::vector<MRKSUPITEM> items(std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        std::strcpy(items[i].name, cases[i].name);
        // No expected type or value is -9, so a field the request leaves unwritten shows up.
        items[i].type = items[i].value = -9;
    }
    ASSERT_TRUE(MIB_MrkSupRequest(kHost, static_cast<DWORD>(items.size()), items.data()));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].type, cases[i].type) << cases[i].name;
        EXPECT_EQ(items[i].value, cases[i].value) << cases[i].name;
        EXPECT_EQ(items[i].color, cases[i].color) << cases[i].name;
    }

    // A name no row carries ends the request; the items before keep their answers.
    MRKSUPITEM three[3] = {};
    std::strcpy(three[0].name, "Consumable2");
    std::strcpy(three[1].name, "Toner");
    std::strcpy(three[2].name, "Consumable3");
    // A marker: items are handled in order, so the one after the unknown name must keep its 77.
    three[2].value = 77;
    EXPECT_FALSE(MIB_MrkSupRequest(kHost, 3, three));
    EXPECT_EQ(three[0].value, 26);
    EXPECT_EQ(three[2].value, 77);
}

TEST_F(MibSnmpdTest, OverlayFormsByKind)
{
    EXPECT_EQ(agent_->SnmpGet(Ovl(3, 1)), Quoted("FORM-A"));
    EXPECT_EQ(agent_->SnmpGet(Ovl(2, 2)), "1");
    EXPECT_NE(agent_->SnmpGet(Ovl(3, 3)).find("noSuchName"), std::string::npos);

    // Kind 1 selects rows whose selector is 2, and kind 0 those whose selector is 1, so each
    // request finds exactly one of the two forms.
    OVLINFO* kind1 = MIB_OverlayRequest(kHost, 1);
    ASSERT_NE(kind1, nullptr);
    ASSERT_EQ(kind1->count, 1u);
    EXPECT_STREQ(kind1->items[0].name, "FORM-A");
    EXPECT_STREQ(kind1->items[0].second, "Letterhead");
    EXPECT_STREQ(kind1->items[0].location, "OvlForm_HDD");
    // The items lie directly behind the head in the same block, so the pointer from the request is
    // the one to free, and names must be read before that.
    EXPECT_EQ(reinterpret_cast<BYTE*>(kind1->items), reinterpret_cast<BYTE*>(kind1) + sizeof(OVLINFO));
    MIB_FreeOverlayInfo(kind1);

    OVLINFO* kind0 = MIB_OverlayRequest(kHost, 0);
    ASSERT_NE(kind0, nullptr);
    ASSERT_EQ(kind0->count, 1u);
    EXPECT_STREQ(kind0->items[0].name, "FORM-B");
    EXPECT_STREQ(kind0->items[0].second, "Invoice");
    MIB_FreeOverlayInfo(kind0);

    SetLastError(0);
    EXPECT_EQ(MIB_OverlayRequest(kHost, 2), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MibSnmpdTest, ColourProfilesInThreeLists)
{
    EXPECT_EQ(agent_->SnmpGet(Prof(4, 2)), Quoted("sim.icc"));
    EXPECT_EQ(agent_->SnmpGet(Prof(2, 3)), "7");

    PROFINFO* p = MIB_ProfileRequest(kHost);
    ASSERT_NE(p, nullptr);
    // Selector 2 puts a row in list 0, while selector 3 puts it in both 1 and 2. Row 2 therefore
    // appears twice, as sim and as dest. Location code 4 reads as Prof_HDD and 1 as internalROM.
    const PROFLIST& rgb = p->lists[0];
    const PROFLIST& sim = p->lists[1];
    const PROFLIST& dest = p->lists[2];
    ASSERT_EQ(rgb.count, 1u);  // odd.icc (location 7) is left out
    EXPECT_STREQ(rgb.items[0].profileName, "Office_RGB");
    EXPECT_STREQ(rgb.items[0].fileName, "rgb1.icc");
    EXPECT_STREQ(rgb.items[0].location, "Prof_HDD");
    ASSERT_EQ(sim.count, 1u);
    ASSERT_EQ(dest.count, 1u);
    EXPECT_STREQ(sim.items[0].fileName, "sim.icc");
    EXPECT_STREQ(dest.items[0].profileName, "Press_Sim");
    EXPECT_STREQ(dest.items[0].location, "internalROM");
    // The items follow the heads, list by list.
    EXPECT_EQ(reinterpret_cast<BYTE*>(rgb.items), reinterpret_cast<BYTE*>(p) + sizeof(PROFINFO));
    // Each list holds one item here, so the next list starts one item further on; the three share
    // one run of items.
    EXPECT_EQ(sim.items, rgb.items + 1);
    EXPECT_EQ(dest.items, sim.items + 1);
    MIB_FreeProfileInfo(p);
}

TEST_F(MibSnmpdTest, NothingWithoutTheSnmpFunctions)
{
    // Takes away the binding SetUp made; TearDown then unbinds a second time.
    Snmp_UnbindFunctions();
    // This option needs no GET when bound, yet it stays empty here: the request is refused before
    // any item is looked at.
    OPTIONREQITEM item{"OpManualFeed", ""};
    MRKSUPITEM supply{"Consumable1", 0, 0, 0};
    EXPECT_FALSE(MIB_IsAccessOK(kHost));
    EXPECT_FALSE(MIB_IsModelOK(kHost));
    EXPECT_FALSE(MIB_OptionRequest(kHost, 1, &item));
    EXPECT_STREQ(item.value, "");
    EXPECT_FALSE(MIB_MrkSupRequest(kHost, 1, &supply));
    EXPECT_EQ(MIB_OverlayRequest(kHost, 0), nullptr);
    EXPECT_EQ(MIB_ProfileRequest(kHost), nullptr);
    // The table getters still answer.
    EXPECT_EQ(MIB_OptionReqInfo()->count, 13);
    EXPECT_EQ(MIB_MrkSupReqInfo()->count, 13);
    // Index 12 is the last of the 13 entries counted above, so the count includes the entry of
    // type 999.
    EXPECT_EQ(GET_MrkSupItemList()[12].type, 999);
    EXPECT_EQ(MIB_ModelCheckInfo()->count, 0);
    EXPECT_STREQ(MIB_OvlReqInfo()->answeredLocation, "OvlForm_HDD");
    EXPECT_EQ(MIB_CMProfReqInfo()->locationCount, 5);
}

}  // namespace
