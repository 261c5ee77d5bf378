#include "common/model/auth_result_msgs.h"

#include <iterator>

#include "common/model/vpd_items.h"
#include "common/system/heap_block.h"

namespace {

constexpr DWORD kMatchCode = 1;
constexpr DWORD kMatchText = 2;

struct AUTHRESULTROW {
    DWORD flags;
    int code;
    LPCSTR detail;
    int number;
    HGLOBAL text;
};

AUTHRESULTROW g_rows[] = {
    {kMatchCode, 0, "", 420, nullptr},
    {kMatchCode, 1, "", 424, nullptr},
    {kMatchCode, 6, "", 424, nullptr},
    {kMatchText, 0, "AuthIllegalAccount", 425, nullptr},
    {kMatchText, 0, "AuthAccessDenied", 426, nullptr},
    {kMatchText, 0, "AuthIllegalPassword", 427, nullptr},
    {kMatchText, 0, "AuthServerSettingError", 428, nullptr},
    {kMatchText, 0, "AuthDnsServerError", 429, nullptr},
    {kMatchText, 0, "AuthServerNotFound", 430, nullptr},
    {kMatchText, 0, "AuthServerAuthFailure", 431, nullptr},
    {kMatchText, 0, "AuthServerBusy", 433, nullptr},
    {kMatchText, 0, "AuthServerError", 431, nullptr},
    {kMatchText, 0, "AuthNotAllowedAuthSetting", 434, nullptr},
    {kMatchText, 0, "AuthNotFoundTrack", 435, nullptr},
    {kMatchText, 0, "AuthAccessDeniedTrack", 436, nullptr},
    {kMatchText, 0, "AuthIllegalPasswordTrack", 437, nullptr},
    {kMatchText, 0, "AuthNotAllowedFunctionTrack", 424, nullptr},
    {kMatchText, 0, "AuthServerErrorTrack", 424, nullptr},
    {0, 0, "", 422, nullptr},
    {0, 0, "", 8, nullptr},
    {0, 0, "", 442, nullptr},
    {0, 0, "", 350, nullptr},
};
static_assert(std::size(g_rows) == kAuthResultRows);

LPCWSTR TextOf(const AUTHRESULTROW& row)
{
    // The blocks are fixed in place for their whole life, so the lock's pointer stays valid.
    return row.text ? static_cast<LPCWSTR>(GlobalLock(row.text)) : nullptr;
}

void Unlock(const AUTHRESULTROW& row)
{
    if (row.text) {
        GlobalUnlock(row.text);
    }
}

}  // namespace

BOOL LoadAuthResultMsgs(VPDFILE* vf)
{
    FreeAuthResultMsgs();
    bool failed = false;
    const bool found = ForEachChainItem(vf, "MessageStr", [&](const VPDITEM& item, LPCSTR name) {
        if (failed || name[0] == '\0') {
            return;
        }
        const int number = NumberInName(name);
        WCHAR text[kAuthMsgChars] = {};
        const BOOL hasText = ReadWideTextKeep(vf, item.dwWideValue, text, kAuthMsgChars);
        for (int i = 0; text[i] != 0 && i + 1 < static_cast<int>(kAuthMsgChars); ++i) {
            if (text[i] == u'\\' && text[i + 1] == u'n') {
                text[i] = u' ';
                text[i + 1] = u'\n';
            }
        }
        for (AUTHRESULTROW& row : g_rows) {
            if (row.number != number) {
                continue;
            }
            if (!row.text) {
                // The row's until FreeAuthResultMsgs.
                row.text = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kAuthMsgChars * sizeof(WCHAR));
                if (!row.text) {
                    failed = true;
                    return;
                }
            }
            if (hasText) {
                auto* dst = static_cast<LPWSTR>(GlobalLock(row.text));
                CopyWideCut(dst, kAuthMsgChars, text);
                GlobalUnlock(row.text);
            }
        }
    });
    if (!found || failed) {
        FreeAuthResultMsgs();
        return FALSE;
    }
    return TRUE;
}

void FreeAuthResultMsgs()
{
    for (AUTHRESULTROW& row : g_rows) {
        FreeGlobalBlock(row.text);
        row.text = nullptr;
    }
}

LPCWSTR FindAuthResultMsg(int code, LPCSTR detail)
{
    for (const AUTHRESULTROW& row : g_rows) {
        if ((row.flags & kMatchCode) && row.code != code) {
            continue;
        }
        if ((row.flags & kMatchText) && (!detail || !SameKeyNoCase(row.detail, detail))) {
            continue;
        }
        LPCWSTR text = TextOf(row);
        Unlock(row);
        return (text && text[0]) ? text : nullptr;
    }
    return nullptr;
}

LPCWSTR FindAuthResultMsgByNum(int number)
{
    for (const AUTHRESULTROW& row : g_rows) {
        if (row.number == number) {
            LPCWSTR text = TextOf(row);
            Unlock(row);
            return (text && text[0]) ? text : nullptr;
        }
    }
    return nullptr;
}
