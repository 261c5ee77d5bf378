// The driver's dialogs that zuntar names by more than the template id the platform reports.
#pragma once

#include "winplat/windows.h"

namespace zuntar {

// The middle-server login has no template: the driver builds it in memory, and the platform
// reports it with template id 0. It is known by its public-user box and named by the id its
// folder gives it (IDD_INTERIM_AUTHENTIC_SETTING, driver/dproc/dialogs/auth/
// interim_authentic_setting_ids.h), which no template uses.
constexpr UINT kMiddleServerLogin = 2300;
constexpr int kMiddleServerPublicUser = 999;

// The id that names the modal dialog `dialog` shown from template `templateId`.
inline UINT DialogIdOf(HWND dialog, UINT templateId)
{
    return templateId == 0 && GetDlgItem(dialog, kMiddleServerPublicUser) ? kMiddleServerLogin : templateId;
}

}  // namespace zuntar
