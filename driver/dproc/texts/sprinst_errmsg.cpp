#include "dproc/texts/sprinst_errmsg.h"

#include <iterator>

#include "common/model/vpd_items.h"
#include "common/system/heap_block.h"
#include "dproc/library/lazy_tables.h"

namespace {

struct ERRMSGROW {
    LPCSTR key;
    LPSTR text;
};

ERRMSGROW g_rows[] = {
    {"ERMSG_00", nullptr}, {"ERMSG_01", nullptr}, {"ERMSG_02", nullptr}, {"ERMSG_03", nullptr},
    {"ERMSG_04", nullptr}, {"ERMSG_05", nullptr}, {"ERMSG_06", nullptr}, {"ERMSG_07", nullptr},
    {"ERMSG_08", nullptr}, {"ERMSG_09", nullptr}, {"ERMSG_10", nullptr}, {"ERMSG_11", nullptr},
    {"ERMSG_12", nullptr}, {"ERMSG_13", nullptr}, {"ERMSG_14", nullptr}, {"ERMSG_XX", nullptr},
};
constexpr int kGeneralRow = 15;
static_assert(std::size(g_rows) == 16);

}  // namespace

void LoadSprinstErrMsg(VPDFILE* vf)
{
    ForEachChainItem(vf, "DDZEB_ErrMsg", [&](const VPDITEM& item, LPCSTR name) {
        for (ERRMSGROW& row : g_rows) {
            if (row.text || !SameKeyNoCase(row.key, name)) {
                continue;
            }
            char value[kSprinstErrMsgBytes] = {};
            if (item.dwAnsiValue == 0 || !Vpd_ReadString(vf, item.dwAnsiValue, value, sizeof value)) {
                continue;  // missing, or 290 characters or more
            }
            row.text = static_cast<LPSTR>(LocalAlloc(LPTR, kSprinstErrMsgBytes));  // the row's until FreeSprinstErrMsg
            if (row.text) {
                lstrcpynA(row.text, value, kSprinstErrMsgBytes);
            }
        }
    });
}

void FreeSprinstErrMsg()
{
    for (ERRMSGROW& row : g_rows) {
        FreeLocalBlock(row.text);
        row.text = nullptr;
    }
}

LPCSTR GetSprinstErrMsgText(int code)
{
    EnsureModelTexts();
    if (code >= 0 && code < kGeneralRow && g_rows[code].text) {
        return g_rows[code].text;
    }
    return g_rows[kGeneralRow].text;
}
