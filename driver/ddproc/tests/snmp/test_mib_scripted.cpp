// The device queries and walks against replies that an agent will not send.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "ddproc/exports.h"
#include "ddproc/snmp/mib_walk.h"
#include "ddproc/snmp/snmp_binding.h"
#include "platctl/control.h"
#include "snmpd/scripted_agent.h"
#include "testkit/testkit.h"

namespace {

constexpr char kHost[] = "127.0.0.1";

class MibScriptedTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        Snmp_UnbindFunctions();
        ASSERT_TRUE(Snmp_BindFunctions());
    }
    void TearDown() override
    {
        agent_.Stop();
        Snmp_UnbindFunctions();
        ZPlat_ResetSettings();
        PlatformTest::TearDown();
    }
    void StartAgent(ScriptedAgent::Script script)
    {
        ASSERT_TRUE(agent_.Start(std::move(script)));
        ZPlat_SetPortMap(161, agent_.Port());
    }
    ScriptedAgent agent_;
};

std::vector<std::string> One(const std::string& request, const std::string& value)
{
    return {GetResponse("kestra", RequestIdOf(request), 0, 0, value)};
}

// A storage size that no condition names gives no memory value.
TEST_F(MibScriptedTest, MemoryOfAnUnlistedSize)
{
    StartAgent([](const std::string& r) { return One(r, BerInt(300)); });
    OPTIONREQITEM items[2] = {{"OpMemory", ""}, {"OpMemory", ""}};
    std::strcpy(items[1].key, "OPMEMORY");
    ASSERT_TRUE(MIB_OptionRequest(kHost, 2, items));
    EXPECT_STREQ(items[0].value, "");
    EXPECT_STREQ(items[1].value, "");
    EXPECT_EQ(agent_.Requests().size(), 16u);  // eight conditions each
}

// A reply of another community fails each GET: the options that need a GET stay empty, the others
// are answered.
TEST_F(MibScriptedTest, OptionsWhenEveryGetFails)
{
    StartAgent([](const std::string& r) {
        return std::vector<std::string>{GetResponse("public", RequestIdOf(r), 0, 0, BerInt(1))};
    });
    OPTIONREQITEM items[3] = {{"OpHDD", ""}, {"OpManualFeed", ""}, {"OpOutTray1", ""}};
    ASSERT_TRUE(MIB_OptionRequest(kHost, 3, items));
    EXPECT_STREQ(items[0].value, "");
    EXPECT_STREQ(items[1].value, "EnaOpManualFeed");
    EXPECT_STREQ(items[2].value, "DisOpOutTray1");
}

// Status codes of the receptacle row, and the level rules at their edges.
TEST_F(MibScriptedTest, SupplyStatusAndLevelRules)
{
    LONG maximum = 0;
    LONG level = 0;
    StartAgent([&](const std::string& r) {
        // The maximum-capacity column ends in .8.<suffix>, the level column in .9.<suffix>.
        const bool isMaximum = r.find(std::string("\x2B\x06\x01\x02\x01\x2B\x0B\x01\x01\x08", 10)) != std::string::npos;
        return One(r, BerInt(isMaximum ? maximum : level));
    });
    struct Case {
        const char* name;
        LONG maximum, level;
        INT type, value;
    };
    const Case cases[] = {
        {"Consumable11", 100, 1, 2, 3},      {"Consumable11", 100, 0, 2, 4},    {"Consumable11", 100, -2, 2, 0},
        {"Consumable11", 100, -3, 2, 5},     {"Consumable11", 100, 7, 2, 5},    {"Consumable2", 1000, 255, 1, 26},
        {"Consumable2", 1000, 1004, 1, 100}, {"Consumable2", 1000, 1005, 0, 0}, {"Consumable2", 0, 0, 1, 0},
        {"Consumable2", 0, 5, 1, 100},
    };
    for (const Case& c : cases) {
        maximum = c.maximum;
        level = c.level;
        MRKSUPITEM item{};
        std::strcpy(item.name, c.name);
        ASSERT_TRUE(MIB_MrkSupRequest(kHost, 1, &item));
        EXPECT_EQ(item.type, c.type) << c.name << " " << c.maximum << " " << c.level;
        EXPECT_EQ(item.value, c.value) << c.name << " " << c.maximum << " " << c.level;
    }
}

TEST_F(MibScriptedTest, LongNamesAreCutTo127)
{
    const std::string name(200, 'N');
    StartAgent([&](const std::string& r) {
        const size_t rows = r.find(std::string("\x0C\x01\x01\x03\x01\x01", 6));  // name column, row 1
        const size_t second = r.find(std::string("\x0C\x01\x01\x04\x01\x01", 6));
        const size_t selector = r.find(std::string("\x0C\x01\x01\x02\x01\x01", 6));
        if (rows != std::string::npos) {
            return One(r, Tlv(0x04, name));
        }
        if (selector != std::string::npos) {
            return One(r, BerInt(1));
        }
        if (second != std::string::npos) {
            return One(r, Tlv(0x04, "second"));
        }
        return std::vector<std::string>{GetResponse("kestra", RequestIdOf(r), 2, 1, Tlv(0x05, ""))};
    });
    OVLINFO* info = MIB_OverlayRequest(kHost, 0);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->count, 1u);
    EXPECT_EQ(std::string(info->items[0].name), name.substr(0, 127));
    EXPECT_STREQ(info->items[0].second, "second");
    MIB_FreeOverlayInfo(info);
}

// A device that answers every row stops the walk at its bound; a reply that fails its checks in
// the middle of a walk makes the whole answer null.
TEST_F(MibScriptedTest, WalksStopAtTheBoundAndAtTheFirstFailure)
{
    std::atomic<int> requests{0};
    std::atomic<int> failAt{0};
    StartAgent([&](const std::string& r) {
        const int n = ++requests;
        if (n == failAt) {
            return std::vector<std::string>{GetResponse("kestra", RequestIdOf(r), 0, 0, Tlv(0x80, ""))};
        }
        // Every text is a name, every integer a selector that matches nothing.
        const bool selector = r.find(std::string("\x0C\x01\x01\x02\x01", 5)) != std::string::npos ||
                              r.find(std::string("\x0D\x01\x01\x05\x01", 5)) != std::string::npos;
        return One(r, selector ? BerInt(9) : Tlv(0x04, "row"));
    });
    OVLINFO* info = WalkOverlayTable(kHost, 1, 50);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 0u);
    EXPECT_EQ(requests, 100);  // a name and a selector per row
    MIB_FreeOverlayInfo(info);

    requests = 0;
    PROFINFO* profiles = WalkProfileTable(kHost, 20);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(requests, 20 * 5);  // a file name and four selector values per row
    MIB_FreeProfileInfo(profiles);

    requests = 0;
    failAt = 31;
    EXPECT_EQ(WalkOverlayTable(kHost, 1, 50), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
    requests = 0;
    failAt = 12;
    EXPECT_EQ(WalkProfileTable(kHost, 20), nullptr);
}

// Whether a request asks a selector column of either walk (an integer), not a text column.
bool AsksSelector(const std::string& request)
{
    return request.find(std::string("\x0C\x01\x01\x02\x01", 5)) != std::string::npos ||
           request.find(std::string("\x0D\x01\x01\x05\x01", 5)) != std::string::npos;
}

// Each query and walk ends at its time limit, counted on the platform's clock. The device answers
// every GET just before the transport's time-out (the clock moves 1,999 ms a request): after a
// minute's worth, 31 GETs, an option query answers FALSE with ERROR_TIMEOUT, the options asked
// before keep their answers and those after are left as they were; a walk answers null with
// ERROR_TIMEOUT. (The device falls silent after 200 requests, so that a query without a limit
// fails too, and soon.)
TEST_F(MibScriptedTest, QueriesAndWalksEndAtTheirTimeLimit)
{
    std::atomic<int> requests{0};
    StartAgent([&](const std::string& r) {
        if (++requests > 200) {
            return std::vector<std::string>{};
        }
        ZPlat_ClockAdvance(1999);
        return One(r, AsksSelector(r) ? BerInt(9)
                      : r.find(std::string("\x2B\x06\x01\x02\x01\x19", 6)) != std::string::npos
                          ? BerInt(128)  // a memory size
                          : Tlv(0x04, "row"));
    });
    std::vector<OPTIONREQITEM> items(40);
    for (OPTIONREQITEM& item : items) {
        std::strcpy(item.key, "OpMemory");
        std::strcpy(item.value, "asked");
    }
    SetLastError(0);
    EXPECT_FALSE(MIB_OptionRequest(kHost, static_cast<DWORD>(items.size()), items.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(requests, 31);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_STREQ(items[i].value, i < 31 ? "128MB" : "asked") << i;
    }

    requests = 0;
    EXPECT_EQ(MIB_OverlayRequest(kHost, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(requests, 31);

    requests = 0;
    EXPECT_EQ(MIB_ProfileRequest(kHost), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(requests, 31);

    requests = 0;
    MRKSUPITEM supplies[20] = {};
    for (MRKSUPITEM& item : supplies) {
        std::strcpy(item.name, "Consumable2");  // two GETs each
    }
    EXPECT_FALSE(MIB_MrkSupRequest(kHost, 20, supplies));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(requests, 31);
}

// The exports' walks stop at their row bound of 1,000 rows and say so: on a device that answers
// every row, the overlay walk answers the forms of its first 1,000 rows and the profile walk its
// rows, each with ERROR_MORE_DATA; a table that ends leaves the last error 0. (The device falls
// silent after the bound's requests, so that a walk that goes on fails, and soon.)
TEST_F(MibScriptedTest, WalksOfTheExportsStopAtTheirRowBound)
{
    constexpr int kRows = 1000;
    std::atomic<int> requests{0};
    std::atomic<int> silentAfter{3 * kRows};
    StartAgent([&](const std::string& r) {
        if (++requests > silentAfter) {
            return std::vector<std::string>{};
        }
        // Every overlay row is of kind 1; no profile row is selected.
        const bool overlaySelector = r.find(std::string("\x0C\x01\x01\x02\x01", 5)) != std::string::npos;
        return One(r, overlaySelector ? BerInt(2) : AsksSelector(r) ? BerInt(9) : Tlv(0x04, "row"));
    });
    OVLINFO* info = MIB_OverlayRequest(kHost, 1);
    ASSERT_NE(info, nullptr) << GetLastError();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(info->count, static_cast<DWORD>(kRows));
    EXPECT_EQ(requests, 3 * kRows);  // a name, a selector and a second text per row
    MIB_FreeOverlayInfo(info);

    requests = 0;
    silentAfter = 5 * kRows;
    PROFINFO* profiles = MIB_ProfileRequest(kHost);
    ASSERT_NE(profiles, nullptr) << GetLastError();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(requests, 5 * kRows);  // a file name and four selector values per row
    MIB_FreeProfileInfo(profiles);
}

TEST_F(MibScriptedTest, EmptyTablesAnswerEmptyBlocks)
{
    StartAgent([](const std::string& r) {
        return std::vector<std::string>{GetResponse("kestra", RequestIdOf(r), 2, 1, Tlv(0x05, ""))};
    });
    SetLastError(ERROR_MORE_DATA);
    OVLINFO* info = MIB_OverlayRequest(kHost, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetLastError(), 0u) << "the table ended";
    EXPECT_EQ(info->count, 0u);
    MIB_FreeOverlayInfo(info);
    SetLastError(ERROR_MORE_DATA);
    PROFINFO* p = MIB_ProfileRequest(kHost);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetLastError(), 0u) << "the table ended";
    EXPECT_EQ(p->lists[0].count + p->lists[1].count + p->lists[2].count, 0u);
    MIB_FreeProfileInfo(p);
    EXPECT_EQ(agent_.Requests().size(), 2u);
}

}  // namespace
