/*
 * Checks the SNMP message code octet by octet, in both directions. The encoding tests compare the
 * Append functions and BuildSnmpRequest with octets worked out by hand, and a whole request is
 * also given to the openssl command as a second reader. The decoding tests build replies with
 * GetResponse, Tlv and BerInt, pass them through Parse to ParseSnmpReply and look at the result
 * code, the status fields and the value. A string or identifier value that was taken owns memory,
 * so these tests hand it to FreeValue once they have looked at it. The last test covers the parser
 * for identifiers written as text.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ddproc/snmp/snmp_ber.h"
#include "ddproc/snmp/snmp_manager.h"
#include "snmpd/scripted_agent.h"
#include "testkit/testkit.h"

namespace {

// Takes ints so that octets above 0x7F can be listed without a narrowing error. Building the
// string one octet at a time keeps zero octets, at which a conversion from a C string would stop.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// The vector is taken by value because SNMPOID needs a pointer to writable arcs; the identifier
// only borrows that storage, which lives until the return. The result is the whole element: tag,
// length and content.
std::string OidBytes(std::vector<UINT> arcs)
{
    SNMPOID oid{static_cast<UINT>(arcs.size()), arcs.data()};
    std::string out;
    AppendBerOid(out, oid);
    return out;
}

// Returns what openssl prints for the DER octets, with its error output merged in, so that a
// failing expectation can show the reason. If the command cannot be started at all, the result is
// an empty string.
std::string RunOpenSsl(const std::string& der)
{
    const std::string dir = testkit::MakeTempDir("snmp-asn1");
    const std::string file = dir + "/request.der";
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(der.data(), 1, der.size(), f);
    // Closing flushes the buffered octets; the command started next would otherwise find a file
    // that is still empty or cut.
    std::fclose(f);
    FILE* p = popen(("openssl asn1parse -inform DER -in '" + file + "' 2>&1").c_str(), "r");
    std::string out;
    if (p) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        // pclose waits for the command and gives its exit status, so it comes after the output has
        // been read to its end. The prefix marks a failed run and keeps the text already
        // collected.
        if (pclose(p) != 0) {
            out = "openssl failed: " + out;
        }
    }
    testkit::RemoveTree(dir);
    return out;
}

TEST(SnmpBer, IntegersTakeTheShortestTwosComplementForm)
{
    struct Case {
        LONG value;
        std::string bytes;
    };
    // The cases sit on both sides of each sign boundary. 128 needs a leading 0x00, because 0x80
    // alone reads as -128; -129 is 0xFF7F and needs two octets, while -128 fits in one.
    const Case cases[] = {
        {0, Bytes({0x02, 0x01, 0x00})},
        {127, Bytes({0x02, 0x01, 0x7F})},
        {128, Bytes({0x02, 0x02, 0x00, 0x80})},
        {200, Bytes({0x02, 0x02, 0x00, 0xC8})},
        {257, Bytes({0x02, 0x02, 0x01, 0x01})},
        {-1, Bytes({0x02, 0x01, 0xFF})},
        {-128, Bytes({0x02, 0x01, 0x80})},
        {-129, Bytes({0x02, 0x02, 0xFF, 0x7F})},
        {0x7FFFFFFF, Bytes({0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF})},
        {static_cast<LONG>(0x80000000u), Bytes({0x02, 0x04, 0x80, 0x00, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendBerInteger(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
    }
}

TEST(SnmpBer, LengthsShortAndLong)
{
    struct Case {
        size_t length;
        std::string bytes;
    };
    // Up to 127 the length is a single octet. From 128 on the first octet is 0x80 plus the number
    // of length octets, and the encoder uses at least two of them: 128 becomes 82 00 80, not the
    // shorter 81 80. 65536 is 0x010000 and so takes three.
    const Case cases[] = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x82, 0x00, 0x80})},
        {65535, Bytes({0x82, 0xFF, 0xFF})},
        {65536, Bytes({0x83, 0x01, 0x00, 0x00})},
        {16777216, Bytes({0x84, 0x01, 0x00, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendBerLength(out, c.length);
        EXPECT_EQ(out, c.bytes) << c.length;
    }
}

TEST(SnmpBer, ObjectIdentifiersAndTheirLimits)
{
    // The first two arcs share one number, 40 times the first plus the second: 1.3 gives 43, which
    // is 0x2B.
    EXPECT_EQ(OidBytes({1, 3, 6, 1, 2, 1, 1, 2, 0}),
              Bytes({0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00}));
    // Later arcs are written in groups of seven bits, with the high bit set on each octet but the
    // last. 128 is 1 * 128 + 0, hence 81 00.
    EXPECT_EQ(OidBytes({1, 3, 128}), Bytes({0x06, 0x03, 0x2B, 0x81, 0x00}));
    // 47163 is 2 * 16384 + 112 * 128 + 59, so the groups 2, 112 and 59 become 82 F0 3B.
    EXPECT_EQ(OidBytes({1, 3, 47163}), Bytes({0x06, 0x04, 0x2B, 0x82, 0xF0, 0x3B}));
    // 2.39 packs to 119, or 0x77. The largest 32-bit arc needs five groups, and only four bits are
    // left for the first of them, hence 8F.
    EXPECT_EQ(OidBytes({2, 39, 0xFFFFFFFFu}), Bytes({0x06, 0x06, 0x77, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
    // An identifier that cannot be encoded still yields an element, with the tag and a zero
    // length. The three cases below are a single arc, a first arc above 2, and a second arc above
    // 39 under a first arc of 1.
    const std::string empty = Bytes({0x06, 0x00});
    EXPECT_EQ(OidBytes({1}), empty);
    EXPECT_EQ(OidBytes({3, 1}), empty);
    EXPECT_EQ(OidBytes({1, 40}), empty);
    // 128 arcs: the first two share one octet and the other 126, being zero, take one each, which
    // gives 127 content octets. One arc more would make 128, and the result is then the empty
    // element.
    std::vector<UINT> arcs(2 + 126, 0);
    arcs[0] = 1;
    EXPECT_EQ(OidBytes(arcs).size(), 2u + 127u);  // 127 content octets: the most a request takes
    arcs.push_back(0);
    EXPECT_EQ(OidBytes(arcs), empty);
}

// The first GetRequest of a session, byte for byte, and as OpenSSL reads it.
TEST(SnmpBer, GetRequestBytesReadByOpenSsl)
{
    UINT arcs[] = {1, 3, 6, 1, 2, 1, 1, 2, 0};
    SNMPVARBIND bind{};
    // The binding borrows the array on the stack, so nothing here is freed; the 9 must match the
    // number of arcs.
    bind.name = SNMPOID{9, arcs};
    bind.value.asnType = kAsnNull;
    SNMPVARBINDLIST list{&bind, 1};
    const std::string request = BuildSnmpRequest("kestra", kSnmpPduGetRequest, 257, list);
    // The lengths add up from the inside. The name takes 10 octets and the NULL 2, so the binding
    // holds 12 (0x0C) and the list 14 (0x0E). The id takes 4, the two zero fields 6 and the list
    // 16, which gives the PDU 26 (0x1A). Version 3, community 8 and PDU 28 make 39 (0x27).
    const std::string expected =
        Bytes({0x30, 0x27, 0x02, 0x01, 0x00, 0x04, 0x06}) + "kestra" +
        Bytes({0xA0, 0x1A, 0x02, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E,
               0x30, 0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00, 0x05, 0x00});
    EXPECT_EQ(request, expected);

    // asn1parse prints integers in hexadecimal, so request id 257 shows as 0101, and it shows the
    // PDU tag 0xA0 as context tag 0.
    const std::string parsed = RunOpenSsl(request);
    EXPECT_NE(parsed.find("OCTET STRING      :kestra"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("cont [ 0 ]"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("INTEGER           :0101"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("OBJECT            :1.3.6.1.2.1.1.2.0"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("NULL"), std::string::npos) << parsed;

    // A community long enough for long-form lengths.
    const std::string community(200, 'c');
    // The id of -2 also checks a negative integer inside a complete message; openssl prints it as
    // -02.
    const std::string longer = BuildSnmpRequest(community.c_str(), kSnmpPduGetRequest, -2, list);
    EXPECT_EQ(longer.substr(0, 2), Bytes({0x30, 0x82}));
    const std::string parsedLonger = RunOpenSsl(longer);
    EXPECT_NE(parsedLonger.find("l= 200 prim: OCTET STRING"), std::string::npos) << parsedLonger;
    EXPECT_NE(parsedLonger.find("INTEGER           :-02"), std::string::npos) << parsedLonger;
}

// Status and index start at -7, which no reply in these tests carries, so an output that was never
// written can be told from a real 0.
struct Parsed {
    SnmpReplyResult result;
    LONG status = -7;
    LONG index = -7;
    SNMPVALUE value{};
};

// The defaults are the id and community that most replies below are built with. The size is passed
// along with the pointer, so zero octets inside a datagram and datagrams cut short arrive as they
// are.
Parsed Parse(const std::string& datagram, LONG id = 257, const char* community = "kestra")
{
    Parsed p;
    p.result = ParseSnmpReply(reinterpret_cast<const BYTE*>(datagram.data()), datagram.size(), community, id, &p.status,
                              &p.index, &p.value);
    return p;
}

// Wraps the value in a binding with an empty name, because Snmp_VarBindFree works on whole
// bindings. The binding holds a copy, so the caller's value keeps its old pointer and must not be
// read afterwards.
void FreeValue(SNMPVALUE& v)
{
    SNMPVARBIND b{};
    b.value = v;
    Snmp_VarBindFree(&b);
}

TEST(SnmpBer, ReplyValuesByType)
{
    struct Case {
        std::string element;
        BYTE type;
        LONG number;
    };
    // The application types 0x41 to 0x43 are unsigned but share the signed number field, so a
    // value above 0x7FFFFFFF comes back as the same 32 bits: 0xFFFFFFFF reads as -1.
    const Case integers[] = {
        {Tlv(0x02, Bytes({0xFF, 0xFE})), 0x02, -2},
        {Tlv(0x41, Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF})), 0x41, static_cast<LONG>(0xFFFFFFFFu)},
        {Tlv(0x42, Bytes({0x00, 0x82, 0x03, 0x04, 0x05})), 0x42, static_cast<LONG>(0x82030405u)},
        {Tlv(0x43, Bytes({0x7F})), 0x43, 127},
        {Tlv(0x02, Bytes({0x03, 0xE8})), 0x02, 1000},
    };
    for (const Case& c : integers) {
        Parsed p = Parse(GetResponse("kestra", 257, 0, 0, c.element));
        ASSERT_EQ(p.result, SnmpReplyResult::kOk);
        EXPECT_EQ(p.value.asnType, c.type);
        EXPECT_EQ(p.value.asnValue.number, c.number);
        EXPECT_EQ(p.status, 0);
    }

    Parsed text = Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x04, "FORM-A")));
    ASSERT_EQ(text.result, SnmpReplyResult::kOk);
    EXPECT_EQ(text.value.asnType, 0x04);
    EXPECT_EQ(
        std::string(reinterpret_cast<char*>(text.value.asnValue.string.stream), text.value.asnValue.string.length),
        "FORM-A");
    // The dynamic flag says that the value owns its bytes; Snmp_VarBindFree goes by it when it
    // decides whether to release them.
    EXPECT_TRUE(text.value.asnValue.string.dynamic);
    FreeValue(text.value);

    // A reply that reports an error is still well formed: the parse succeeds, and the caller has
    // to look at the status and index.
    Parsed none = Parse(GetResponse("kestra", 257, 2, 1, Tlv(0x05, "")));
    ASSERT_EQ(none.result, SnmpReplyResult::kOk);
    EXPECT_EQ(none.value.asnType, 0x05);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.index, 1);
    FreeValue(none.value);

    Parsed oid =
        Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x06, Bytes({0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0xF0, 0x3B}))));
    ASSERT_EQ(oid.result, SnmpReplyResult::kOk);
    const SNMPOID arcs = oid.value.asnValue.object;
    // Eight content octets become seven arcs: 0x2B splits into 1 and 3, and the last three octets
    // join into 47163.
    const std::vector<UINT> want = {1, 3, 6, 1, 4, 1, 47163};
    EXPECT_EQ(std::vector<UINT>(arcs.ids, arcs.ids + arcs.idLength), want);
    FreeValue(oid.value);
}

// Integers are read into 32 bits or refused, never cut to their last four octets: an INTEGER takes
// the signed range, the unsigned application types (Counter, Gauge, TimeTicks) also the values up to
// 2^32 - 1, which their encoding gives a leading zero octet; octets that only repeat the sign are
// allowed.
TEST(SnmpBer, IntegersThat32BitsDoNotHoldAreRefused)
{
    struct Case {
        std::string element;
        bool taken;
        LONG number;
    };
    // In the refused cases the number is only a filler and is not compared. The same five octets
    // 00 FF FF FF FF that are refused here as an INTEGER are taken as type 0x41 in the test above,
    // so the tag decides the range.
    const Case cases[] = {
        {Tlv(0x02, Bytes({0x7F, 0xFF, 0xFF, 0xFF})), true, 0x7FFFFFFF},
        {Tlv(0x02, Bytes({0x80, 0x00, 0x00, 0x00})), true, static_cast<LONG>(0x80000000u)},
        {Tlv(0x02, Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x05})), true, 5},
        {Tlv(0x02, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFE})), true, -2},
        {Tlv(0x02, Bytes({0x00, 0x80, 0x00, 0x00, 0x00})), false, 0},  // 2^31
        {Tlv(0x02, Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF})), false, 0},  // 2^32 - 1
        {Tlv(0x02, Bytes({0xFF, 0x7F, 0xFF, 0xFF, 0xFF})), false, 0},  // -2^31 - 1
        {Tlv(0x02, Bytes({0x01, 0x02, 0x03, 0x04, 0x05})), false, 0},
        {Tlv(0x42, Bytes({0x01, 0x02, 0x03, 0x04, 0x05})), false, 0},
        {Tlv(0x41, Bytes({0x01, 0x00, 0x00, 0x00, 0x00})), false, 0},  // 2^32
        {Tlv(0x43, Bytes({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})), true, static_cast<LONG>(0xFFFFFFFFu)},
        {Tlv(0x43, std::string(9, '\x01')), false, 0},
        {Tlv(0x02, ""), false, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(GetResponse("kestra", 257, 0, 0, c.element));
        ASSERT_EQ(p.result, c.taken ? SnmpReplyResult::kOk : SnmpReplyResult::kBadFormat)
            << testing::PrintToString(c.element);
        if (c.taken) {
            EXPECT_EQ(p.value.asnValue.number, c.number) << testing::PrintToString(c.element);
        }
    }

    // The integers of the message follow the INTEGER rule: a request id of five octets whose last
    // four say 257 is no reply to request 257.
    const std::string name = Tlv(0x06, Bytes({0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00}));
    // The part of the PDU after the request id: error status, error index and a list of one
    // binding. The message is put together by hand so that the id can have an encoding longer than
    // it needs.
    const std::string tail = BerInt(0) + BerInt(0) + Tlv(0x30, Tlv(0x30, name + BerInt(5)));
    // 00 00 01 01 is 257 with a spare zero octet and is accepted. 01 00 00 01 01 is 2^32 + 257; it
    // must fail as a bad format before the ids are compared.
    for (const auto& [id, result] : {std::pair{Bytes({0x00, 0x00, 0x01, 0x01}), SnmpReplyResult::kOk},
                                     std::pair{Bytes({0x01, 0x00, 0x00, 0x01, 0x01}), SnmpReplyResult::kBadFormat}}) {
        const std::string reply = Tlv(0x30, BerInt(0) + Tlv(0x04, "kestra") + Tlv(0xA2, Tlv(0x02, id) + tail));
        EXPECT_EQ(Parse(reply).result, result) << testing::PrintToString(id);
    }
}

TEST(SnmpBer, LongFormLengthsAreRead)
{
    // A reply whose outer SEQUENCE has the length 0x81 0x9A: 154 content octets.
    const std::string text(113, 'n');
    // With a name of ten octets, the 115-octet text element makes a binding of 125 and a list of
    // 127, still in short form. The PDU then holds 4 + 6 + 129 = 139 and needs the long form; with
    // its 3 header octets, 3 for the version and 9 for the community, that gives 154.
    const std::string reply = GetResponse("kestrel", 257, 0, 0, Tlv(0x04, text));
    ASSERT_EQ(reply.substr(0, 3), Bytes({0x30, 0x81, 0x9A}));
    ASSERT_EQ(reply.size(), 3u + 154u);
    Parsed p = Parse(reply, 257, "kestrel");
    ASSERT_EQ(p.result, SnmpReplyResult::kOk);
    EXPECT_EQ(p.value.asnValue.string.length, 113u);
    FreeValue(p.value);

    // The same lengths written with four octets are still accepted; five are not.
    std::string four = reply;
    // Replaces only the two length octets after the tag, so the content and the length it states
    // stay the same.
    four.replace(1, 2, Bytes({0x84, 0x00, 0x00, 0x00, 0x9A}));
    p = Parse(four, 257, "kestrel");
    EXPECT_EQ(p.result, SnmpReplyResult::kOk);
    FreeValue(p.value);
    std::string five = reply;
    five.replace(1, 2, Bytes({0x85, 0x00, 0x00, 0x00, 0x00, 0x9A}));
    EXPECT_EQ(Parse(five, 257, "kestrel").result, SnmpReplyResult::kBadFormat);
}

TEST(SnmpBer, RepliesThatFailTheirChecks)
{
    const std::string good = GetResponse("kestra", 257, 0, 0, BerInt(5));
    EXPECT_EQ(Parse(good).result, SnmpReplyResult::kOk);
    EXPECT_EQ(Parse(GetResponse("public", 257, 0, 0, BerInt(5))).result, SnmpReplyResult::kAccess);
    // A community that is merely the beginning of the expected one must be refused too, so the
    // comparison has to cover the length.
    EXPECT_EQ(Parse(GetResponse("kestr", 257, 0, 0, BerInt(5))).result, SnmpReplyResult::kAccess);
    EXPECT_EQ(Parse(GetResponse("kestra", 256, 0, 0, BerInt(5))).result, SnmpReplyResult::kWrongId);
    EXPECT_EQ(Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x80, ""))).result, SnmpReplyResult::kBadFormat);
    EXPECT_EQ(Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x47, Bytes({1})))).result, SnmpReplyResult::kBadFormat);

    std::string response = good;
    // In this short reply the first 0xA2 octet is the PDU tag; the version and community before it
    // hold no such octet.
    response[response.find('\xA2')] = '\xA0';  // a GetRequest, not a response
    EXPECT_EQ(Parse(response).result, SnmpReplyResult::kBadFormat);

    // An OBJECT IDENTIFIER value of 32 arcs is taken, of 33 not; an arc that does not end fails.
    std::string arcs32(1, '\x2B');
    arcs32 += std::string(30, '\x01');
    Parsed p = Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x06, arcs32)));
    ASSERT_EQ(p.result, SnmpReplyResult::kOk);
    EXPECT_EQ(p.value.asnValue.object.idLength, 32u);
    FreeValue(p.value);
    EXPECT_EQ(Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x06, arcs32 + "\x01"))).result, SnmpReplyResult::kBadFormat);
    // 0x81 has its high bit set and so promises another octet, but the content ends there.
    EXPECT_EQ(Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x06, Bytes({0x2B, 0x81})))).result,
              SnmpReplyResult::kBadFormat);
    // The groups are 16, 0, 0, 0 and 0, and 16 * 2^28 is 2^32, one more than an arc can hold.
    EXPECT_EQ(Parse(GetResponse("kestra", 257, 0, 0, Tlv(0x06, Bytes({0x2B, 0x90, 0x80, 0x80, 0x80, 0x00})))).result,
              SnmpReplyResult::kBadFormat);  // beyond 32 bits

    // Every cut of a good datagram fails, and so does an inner length beyond its element.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_EQ(Parse(good.substr(0, n)).result, SnmpReplyResult::kBadFormat) << n;
    }
    std::string inner = good;
    const size_t value = inner.size() - 3;  // 02 01 05
    // The value now claims two content octets where one is left, so it reaches past the end of its
    // binding.
    inner[value + 1] = 2;
    EXPECT_EQ(Parse(inner).result, SnmpReplyResult::kBadFormat);
    // Bytes beyond the 4,096-byte buffer are not looked at.
    const std::string big = GetResponse("kestra", 257, 0, 0, Tlv(0x04, std::string(5000, 'x')));
    EXPECT_EQ(Parse(big).result, SnmpReplyResult::kBadFormat);
}

TEST(SnmpBer, TextIdentifiers)
{
    struct Case {
        const char* text;
        std::vector<UINT> arcs;  // empty: the parse fails
    };
    // One leading dot is skipped, while a missing number between or after dots counts as 0. At
    // least two arcs are needed, and the limits on the first two are those of the encoder. An arc
    // may not pass 2^32 - 1, and the 16-digit case fails on its number of digits although its
    // value is 1.
    const Case cases[] = {
        {"1.3.6", {1, 3, 6}},
        {".1.3.6", {1, 3, 6}},
        {".1.3.6.", {1, 3, 6, 0}},
        {"1..3", {1, 0, 3}},
        {"2.39.4294967295", {2, 39, 0xFFFFFFFFu}},
        {"1.3.x", {}},
        {"3.1", {}},
        {"1.40", {}},
        {"1", {}},
        {".", {}},
        {"", {}},
        {"1.3.4294967296", {}},
        {"1.3.0000000000000001", {}},  // 16 digits
        {"1.3.-1", {}},
    };
    for (const Case& c : cases) {
        SNMPOID oid{};
        // The parser takes a pointer to writable text, so each case is copied out of its literal
        // first.
        std::string text = c.text;
        const BOOL ok = Snmp_StrToOid(text.data(), &oid);
        EXPECT_EQ(ok != FALSE, !c.arcs.empty()) << c.text;
        if (ok) {
            EXPECT_EQ(std::vector<UINT>(oid.ids, oid.ids + oid.idLength), c.arcs) << c.text;
            // Freeing also clears the pointer and the length, so the same SNMPOID can be filled
            // again.
            Snmp_OidFree(&oid);
            const UINT* ids = oid.ids;
            EXPECT_EQ(ids, nullptr);
            EXPECT_EQ(oid.idLength, 0u);
        }
    }
    // 1.3 and 126 further arcs make 128, the most the text parser takes; the next one is refused.
    std::string arcs128 = "1.3";
    for (int i = 0; i < 126; ++i) {
        arcs128 += ".7";
    }
    SNMPOID oid{};
    EXPECT_TRUE(Snmp_StrToOid(arcs128.data(), &oid));
    EXPECT_EQ(oid.idLength, 128u);
    Snmp_OidFree(&oid);
    arcs128 += ".7";
    EXPECT_FALSE(Snmp_StrToOid(arcs128.data(), &oid));
}

}  // namespace
