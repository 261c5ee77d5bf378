// The display table of the Initialize page ("Property_13"): row 0 names the page.
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Ties the ids of the page, its checks, buttons and labels to text keys, closed by an empty row;
// the code edit, IDC_INIT_CODE, has none.
DISPSTRING g_dispRows[] = {
    {{IDD_INITIALIZE_PAGE}, {}, "Prop_Initialize"},
    {{IDC_INIT_USER_AUTH}, {}, "UserAuthentication"},
    {{IDC_INIT_USER_AUTH_SET}, {}, "UserAuthenticationSetting"},
    {{IDC_INIT_ACCOUNT_TRACK}, {}, "AccountTrack"},
    {{IDC_INIT_ACCOUNT_SET}, {}, "AccountTrackSetting"},
    {{IDC_INIT_CODE_LABEL}, {}, "DepartmentPassword"},
    {{IDC_INIT_CODE_RANGE}, {}, "DepartmentPasswordRange"},
    {{IDC_INIT_EMAIL_NOTIFY}, {}, "EmailNotify"},
    {{IDC_INIT_EMAIL_SET}, {}, "EmailNotificationSetting"},
    {{IDC_INIT_DRIVER_VERSION}, {}, "DriverVersion"},
    {},
};

}  // namespace

// Being const, this has internal linkage unless an extern declaration comes before it.
const DispTableDef kDispTable_Property_13 = {g_dispRows, nullptr};
