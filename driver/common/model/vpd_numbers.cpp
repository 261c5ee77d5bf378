// Numbers in model-file texts: signed values, numbers in item names, version texts.
#include <climits>

#include "common/model/vpd_reader.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Value of the digit run at `p`, clamped to `limit`; `p` moves past the run.
long long DigitRun(const char*& p, long long limit)
{
    long long v = 0;
    for (; IsDigit(*p); ++p) {
        v = v * 10 + (*p - '0');
        if (v > limit) {
            v = limit;
        }
    }
    return v;
}

const char* FirstDigit(const char* p)
{
    while (*p && !IsDigit(*p)) {
        ++p;
    }
    return IsDigit(*p) ? p : nullptr;
}

}  // namespace

int AtoiSigned(LPCSTR text)
{
    if (!text) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long v = DigitRun(p, negative ? -static_cast<long long>(INT_MIN) : INT_MAX);
    return static_cast<int>(negative ? -v : v);
}

int NumberInName(LPCSTR text)
{
    const char* p = text ? FirstDigit(text) : nullptr;
    return p ? static_cast<int>(DigitRun(p, INT_MAX)) : 0;
}

int ParseTwoNumbers(LPCSTR text, SHORT* first, SHORT* second)
{
    long long values[2] = {0, 0};
    int found = 0;
    const char* p = text;
    while (p && found < 2 && (p = FirstDigit(p)) != nullptr) {
        values[found++] = DigitRun(p, SHRT_MAX);
    }
    if (first) {
        *first = static_cast<SHORT>(values[0]);
    }
    if (second) {
        *second = static_cast<SHORT>(values[1]);
    }
    return found;
}
