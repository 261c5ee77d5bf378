#include "dproc/constraints/cst_file.h"

#include <cstring>

#include "common/system/byte_order.h"
#include "common/system/module_path.h"

namespace {

BYTE g_header[kCstHeaderBytes];
LONG g_ruleCount = 0;

}  // namespace

BYTE* GetCstHeaderCopy() { return g_header; }
LONG GetCstRuleCount() { return g_ruleCount; }

VPDFILE* OpenCstFile(HMODULE module)
{
    WCHAR path[MAX_PATH];
    return BuildModuleDirPath(module, u"ZUNTAR_C.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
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
