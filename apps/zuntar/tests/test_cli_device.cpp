// zuntar device query against devices that answer what a real agent will not (a scripted responder
// on a loopback port, the program's SNMP port mapped to it): every failure is named, never shown
// as a bare error number.
#include <string>
#include <vector>

#include "snmpd/scripted_agent.h"
#include "snmpd/snmpd_agent.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

// What a device answers to each request of the access check, and what the command says of it.
TEST_F(CliTest, DeviceQueryNamesWhatWentWrong)
{
    const std::string value = Tlv(0x06, std::string("\x2B\x06\x01\x04\x01\x82\xF0\x3B", 8));
    struct Case {
        const char* what;
        ScriptedAgent::Script script;  // null: nothing listens on the port
        std::string err;
    };
    const Case cases[] = {
        {"another community",
         [&](const std::string& r) {
             return std::vector<std::string>{GetResponse("public", RequestIdOf(r), 0, 0, value)};
         },
         "zuntar: device 127.0.0.1: SNMP v1 query failed: the reply carries another community than \"kestra\"\n"},
        {"a malformed reply",
         [&](const std::string& r) {
             return std::vector<std::string>{GetResponse("kestra", RequestIdOf(r), 0, 0, Tlv(0x80, ""))};
         },
         "zuntar: device 127.0.0.1: SNMP v1 query failed: a malformed reply (not a whole GetResponse, a value of an "
         "unknown type, or a value that does not fit its type)\n"},
        {"an INTEGER that 32 bits do not hold",
         [&](const std::string& r) {
             return std::vector<std::string>{
                 GetResponse("kestra", RequestIdOf(r), 0, 0, Tlv(0x02, std::string("\x01\x00\x00\x00\x07", 5)))};
         },
         "zuntar: device 127.0.0.1: SNMP v1 query failed: a malformed reply (not a whole GetResponse, a value of an "
         "unknown type, or a value that does not fit its type)\n"},
        {"replies to other requests",
         [&](const std::string& r) {
             std::vector<std::string> replies;
             for (long i = 1; i <= 5; ++i) {
                 replies.push_back(GetResponse("kestra", RequestIdOf(r) + 100 * i, 0, 0, value));
             }
             return replies;
         },
         "zuntar: device 127.0.0.1: SNMP v1 query failed: only replies to other requests (5 replies with another "
         "request id)\n"},
        {"nothing listening", nullptr,
         "zuntar: device 127.0.0.1: SNMP v1 query failed: receiving the reply failed (nothing listens on the "
         "device's UDP port 161, or the network reported an error)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedAgent agent;
        unsigned short port = FreeUdpPort();
        if (c.script) {
            ASSERT_TRUE(agent.Start(c.script));
            port = agent.Port();
        }
        Result r = Run({"device", "query", "127.0.0.1"},
                       clitest::RunOptions{.env = {"ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(port)}});
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// An agent that answers every GET with an error status still answers: the report says so, and
// every query finds nothing.
TEST_F(CliTest, DeviceQuerySaysWhatTheAgentAnsweredWithAnErrorStatus)
{
    ScriptedAgent agent;
    ASSERT_TRUE(agent.Start([](const std::string& r) {
        return std::vector<std::string>{GetResponse("kestra", RequestIdOf(r), 2, 1, Tlv(0x05, ""))};
    }));
    Result r = Run({"device", "query", "127.0.0.1"},
                   clitest::RunOptions{.env = {"ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port())}});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"access: yes (sysObjectID answered with error status 2, noSuchName)\n", "  OpMemory = (unknown)\n",
          "  Consumable2: label\n", "overlay forms (kind 1):\n  (none)\n", "  RGB source: (none)\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

// A device that answers every row of its tables: each walk stops at its row bound, and the report
// says so under what the walk found.
TEST_F(CliTest, DeviceQuerySaysWhereAWalkStopped)
{
    ScriptedAgent agent;
    ASSERT_TRUE(agent.Start([](const std::string& r) {
        // The selector columns of both tables answer a kind that nothing selects; all else is text.
        const bool selector = r.find(std::string("\x0C\x01\x01\x02\x01", 5)) != std::string::npos ||
                              r.find(std::string("\x0D\x01\x01\x05\x01", 5)) != std::string::npos;
        return std::vector<std::string>{
            GetResponse("kestra", RequestIdOf(r), 0, 0, selector ? BerInt(9) : Tlv(0x04, "row"))};
    }));
    Result r = Run({"device", "query", "127.0.0.1"},
                   clitest::RunOptions{.env = {"ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port())}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bound = "  (stopped after 1000 rows: the walk's row bound)\n";
    for (const std::string& part : {"overlay forms (kind 0):\n  (none)\n" + bound,
                                    "overlay forms (kind 1):\n  (none)\n" + bound, "  destination: (none)\n" + bound}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    }
}

}  // namespace
