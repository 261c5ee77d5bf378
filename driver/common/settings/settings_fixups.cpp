#include "common/settings/settings_fixups.h"

#include "common/paper/paper_geometry.h"
#include "common/system/printer_info.h"

namespace {

BOOL Store(BYTE& field, BYTE value)
{
    if (field == value) {
        return FALSE;
    }
    field = value;
    return TRUE;
}

// The replacement of `value` at binding edge `b` in a staple or hole-punch list: the row's
// replacement option for that edge when its fix flag for the edge is set.
BOOL SubstituteForPosition(const FINISHROW* rows, BYTE b, BYTE& value)
{
    if (b < kBindingLeft || b > kBindingTop) {
        return FALSE;
    }
    const LONG* edge = nullptr;
    for (const FINISHROW* row = rows; row && row->hd.szKey[0] != '\0'; ++row) {
        if (row->hd.nId == value) {
            edge = row->aEdge + kEdgeValues * (b - kBindingLeft);
            break;
        }
    }
    if (!edge || edge[kEdgeFixFlag] == 0) {
        return FALSE;
    }
    return Store(value, static_cast<BYTE>(edge[kEdgeReplacement]));
}

LONG ReadLocaleNumber(LCTYPE type)
{
    WCHAR text[16] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 16) <= 0) {
        return 0;
    }
    LONG value = 0;
    for (int i = 0; i < 15 && text[i] >= u'0' && text[i] <= u'9' && value < 100000; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

}  // namespace

BOOL FixBindingEdgeDM(const MODELINFO* mi, OEMDEV* oem)
{
    const BYTE b = oem->nBinding;
    if (b == 10 || b == 11) {
        return FALSE;
    }
    if (!(mi && mi->aFeature[MF_BindingEdge])) {
        return (b >= kBindingAuto && b <= kBindingTop) ? FALSE : Store(oem->nBinding, kBindingAuto);
    }
    switch (IsNupSheetLandscape(oem)) {
    case 0: {
        static constexpr BYTE kPortraitOf[8] = {0, 1, 0, 1, 6, 7, 6, 7};
        return Store(oem->nBinding, b < 8 ? kPortraitOf[b] : 0);
    }
    case 1: {
        static constexpr BYTE kLandscapeOf[8] = {2, 3, 2, 3, 4, 5, 4, 5};
        return Store(oem->nBinding, b < 8 ? kLandscapeOf[b] : 2);
    }
    default:
        return FALSE;
    }
}

BOOL FixNupStyleDM(OEMDEV* oem)
{
    const BYTE s = oem->nPageLayout;
    switch (ClassifyNupLayout(oem)) {
    case 0:
        return (s == 0 || s == 1) ? FALSE : Store(oem->nPageLayout, s == 3 ? 1 : 0);
    case 1:
        return (s == 2 || s == 3) ? FALSE : Store(oem->nPageLayout, s == 1 ? 3 : 2);
    case 2:
        return (s >= 4 && s <= 7) ? FALSE : Store(oem->nPageLayout, 4);
    default:
        return FALSE;
    }
}

BOOL FixStapleOpDM(const MODELINFO* mi, OEMDEV* oem)
{
    if (!mi) {
        return FALSE;
    }
    return SubstituteForPosition(mi->pStaple, GetFinishingEdge(mi, oem->nOrientation, oem), oem->nStapleMode);
}

BOOL FixHolePunchOpDM(const MODELINFO* mi, OEMDEV* oem)
{
    if (!mi) {
        return FALSE;
    }
    return SubstituteForPosition(mi->pHolePunch, GetFinishingEdge(mi, oem->nOrientation, oem), oem->nPunchNum);
}

BOOL FixBookletBindingDM(OEMDEV* oem)
{
    const bool portrait = oem->nOrientation == kPortrait;
    const BYTE o = oem->nBookletOrder;
    if (o == 1 || o == 2) {
        return portrait ? FALSE : Store(oem->nBookletOrder, static_cast<BYTE>(o + 2));
    }
    if (o == 3 || o == 4) {
        return portrait ? Store(oem->nBookletOrder, static_cast<BYTE>(o - 2)) : FALSE;
    }
    return Store(oem->nBookletOrder, portrait ? 1 : 3);
}

BOOL MergeResolutionDM(const MODELINFO* mi, LONG h, LONG v, OEMDEV* oem)
{
    if (oem->nResoH == h && oem->nResoV == v) {
        return FALSE;
    }
    const RESOLUTIONROW* first = nullptr;
    const RESOLUTIONROW* sameBits = nullptr;
    const RESOLUTIONROW* chosen = nullptr;
    for (const RESOLUTIONROW* r = mi ? mi->pResolution : nullptr; r && r->hd.szKey[0] && !chosen; ++r) {
        if (r->nResoH != h || r->nResoV != v) {
            continue;
        }
        if (r->hd.nId == oem->byResolution) {
            chosen = r;
        } else if (!sameBits && r->nResoBit == oem->nResoBit) {
            sameBits = r;
        }
        first = first ? first : r;
    }
    const RESOLUTIONROW* row = chosen ? chosen : sameBits ? sameBits : first;
    if (!row) {
        return FALSE;
    }
    oem->nResoH = row->nResoH;
    oem->nResoV = row->nResoV;
    oem->nResoHV = row->nResoHV;
    return TRUE;
}

BOOL FixPosterNupDM(const MODELINFO* mi, OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts& host)
{
    const bool poster = GetPosterTilesPerSide(oem) > 1;  // nNup 7-9
    const bool refused = host.rawOnly || host.hostRefuses || !(mi && mi->aFeature[MF_Poster]);
    return poster && refused ? Store(oem->nNup, tmpl.nNup) : FALSE;
}

BOOL FixBookletPrintTypeDM(OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts& host)
{
    const bool refused = host.rawOnly || host.hostRefuses;
    return oem->nDuplex == kPrintBooklet && refused ? Store(oem->nDuplex, tmpl.nDuplex) : FALSE;
}

BOOL FixDModeAllDM(const MODELINFO* mi, OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts* host)
{
    BOOL changed = FALSE;
    if (host) {
        changed |= FixPosterNupDM(mi, oem, tmpl, *host);
        changed |= FixBookletPrintTypeDM(oem, tmpl, *host);
    }
    if (mi && mi->aFeature[MF_BindingEdge]) {
        changed |= FixBindingEdgeDM(mi, oem);
    }
    changed |= FixNupStyleDM(oem);
    changed |= FixStapleOpDM(mi, oem);
    changed |= FixBookletBindingDM(oem);
    return changed ? TRUE : FALSE;
}

// ---------------------------------------------------------------- locale

LONG GetUserCountryCode() { return ReadLocaleNumber(LOCALE_ICOUNTRY); }

LONG GetLocaleDefaultPaperCode()
{
    const LONG country = GetUserCountryCode();
    return (country == 1 || country == 2) ? 1 : 9;
}

BOOL IsUSMeasureLocale()
{
    WCHAR text[4] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 4) > 0 && text[0] == u'1' && text[1] == 0;
}

// ---------------------------------------------------------------- printer

BOOL IsMonoDriver(HANDLE printer, LPCWSTR printerName)
{
    WCHAR driver[MAX_PATH];
    if (!GetPrinterDriverName2(printer, printerName, driver, MAX_PATH)) {
        return FALSE;
    }
    const int n = lstrlenW(driver);
    static constexpr WCHAR kMono[] = u"Mono";
    if (n < 4) {
        return FALSE;
    }
    for (int i = 0; i < 4; ++i) {
        if (driver[n - 4 + i] != kMono[i]) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL ApplyMonoDriverColor(OEMDEV* oem, HANDLE printer, LPCWSTR printerName)
{
    if (!IsMonoDriver(printer, printerName)) {
        return FALSE;
    }
    oem->nColorMode = 1;
    return TRUE;
}

BOOL IsPrinterRawOnly(HANDLE printer)
{
    DWORD attributes = 0;
    return GetPrinterAttributes(printer, &attributes) && (attributes & PRINTER_ATTRIBUTE_RAW_ONLY) ? TRUE : FALSE;
}
