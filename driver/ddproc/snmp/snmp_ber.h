// The BER form of SNMP v1 messages: the GetRequest that the own manager sends and the checks of
// the GetResponse it reads. No sockets here: bytes in, bytes out.
#pragma once

#include <string>

#include "ddproc/snmp/snmp_records.h"

// Most content octets of an OBJECT IDENTIFIER in a request; most arcs of one in a reply.
constexpr size_t kSnmpMaxOidContent = 127;
constexpr UINT kSnmpMaxReplyArcs = 32;
// The size of the receive buffer, and so the largest reply read.
constexpr size_t kSnmpReplyBufferSize = 4096;

// A BER length: one octet below 128, else 0x82, 0x83 or 0x84 and as many octets, big-endian.
void AppendBerLength(std::string& out, size_t length);
// An INTEGER element: the shortest two's-complement big-endian content, at least one octet.
void AppendBerInteger(std::string& out, LONG value);
// An OBJECT IDENTIFIER element; an empty element (06 00) for a name that is not encodable (fewer
// than two arcs, first arc 3 or more, second arc 40 or more) or whose content would reach 128
// octets.
void AppendBerOid(std::string& out, const SNMPOID& oid);
// The whole message: SEQUENCE { version 0, community, PDU `pduType` { request id, 0, 0,
// SEQUENCE of { name, NULL } for every binding } }.
std::string BuildSnmpRequest(const char* community, BYTE pduType, LONG requestId, const SNMPVARBINDLIST& list);

// What a GetResponse check found.
enum class SnmpReplyResult {
    kOk,         // the value is stored into the first binding
    kBadFormat,  // ERROR_BAD_FORMAT
    kAccess,     // another community: ERROR_ACCESS_DENIED
    kWrongId,    // another request id: the datagram is dropped
    kNoMemory,   // a value block could not be had
};

// Checks one datagram (`size` bytes, at most kSnmpReplyBufferSize are looked at) against the
// session's community and request id. kOk stores the error status and index (when the pointers
// are not null) and the value into `value` (its bytes or arcs in new LocalAlloc blocks). Every
// length is checked against the datagram and against the element that encloses it; long-form
// lengths take at most 4 octets; an OBJECT IDENTIFIER value of more than kSnmpMaxReplyArcs arcs,
// or with an arc beyond 32 bits, is a bad format, and so is an integer that 32 bits do not hold (an
// INTEGER outside the signed 32-bit range, a Counter, Gauge or TimeTicks beyond 2^32 - 1): such a
// value is refused, never cut to its last octets.
SnmpReplyResult ParseSnmpReply(const BYTE* data, size_t size, const char* community, LONG requestId, LONG* errorStatus,
                               LONG* errorIndex, SNMPVALUE* value);
