// System information, locales, arithmetic, the clock, GUIDs and critical sections.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <strings.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "kernel/internal.h"

namespace zplat {
namespace {

// One row answers the locale queries in this file. The text members point at string literals, so a
// row or a pointer to one stays valid for the whole run.
struct LocaleRow {
    LCID lcid;
    const char* name;          // "en-US"
    int country;               // LOCALE_ICOUNTRY
    int measure;               // LOCALE_IMEASURE: 0 metric, 1 U.S.
    int paper;                 // LOCALE_IPAPERSIZE: 1 letter, 9 A4
    int ansiCodePage;          // LOCALE_IDEFAULTANSICODEPAGE
    const char16_t* language;  // LOCALE_SLANGUAGE
    // The language alone, in English, while the field above gives language and country in the
    // language itself: de-DE has "German" here and "Deutsch (Deutschland)" there.
    const char16_t* englishLanguage;
    const char16_t* abbrev;  // LOCALE_SABBREVLANGNAME
    const char16_t* countryName;
    // In English, where countryName uses the locale's own language: "Germany" against
    // "Deutschland".
    const char16_t* englishCountry;
    const char16_t* iso639;
    const char16_t* iso3166;
};

// The complete set of locales accepted here. Adding a row also makes IsKnownLocale, and so the
// user and system locale setters, accept its id. Ids and names must stay unique, because both
// searches stop at the first match.
const LocaleRow kLocales[] = {
    {0x0409, "en-US", 1, 1, 1, 1252, u"English (United States)", u"English", u"ENU", u"United States", u"United States",
     u"en", u"US"},
    {0x0809, "en-GB", 44, 0, 9, 1252, u"English (United Kingdom)", u"English", u"ENG", u"United Kingdom",
     u"United Kingdom", u"en", u"GB"},
    {0x1009, "en-CA", 2, 0, 1, 1252, u"English (Canada)", u"English", u"ENC", u"Canada", u"Canada", u"en", u"CA"},
    {0x0C09, "en-AU", 61, 0, 9, 1252, u"English (Australia)", u"English", u"ENA", u"Australia", u"Australia", u"en",
     u"AU"},
    {0x0C0C, "fr-CA", 2, 0, 1, 1252, u"Fran\u00e7ais (Canada)", u"French", u"FRC", u"Canada", u"Canada", u"fr", u"CA"},
    {0x040C, "fr-FR", 33, 0, 9, 1252, u"Fran\u00e7ais (France)", u"French", u"FRA", u"France", u"France", u"fr", u"FR"},
    {0x0407, "de-DE", 49, 0, 9, 1252, u"Deutsch (Deutschland)", u"German", u"DEU", u"Deutschland", u"Germany", u"de",
     u"DE"},
    {0x0410, "it-IT", 39, 0, 9, 1252, u"Italiano (Italia)", u"Italian", u"ITA", u"Italia", u"Italy", u"it", u"IT"},
    {0x0C0A, "es-ES", 34, 0, 9, 1252, u"Espa\u00f1ol (Espa\u00f1a)", u"Spanish", u"ESN", u"Espa\u00f1a", u"Spain",
     u"es", u"ES"},
    {0x080A, "es-MX", 52, 0, 1, 1252, u"Espa\u00f1ol (M\u00e9xico)", u"Spanish", u"ESM", u"M\u00e9xico", u"Mexico",
     u"es", u"MX"},
    {0x0411, "ja-JP", 81, 0, 9, 932, u"\u65e5\u672c\u8a9e (\u65e5\u672c)", u"Japanese", u"JPN", u"\u65e5\u672c",
     u"Japan", u"ja", u"JP"},
};

const LocaleRow* FindLocaleRow(LCID lcid)
{
    // Only the low 16 bits take part, so a sort order in the upper bits is ignored: 0x00010411
    // finds the ja-JP row, 0x0411.
    LANGID lang = LANGIDFROMLCID(lcid);
    for (const auto& r : kLocales) {
        if (r.lcid == lang) {
            return &r;
        }
    }
    return nullptr;
}

// GetLocaleInfoW's types answered straight from a field of the locale's row.
// clang-format off
constexpr std::pair<LCTYPE, const char16_t* LocaleRow::*> kTextFields[] = {
    {LOCALE_SLANGUAGE,        &LocaleRow::language},
    {LOCALE_SENGLANGUAGE,     &LocaleRow::englishLanguage},
    {LOCALE_SABBREVLANGNAME,  &LocaleRow::abbrev},
    {LOCALE_SCOUNTRY,         &LocaleRow::countryName},
    {LOCALE_SENGCOUNTRY,      &LocaleRow::englishCountry},
    {LOCALE_SISO639LANGNAME,  &LocaleRow::iso639},
    {LOCALE_SISO3166CTRYNAME, &LocaleRow::iso3166},
};
// Answers from this table leave the text empty. GetLocaleInfoW then writes the number as decimal
// digits or as a raw DWORD, as the caller asked.
constexpr std::pair<LCTYPE, int LocaleRow::*> kNumberFields[] = {
    {LOCALE_ICOUNTRY,             &LocaleRow::country},
    {LOCALE_IDEFAULTCOUNTRY,      &LocaleRow::country},
    {LOCALE_IMEASURE,             &LocaleRow::measure},
    {LOCALE_IPAPERSIZE,           &LocaleRow::paper},
    {LOCALE_IDEFAULTANSICODEPAGE, &LocaleRow::ansiCodePage},
};
// clang-format on

// The text, or the number (-1: none), that GetLocaleInfoW answers for a type of a locale; false
// for a type it does not know.
bool LocaleValue(const LocaleRow& r, LCTYPE type, std::u16string& text, long& number)
{
    // Only the output that applies is written. The caller must pass in empty text and -1, because
    // it tells from those what kind of answer it got.
    for (const auto& [t, field] : kTextFields) {
        if (t == type) {
            text = r.*field;
            return true;
        }
    }
    for (const auto& [t, field] : kNumberFields) {
        if (t == type) {
            number = r.*field;
            return true;
        }
    }
    const bool pointDecimal = r.iso639[0] == u'e' || r.iso639[0] == u'j';
    switch (type) {
    case LOCALE_ILANGUAGE:
        text.assign(4, u'0');
        for (int i = 0; i < 4; ++i) {
            // Takes the id four bits at a time from the top, so 0x0409 gives the digits 0, 4, 0, 9
            // with the leading zero kept.
            text[i] = u"0123456789abcdef"[(r.lcid >> (12 - 4 * i)) & 0xF];
        }
        // This type fills both outputs: the four hex digits for a text request and the id itself
        // for LOCALE_RETURN_NUMBER.
        number = static_cast<long>(r.lcid);
        return true;
    case LOCALE_IDEFAULTCODEPAGE:
        number = r.ansiCodePage == 932 ? 932 : 437;
        return true;
    case LOCALE_SDECIMAL:
        text = r.measure == 1 || pointDecimal ? u"." : u",";
        return true;
    case LOCALE_STHOUSAND:
        text = pointDecimal ? u"," : u".";
        return true;
    default:
        return false;
    }
}

// ---- clock

struct Clock {
    // Guards the fields below. It is not recursive, so code that holds it must not call
    // NowUnixMillis or GetTickCount64, which take it too.
    std::mutex lock;
    bool manual = false;
    uint64_t manualMillis = 0;  // Unix milliseconds, UTC
    // Kept apart from manualMillis because tick counts do not start at the Unix epoch. Sleep and
    // ZPlat_ClockAdvance move both by the same amount.
    uint64_t manualTicks = 0;
    // Minutes added to UTC to get local time. GetLocalTime uses it only while the clock is manual.
    int32_t localOffsetMinutes = 0;
};

Clock& C()
{
    // Allocated once and never freed, so the clock still works for code that runs while static
    // objects are being destroyed.
    static Clock* c = new Clock;
    return *c;
}

// Milliseconds of a clock: its value in Clock while the clock is set by hand, else RealClock's.
template <class RealClock>
uint64_t ClockMillis(uint64_t Clock::*manualValue)
{
    Clock& c = C();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.manual) {
            // The member pointer chooses which manual value is returned, so wall time and ticks
            // share one test of the manual flag.
            return c.*manualValue;
        }
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now().time_since_epoch()).count());
}

uint64_t NowUnixMillis() { return ClockMillis<std::chrono::system_clock>(&Clock::manualMillis); }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d)
{
    // Moves day 0 from 1970-01-01 to 0000-03-01. With years starting in March, the leap day is the
    // last day of a year and the month lengths follow a regular pattern.
    z += 719468;
    // An era is 400 years, or 146097 days. Subtracting 146096 first makes the division round down
    // for negative days, which keeps doe within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For 1970-01-01, doe is 135080, so (135080 -
    // 92 + 3 - 0) / 365 gives 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them in a row from March span 153 days. For
    // 1970-01-01, doy is 306, so mp is 10, which becomes January, day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year that began in the year before, so they
    // need one added: 1969 becomes 1970.
    y = static_cast<int>(yy + (m <= 2));
}

int64_t DaysFromCivil(int y, unsigned m, unsigned d)
{
    // The inverse of CivilFromDays: January and February count as the end of the previous year.
    // For 2000-02-29 this gives year 1999, yoe 399, doy 365 and doe 146096, the last day of an
    // era, and the result is 11016.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Milliseconds relative to 1970 (may be negative back to 1601) to SYSTEMTIME.
void MillisToSystemTime(int64_t ms, SYSTEMTIME& st)
{
    // Rounds down, not towards zero, so that rem is never negative. For ms = -1, days is -1 and
    // rem is 86399999, which is 1969-12-31 23:59:59.999.
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    int64_t rem = ms - days * 86400000;
    int y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // The 11 is Thursday's 4 plus 7, which keeps the sum positive when the remainder is negative:
    // day -1 gives 10 % 7 = 3, Wednesday.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    st.wHour = static_cast<WORD>(rem / 3600000);
    st.wMinute = static_cast<WORD>((rem / 60000) % 60);
    st.wSecond = static_cast<WORD>((rem / 1000) % 60);
    st.wMilliseconds = static_cast<WORD>(rem % 1000);
}

// Milliseconds from 1601-01-01, where FILETIME starts, to 1970-01-01: 134774 days of 86400000
// each.
constexpr int64_t kFileTimeUnixDiffMillis = 11644473600000ll;

}  // namespace

bool IsKnownLocale(LCID lcid) { return FindLocaleRow(lcid) != nullptr; }

}  // namespace zplat

using namespace zplat;

// ---------------------------------------------------------------- version and locale

UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    // Length without the terminator. Success returns this length, while a missing or short buffer
    // gets one more, the size to allocate. A buffer of exactly len characters is still too short.
    constexpr UINT len = sizeof(kSystemDirectory) / sizeof(kSystemDirectory[0]) - 1;
    if (!lpBuffer || uSize <= len) {
        return len + 1;
    }
    std::memcpy(lpBuffer, kSystemDirectory, sizeof(kSystemDirectory));
    return len;
}

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    // The system folder without its last part.
    constexpr UINT len = sizeof(kSystemDirectory) / sizeof(kSystemDirectory[0]) - 1 - 9;
    // The 9 above is the last folder name plus its backslash. This stops the build if
    // kSystemDirectory changes so that the cut no longer falls on a backslash.
    static_assert(kSystemDirectory[len] == u'\\');
    if (!lpBuffer || uSize <= len) {
        return len + 1;
    }
    std::memcpy(lpBuffer, kSystemDirectory, len * sizeof(WCHAR));
    // The copy ends at the cut and brings no terminator with it, so one is written here.
    lpBuffer[len] = 0;
    return len;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info)
{
    // The caller must set the size field first, since it tells which of the two structures the
    // buffer holds. A null pointer gets the same error as a wrong size.
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    // Clears everything after the size field, so the members of the larger structure that are not
    // set below read as zero.
    std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
    OsVersion(info->dwMajorVersion, info->dwMinorVersion, info->dwBuildNumber, info->dwPlatformId);
    if (size == sizeof(OSVERSIONINFOEXW)) {
        reinterpret_cast<OSVERSIONINFOEXW*>(info)->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
}

LCID GetUserDefaultLCID() { return UserLocale(); }
LCID GetSystemDefaultLCID() { return SystemLocale(); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(UserLocale()); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(SystemLocale()); }
// There is no separate setting for the interface language; it follows the user locale.
LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(UserLocale()); }

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    LCID lcid = Locale;
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL) {
        lcid = UserLocale();
    } else if (lcid == LOCALE_SYSTEM_DEFAULT) {
        lcid = SystemLocale();
    } else if (lcid == LOCALE_INVARIANT) {
        lcid = 0x0409;
    }
    const LocaleRow* r = FindLocaleRow(lcid);
    // A null buffer is accepted only with a length of 0, which asks for the size needed.
    if (!r || cchData < 0 || (cchData > 0 && !lpLCData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool asNumber = LCType & LOCALE_RETURN_NUMBER;
    LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
    std::u16string text;
    long number = -1;
    if (!LocaleValue(*r, type, text, number)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (asNumber) {
        // The type has only a text answer, such as a language name, so it cannot be returned as a
        // number.
        if (number < 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        if (cchData == 0) {
            // Lengths are in WCHARs, and a DWORD takes the room of two.
            return 2;
        }
        if (cchData < 2) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        DWORD v = static_cast<DWORD>(number);
        std::memcpy(lpLCData, &v, sizeof v);
        return 2;
    }
    if (text.empty() && number >= 0 && type != LOCALE_ILANGUAGE) {
        std::string s = std::to_string(number);
        text.assign(s.begin(), s.end());
    }
    // Counts the terminator, as the returned length does: LOCALE_ICOUNTRY for en-GB is "44", so 3.
    int need = static_cast<int>(text.size()) + 1;
    if (cchData == 0) {
        return need;
    }
    if (cchData < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), static_cast<size_t>(need) * sizeof(WCHAR));
    return need;
}

LCID ZPlat_LocaleFromName(const char* name)
{
    if (!name) {
        return 0;
    }
    for (const auto& r : kLocales) {
        // Case is ignored but the hyphen is needed: "en-us" matches, "en_US" does not. The result
        // 0 means no match, which ReadEnvironment takes as its cue to read the value as a
        // hexadecimal id.
        if (strcasecmp(r.name, name) == 0) {
            return r.lcid;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- arithmetic

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0) {
        return -1;
    }
    // The product of two 32-bit values always fits in 64 bits, so only the final quotient needs a
    // range check.
    int64_t prod = static_cast<int64_t>(nNumber) * nNumerator;
    int64_t q = prod / nDenominator;
    int64_t r = prod % nDenominator;
    // Round to nearest, halves away from zero.
    int64_t absR = r < 0 ? -r : r;
    // Widened before the sign change, because the negative of INT32_MIN does not fit in an int.
    int64_t absD = nDenominator < 0 ? -static_cast<int64_t>(nDenominator) : nDenominator;
    if (2 * absR >= absD) {
        // The sign comes from the operands because q may already be 0: -1 * 1 / 2 has q = 0 and
        // remainder -1, and rounds to -1. Likewise 5 * 1 / 2 goes from 2 to 3.
        q += ((prod < 0) != (nDenominator < 0)) ? -1 : 1;
    }
    if (q > INT32_MAX || q < INT32_MIN) {
        // Also the result for a zero denominator, so a caller cannot tell either case from a true
        // quotient of -1.
        return -1;
    }
    return static_cast<int>(q);
}

// ---------------------------------------------------------------- clock

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime) {
        MillisToSystemTime(static_cast<int64_t>(NowUnixMillis()), *lpSystemTime);
    }
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime) {
        return;
    }
    Clock& c = C();
    // Must come before the lock below, since NowUnixMillis takes the same mutex.
    int64_t ms = static_cast<int64_t>(NowUnixMillis());
    bool manual;
    int32_t offset;
    {
        std::lock_guard<std::mutex> g(c.lock);
        manual = c.manual;
        offset = c.localOffsetMinutes;
    }
    if (manual) {
        ms += static_cast<int64_t>(offset) * 60000;
    } else {
        time_t secs = static_cast<time_t>(ms / 1000);
        struct tm tmv {};
        localtime_r(&secs, &tmv);
        // tm_gmtoff is in seconds east of UTC and includes daylight saving time for that moment.
        ms += static_cast<int64_t>(tmv.tm_gmtoff) * 1000;
    }
    MillisToSystemTime(ms, *lpSystemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME ft)
{
    if (ft) {
        // FILETIME counts 100-nanosecond units, 10000 to a millisecond. Unix time 0 becomes
        // 116444736000000000.
        uint64_t v = (NowUnixMillis() + static_cast<uint64_t>(kFileTimeUnixDiffMillis)) * 10000ull;
        ft->dwLowDateTime = static_cast<DWORD>(v);
        ft->dwHighDateTime = static_cast<DWORD>(v >> 32);
    }
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st)
{
    if (!ft || !st) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t v = (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
    // Refuses values with the top bit set, which would be negative as a signed 64-bit count.
    if (v >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The division drops anything below a millisecond. A FILETIME of 0 gives -11644473600000,
    // which is 1601-01-01 00:00.
    MillisToSystemTime(static_cast<int64_t>(v / 10000) - kFileTimeUnixDiffMillis, *st);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft)
{
    // wDayOfWeek is not looked at. The month must be checked before it indexes kDays, and the
    // lower year limit keeps the sum below from going negative before it is cast to unsigned.
    if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 has
    // not.
    bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
    unsigned maxDay = kDays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0);
    if (st->wDay > maxDay) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
    int64_t ms =
        days * 86400000 + st->wHour * 3600000ll + st->wMinute * 60000ll + st->wSecond * 1000ll + st->wMilliseconds;
    uint64_t v = static_cast<uint64_t>(ms + kFileTimeUnixDiffMillis) * 10000ull;
    ft->dwLowDateTime = static_cast<DWORD>(v);
    ft->dwHighDateTime = static_cast<DWORD>(v >> 32);
    return TRUE;
}

// The steady clock does not jump when the system time is changed, so differences between two calls
// stay meaningful.
ULONGLONG GetTickCount64() { return ClockMillis<std::chrono::steady_clock>(&Clock::manualTicks); }

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD dwMilliseconds)
{
    Clock& c = C();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.manual) {
            // With a manual clock no time is spent waiting: the clock moves on by the requested
            // time and the call returns at once.
            c.manualMillis += dwMilliseconds;
            c.manualTicks += dwMilliseconds;
            return;
        }
    }
    // Reached with the lock released, so other threads can use the clock during the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

void ZPlat_ClockSetManual(ULONGLONG unixMillisUtc)
{
    Clock& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    c.manual = true;
    c.manualMillis = unixMillisUtc;
    // Ticks restart from this fixed value at each call, whatever they were before. The local
    // offset is left as it was.
    c.manualTicks = 1000000;
}

void ZPlat_ClockAdvance(ULONGLONG millis)
{
    Clock& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    // While the real clock is in use this changes nothing a caller can see, and
    // ZPlat_ClockSetManual overwrites both values.
    c.manualMillis += millis;
    c.manualTicks += millis;
}

void ZPlat_ClockSetReal()
{
    Clock& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    c.manual = false;
}

BOOL ZPlat_ClockIsManual()
{
    Clock& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    return c.manual;
}

void ZPlat_ClockSetLocalOffset(LONG minutes)
{
    Clock& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    c.localOffsetMinutes = minutes;
}

// ---------------------------------------------------------------- GUIDs

HRESULT CoCreateGuid(GUID* pguid)
{
    if (!pguid) {
        return E_INVALIDARG;
    }
    unsigned char b[16];
    size_t got = 0;
    while (got < sizeof b) {
        // May deliver fewer bytes than asked for, or be interrupted by a signal, so the loop goes
        // on until all 16 are filled.
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return E_FAIL;
        }
        got += static_cast<size_t>(n);
    }
    // Data3 is stored low byte first, so its high byte is b[7]. The low four bits stay random:
    // 0xAB becomes 0x4B.
    b[7] = static_cast<unsigned char>((b[7] & 0x0F) | 0x40);  // version 4 (Data3's high nibble)
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 10
    std::memcpy(pguid, b, sizeof b);
    return S_OK;
}

// ---------------------------------------------------------------- critical sections

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs) {
        std::memset(cs, 0, sizeof *cs);
        // DebugInfo carries the real lock, a recursive mutex, so a thread may enter again while it
        // is inside. DeleteCriticalSection must be called to free it.
        cs->DebugInfo = new std::recursive_mutex;
        cs->LockCount = -1;
    }
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin)
{
    InitializeCriticalSection(cs);
    if (cs) {
        // Set after the initialisation, which clears the whole structure. The count is only
        // stored; the mutex does not use it.
        cs->SpinCount = spin;
    }
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->DebugInfo) {
        // No thread may still hold the section, as destroying a locked mutex is undefined
        // behaviour. Clearing the pointer afterwards turns later enter and leave calls into
        // no-ops.
        delete static_cast<std::recursive_mutex*>(cs->DebugInfo);
        cs->DebugInfo = nullptr;
    }
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->DebugInfo) {
        static_cast<std::recursive_mutex*>(cs->DebugInfo)->lock();
        // Changed only after the lock is taken, so the mutex itself protects the count.
        cs->RecursionCount++;
    }
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    // FALSE also covers a null or uninitialised section. The thread that already holds it gets
    // TRUE and must leave once more.
    if (cs && cs->DebugInfo && static_cast<std::recursive_mutex*>(cs->DebugInfo)->try_lock()) {
        cs->RecursionCount++;
        return TRUE;
    }
    return FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->DebugInfo && cs->RecursionCount > 0) {
        // Must come before the unlock, because afterwards another thread may enter and change the
        // count.
        cs->RecursionCount--;
        static_cast<std::recursive_mutex*>(cs->DebugInfo)->unlock();
    }
}

// Returns the value after the change, as InterlockedDecrement does, so a reference count that
// drops to 0 is seen by exactly one caller.
LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(const_cast<LONG*>(p), 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(const_cast<LONG*>(p), 1, __ATOMIC_SEQ_CST); }
