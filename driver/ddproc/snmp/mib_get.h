// One SNMP session of a device query and its GETs, through the nine SNMP function slots.
#pragma once

#include <string>
#include <vector>

#include "ddproc/snmp/snmp_binding.h"

// Session parameters of the queries: the access check, and every other query and walk.
constexpr INT kMibAccessTimeout = 1000;
constexpr INT kMibAccessRetries = 1;
constexpr INT kMibQueryTimeout = 2000;
constexpr INT kMibQueryRetries = 3;

// The overall time limit of one query or walk (one session), in milliseconds of the platform's
// tick count: a GET asked once it has passed fails with kMibErrorTimeLimit and ends the query. A
// GET under way when the limit passes still ends within its own time-out and retries.
constexpr ULONGLONG kMibQueryTimeLimit = 60000;
constexpr DWORD kMibErrorTimeLimit = ERROR_TIMEOUT;

// What one GET answered.
struct MibReply {
    LONG status = 0;
    LONG index = 0;
    BYTE type = 0;
    LONG number = 0;
    std::string text;        // string values: at most the first 255 octets
    std::vector<UINT> arcs;  // OBJECT IDENTIFIER values
};

class MibSession {
public:
    MibSession() = default;
    MibSession(const MibSession&) = delete;
    MibSession& operator=(const MibSession&) = delete;
    ~MibSession() { Close(); }

    // Opens a session with `host` and the read community; its time limit (kMibQueryTimeLimit) runs
    // from here. False (the slots' last error) when the slots are empty or the session cannot be
    // opened.
    bool Open(LPCSTR host, INT timeout, INT retries);
    void Close();
    // Whether the session's time limit has passed.
    bool TimeUp() const;

    // One GetRequest of `oid` (column and suffix joined). False when the time limit has passed
    // (kMibErrorTimeLimit) or the allocation, the parse or the request fails; a reply with an error
    // status is not a failure.
    bool Get(const std::string& oid, MibReply& reply);
    // The value's text, cut to `cchOut` - 1 characters; empty for a reply with an error status or
    // index or a value of no string type. False when the GET fails.
    bool GetText(const std::string& oid, char* out, size_t cchOut);
    // The integer and whether it is one: only for a reply without error status and index whose value
    // has an integer type (else -1, not ok). False when the GET fails.
    bool GetInteger(const std::string& oid, LONG& value, bool& ok);

private:
    const SnmpFunctions* fn_ = nullptr;
    LPSNMP_MGR_SESSION session_ = nullptr;
    ULONGLONG deadline_ = 0;
};

// The error status of the last reply that a GET of this thread took (0 before any): what an agent
// said besides its value, for the command's report.
LONG GetLastMibErrorStatus();

// The opening of every query: false at once (no last error) when the SNMP functions are not
// bound, false with ERROR_INVALID_PARAMETER when `argumentsOk` is false, else the session's open.
bool OpenMibQuery(MibSession& session, bool argumentsOk, LPCSTR host, INT timeout, INT retries);

bool IsMibIntegerType(BYTE type);
bool IsMibStringType(BYTE type);
