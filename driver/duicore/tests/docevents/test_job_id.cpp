// The job identifier: its time part from the system clock, its random first part, and what
// happens without the clock functions of the system's kernel library.
#include <set>
#include <string>

#include "duicore/docevents/job_id.h"
#include "testkit/testkit.h"

namespace {

// Pins the manual clock or hides kernel32 functions, then checks the text that FormatJobIdTime and
// MakeJobId write. An identifier is 26 characters: ACDE48, six random hex digits, then the
// 14-digit time.
class JobIdTest : public testkit::PlatformTest {};

// Keeps the low byte of each character, enough for hex digits; the text must be terminated.
std::string Narrow(const WCHAR* text)
{
    std::string s;
    for (; *text; ++text) {
        s += static_cast<char>(*text);
    }
    return s;
}

// An empty string passes too, so callers check the length first.
bool IsUpperHex(const std::string& s) { return s.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

TEST_F(JobIdTest, TimePartIsTheUtcClockInHexadecimal)
{
    struct Case {
        // Month, day, hour, minute and second take two hex digits each, milliseconds four, and the
        // year is left out: 7.010 s gives 07 000A.
        ULONGLONG unixMillis;
        LONG localOffsetMinutes;
        const char* expected;
    } const cases[] = {
        {1767431107010ull, 0, "0103090507000A"},    // 3 January 09:05:07.010
        {1767431107010ull, 540, "0103090507000A"},  // the same instant nine hours east: still UTC
        {1798761599999ull, 0, "0C1F173B3B03E7"},    // 31 December 23:59:59.999
        {1792503930500ull, 0, "0A140D2D1E01F4"},    // 20 October 13:45:30.500 (minute 45 is 2D)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ZPlat_ClockSetManual(c.unixMillis);
        // With 540 minutes, local time would put hour 18 (12 in hex) where 09 is expected.
        ZPlat_ClockSetLocalOffset(c.localOffsetMinutes);
        WCHAR text[kJobIdTimeChars + 1];
        ASSERT_TRUE(FormatJobIdTime(text));
        EXPECT_EQ(Narrow(text), c.expected);
    }
}

TEST_F(JobIdTest, IdentifierIsARandomHostPartAndTheTime)
{
    ZPlat_ClockSetManual(1767431107010ull);
    std::set<std::string> hosts;
    for (int i = 0; i < 8; ++i) {
        WCHAR id[kJobIdChars + 1];
        ASSERT_TRUE(MakeJobId(id, kJobIdChars + 1));
        const std::string s = Narrow(id);
        ASSERT_EQ(s.size(), 26u) << s;
        EXPECT_EQ(s.substr(0, 6), "ACDE48") << s;
        EXPECT_TRUE(IsUpperHex(s.substr(6, 6))) << s;
        EXPECT_EQ(s.substr(12), "0103090507000A") << s;
        hosts.insert(s.substr(0, 12));
    }
    // The clock stands still and ACDE48 is fixed, so only the six middle digits can differ.
    EXPECT_GT(hosts.size(), 1u) << "the first part comes from the random generator, not from the machine";
}

TEST_F(JobIdTest, ShortBuffersAreCutAndTerminated)
{
    ZPlat_ClockSetManual(1767431107010ull);
    WCHAR small[11];
    for (WCHAR& c : small) {
        c = u'#';
    }
    // Eleven elements hold ten characters and the terminator; cutting still counts as success.
    ASSERT_TRUE(MakeJobId(small, 11));
    EXPECT_EQ(Narrow(small).size(), 10u);
    EXPECT_EQ(Narrow(small).substr(0, 6), "ACDE48");
    EXPECT_FALSE(MakeJobId(nullptr, 27));
    EXPECT_FALSE(MakeJobId(small, 0));
}

TEST_F(JobIdTest, NoIdentifierWithoutTheKernelClockFunctions)
{
    // Losing GetLocalTime alone also fails the call, although the result is UTC. The cast gives
    // the list one element type.
    for (const char* missing : {"GetSystemTime", "GetLocalTime", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(missing ? missing : "the whole library");
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", missing, TRUE));
        // The filler shows that a failed call empties the buffer.
        WCHAR text[kJobIdTimeChars + 1] = u"untouched";
        EXPECT_FALSE(FormatJobIdTime(text));
        EXPECT_EQ(text[0], 0);
        WCHAR id[kJobIdChars + 1] = u"untouched";
        EXPECT_FALSE(MakeJobId(id, kJobIdChars + 1));
        EXPECT_EQ(id[0], 0);
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", missing, FALSE));
    }
    WCHAR text[kJobIdTimeChars + 1];
    // An earlier failure must not stick once the functions are back.
    EXPECT_TRUE(FormatJobIdTime(text));
}

}  // namespace
