/*
 * Runs the SNMP manager's sessions against a scripted agent on the local machine. StartAgent
 * redirects the SNMP port to the agent, Open makes a session, and Get sends one request and keeps
 * its value, text and last error in the fixture for the test to compare. The agent's script turns
 * each request into a list of datagrams to send back, which lets a test play stale, broken, late
 * or missing replies. The last two tests need no agent: they cover a failed open and the free
 * functions.
 */
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ddproc/snmp/snmp_manager.h"
#include "platctl/control.h"
#include "snmpd/scripted_agent.h"
#include "testkit/testkit.h"
#include "winplat/winsock.h"

namespace {

class SnmpManagerTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        agent_.Stop();
        ZPlat_ResetSettings();
        PlatformTest::TearDown();
    }

    // The agent's port is known only once it runs, so the mapping follows the start. The manager
    // can then go on using port 161.
    void StartAgent(ScriptedAgent::Script script)
    {
        ASSERT_TRUE(agent_.Start(std::move(script)));
        ZPlat_SetPortMap(161, agent_.Port());
    }

    // The time-out is in milliseconds and applies to each send; the retries come on top of the
    // first one.
    LPSNMP_MGR_SESSION Open(INT timeout = 500, INT retries = 1)
    {
        return Snmp_MgrOpen(host_, community_, timeout, retries);
    }

    // One GET of sysObjectID.0: the request's result, with the value kept in value_.
    BOOL Get(LPSNMP_MGR_SESSION s, LONG* status = nullptr, LONG* index = nullptr)
    {
        SNMPOID oid{};
        EXPECT_TRUE(Snmp_StrToOid(oidText_, &oid));
        // The binding comes from Snmp_MemAlloc because Snmp_VarBindListFree releases the array as
        // well as what the bindings own. The arcs parsed above pass to the binding and are freed
        // with it.
        auto* bind = static_cast<SNMPVARBIND*>(Snmp_MemAlloc(sizeof(SNMPVARBIND)));
        bind->name = oid;
        bind->value.asnType = kAsnNull;
        SNMPVARBINDLIST list{bind, 1};
        const BOOL ok = Snmp_MgrRequest(s, kSnmpPduGetRequest, &list, status, index);
        // Read straight after the request, before another call can change it.
        lastError_ = GetLastError();
        // This copies the structure only. After the list is freed a string pointer in value_ is no
        // longer valid, so the text is copied into valueText_ first; numbers can still be read
        // from value_ later.
        value_ = list.list[0].value;
        valueText_.clear();
        if (ok && value_.asnType == kAsnOctetString) {
            valueText_.assign(reinterpret_cast<char*>(value_.asnValue.string.stream), value_.asnValue.string.length);
        }
        Snmp_VarBindListFree(&list);
        EXPECT_EQ(list.list, nullptr);
        return ok;
    }

    ScriptedAgent agent_;
    // Writable arrays, because the manager's functions take non-const strings.
    char host_[16] = "127.0.0.1";
    char community_[16] = "kestra";
    char oidText_[32] = ".1.3.6.1.2.1.1.2.0";
    SNMPVALUE value_{};
    std::string valueText_;
    DWORD lastError_ = 0;
};

// Answers each request with the given value, under the request's own id.
ScriptedAgent::Script Answer(const std::string& value)
{
    // Captured by copy, as the script is still in use after this function has returned.
    return [value](const std::string& request) {
        return std::vector<std::string>{GetResponse("kestra", RequestIdOf(request), 0, 0, value)};
    };
}

TEST_F(SnmpManagerTest, RequestIdsCountFrom257PerSession)
{
    StartAgent(Answer(Tlv(0x04, "QLM720")));
    LPSNMP_MGR_SESSION s = Open();
    ASSERT_NE(s, nullptr);
    LONG status = -1, index = -1;
    ASSERT_TRUE(Get(s, &status, &index));
    EXPECT_EQ(valueText_, "QLM720");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(Get(s));
    EXPECT_TRUE(Snmp_MgrClose(s));

    // A second session while the same agent runs on: its list of requests covers both sessions,
    // and the third entry shows that the ids start again at 257.
    s = Open();
    ASSERT_TRUE(Get(s));
    Snmp_MgrClose(s);
    const std::vector<std::string> requests = agent_.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(RequestIdOf(requests[0]), 257);
    EXPECT_EQ(RequestIdOf(requests[1]), 258);
    EXPECT_EQ(RequestIdOf(requests[2]), 257);
    EXPECT_TRUE(Snmp_MgrClose(nullptr));
}

TEST_F(SnmpManagerTest, RepliesToOlderRequestsAreDropped)
{
    // The script holds this by reference, so a new count takes effect without restarting the
    // agent.
    int wrongFirst = 1;
    StartAgent([&wrongFirst](const std::string& request) {
        std::vector<std::string> out;
        const long id = RequestIdOf(request);
        for (int i = 0; i < wrongFirst; ++i) {
            // Counts down from the id before the current one, so none of these replies matches the
            // request.
            out.push_back(GetResponse("kestra", id - 1 - i, 0, 0, BerInt(1)));
        }
        out.push_back(GetResponse("kestra", id, 0, 0, BerInt(42)));
        return out;
    });
    LPSNMP_MGR_SESSION s = Open();
    ASSERT_TRUE(Get(s));
    EXPECT_EQ(value_.asnValue.number, 42);
    wrongFirst = 4;
    ASSERT_TRUE(Get(s));
    EXPECT_EQ(value_.asnValue.number, 42);
    // Four stale replies ahead of the right one are tolerated. With five the request fails,
    // although the right reply is sent as the sixth datagram.
    wrongFirst = 5;
    EXPECT_FALSE(Get(s));
    EXPECT_EQ(lastError_, 3u);
    Snmp_MgrClose(s);
}

TEST_F(SnmpManagerTest, FailuresOfTheReplyChecks)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        std::string (*reply)(long id);
        DWORD error;
    };
    const Case cases[] = {
        {"another community", [](long id) { return GetResponse("public", id, 0, 0, BerInt(1)); }, ERROR_ACCESS_DENIED},
        {"value tag 0x80", [](long id) { return GetResponse("kestra", id, 0, 0, Tlv(0x80, "")); }, ERROR_BAD_FORMAT},
        {"cut datagram",
         [](long id) {
             const std::string r = GetResponse("kestra", id, 0, 0, BerInt(1));
             // Without its last octet, the datagram is one shorter than its outer length says.
             return r.substr(0, r.size() - 1);
         },
         ERROR_BAD_FORMAT},
        {"not a message", [](long) { return std::string("\x04\x02hi", 4); }, ERROR_BAD_FORMAT},
    };
    // Lets one agent serve the whole table: the script follows this pointer when a request
    // arrives, so it has to be set before Get.
    const Case* current = nullptr;
    StartAgent([&current](const std::string& request) {
        return std::vector<std::string>{current->reply(RequestIdOf(request))};
    });
    for (const Case& c : cases) {
        current = &c;
        LPSNMP_MGR_SESSION s = Open();
        EXPECT_FALSE(Get(s)) << c.what;
        EXPECT_EQ(lastError_, c.error) << c.what;
        Snmp_MgrClose(s);
    }
}

// A silent agent gets one send and `retries` more, each followed by the session's wait.
TEST_F(SnmpManagerTest, SilentAgentHonoursTimeOutAndRetries)
{
    // An empty list sends nothing back, but the agent still records the request.
    StartAgent([](const std::string&) { return std::vector<std::string>{}; });
    LPSNMP_MGR_SESSION s = Open(100, 2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Get(s));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(lastError_, kSnmpErrorNoResponse);
    EXPECT_EQ(agent_.Requests().size(), 3u);
    // Three sends of 100 ms each give 300 ms. Only the lower bound is checked, because a busy
    // machine may take longer.
    EXPECT_GE(spent, std::chrono::milliseconds(300));
    Snmp_MgrClose(s);
}

// A device that answers after 60 ms is heard (a busy poll of the pending count gives up sooner).
TEST_F(SnmpManagerTest, SlowAgentIsWaitedFor)
{
    StartAgent([](const std::string& request) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return std::vector<std::string>{GetResponse("kestra", RequestIdOf(request), 0, 0, BerInt(7))};
    });
    // With no retries, the reply has to come within the one wait, and the single recorded request
    // confirms that nothing was sent twice.
    LPSNMP_MGR_SESSION s = Open(1000, 0);
    ASSERT_TRUE(Get(s));
    EXPECT_EQ(value_.asnValue.number, 7);
    EXPECT_EQ(agent_.Requests().size(), 1u);
    Snmp_MgrClose(s);
}

TEST_F(SnmpManagerTest, OpenFailsForUnknownHosts)
{
    // The top-level domain .invalid is reserved and never resolves.
    char name[] = "no-such-printer.invalid";
    EXPECT_EQ(Snmp_MgrOpen(name, community_, 100, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAHOST_NOT_FOUND));
    // A failed open leaves no sockets started behind it.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(SnmpManagerTest, FreeFunctionsEmptyWhatTheyFree)
{
    SNMPVARBIND b{};
    char text[] = "1.3.6";
    ASSERT_TRUE(Snmp_StrToOid(text, &b.name));
    b.value.asnType = kAsnOctetString;
    // The TRUE hands the four bytes to the value, so they must come from the allocator that the
    // free function belongs to.
    b.value.asnValue.string = SNMPOCTETS{static_cast<BYTE*>(Snmp_MemAlloc(4)), 4, TRUE};
    Snmp_VarBindFree(&b);
    const UINT* ids = b.name.ids;
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(b.value.asnType, kAsnNull);
    EXPECT_EQ(b.value.asnValue.string.stream, nullptr);

    // An array on the stack must never reach the allocator. With the flag FALSE the free call
    // leaves the pointer as it was.
    BYTE fixed[2] = {1, 2};
    b.value.asnType = kAsnOctetString;
    b.value.asnValue.string = SNMPOCTETS{fixed, 2, FALSE};  // not the value's own bytes: kept
    Snmp_VarBindFree(&b);
    EXPECT_EQ(b.value.asnValue.string.stream, fixed);

    // The length says 3 but there is no array, so the function must test the pointer before it
    // walks the bindings. The unchanged length shows that it left the list alone.
    SNMPVARBINDLIST empty{nullptr, 3};
    Snmp_VarBindListFree(&empty);
    EXPECT_EQ(empty.len, 3u);
    Snmp_MemFree(nullptr);
}

}  // namespace
