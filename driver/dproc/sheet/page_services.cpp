#include "dproc/sheet/page_services.h"

#include "dproc/sheet/stop_icons.h"

void LoadInputRules(VPDFILE*, const MODELINFO*) {}

void FreeInputRules() {}

void LoadTabHintTexts(VPDFILE*) {}

WODeviceSettingFlags& GetWODeviceSettingFlags()
{
    static WODeviceSettingFlags flags;
    return flags;
}

LONG& OhpInterleaveAvailable()
{
    static LONG available = 0;
    return available;
}

void DestroyStopIconTips()
{
    // A table never built has no tips (building it here would zero 900 KB at every detach).
    for (STOPICONINFO* s = FindStopIconTbl(); s && s->nCtrlId; ++s) {
        if (s->hTip) {
            DestroyWindow(s->hTip);
            s->hTip = nullptr;
        }
    }
}

LONG ParseRuleNumText(LPCWSTR text)
{
    if (!text) {
        return 0;
    }
    bool negative = false;
    size_t i = 0;
    if (text[0] == u'-') {
        negative = true;
        i = 1;
    }
    long long value = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 0x7FFFFFFF) {
            value = 0x7FFFFFFF;
        }
    }
    bool point = false;
    for (size_t j = 0; text[j]; ++j) {
        negative = negative || text[j] == u'-';
        if (text[j] == u'.' && !point) {
            point = true;
            if (text[j + 1] >= u'0' && text[j + 1] <= u'9') {
                value += text[j + 1] - u'0';
            }
        }
    }
    if (value > 0x7FFFFFFF) {
        value = 0x7FFFFFFF;
    }
    return static_cast<LONG>(negative ? -value : value);
}
