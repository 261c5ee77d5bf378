// net-snmp's agent (snmpd, Debian package snmpd) on a loopback port, for the tests: started with a
// generated configuration (agentaddress, a read-only community, sysobjectid and "override OID TYPE
// VALUE" lines), waited for until it answers, and stopped with the object. The answers are
// cross-checked with net-snmp's snmpget (package snmp). A missing program fails the start, with the
// reason in Error().
#pragma once

#include <string>
#include <vector>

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

    // Starts the agent on a free port of 127.0.0.1 and waits (up to 15 s) until snmpget has an
    // answer from it.
    bool Start(const std::string& community, const std::string& sysObjectId, const std::vector<Override>& overrides);
    void Stop();
    unsigned short Port() const { return port_; }
    const std::string& Error() const { return error_; }

    // snmpget -v1 of one OID with the given community: the value as net-snmp prints it alone
    // (-Oqv), or the error text.
    std::string SnmpGet(const std::string& oid, const std::string& community = "kestra") const;

private:
    std::string dir_;
    int pid_ = -1;
    unsigned short port_ = 0;
    std::string error_;
};
