// Model files are outside input: every text loader of ZUNTAR_U (display strings, option texts,
// message tables, rebuilt colour and watermark lists, tab tips, versions and settings) must read
// any file without reading or writing outside its tables, every text terminated inside its field
// and every list ending inside its capacity, and free everything it built.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/model/auth_result_msgs.h"
#include "common/model/color_lists.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/fuzz/clear_msg_tables.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/tab_tips.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/sprinst_errmsg.h"
#include "dproc/texts/watermark_lists.h"
#include "fuzz/fuzz_input_file.h"
#include "platctl/control.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

bool Terminated(const WCHAR* text, size_t cch)
{
    for (size_t i = 0; i < cch; ++i) {
        if (text[i] == 0) {
            return true;
        }
    }
    return false;
}

void CheckTables()
{
    for (int t = 0; t < DT_Count; ++t) {
        for (const DISPSTRING* r = DispTableInfo(static_cast<DispTableId>(t)).rows; !IsDispTableEnd(*r); ++r) {
            Check(Terminated(r->szText, kDispTextChars));
        }
    }
    for (int t = 0; t < OT_Count; ++t) {
        const auto id = static_cast<OptionTableId>(t);
        for (DWORD r = 0; r < OptionTableRowCount(id); ++r) {
            Check(OptionTableText(id, r).size() < 48);
        }
    }
    for (int c = 0; c < CL_Count; ++c) {
        const auto id = static_cast<ColorListId>(c);
        const OPTIONROW* rows = GetColorList(id);
        const DWORD cap = GetColorListCapacity(id);
        Check(rows[cap - 1].hd.szKey[0] == '\0');
        for (DWORD r = 0; r < cap; ++r) {
            Check(Terminated(rows[r].szText, 48) && strnlen(rows[r].hd.szKey, 32) < 32);
        }
    }
    for (int t = 0; t < MSGT_Count; ++t) {
        WCHAR text[kMsgEntryChars];
        for (int e = 0; e < kMsgEntries; e += 97) {
            Check(GetMsgText(static_cast<MsgTable>(t), e, text, kMsgEntryChars) < kMsgEntryChars);
        }
    }
    for (int v = 0; v < VT_Count; ++v) {
        Check(Terminated(GetVersionText(static_cast<VersionText>(v)), kVersionChars));
    }
    Check(Terminated(GetVendorName(), kSettingChars));
    Check(strnlen(GetConsumablesUrl(), kSettingChars) < kSettingChars);
    Check(Terminated(GetNoWatermarkText(), kNoneTextChars) && Terminated(GetNoOverlayText(), kNoneTextChars));
    for (const TABHINT* row = GetTabHintTbl(); row->szSection[0]; ++row) {
        Check(Terminated(row->szTabText, kTabTipCaptionChars) && Terminated(row->szHint, kTabTipTextChars));
    }
    // Input rules: each list is there exactly when it has bytes, and double-byte lists are even.
    for (const INPUTRULEROW& row : InputRuleTbl) {
        for (int k = 0; row.pRule && k < 4; ++k) {
            const RULECHARCLASS& c = row.pRule->aCharClass[k];
            Check((c.cbList == 0) == (c.pList == nullptr) && (k != 3 || c.cbList % 2 == 0));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string& path = fuzzinput::WriteInputFile(data, size);

    ResetModelTables();
    dprocfuzz::ClearMsgTables();
    VPDFILE* vf = Vpd_Open(path.c_str());
    if (vf) {
        LoadModelFile(vf, nullptr);
        // The same bytes as the other files whose versions are read.
        ReadCommandVersionFrom(vf);
        BYTE header[kCstHeaderBytes] = {};
        Vpd_Read(vf, header, sizeof header, 0);
        ReadCstVersion(header);
        Vpd_Close(vf);
    }
    CheckTables();
    FreeInputRules();
    FreeModelRecord();
    FreeMediaLists();
    FreeAuthResultMsgs();
    FreeSprinstErrMsg();
    ResetModelTables();
    return 0;
}
