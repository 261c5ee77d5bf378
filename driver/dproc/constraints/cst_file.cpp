#include "dproc/constraints/cst_file.h"

#include <cstdio>
#include <cstring>

#include "common/model/vpd_check.h"
#include "common/system/byte_order.h"

namespace {

BYTE g_header[kCstHeaderBytes];
LONG g_ruleCount = 0;

}  // namespace

BYTE* GetCstHeaderCopy() { return g_header; }
LONG GetCstRuleCount() { return g_ruleCount; }

const char* CheckCstFile(VPDFILE* vf)
{
    static thread_local char reason[96];
    if (vf->dwSize < kCstHeaderBytes) {
        std::snprintf(reason, sizeof reason, "it is too short for a constraint file (%u bytes)", vf->dwSize);
        return vf->dwSize == 0 ? "it is empty" : reason;
    }
    BYTE head[4] = {};
    Vpd_Read(vf, head, sizeof head, 0);
    const LONG count = RecordLong(head, 0);
    if (count < 0 || count > static_cast<LONG>(vf->dwSize / kCstRuleBytes)) {
        std::snprintf(reason, sizeof reason, "its header counts %ld rules, more than the file holds",
                      static_cast<long>(count));
        return reason;
    }
    return nullptr;
}

VPDFILE* OpenCstFile(HMODULE module)
{
    return Vpd_OpenBeside(module, u"ZUNTAR_C.VPD", CheckCstFile, "no rules between settings are checked");
}

void LoadCstFile(HMODULE module)
{
    std::memset(g_header, 0, sizeof g_header);
    g_ruleCount = 0;
    VPDFILE* vf = OpenCstFile(module);
    if (!vf) {
        return;
    }
    Vpd_Read(vf, g_header, sizeof g_header, 0);
    const LONG count = RecordLong(g_header, 0);
    // The records lie in the file: a count the file cannot hold is cut to what it can.
    const LONG most = static_cast<LONG>(vf->dwSize / kCstRuleBytes);
    g_ruleCount = count < 0 ? 0 : (count > most ? most : count);
    Vpd_Close(vf);
}

void BuildCstXref() {}

void FreeCstTables() {}
