// net-snmp's agent (snmpd, Debian package snmpd) on a loopback port, for the tests: started with a
// generated configuration (agentaddress, a read-only community, sysobjectid and "override OID TYPE
// VALUE" lines), waited for until it answers, and stopped with the object. The answers are
// cross-checked with net-snmp's snmpget (package snmp). A missing program fails the start, with the
// reason in Error().
//
// The agent never outlives its test: it is killed when the thread that started it ends (a test
// process killed with SIGKILL included), and it ends by itself after its time limit.
#pragma once

#include <string>
#include <vector>

// A UDP port of 127.0.0.1 that is free at this moment: nothing listens on it.
unsigned short FreeUdpPort();

class SnmpdAgent {
public:
    struct Override {
        std::string oid;
        std::string type;  // integer, octet_str, object_id, ...
        std::string value;
    };

    SnmpdAgent() = default;
    SnmpdAgent(const SnmpdAgent&) = delete;
    SnmpdAgent& operator=(const SnmpdAgent&) = delete;
    ~SnmpdAgent() { Stop(); }

    // The agent's default time limit: longer than any test that uses one.
    static constexpr unsigned kDefaultTimeLimitSeconds = 600;

    // Starts the agent on a free port of 127.0.0.1 and waits (up to 15 s) until snmpget has an
    // answer from it; a port taken by another process before snmpd could bind it is given up for
    // another (up to 8 ports). The agent ends by itself `timeLimitSeconds` after its start.
    bool Start(const std::string& community, const std::string& sysObjectId, const std::vector<Override>& overrides,
               unsigned timeLimitSeconds = kDefaultTimeLimitSeconds);
    void Stop();
    // Whether the agent has ended: its process is reaped and its wait status put in `status`.
    // False while it runs (and before a start).
    bool Ended(int* status);
    unsigned short Port() const { return port_; }
    const std::string& Error() const { return error_; }

    // snmpget -v1 of one OID with the given community: the value as net-snmp prints it alone
    // (-Oqv), or the error text.
    std::string SnmpGet(const std::string& oid, const std::string& community = "kestra") const;

private:
    // One start on a port free when chosen; false with error_ when snmpd ends or does not answer.
    bool StartOnFreePort(const std::string& community, const std::string& sysObjectId,
                         const std::vector<Override>& overrides, unsigned timeLimitSeconds);

    std::string dir_;
    int pid_ = -1;
    unsigned short port_ = 0;
    std::string error_;
};
