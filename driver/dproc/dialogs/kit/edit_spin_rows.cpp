#include "dproc/dialogs/kit/edit_spin_rows.h"

void SetSpinsDecimal(HWND dialog, const int* spins)
{
    for (const int* spin = spins; *spin; ++spin) {
        if (SendDlgItemMessageW(dialog, *spin, UDM_GETBASE, 0, 0) != 10) {
            SendDlgItemMessageW(dialog, *spin, UDM_SETBASE, 10, 0);
        }
    }
}

BOOL RouteSpinStep(HWND dialog, LPARAM lParam, const int* spins, void (*step)(HWND dialog, const NMUPDOWN* ud))
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->code != UDN_DELTAPOS) {
        return FALSE;
    }
    for (const int* spin = spins; *spin; ++spin) {
        if (hdr->idFrom == static_cast<UINT_PTR>(*spin)) {
            step(dialog, reinterpret_cast<const NMUPDOWN*>(lParam));
            break;
        }
    }
    return FALSE;
}
