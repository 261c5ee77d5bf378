/*
 * Takes the restriction from the first row that matches both control and dialog, and applies it
 * through EnableDlgItemIfVisible, so a hidden control stays disabled even when TRUE is returned.
 */
#include "dproc/sheet/feature_ctrl.h"

#include "dproc/sheet/dlg_controls.h"

BOOL EnableFeatureCtrl(HWND dialog, LONG dialogId, LONG ctrlId, const FEATUREITEM* table, BOOL allow)
{
    const LONG id = ctrlId & 0xFFFF;
    BOOL state = allow ? TRUE : FALSE;
    if (allow && table) {
        for (LONG k = 0; table[k].szFeature[0]; ++k) {
            if (table[k].nCtrlId != id) {
                continue;
            }
            bool listed = dialogId == 0;
            // A zero entry or the array's full length ends the row's dialog list.
            for (int i = 0; i < kFeatureListLen && table[k].aDialogs[i] && !listed; ++i) {
                listed = table[k].aDialogs[i] == dialogId;
            }
            if (listed) {
                state = table[k].bRestricted ? FALSE : TRUE;
                break;
            }
        }
    }
    EnableDlgItemIfVisible(dialog, static_cast<int>(id), state);
    return state;
}
