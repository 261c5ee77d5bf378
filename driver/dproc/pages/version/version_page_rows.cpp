// The display table of the Version page: the texts of the version dialog's section
// ("Dlg_VersionInfo"); row 0 names the page.
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/pages/version/version_page_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_VERSION_PAGE}, {}, "Prop_Version"},
    {{IDC_VERSION_INFO_LABEL}, {}, "DriverInfo"},
    {{T}, {}, "Version_Core"},
    {{T}, {}, "Version_Sub"},
    {{T}, {}, "Version_VPD"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Prop_Version = {g_rows, nullptr};
