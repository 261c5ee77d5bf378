/*
 * Keeps one stop-icon table, built on first request, and hands it to ZUNTAR_U's exports, first to
 * record the icon rectangles and later to draw single icons. Both steps look their export up again
 * at each call, so a dialog has to load that library before using them.
 */
#include "ddproc/dialogs/dd_stop_icons.h"

#include <memory>

#include "common/sheet/stop_icon_slots.h"
#include "ddproc/dialogs/dd_dialog_services.h"

namespace {

// 920 KB that a process without these dialogs never touches.
std::unique_ptr<STOPICONINFO[]> g_table;

bool HasSlot(const STOPICONINFO* table, UINT ctrlId)
{
    // A zero control id ends the table. A null table has no slots, so the answer is false.
    for (const STOPICONINFO* s = table; s && s->nCtrlID; ++s) {
        if (static_cast<UINT>(s->nCtrlID) == ctrlId) {
            return true;
        }
    }
    return false;
}

}  // namespace

STOPICONINFO* GetDDStopIconTbl()
{
    if (!g_table) {
        g_table = NewStopIconTable();
    }
    return g_table.get();
}

void StoreDDStopIconRects(HWND dialog)
{
    auto store = GetDialogUiFn<PFN_StoreStopIconRect>("StoreStopIconRect");
    STOPICONINFO* table = store ? GetDDStopIconTbl() : nullptr;
    if (table) {
        store(dialog, table);
    }
}

BOOL DrawDDStopIcon(HWND dialog, const DRAWITEMSTRUCT* item)
{
    STOPICONINFO* table = GetDDStopIconTbl();
    if (!item || !HasSlot(table, item->CtlID)) {
        return FALSE;
    }
    auto draw = GetDialogUiFn<PFN_ReqDrawStopInfoIcon>("ReqDrawStopInfoIcon");
    if (!draw) {
        return FALSE;
    }
    draw(dialog, static_cast<LONG>(item->CtlID), item, table);
    return TRUE;
}
