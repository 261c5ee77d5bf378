/*
 * Carries the private OEMDEV settings over to what a print host sees. The print type becomes a
 * text selected in the host's duplex item and a dmDuplex value, and the OHP interleave is cleared
 * where uncollated copies rule it out. Both routines test IsUICoreInstance, because the printer
 * interface's own sheets take no part in the hosted steps.
 */
#include "dproc/sheet/public_fields.h"

#include "common/paper/paper_geometry.h"
#include "common/system/host_info.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"

namespace {

// The host's public DEVMODE item of the duplex setting.
constexpr BYTE kHostDuplexPubId = 7;

}  // namespace

void SetPublicDuplex(const UICONTEXT* ctx, const OEMDEV& oem, DEVMODEW* dm)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    if (IsHostExcel() && work && work->nExcelJobCtrl) {
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    WCHAR text[64] = {};
    // Stays 0 when no print type below matches: dmDuplex then keeps its old value, while a hosted
    // sheet is still handed the empty text.
    SHORT duplex = 0;
    if (oem.nDuplex == 1) {
        LoadDuplexSimplexText(ctx, text, 64);
        duplex = DMDUP_SIMPLEX;
    } else if (IsDuplexLongEdge(mi, oem.nOrientation, &oem) || IsBookletLongEdge(mi, oem.nOrientation, &oem)) {
        LoadDuplexVerticalText(ctx, text, 64);
        duplex = DMDUP_VERTICAL;
    } else if (IsDuplexShortEdge(mi, oem.nOrientation, &oem) || IsBookletShortEdge(mi, oem.nOrientation, &oem)) {
        LoadDuplexHorizontalText(ctx, text, 64);
        duplex = DMDUP_HORIZONTAL;
    }
    if (!IsUICoreInstance(ctx)) {
        SetHostItemSelByParam(ctx, kHostDuplexPubId, text);
    }
    if (dm && duplex) {
        dm->dmDuplex = duplex;
    }
}

BOOL DropOHPInterleaveForCopies(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || IsUICoreInstance(ctx) || oem->nCopies < 2 || oem->bCollate || !oem->bOHP) {
        return FALSE;
    }
    oem->bOHP = 0;
    return TRUE;
}
