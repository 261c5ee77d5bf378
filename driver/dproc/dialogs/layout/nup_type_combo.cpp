#include "dproc/dialogs/layout/nup_type_combo.h"

#include "common/paper/paper_geometry.h"
#include "common/settings/value_facts.h"
#include "common/system/host_info.h"
#include "dproc/dialogs/layout/nup_style_ids.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr int kItemHeight = 32;

bool HasPoster()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[MF_Poster];
}

// A host item's parameter given by string id.
LPCWSTR HostStringId(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }

}  // namespace

const BYTE* DrawnItemRow(const DRAWITEMSTRUCT* item)
{
    if (!item || static_cast<int>(item->itemID) < 0 || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        return nullptr;
    }
    return ComboRowOfData(static_cast<LRESULT>(item->itemData));
}

void DrawComboItemFocus(const DRAWITEMSTRUCT* item)
{
    if (static_cast<int>(item->itemID) < 0) {
        DrawItemFocusRect(item, 0);
    } else {
        DrawItemFocusIfDue(item);
    }
}

void FillNupTypeCombo(HWND dialog, const UICONTEXT* ctx)
{
    const bool poster = HasPoster();
    FillOptionCombo(
        dialog, kNupTypeCombo, GetNupOptionTable(ctx, poster ? TRUE : FALSE), kItemHeight,
        poster ? nullptr : +[](const BYTE* row) { return IsPosterNup(OptionRowIdAt(row)); });
}

void SelectNupTypeCombo(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    SelectComboOption(dialog, kNupTypeCombo, oem ? oem->nNup : -1);
}

void SetHostNupItems(const UICONTEXT* ctx, const OEMDEV& oem, WORD hostString)
{
    if (IsUICoreInstance(ctx)) {
        return;
    }
    SetHostItemSelByParam(ctx, kHostNupPubId, HostStringId(hostString));
    if (GetOSVersionClass() == 0) {
        const bool plain = oem.bNup && oem.nNup >= 1 && oem.nNup <= 5;
        SetHostNamedItemSel(ctx, HostStringId(kHostNupNt4Item), plain ? oem.nNup : 0);
    }
}

BOOL StoreNupTypeFromCombo(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const BYTE* row = SelectedComboRow(dialog, kNupTypeCombo);
    if (!oem || !row) {
        return FALSE;
    }
    oem->nNup = static_cast<BYTE>(OptionRowIdAt(row));
    oem->byPosterPages = static_cast<BYTE>(GetPosterTilesPerSide(oem));
    const WORD host = reinterpret_cast<const OPTIONROW146*>(row)->wData;
    SetHostNupItems(ctx, *oem, oem->bNup ? host : kHostNupOff);
    return TRUE;
}

int NupPictureCell(LONG type, BYTE orientation, bool posterMarked)
{
    const int landscape = orientation != 1 ? 1 : 0;
    if (type >= 0 && type <= 5) {
        return 2 * static_cast<int>(type) + landscape;
    }
    if (IsPosterNup(type)) {
        return 16 + 2 * static_cast<int>(type - 7) + (posterMarked ? 6 : 0) + landscape;
    }
    return 0;
}

void DrawNupComboItem(HWND dialog, const DRAWITEMSTRUCT* item, const UICONTEXT* ctx)
{
    if (!item) {
        return;
    }
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (const BYTE* row = DrawnItemRow(item); row && oem) {
        bool marked = false;
        for (const OPTIONROW146* r = GetNupOptionTable(ctx, TRUE); r && r->hd.szKey[0] != '\0'; ++r) {
            marked = marked || (IsPosterNup(r->hd.nId) && r->hd.nFlag != 0);
        }
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        DrawItemBitmap32Text(item, IDB_NUP_TYPES, IDB_NUP_TYPES_MASK,
                             NupPictureCell(OptionRowIdAt(row), oem->nOrientation, marked), text);
    }
    (void)dialog;
    DrawComboItemFocus(item);
}
