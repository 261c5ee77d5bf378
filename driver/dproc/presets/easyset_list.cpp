#include "dproc/presets/easyset_list.h"

#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/sheet/dlg_controls.h"

namespace {

LONG CountByKind(const EasySetList* list, bool personal)
{
    LONG n = 0;
    for (const EasySetNode* node = list ? list->pHead : nullptr; node; node = node->pNext) {
        n += (node->hdr.bPersonal != 0) == personal ? 1 : 0;
    }
    return n;
}

}  // namespace

LONG CountPublicEasySets(const EasySetList* list) { return CountByKind(list, false); }

LONG CountPrivateEasySets(const EasySetList* list) { return CountByKind(list, true); }

LONG& EasySetSelectedIndex()
{
    static LONG selected = -1;
    return selected;
}

const EasySetNodeHead* GetSelectedEditPreset(HWND dialog)
{
    return reinterpret_cast<const EasySetNodeHead*>(
        GetListItemRecord(dialog, IDC_EDIT_EASYSET_LIST, EasySetSelectedIndex()));
}
