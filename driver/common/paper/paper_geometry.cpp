/*
 * Works out how the physical sheet lies, where it is bound and how large the papers are, from a
 * model record and a settings block. On the binding side, the page orientation is first turned
 * into the sheet's, the automatic edge is resolved on that sheet, and the duplex, booklet and
 * finishing answers are read from the edge. Callers there pass the page's orientation, since a
 * sheet orientation would be turned a second time. On the size side, the output code is resolved
 * to an effective paper, whose size comes from the model's rows or from the block. The zoom
 * calculation at the end joins both papers.
 */
#include "common/paper/paper_geometry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "common/model/model_read.h"
#include "common/model/option_lists.h"
#include "common/settings/value_facts.h"

namespace {

bool IsPortrait(BYTE orientation) { return orientation == kPortrait; }

BYTE Swapped(BYTE orientation) { return orientation == kPortrait ? kLandscape : kPortrait; }

// A booklet that the device makes (the driver does not impose it).
bool IsDeviceBooklet(const MODELINFO* mi, const OEMDEV* oem)
{
    // With a null record a booklet counts as the device's, so for print type 3 exactly one of this
    // test and IsDriverBooklet holds.
    return oem->nDuplex == kPrintBooklet && !(mi && mi->aFeature[MF_BookletPrint]);
}

bool IsDriverBooklet(const MODELINFO* mi, const OEMDEV* oem)
{
    return oem->nDuplex == kPrintBooklet && mi && mi->aFeature[MF_BookletPrint];
}

void PutSize(LONG size[2], LONG width, LONG length)
{
    if (size) {
        size[0] = width;
        size[1] = length;
    }
}

void PutMargins(LONG margins[4], const LONG from[4])
{
    if (margins) {
        std::memcpy(margins, from, 4 * sizeof(LONG));
    }
}

// A printable extent, size less both margins, kept within int (the model file's values are i32).
int Printable(LONG size, LONG marginA, LONG marginB)
{
    // Widened before subtracting, because two large margins from the model file could overflow 32
    // bits. A width of 2100 with margins of 50 and 50 gives 2000; margins larger than the paper
    // give a negative extent.
    const long long v = static_cast<long long>(size) - marginA - marginB;
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SizeOf(const OEMSIZE16& s, LONG out[2])
{
    out[0] = s.cx;
    out[1] = s.cy;
}

}  // namespace

// ---------------------------------------------------------------- the paper-size list

DWORD CountPaperRows(const MODELINFO* mi)
{
    DWORD n = 0;
    const PAPERSIZEROW* rows = mi ? mi->pPaperSize : nullptr;
    // The list carries no count, so the end row is the only stop. The key is tested before the id,
    // and either one being empty ends the list, hiding any rows behind it.
    while (rows && rows[n].hd.szKey[0] != '\0' && rows[n].hd.nId != 0) {
        ++n;
    }
    return n;
}

const PAPERSIZEROW* FindPaperRow(const MODELINFO* mi, LONG code)
{
    // A null record counts zero rows, so the loop never dereferences mi.
    const DWORD n = CountPaperRows(mi);
    for (DWORD i = 0; i < n; ++i) {
        if (mi->pPaperSize[i].hd.nId == code) {
            return &mi->pPaperSize[i];
        }
    }
    return nullptr;
}

bool IsCustomOrServerPaper(LONG code)
{
    // The form bit is tested alone, whatever the other bits are: 0x1005 is a server form, while
    // 523 is neither a form nor a custom paper.
    return (code & kServerFormBit) != 0 || (code >= kCustomPaperFirst && code <= kCustomPaperLast);
}

// ---------------------------------------------------------------- orientation and binding

BYTE GetNupCode(const OEMDEV* oem)
{
    if (!oem->bNup) {
        return 0;
    }
    const BYTE n = oem->nNup;
    // Poster codes enlarge one page over several sheets, so they must not turn the sheet as 2-up
    // does; GetPosterTilesPerSide reads nNup itself for them.
    return IsPosterNup(n) ? 0 : n;
}

BYTE GetPhysicalOrientation(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    // The booklet is tested first and returns, so a driver booklet that also has N-up code 1 or 3
    // is turned once, not twice back to where it began.
    if (IsDriverBooklet(mi, oem)) {
        return Swapped(orientation);
    }
    switch (GetNupCode(oem)) {
    case 1:
    case 3:
        return Swapped(orientation);
    default:
        return orientation;
    }
}

BYTE GetAutoBindingEdgeCode(const MODELINFO* mi, LONG paperCode, BYTE sheetOrientation, const OEMDEV* oem)
{
    const bool portrait = IsPortrait(sheetOrientation);
    // For a device booklet the feed direction of the paper's row plays no part; only the sheet's
    // orientation decides.
    if (IsDeviceBooklet(mi, oem)) {
        return portrait ? kBindingLeft : kBindingTop;
    }
    const PAPERSIZEROW* row = FindPaperRow(mi, paperCode);
    // A code without a row gives the left edge for both orientations, so on a landscape sheet this
    // is a short edge.
    if (!row) {
        return kBindingLeft;
    }
    // Rotated feed exchanges the two edges: a portrait sheet gets 17 instead of 15, which
    // IsLongEdgeBinding then reports as a short-edge binding.
    if (row->bRotatedFeed) {
        return portrait ? kBindingTop : kBindingLeft;
    }
    return portrait ? kBindingLeft : kBindingTop;
}

BYTE GetBindingEdgeCode(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    if (oem->nBinding != kBindingAuto) {
        return oem->nBinding;
    }
    // The automatic edge depends on the sheet, not the page. A portrait page printed 2-up lies on
    // a landscape sheet, so an ordinary row gives the top edge (17), again a long edge.
    const BYTE sheet = GetPhysicalOrientation(mi, orientation, oem);
    return GetAutoBindingEdgeCode(mi, GetOutPaperSizeOfOEMDev(mi, oem), sheet, oem);
}

BOOL IsLongEdgeBinding(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    const BYTE sheet = GetPhysicalOrientation(mi, orientation, oem);
    const BYTE b = GetBindingEdgeCode(mi, orientation, oem);
    // Codes 0 to 3, 10 and 12 name a long edge by themselves, so the sheet's orientation matters
    // only for 15 to 17 below. Codes that match no test count as short edge.
    if (b <= 3 || b == 10 || b == 12) {
        return TRUE;
    }
    if ((b == kBindingLeft || b == kBindingRight) && sheet == kPortrait) {
        return TRUE;
    }
    return (b == kBindingTop && sheet == kLandscape) ? TRUE : FALSE;
}

BOOL IsDuplexShortEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    return oem->nDuplex == kPrintTwoSided && !IsLongEdgeBinding(mi, orientation, oem);
}

BOOL IsDuplexLongEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    return oem->nDuplex == kPrintTwoSided && IsLongEdgeBinding(mi, orientation, oem);
}

BOOL IsBookletShortEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    return oem->nDuplex == kPrintBooklet && !IsLongEdgeBinding(mi, orientation, oem);
}

BOOL IsBookletLongEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    return oem->nDuplex == kPrintBooklet && IsLongEdgeBinding(mi, orientation, oem);
}

SHORT GetPublicDuplex(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    // The long and short tests split print types 2 and 3 completely, so only other print types
    // reach DMDUP_SIMPLEX.
    if (IsDuplexLongEdge(mi, orientation, oem) || IsBookletLongEdge(mi, orientation, oem)) {
        return DMDUP_VERTICAL;
    }
    if (IsDuplexShortEdge(mi, orientation, oem) || IsBookletShortEdge(mi, orientation, oem)) {
        return DMDUP_HORIZONTAL;
    }
    return DMDUP_SIMPLEX;
}

BOOL IsFarLongEdgeBinding(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    if (!IsLongEdgeBinding(mi, orientation, oem)) {
        return FALSE;
    }
    // The long-edge test above has already passed, so 16 gets here only on a portrait sheet; on a
    // landscape sheet the right edge is short and has returned FALSE.
    const BYTE b = GetBindingEdgeCode(mi, orientation, oem);
    return (b == 1 || b == 3 || b == kBindingRight) ? TRUE : FALSE;
}

BYTE GetFinishingEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem)
{
    const BYTE b = GetBindingEdgeCode(mi, orientation, oem);
    // 15 to 17 must be taken out before the test for codes above 7, which would otherwise turn
    // them into 0. Code 14 cannot arrive here, because GetBindingEdgeCode has resolved it to 15 or
    // 17.
    if (b >= kBindingLeft && b <= kBindingTop) {
        return b;
    }
    if (b > 7) {
        return 0;
    }
    return (b == 1 || b == 5) ? kBindingRight : (b == 2 || b == 6) ? kBindingTop : kBindingLeft;
}

int IsNupSheetLandscape(const OEMDEV* oem)
{
    const bool portraitPage = IsPortrait(oem->nOrientation);
    // Unlike GetPhysicalOrientation, this leaves a driver booklet out of account and reports an
    // unknown N-up code as -1 instead of keeping the orientation.
    switch (GetNupCode(oem)) {
    case 1:
    case 3:
        return portraitPage ? 1 : 0;
    case 0:
    case 2:
    case 4:
    case 5:
        return portraitPage ? 0 : 1;
    default:
        return -1;
    }
}

int ClassifyNupLayout(const OEMDEV* oem)
{
    const BYTE n = GetNupCode(oem);
    if (n == 1) {
        return IsPortrait(oem->nOrientation) ? 0 : 1;
    }
    return (n >= 2 && n <= 5) ? 2 : -1;
}

int GetPosterTilesPerSide(const OEMDEV* oem)
{
    switch (oem->nNup) {
    case 7:
        return 2;
    case 8:
        return 3;
    case 9:
        return 4;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- trays

LONG GetAutoTrayId()
{
    // The table ends at a row with an empty key. The id is looked up on each call, so a changed
    // table takes effect at once.
    for (const ALLINTRAYROW* row = AllInTrayTable(); row->szKey[0] != '\0'; ++row) {
        if (SameKeyNoCase(row->szKey, "InTrayAuto")) {
            return row->nTrayId;
        }
    }
    return 7;
}

LONG GetTrayMediaType(const MODELINFO* mi, LONG trayId, const OEMDEV* oem)
{
    // The job's tray is replaced before the automatic tray is tested, so a job whose default
    // source is the automatic tray takes the automatic branch. The replacement happens once only.
    if (trayId == kTrayOfJob) {
        trayId = oem->nDefaultSource;
    }
    if (trayId == GetAutoTrayId()) {
        return (mi && mi->aFeature[MF_MediaTypeDetail]) ? oem->PTInfoAuto.nPaperType2 : oem->nMediaType;
    }
    for (const PTINFO& tray : oem->PTInfoEach) {
        if (tray.nValue == trayId) {
            return tray.nPaperType2;
        }
    }
    return 0;
}

int FindTrayInfoIndex(LONG trayId, const OEMDEV* oem)
{
    if (trayId == GetAutoTrayId()) {
        return kTrayMediaRecords;
    }
    for (int j = 0; j < kTrayMediaRecords; ++j) {
        if (oem->PTInfoEach[j].nValue == trayId) {
            return j;
        }
    }
    // The result is one past the last PTInfoEach index, so callers must check it before indexing
    // that array. It does not tell the automatic tray from an unknown one. kTrayOfJob is not
    // resolved here, unlike in GetTrayMediaType.
    return kTrayMediaRecords;
}

// ---------------------------------------------------------------- sizes

void GetDefaultPaperMargins(const MODELINFO* mi, LONG margins[4])
{
    for (int i = 0; i < 4; ++i) {
        margins[i] = mi ? mi->aCustomMargin[i] : 0;
    }
}

BOOL GetPaperSizeInfo(const MODELINFO* mi, const OEMDEV* oem, LONG code, BOOL output, LONG size[2], LONG margins[4])
{
    LONG defaults[4];
    GetDefaultPaperMargins(mi, defaults);
    // Codes held in the block are answered before the list is searched, so a row with code 256
    // does not supply the size here. For list papers the output flag has no effect.
    if (code == kPaperUserDefined) {
        const OEMSIZE16& s = output ? oem->sizOutUserDefPaperMM : oem->sizInUserDefPaperMM;
        PutSize(size, s.cx, s.cy);
        PutMargins(margins, defaults);
        return TRUE;
    }
    if (IsCustomOrServerPaper(code)) {
        const OEMSIZE16& s = output ? oem->sizOutPaper : oem->sizServerPaper;
        PutSize(size, s.cx, s.cy);
        PutMargins(margins, defaults);
        return TRUE;
    }
    const PAPERSIZEROW* row = FindPaperRow(mi, code);
    if (!row) {
        return FALSE;
    }
    PutSize(size, row->nWidth, row->nLength);
    PutMargins(margins, row->aMargin);
    return TRUE;
}

LONG FindMappedPaperSize(const MODELINFO* mi, LONG code)
{
    if (code == kPaperUserDefined || IsCustomOrServerPaper(code)) {
        return code;
    }
    const PAPERSIZEROW* paper = FindPaperRow(mi, code);
    if (!paper) {
        return 0;
    }
    const DWORD n = CountPaperRows(mi);
    for (DWORD i = 0; i < n; ++i) {
        const PAPERSIZEROW& row = mi->pPaperSize[i];
        // This is a reverse lookup: the row returned is the larger paper that names the given one
        // as its mapped paper. If several rows name it, the first in list order wins.
        if (row.bMapped && SameKeyFieldNoCase(row.szMappedKey, sizeof row.szMappedKey, paper->hd.szKey)) {
            return row.hd.nId;
        }
    }
    return 0;
}

LONG ResolveOutPaperSize(const MODELINFO* mi, LONG paperCode, LONG outCode)
{
    if (outCode == kOutPaperSameAsPaper || outCode == kOutPaperSameAsPaper2) {
        return paperCode;
    }
    if (outCode == kOutPaperSpread) {
        const LONG mapped = FindMappedPaperSize(mi, paperCode);
        // Zero means that no row maps to the document paper; the job then stays on the document
        // paper instead of getting a code no row has.
        return mapped != 0 ? mapped : paperCode;
    }
    return outCode;
}

LONG GetOutPaperSizeOfOEMDev(const MODELINFO* mi, const OEMDEV* oem)
{
    return ResolveOutPaperSize(mi, oem->nPaperSize, oem->nOutPaperSize);
}

BOOL GetOutPaperDimensions(const MODELINFO* mi, const OEMDEV* oem, LONG out[2])
{
    const LONG a = GetOutPaperSizeOfOEMDev(mi, oem);
    const LONG c = oem->nOutPaperSize;
    LONG size[2];
    if (IsCustomOrServerPaper(a)) {
        // Equal codes mean the output code itself names this paper, so its output size applies.
        // Otherwise the code was taken over from the document paper by 356, 357 or 358, and the
        // document's size applies.
        SizeOf(a == c ? oem->sizOutPaper : oem->sizServerPaper, size);
    } else if (a == kPaperUserDefined) {
        SizeOf(a == c ? oem->sizOutUserDefPaperMM : oem->sizInUserDefPaperMM, size);
    } else {
        const PAPERSIZEROW* row = FindPaperRow(mi, a);
        if (!row) {
            return FALSE;
        }
        out[0] = row->nWidth;
        out[1] = row->nLength;
        return TRUE;
    }
    // Two pages side by side: a 2100 x 2970 paper becomes 2970 wide and 4200 long. A list paper
    // has returned above with its row's own size, since ResolveOutPaperSize has already picked the
    // spread's row.
    if (c == kOutPaperSpread) {
        out[0] = size[1];
        out[1] = 2 * size[0];  // a 16-bit value doubled: no overflow
    } else {
        out[0] = size[0];
        out[1] = size[1];
    }
    return TRUE;
}

BOOL GetOutPaperLayoutInfo(const MODELINFO* mi, LONG code, BOOL output, const OEMDEV* oem, CHAR key[32], LONG* id,
                           OUTPAPERLAYOUT* layout, WCHAR text[128])
{
    if (key) {
        std::memset(key, 0, 32);
    }
    if (id) {
        *id = 0;
    }
    if (layout) {
        *layout = OUTPAPERLAYOUT{};
    }
    if (text) {
        std::memset(text, 0, 128 * sizeof(WCHAR));
    }
    if (code == kPaperUserDefined || IsCustomOrServerPaper(code)) {
        // Every block-held code borrows key, id, margins and text from the row with code 256, so
        // custom and server papers fail too when the model lacks that row.
        const PAPERSIZEROW* row = FindPaperRow(mi, kPaperUserDefined);
        if (!row) {
            return FALSE;
        }
        OEMSIZE16 paper;
        if (code == kPaperUserDefined) {
            paper = output ? oem->sizOutUserDefPaperMM : oem->sizInUserDefPaperMM;
        } else {
            paper = output ? oem->sizOutPaper : oem->sizPaper;
        }
        if (key) {
            CopyTextCut(key, 32, row->hd.szKey, sizeof row->hd.szKey);
        }
        if (id) {
            *id = row->hd.nId;
        }
        if (layout) {
            // The reverse of the doubling in GetOutPaperDimensions: 2970 x 4200 gives 2100 x 2970.
            // An odd length loses its last tenth, as 2971 gives 1485.
            layout->nWidth = paper.cy / 2;
            layout->nLength = paper.cx;
            std::memcpy(layout->aMargin, row->aMargin, sizeof layout->aMargin);
        }
        if (text) {
            CopyWideTextCut(text, 128, row->szText, std::size(row->szText));
        }
        return TRUE;
    }
    const PAPERSIZEROW* row = FindPaperRow(mi, code);
    if (!row || !row->bMapped) {
        return FALSE;
    }
    if (key) {
        CopyTextCut(key, 32, row->szMappedKey, sizeof row->szMappedKey);
    }
    if (id) {
        *id = row->nMappedId;
    }
    if (layout) {
        layout->nWidth = row->nMappedWidth;
        layout->nLength = row->nMappedLength;
        std::memcpy(layout->aMargin, row->aMargin, sizeof layout->aMargin);
    }
    if (text) {
        // One byte more than the field, and zeroed, so that a text filling the whole field still
        // ends in a zero for the conversion, which reads up to the terminator (-1).
        CHAR mapped[sizeof row->szMappedText + 1] = {};
        CopyTextCut(mapped, sizeof mapped, row->szMappedText, sizeof row->szMappedText);
        MultiByteToWideChar(CP_ACP, 0, mapped, -1, text, 127);
        // MultiByteToWideChar does not terminate a text that fills the 127 characters, so the last
        // slot is closed here.
        text[127] = 0;
    }
    return TRUE;
}

BOOL GetMappedOutPaperInfo(const MODELINFO* mi, const OEMDEV* oem, CHAR key[32], LONG* id, OUTPAPERLAYOUT* layout,
                           WCHAR text[128])
{
    // On this return the outs are not cleared, unlike the failures inside GetOutPaperLayoutInfo,
    // so callers may read them only after TRUE.
    if (!IsDeviceBooklet(mi, oem) && !oem->bLayout && !oem->bMusenToji) {
        return FALSE;
    }
    const LONG out = oem->nOutPaperSize;
    // Codes 356 to 358 derive the effective paper from the document paper, so the block's document
    // sizes are wanted; any other code names an output paper with its own size.
    const BOOL output =
        (out == kOutPaperSameAsPaper || out == kOutPaperSameAsPaper2 || out == kOutPaperSpread) ? FALSE : TRUE;
    return GetOutPaperLayoutInfo(mi, GetOutPaperSizeOfOEMDev(mi, oem), output, oem, key, id, layout, text);
}

namespace {

// Size and margins of paper `code` for the zoom: a custom or server paper has `serverSize` and the
// user-defined paper `userSize`, both with the default margins; any other is the model's paper
// (`output`: from the output paper list). False when the model has no such paper.
bool ZoomPaperSize(const MODELINFO* mi, const OEMDEV* oem, LONG code, BOOL output, const OEMSIZE16& serverSize,
                   const OEMSIZE16& userSize, const LONG (&defaults)[4], LONG size[2], LONG margins[4])
{
    if (IsCustomOrServerPaper(code)) {
        SizeOf(serverSize, size);
    } else if (code == kPaperUserDefined) {
        SizeOf(userSize, size);
    } else {
        // Only list papers get here, so the margins come from the row; on failure both outs stay
        // unset and the caller must not read them.
        return GetPaperSizeInfo(mi, oem, code, output, size, margins);
    }
    std::memcpy(margins, defaults, sizeof defaults);
    return true;
}

}  // namespace

LONG CalcOutputZoomPercent(const MODELINFO* mi, const OEMDEV* oem)
{
    constexpr LONG kNoZoom = 100;
    LONG defaults[4];
    GetDefaultPaperMargins(mi, defaults);

    // 1. The document paper.
    LONG doc[2];
    LONG docMargins[4];
    if (!ZoomPaperSize(mi, oem, oem->nPaperSize, FALSE, oem->sizServerPaper, oem->sizInUserDefPaperMM, defaults, doc,
                       docMargins)) {
        return kNoZoom;
    }

    // 2. The output paper.
    LONG out[2];
    LONG outMargins[4];
    const LONG outCode = oem->nOutPaperSize;
    OUTPAPERLAYOUT layout;
    // Tested before the mapped paper, because GetMappedOutPaperInfo would also accept a spread and
    // lead to a zoom.
    if (outCode == kOutPaperSpread) {
        return kNoZoom;
    }
    // A mapped output paper wins; "same as the paper" has no other.
    if (GetMappedOutPaperInfo(mi, oem, nullptr, nullptr, &layout, nullptr)) {
        out[0] = layout.nWidth;
        out[1] = layout.nLength;
        std::memcpy(outMargins, layout.aMargin, sizeof outMargins);
    } else if (outCode == kOutPaperSameAsPaper || outCode == kOutPaperSameAsPaper2 ||
               !ZoomPaperSize(mi, oem, outCode, TRUE, oem->sizOutPaper, oem->sizOutUserDefPaperMM, defaults, out,
                              outMargins)) {
        return kNoZoom;
    }

    // 3. The smaller ratio of the printable areas; MulDiv gives -1 for a zero divisor.
    const int byWidth =
        MulDiv(Printable(out[0], outMargins[2], outMargins[0]), 100, Printable(doc[0], docMargins[2], docMargins[0]));
    const int byLength =
        MulDiv(Printable(out[1], outMargins[3], outMargins[1]), 100, Printable(doc[1], docMargins[3], docMargins[1]));
    // The smaller ratio makes both directions fit. With margins of 50 all round, 2100 x 2970 onto
    // 2970 x 4200 compares 2870 to 2000 and 4100 to 2870; MulDiv rounds these to 144 and 143, and
    // 143 is taken.
    const LONG zoom = std::min(byWidth, byLength);

    // 4. Outside the zoom range: no zoom.
    return (zoom < 25 || zoom > 400) ? kNoZoom : zoom;
}

LONG TenthsMmToInch(LONG tenthsMm, LONG perInch)
{
    // An inch is 254 tenths of a millimetre, and 127 is half of that, which rounds to nearest for
    // lengths from zero up. The product is formed in 64 bits. At 100 per inch, 2100 gives 210127 /
    // 254 = 827.
    return static_cast<LONG>((static_cast<long long>(tenthsMm) * perInch + 127) / 254);
}

LONG UserPaperInchUnits(const MODELINFO* mi, LONG tenthsMm)
{
    // A null record takes hundredths. A length of 2100 gives 827 in hundredths and 8268 in
    // thousandths, so values from models of different kinds cannot be compared directly.
    return TenthsMmToInch(tenthsMm, (mi && mi->nPaperFigure == 1) ? 1000 : 100);
}
