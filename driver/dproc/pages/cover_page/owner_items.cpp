#include "dproc/pages/cover_page/owner_items.h"

#include <initializer_list>

#include "common/model/option_rows.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/texts/option_texts.h"

namespace {

// Whether a row of table `id` whose key is one of `keys` (without regard to case) is marked.
bool AnyMarked(OptionTableId id, std::initializer_list<const char*> keys)
{
    const OPTIONTABLEINFO& info = OptionTableInfo(id);
    const auto* p = static_cast<const BYTE*>(GetOptionTable(id));
    for (; p && info.rowSize && OptionRowKeyAt(p)[0] != '\0'; p += info.rowSize) {
        for (const char* key : keys) {
            if (lstrcmpiA(OptionRowKeyAt(p), key) == 0 && reinterpret_cast<const OPTIONHEAD*>(p)->nFlag != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void DrawOwnerItemState(HWND, const DRAWITEMSTRUCT* item, LPCWSTR text)
{
    if (!item) {
        return;
    }
    const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
    if (static_cast<int>(item->itemID) >= 0 && row && row != reinterpret_cast<const BYTE*>(CB_ERR) &&
        (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const auto* head = reinterpret_cast<const OPTIONHEAD*>(row);
        WCHAR own[64] = {};
        if (!text) {
            GetOptionRowTextAt(row, OptionTextChars(head->cbRow), own, 64);
        }
        FillItemBackground(item, 0);
        DrawItemIconText(item, head->nFlag ? head->dwIconId : 0, text ? text : own);
    }
    DrawItemFocusIfDue(item);
}

int IsBookletUnmarked() { return AnyMarked(OT_DoubleSides, {"Booklet"}) ? 0 : 1; }

int IsPosterUnmarked() { return AnyMarked(OT_Nup, {"2x2", "3x3", "4x4"}) ? 0 : 1; }
