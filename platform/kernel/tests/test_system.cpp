#include <climits>
#include <cstring>
#include <set>
#include <thread>

#include "testkit/testkit.h"

namespace {

using testkit::U8;

class SystemTest : public testkit::PlatformTest {};

TEST_F(SystemTest, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {10, 3, 4, 8},     // 7.5 -> 8
        {5, 1, 2, 3},      // 2.5 -> 3
        {-5, 1, 2, -3},    // -2.5 -> -3
        {5, -1, 2, -3},    //
        {5, 1, -2, -3},    //
        {-5, -1, -2, -3},  // 2.5 with three signs -> -2.5 -> -3
        {7, 1, 3, 2},      // 2.33 -> 2
        {8, 1, 3, 3},      // 2.67 -> 3
        {-7, 1, 3, -2},
        {0, 5, 7, 0},
        {600, 2100, 254, 4961},                // 4960.63
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 64 bits
        {INT_MAX, 2, 1, -1},                   // result overflows
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},  // 2^31 does not fit
        {1, 1, 0, -1},         // zero divisor
        {0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST_F(SystemTest, VersionIsASetting)
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.dwMajorVersion, 10u);
    ZPlat_SetOsVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT);
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 1u);
    v.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExW(&v));
}

TEST_F(SystemTest, LocaleInformation)
{
    struct Case {
        LCID locale;
        const char* country;
        const char* measure;
    };
    const Case cases[] = {{0x0409, "1", "1"}, {0x1009, "2", "0"}, {0x0809, "44", "0"}, {0x0411, "81", "0"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ZPlat_SetUserLocale(c.locale));
        WCHAR buf[16];
        ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 16), 0);
        EXPECT_EQ(U8(buf), c.country) << std::hex << c.locale;
        ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buf, 16), 0);
        EXPECT_EQ(U8(buf), c.measure) << std::hex << c.locale;
        EXPECT_EQ(GetUserDefaultLangID(), static_cast<LANGID>(c.locale));
    }
    EXPECT_FALSE(ZPlat_SetUserLocale(0x0419)) << "a locale the platform does not know";
    ZPlat_SetUserLocale(0x0809);
    WCHAR buf[4];
    // Size query, exact fit (terminator included), too small.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 3), 3);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buf, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    DWORD number = 0;
    EXPECT_EQ(GetLocaleInfoW(0x0809, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2), 2);
    EXPECT_EQ(number, 44u);
    EXPECT_EQ(ZPlat_LocaleFromName("ja-JP"), 0x0411u);
}

TEST_F(SystemTest, ClockIsDrivenByTheTest)
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wDayOfWeek, 4) << "a Thursday";
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wMinute, 30);
    DWORD t0 = GetTickCount();
    ZPlat_ClockAdvance(1500);
    Sleep(250);  // advances the manual clock instead of waiting
    EXPECT_EQ(GetTickCount() - t0, 1750u);
    GetSystemTime(&st);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 750);

    ZPlat_ClockSetLocalOffset(9 * 60);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 18);

    // Round trip through FILETIME, and a date before 1970.
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(std::memcmp(&st, &back, sizeof st), 0);
    SYSTEMTIME old{1900, 2, 0, 28, 23, 59, 59, 999};
    ASSERT_TRUE(SystemTimeToFileTime(&old, &ft));
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 1900);
    EXPECT_EQ(back.wDay, 28);
    EXPECT_EQ(back.wDayOfWeek, 3) << "a Wednesday";
    SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft)) << "not a leap year";
}

TEST_F(SystemTest, GuidsAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        GUID g{};
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(std::string(reinterpret_cast<const char*>(&g), sizeof g));
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST_F(SystemTest, CriticalSectionsAreRecursive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    LONG counter = 0;
    EXPECT_EQ(InterlockedIncrement(&counter), 1);
    EXPECT_EQ(InterlockedDecrement(&counter), 0);
}

TEST_F(SystemTest, ErrorCodesArePerThread)
{
    SetLastError(1234);
    DWORD other = 0;
    std::thread t([&] {
        other = GetLastError();
        SetLastError(5);
    });
    t.join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
