/*
 * Draws two parts of the driver's preview: the quality picture with its two-colour badge, and a
 * five-by-three panel of icons with tooltips for the current settings. For the picture, the colour
 * settings select a resource pair, which is fetched through g_source, checked by CheckDib and
 * painted as mask and image. For the panel, PanelCellsOf runs the fill functions of kCells, which
 * turn settings and model features into icon and tip ids, and DrawPanelCells paints those and
 * registers the tips. Both views are composed on a MemoryCanvas and copied to the target with one
 * BitBlt. g_source is shared state, so SetPreviewPictureSource changes where both views get their
 * pictures.
 */
#include "dproc/preview/quality/quality_view.h"

#include <algorithm>
#include <cstdlib>

#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/exports.h"
#include "dproc/preview/draw_3d_border.h"
#include "dproc/preview/page_view.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/tool_tips.h"
#include "dproc/startup/model_loader.h"

namespace {

// Indexed by the result of QualityPictureRow or QualityBadgeRow, not by nColorMatch itself. The
// closing {0, 0} is an empty row: LoadDib refuses id 0, so nothing would be drawn for it.
constexpr QualityPicture kColourRows[kQualityRows] = {
    {369, 370}, {373, 374}, {377, 378}, {381, 382}, {385, 386}, {387, 388}, {391, 392}, {395, 396}, {399, 400}, {0, 0},
};
// Uses the same row numbers as kColourRows, so the two tables must stay in step. Row 4 shares the
// pair of row 0.
constexpr QualityPicture kGrayRows[kQualityRows] = {
    {371, 372}, {375, 376}, {379, 380}, {383, 384}, {371, 372}, {389, 390}, {393, 394}, {397, 398}, {401, 402}, {0, 0},
};
// Row of the picture by nColorMatch 0 to 8.
constexpr int kMatchRow[] = {0, 0, 5, 6, 3, 8, 1, 4, 2};
// Two-colour badges by nSelectTwoColors 0 to 5 (mask: id + 1).
constexpr int kTwoColourBadge[] = {9956, 9964, 9960, 9962, 9966, 9958};
constexpr int kBadgeX = 15;
// Keeps the size arithmetic in CheckDib within a DWORD: 4096 pixels at 24 bits give a stride of
// 12288 bytes, and 4096 such rows about 50 million bytes.
constexpr int kMaxDibSide = 4096;

// The caller owns the returned bitmap and must delete it.
HBITMAP LoadImgBitmap(int id) { return LoadBitmapW(GetImgResInst(), MAKEINTRESOURCEW(id)); }

// The returned pointer refers to resource memory of the image module, so it is not freed and is
// valid only while that module stays loaded. *size is written only when the resource is found.
const void* LoadImgDib(int id, DWORD* size)
{
    HINSTANCE lib = GetImgResInst();
    HRSRC res = lib ? FindResourceW(lib, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
    if (!res) {
        return nullptr;
    }
    *size = SizeofResource(lib, res);
    return LockResource(LoadResource(lib, res));
}

constexpr PreviewPictureSource kImgRes{LoadImgBitmap, LoadImgDib};
// Never null: SetPreviewPictureSource puts kImgRes back when given null, so the drawing code calls
// through it without a test.
const PreviewPictureSource* g_source = &kImgRes;

// False for id 0, a missing resource or a DIB that CheckDib refuses; *out is then left as it was.
bool LoadDib(int id, CheckedDib* out)
{
    DWORD size = 0;
    const void* data = id ? g_source->dib(id, &size) : nullptr;
    return data && CheckDib(data, size, out);
}

// Draws a checked DIB at (x, y) at its own size, its palette (when it has a whole colour table)
// realised as a background palette around the call. The palette, or null.
HPALETTE StretchDib(HDC dc, const CheckedDib& dib, int x, int y, DWORD rop)
{
    HPALETTE palette = dib.fullTable ? CreateDibPalette(&dib.info->bmiHeader) : nullptr;
    HPALETTE old = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
    if (palette) {
        RealizePalette(dc);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, dib.width, dib.height, 0, 0, dib.width, dib.height, dib.bits, dib.info, DIB_RGB_COLORS,
                  rop);
    if (palette) {
        // The old palette goes back before returning because the caller will delete this one, and
        // a palette must not be deleted while it is selected into a DC.
        SelectPalette(dc, old, TRUE);
    }
    return palette;
}

// {0, 0} for a null or unreadable bitmap, which DrawPanelIcon takes as nothing to draw.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) {
        return {0, 0};
    }
    return {bm.bmWidth, std::abs(bm.bmHeight)};
}

// A bitmap drawn at its own size with its top-left corner at (x, y): mask SRCAND, image SRCINVERT.
void DrawBitmapPair(HDC dc, int x, int y, int image, int mask)
{
    HBITMAP img = g_source->bitmap(image);
    HBITMAP msk = g_source->bitmap(mask);
    // The rectangle is exactly the image's size, so DrawPanelIcon neither scales nor centres it.
    // Both bitmaps are loaded here and therefore deleted here, even when only one of them was
    // found.
    const SIZE size = BitmapSize(img);
    const RECT at{x, y, x + size.cx, y + size.cy};
    if (img && msk) {
        DrawPanelIcon(dc, at, img, msk);
    }
    if (img) {
        DeleteObject(img);
    }
    if (msk) {
        DeleteObject(msk);
    }
}

// A white memory bitmap of `width` x `height` compatible with `dc`, selected into a new memory DC.
struct MemoryCanvas {
    // dc can be set while bitmap is null, when only the bitmap failed. ok() therefore tests
    // bitmap, and the destructor releases each on its own.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    MemoryCanvas(HDC target, int width, int height)
    {
        dc = CreateCompatibleDC(target);
        // Made compatible with the target, not with the new memory DC: a fresh memory DC holds a
        // monochrome bitmap and would give a monochrome canvas. Sides of zero are raised to 1.
        bitmap = dc ? CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)) : nullptr;
        if (!bitmap) {
            return;
        }
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryCanvas()
    {
        if (bitmap) {
            // The bitmap has to be deselected before it can be deleted.
            SelectObject(dc, old);
            DeleteObject(bitmap);
        }
        if (dc) {
            DeleteDC(dc);
        }
    }
    bool ok() const { return bitmap != nullptr; }
    // A copy would release the same DC and bitmap a second time.
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
};

// ---------------------------------------------------------------- the panel's cells

struct CellContext {
    // Only refers to the settings and the model, so it must not outlive the PanelCellsOf call that
    // builds it.
    const OEMDEV& oem;
    const MODELINFO& mi;
    const DEVOPTION* devOption;
};

bool Has(const CellContext& c, ModelFeature f) { return c.mi.aFeature[f] != 0; }

// Without an explicit mask the mask is the next id: image 803 gets mask 804. Icons are painted in
// the order they are added, later ones over earlier ones.
void Icon(PanelCell& cell, int image, int mask = 0) { cell.icons.push_back({image, mask ? mask : image + 1}); }

// Creating a form overrides the output method and tandem, so that case returns before either is
// looked at.
void OutputMethodCell(const CellContext& c, PanelCell& cell)
{
    if (c.oem.bCreateForm) {
        Icon(cell, 801);
        cell.tips = {8};
        return;
    }
    const bool tandem = Has(c, MF_Tandem) && c.oem.bTandem;
    if (tandem) {
        Icon(cell, 813);
    }
    switch (c.oem.nOutputMethod) {
    case 3:
        Icon(cell, 803);
        Icon(cell, 811);
        cell.tips = {4};
        break;
    case 7:
        Icon(cell, 807);
        cell.tips = {2};
        break;
    case 8:
        Icon(cell, 809);
        cell.tips = {3};
        break;
    case 9:
        Icon(cell, 803);
        Icon(cell, 815);
        cell.tips = {6};
        break;
    case 10:
        Icon(cell, 805);
        cell.tips = {5};
        break;
    default:
        Icon(cell, 803);
        cell.tips = {1};
        break;
    }
    if (tandem) {
        // Appended after the switch because each case assigns the whole tip list; added earlier,
        // tip 7 would be lost.
        cell.tips.push_back(7);
    }
}

// Replaces any tips the cell already has. Callers that know the state pass 0 for the icon and tip
// of the side that cannot be chosen.
void OnOffCell(PanelCell& cell, bool on, int onIcon, int offIcon, int onTip, int offTip)
{
    Icon(cell, on ? onIcon : offIcon);
    cell.tips = {on ? onTip : offTip};
}

// Gives one icon but up to three tips, in the order folding, centre staple, trim. A setting counts
// only when the model has the feature too.
void FoldingCell(const CellContext& c, PanelCell& cell)
{
    const bool staple = Has(c, MF_CenterStaple) && c.oem.bCenterStapleFold;
    const bool trim = Has(c, MF_Trim) && c.oem.bTrim;
    if (Has(c, MF_Folding) && c.oem.bFolding) {
        struct Mode {
            int mode, icon, tip;
        };
        static constexpr Mode kModes[] = {
            {1, 861, 53}, {2, 861, 54},  {4, 847, 52},  {5, 849, 55},  {6, 851, 56},  {7, 863, 57},  {8, 865, 58},
            {9, 829, 59}, {10, 831, 60}, {11, 841, 61}, {12, 843, 62}, {13, 857, 63}, {14, 859, 64},
        };
        // Icon and tip for a folding mode that neither the table nor the test for 15 covers, such
        // as 3. Mode 15 stays out of the table because its icon depends on trim: 855 with it, 853
        // without, and tip 65 for both.
        int icon = 845;
        int tip = 51;
        if (c.oem.nFoldingMode == 15) {
            icon = trim ? 855 : 853;
            tip = 65;
        }
        for (const Mode& m : kModes) {
            if (m.mode == c.oem.nFoldingMode) {
                icon = m.icon;
                tip = m.tip;
            }
        }
        Icon(cell, icon);
        cell.tips.push_back(tip);
    } else {
        // Without folding the icon shows the staple state; trim changes it only together with the
        // staple, so trim alone still gives 833.
        Icon(cell, staple && trim ? 839 : staple ? 837 : 833);
        if (Has(c, MF_Folding)) {
            cell.tips.push_back(50);
        }
    }
    if (Has(c, MF_CenterStaple)) {
        cell.tips.push_back(staple ? 81 : 80);
    }
    if (Has(c, MF_Trim)) {
        cell.tips.push_back(trim ? 91 : 90);
    }
}

// Example: the front cover has base 103, so mode 5 gives 105; the back cover has base 108, so mode
// 3 gives 112. An unknown mode gets the tip of "off".
int CoverModeTip(bool on, int mode, int base)
{
    // base: the tip of "off"; modes 1 and 4, 5, 2, 3 follow it.
    if (!on) {
        return base;
    }
    switch (mode) {
    case 1:
    case 4:
        return base + 1;
    case 5:
        return base + 2;
    case 2:
        return base + 3;
    case 3:
        return base + 4;
    default:
        return base;
    }
}

// 0 means that the mode has no icon, and CoversCell then adds none.
int CoverModeIcon(int mode, int first, int second)
{
    if (mode == 1 || mode == 4) {
        return first;
    }
    return mode == 2 || mode == 3 || mode == 5 ? second : 0;
}

// The icons are stacked from back to front: back insert, back cover, body, front cover, front
// insert. Changing the order of the blocks changes which icon covers which.
void CoversCell(const CellContext& c, PanelCell& cell)
{
    const bool pi = Has(c, MF_PICover);
    const bool piFront = pi && c.oem.CoverMFP.bPIFCover;
    const bool piBack = pi && c.oem.CoverMFP.bPIBCover;
    const bool perPage = Has(c, MF_PerPageSetting) && c.oem.CoverMFP.bUsePerPageSet;
    const bool anyOn = c.oem.bFrontCover || c.oem.bBackCover || piFront || piBack;
    if (piBack) {
        Icon(cell, 881);
    }
    if (c.oem.bBackCover) {
        if (const int icon = CoverModeIcon(c.oem.nBackCoverMode, 867, 869)) {
            Icon(cell, icon);
        }
    }
    Icon(cell, perPage ? 875 : anyOn ? 873 : 871);
    if (c.oem.bFrontCover) {
        if (const int icon = CoverModeIcon(c.oem.nFrontCoverMode, 877, 879)) {
            Icon(cell, icon);
        }
    }
    if (piFront) {
        Icon(cell, 883);
    }
    if (Has(c, MF_PerPageSetting)) {
        if (perPage) {
            cell.tips = {102};
        } else if (anyOn) {
            cell.tips = {101};
        } else {
            cell.tips = {100, 103};
        }
    }
    // Skips a tip that is already listed. With per-page setting available and no cover on, the
    // list starts as {100, 103}, and the front cover's "off" tip is 103 again; the result begins
    // 100, 103, 108.
    const auto add = [&cell](int tip) {
        if (std::find(cell.tips.begin(), cell.tips.end(), tip) == cell.tips.end()) {
            cell.tips.push_back(tip);
        }
    };
    add(CoverModeTip(c.oem.bFrontCover, c.oem.nFrontCoverMode, 103));
    add(CoverModeTip(c.oem.bBackCover, c.oem.nBackCoverMode, 108));
    if (pi) {
        add(piFront ? 114 : 113);
        add(piBack ? 116 : 115);
    }
}

void OhpCell(const CellContext& c, PanelCell& cell)
{
    // The three OHP icons share one mask, so the image + 1 rule of Icon must not apply here.
    constexpr int kMask = 898;
    if (!c.oem.bOHP) {
        Icon(cell, 899, kMask);
        cell.tips = {130};
    } else if (c.oem.nOHPMode == 2) {
        Icon(cell, 900, kMask);
        cell.tips = {132};
    } else {
        Icon(cell, 897, kMask);
        cell.tips = {131};
    }
}

// Form creation is tested before overlay, so it decides the icon and tip when both are set.
void WatermarkCell(const CellContext& c, PanelCell& cell)
{
    const bool on = c.oem.bWmk != 0;
    if (c.oem.bCreateForm) {
        OnOffCell(cell, on, 11122, 11116, 224, 221);
    } else if (c.oem.bOverlay) {
        OnOffCell(cell, on, 11120, 11114, 225, 222);
    } else {
        OnOffCell(cell, on, 11118, 11112, 223, 220);
    }
}

void CopyProtectCell(const CellContext& c, PanelCell& cell)
{
    if (!c.oem.bCopyProtect) {
        Icon(cell, 956);
        cell.tips = {226};
    } else if (c.oem.bCompositeMethod) {
        Icon(cell, 11110);
        cell.tips = {227};
    } else {
        Icon(cell, 11108);
        cell.tips = {228};
    }
}

void ColourMatchCell(const CellContext& c, PanelCell& cell)
{
    // Both tables are indexed by nColorMatch directly, unlike the picture tables, which go through
    // kMatchRow.
    static constexpr int kColour[] = {910, 910, 922, 924, 918, 928, 912, 920, 914, 916};
    static constexpr int kGray[] = {930, 930, 940, 942, 938, 946, 932, 930, 934, 936};
    const bool colour = c.oem.nColorMode == 0 || c.oem.nColorMode == 2;
    // A value beyond the ten entries falls back to 0, for the icon and the tip alike.
    const int match = c.oem.nColorMatch < std::size(kColour) ? c.oem.nColorMatch : 0;
    Icon(cell, colour ? kColour[match] : kGray[match]);
    // Tips run parallel to the match value: match 4 gives 164 in colour and 184 in gray. Matches
    // that share an icon, such as 0 and 1, still get tips of their own.
    cell.tips = {(colour ? 160 : 180) + match};
}

void UserAuthCell(const CellContext& c, PanelCell& cell)
{
    // The "on" side passed to OnOffCell is the disabled state here, so 948 and 200 stand for
    // authentication disabled. AccountTrackCell tests for the enabled value instead.
    const bool off = IsDevOptionValue(c.devOption, "DevUserAuthentication", "DevUserAuthentic_Dis");
    OnOffCell(cell, off, 948, 950, 200, 201);
}

void AccountTrackCell(const CellContext& c, PanelCell& cell)
{
    const bool on = IsDevOptionValue(c.devOption, "DevAccountTrack", "DevAccountTrack_Ena");
    OnOffCell(cell, on, 954, 952, 211, 210);
}

void DateTimeCell(const CellContext& c, PanelCell& cell)
{
    const bool date = c.oem.DateTimePageNo.bDateTime != 0;
    const bool page = c.oem.DateTimePageNo.bPageNo != 0;
    if (date && page) {
        OnOffCell(cell, true, 11128, 0, 232, 0);
    } else if (page) {
        OnOffCell(cell, true, 11124, 0, 230, 0);
    } else if (date) {
        OnOffCell(cell, true, 11130, 0, 231, 0);
    } else {
        OnOffCell(cell, false, 0, 11126, 0, 229);
    }
}

// The header/footer cell follows the device's presets that the page's first WM_INITDIALOG fetched:
// the first preset (in the order of its rows) that prints a header gives the header icon, else the
// first that prints a footer the footer icon.
void HeaderFooterCell(const CellContext& c, PanelCell& cell)
{
    const bool on = c.oem.bHeadFooter != 0;
    // Until the presets have been fetched, only the job's own switch decides between the two
    // icons.
    if (!IsHFDevFetched()) {
        OnOffCell(cell, on, 11138, 11132, 234, 233);
        return;
    }
    if (IsHFDevNone()) {
        OnOffCell(cell, false, 0, 11132, 0, 229);
        return;
    }
    // Tells whether some preset is on and has a non-empty header (or footer) text; null presets
    // are skipped.
    const auto first = [](bool header) {
        for (int i = 0; i < kHFDevPresets; ++i) {
            const HFDEVPRESET* p = GetHFDevPreset(i);
            if (p && p->bOn && (header ? p->szHeader[0] : p->szFooter[0])) {
                return true;
            }
        }
        return false;
    };
    // The header is tried first, so the header icon wins when both header and footer would print.
    if (on && c.oem.bHFE_PrintHeader && first(true)) {
        OnOffCell(cell, true, 11136, 0, 236, 0);
    } else if (on && c.oem.bHFE_PrintFooter && first(false)) {
        OnOffCell(cell, true, 11134, 0, 235, 0);
    } else {
        OnOffCell(cell, false, 0, 11132, 0, 233);
    }
}

// Rows count from 1 and columns from 0; DrawPanelCells subtracts 1 from the row only.
struct CellDef {
    int row, column;
    int feature;  // ModelFeature that gates the cell, or -1
    void (*fill)(const CellContext&, PanelCell&);
};

// The order here is the order in which cells are filled, painted and given tips. Cells marked -1
// are always present; several of them test model features inside their fill function. The lambdas
// must stay without captures to convert to the plain function pointer in CellDef.
constexpr CellDef kCells[] = {
    {1, 0, -1, OutputMethodCell},
    {1, 1, MF_ImageShift, [](const CellContext& c, PanelCell& p) { OnOffCell(p, c.oem.bImgShift, 819, 817, 21, 20); }},
    {1, 2, MF_Chapter, [](const CellContext& c, PanelCell& p) { OnOffCell(p, c.oem.bChapterMode, 823, 821, 31, 30); }},
    {1, 3, MF_DivideOutput,
     [](const CellContext& c, PanelCell& p) { OnOffCell(p, c.oem.bPageLoop, 827, 825, 41, 40); }},
    {1, 4, -1, FoldingCell},
    {2, 0, -1, CoversCell},
    {2, 2, MF_OHP_Interleave, OhpCell},
    {2, 3, -1, WatermarkCell},
    {2, 4, MF_CopyProtect, CopyProtectCell},
    {3, 0, -1, ColourMatchCell},
    {3, 1, MF_UserAuthentication, UserAuthCell},
    {3, 2, MF_AccountTrackSetting, AccountTrackCell},
    {3, 3, -1, DateTimeCell},
    {3, 4, MF_HeaderFooter, HeaderFooterCell},
};

}  // namespace

// Example: match 5 gives row 8, the pair 399/400 in colour or 401/402 in gray. Values outside 0 to
// 8 use row 0.
int QualityPictureRow(int colorMatch)
{
    return colorMatch >= 0 && colorMatch < static_cast<int>(std::size(kMatchRow)) ? kMatchRow[colorMatch] : 0;
}

// Differs from QualityPictureRow for match 1 only, where it gives row 7 instead of 0.
// DrawQualityBadge uses it to find the picture whose height places the badge.
int QualityBadgeRow(int colorMatch) { return colorMatch == 1 ? 7 : QualityPictureRow(colorMatch); }

QualityPicture QualityPictureOf(const OEMDEV& oem)
{
    const int row = QualityPictureRow(oem.nColorMatch);
    return oem.nColorMode == 0 || oem.nColorMode == 2 ? kColourRows[row] : kGrayRows[row];
}

// Keeps the pointer and not a copy, so the source must stay alive until another one is set.
void SetPreviewPictureSource(const PreviewPictureSource* source) { g_source = source ? source : &kImgRes; }

// Accepts only uncompressed DIBs of 1, 4, 8 or 24 bits whose header, colour table and pixels all
// fit in size. *out is written only on success, and its pointers lead into data, so it is valid no
// longer than data is.
bool CheckDib(const void* data, DWORD size, CheckedDib* out)
{
    if (!data || size < sizeof(BITMAPINFOHEADER)) {
        return false;
    }
    const auto* header = static_cast<const BITMAPINFOHEADER*>(data);
    const DWORD bitCount = header->biBitCount;
    // The header's own size is held against the data because the colour table starts right after
    // it.
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) || header->biCompression != BI_RGB ||
        header->biWidth < 1 || header->biWidth > kMaxDibSide || header->biHeight == 0 ||
        std::abs(header->biHeight) > kMaxDibSide) {
        return false;
    }
    const DWORD maxColours = bitCount == 24 ? 256 : 1u << bitCount;
    if (header->biClrUsed > maxColours) {
        return false;
    }
    // biClrUsed of 0 means a full table up to 8 bits (256 entries at 8 bits) and no table at 24
    // bits. A 24-bit DIB may still carry a table, which has to be skipped to reach the pixels.
    const DWORD colours = header->biClrUsed ? header->biClrUsed : bitCount == 24 ? 0 : maxColours;
    const DWORD tableEnd = header->biSize + colours * sizeof(RGBQUAD);
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units,
    // so 16 bytes.
    const DWORD stride = ((static_cast<DWORD>(header->biWidth) * bitCount + 31) / 32) * 4;
    const DWORD bitsBytes = stride * static_cast<DWORD>(std::abs(header->biHeight));
    // The order of the tests matters: size - tableEnd would wrap round if tableEnd were larger.
    if (tableEnd > size || bitsBytes > size - tableEnd) {
        return false;
    }
    out->info = static_cast<const BITMAPINFO*>(data);
    out->bits = static_cast<const BYTE*>(data) + tableEnd;
    out->width = header->biWidth;
    // A negative biHeight marks a top-down DIB; users of CheckedDib get the plain number of rows.
    out->height = std::abs(header->biHeight);
    // An 8-bit DIB with biClrUsed 16 has 64 table bytes instead of 1024, so this is false and
    // StretchDib draws it without a palette.
    out->fullTable = bitCount <= 8 && header->biSize + maxColours * sizeof(RGBQUAD) <= tableEnd;
    return true;
}

// Centres the picture on (cx, cy). The palette returned, if any, belongs to the caller, who needs
// it to copy the canvas to the screen and must then delete it.
HPALETTE DrawQualityPicture(HDC dc, const OEMDEV& oem, int cx, int cy)
{
    const QualityPicture pair = QualityPictureOf(oem);
    CheckedDib image;
    CheckedDib mask;
    // Both parts are loaded before anything is painted, so a missing one leaves the canvas
    // untouched.
    if (!LoadDib(pair.image, &image) || !LoadDib(pair.mask, &mask)) {
        return nullptr;
    }
    const int x = cx - image.width / 2;
    const int y = cy - image.height / 2;
    // The mask has to come first: SRCAND clears the target where the mask is black and keeps it
    // where it is white, and SRCINVERT then puts the image into the cleared area.
    if (HPALETTE maskPalette = StretchDib(dc, mask, x, y, SRCAND)) {
        DeleteObject(maskPalette);
    }
    return StretchDib(dc, image, x, y, SRCINVERT);
}

void DrawQualityBadge(HDC dc, const RECT& rect, const OEMDEV& oem)
{
    if (oem.nColorMode != 2 || oem.nSelectTwoColors >= std::size(kTwoColourBadge)) {
        return;
    }
    CheckedDib picture;
    // Loaded for its height only. The colour table is enough because the badge appears in colour
    // mode 2 alone.
    if (!LoadDib(kColourRows[QualityBadgeRow(oem.nColorMatch)].image, &picture)) {
        return;
    }
    const int badge = kTwoColourBadge[oem.nSelectTwoColors];
    const int down = oem.nColorMatch == 3 || oem.nColorMatch == 6 ? 17 : 3;
    // The badge hangs from the top edge of the centred picture. With rect from 0 to 200 and a
    // picture 100 high, y is 100 - 50 + 3 = 53, or 67 for matches 3 and 6.
    const int y = rect.top + std::abs(rect.bottom - rect.top) / 2 - picture.height / 2 + down;
    DrawBitmapPair(dc, kBadgeX, y, badge, badge + 1);
}

void DrawQualityView(HDC dc, const RECT& rect, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const int width = std::abs(rect.right - rect.left);
    const int height = std::abs(rect.bottom - rect.top);
    // Drawing uses rect's coordinates, while the final copy runs from (0, 0) to (0, 0), so rect is
    // expected to start at the origin.
    MemoryCanvas canvas(dc, width, height);
    if (!dc || !oem || !canvas.ok()) {
        return;
    }
    Draw3DBorder(canvas.dc, rect);
    HPALETTE palette = DrawQualityPicture(canvas.dc, *oem, rect.left + width / 2, rect.top + height / 2);
    DrawQualityBadge(canvas.dc, rect, *oem);
    // Repeated because the picture and badge may have painted over the border.
    Draw3DBorder(canvas.dc, rect);
    HPALETTE old = nullptr;
    if (palette) {
        // The picture's palette must be realised on the target before the BitBlt, so that a
        // palette display maps the picture's colours. Afterwards the old one is selected again,
        // which allows the palette to be deleted.
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    BitBlt(dc, 0, 0, width, height, canvas.dc, 0, 0, SRCCOPY);
    if (palette) {
        SelectPalette(dc, old, TRUE);
        RealizePalette(dc);
        DeleteObject(palette);
    }
}

// Empty when there are no settings or no model; the panel then shows only its background and
// border.
std::vector<PanelCell> PanelCellsOf(const UICONTEXT* ctx)
{
    std::vector<PanelCell> cells;
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = GetModelInfo();
    if (!oem || !mi) {
        return cells;
    }
    const CellContext c{*oem, *mi, GetSheetDevOption(ctx)};
    for (const CellDef& def : kCells) {
        // The sign test must stay first, since -1 is no valid index into aFeature.
        if (def.feature >= 0 && !mi->aFeature[def.feature]) {
            continue;
        }
        PanelCell cell;
        cell.row = def.row;
        cell.column = def.column;
        def.fill(c, cell);
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The bitmaps stay with the caller. The image's size is used for the mask as well, so the two must
// match.
void DrawPanelIcon(HDC dc, const RECT& cell, HBITMAP image, HBITMAP mask)
{
    const SIZE size = BitmapSize(image);
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    const int cellW = cell.right - cell.left;
    const int cellH = cell.bottom - cell.top;
    RECT to{cell.left, cell.top, cell.left + size.cx, cell.top + size.cy};
    if (size.cx > cellW || size.cy > cellH) {
        // The smaller ratio makes both sides fit: a 60 x 40 icon in a 30 x 30 cell gets min(0.75,
        // 0.5) = 0.5, becomes 30 x 20 and is moved down 5. An icon that fits is not scaled and
        // stays at the cell's top-left corner.
        const double scale = std::min(static_cast<double>(cellH) / size.cy, static_cast<double>(cellW) / size.cx);
        const int w = static_cast<int>(size.cx * scale);
        const int h = static_cast<int>(size.cy * scale);
        to.left = cell.left + (cellW - w) / 2;
        to.top = cell.top + (cellH - h) / 2;
        to.right = to.left + w;
        to.bottom = to.top + h;
    }
    HDC src = CreateCompatibleDC(dc);
    if (!src) {
        return;
    }
    HGDIOBJ old = SelectObject(src, mask);
    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, 0, 0, size.cx, size.cy, SRCAND);
    SelectObject(src, image);
    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, 0, 0, size.cx, size.cy, SRCINVERT);
    // Takes the caller's image out of the DC, so that the caller can delete it.
    SelectObject(src, old);
    DeleteDC(src);
}

void DrawPanelCells(HDC dc, const RECT& rect, HWND page, HWND toolWnd)
{
    const UICONTEXT* ctx = GetDlgUIContext(page);
    const int x0 = rect.left + 3;
    // Leaves a margin of 3 on every side. In a rect of 306 x 156 at the origin a cell is 60 x 50,
    // and row 2, column 3 covers (183, 53) to (243, 103). Pixels left over by the division stay
    // empty at the right and bottom.
    const int w = (rect.right - x0 - 3) / 5;
    const int h = (rect.bottom - rect.top - 6) / 3;
    for (const PanelCell& cell : PanelCellsOf(ctx)) {
        const int r = cell.row - 1;
        const RECT box{x0 + cell.column * w, rect.top + 3 + r * h, x0 + (cell.column + 1) * w,
                       rect.top + 3 + (r + 1) * h};
        for (const QualityPicture& icon : cell.icons) {
            HBITMAP image = g_source->bitmap(icon.image);
            HBITMAP mask = g_source->bitmap(icon.mask);
            if (image && mask) {
                DrawPanelIcon(dc, box, image, mask);
            }
            if (image) {
                DeleteObject(image);
            }
            if (mask) {
                DeleteObject(mask);
            }
        }
        // Runs at every drawing, also for a cell whose bitmaps failed to load. The tip array
        // belongs to the cell and is gone once the loop ends.
        AddViewTipTool(page, toolWnd, box, cell.tips.data(), static_cast<int>(cell.tips.size()));
    }
}

void DrawFunctionPanel(HDC dc, const RECT& rect, HWND page, HWND toolWnd)
{
    const int width = std::abs(rect.right - rect.left);
    const int height = std::abs(rect.bottom - rect.top);
    MemoryCanvas canvas(dc, width, height);
    // Returning here also means that no tips are registered, as that happens inside
    // DrawPanelCells.
    if (!dc || !canvas.ok()) {
        return;
    }
    DrawPanelCells(canvas.dc, rect, page, toolWnd);
    Draw3DBorder(canvas.dc, rect);
    BitBlt(dc, 0, 0, width, height, canvas.dc, 0, 0, SRCCOPY);
}
