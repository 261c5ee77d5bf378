/*
 * Draws the preview of a sheet as a fixed sequence of painting steps, with the sheet picture ahead
 * of the marks because the rectangles and landscape flag it reports place them. DrawPaperView
 * writes the held values into the sheet's settings, has PaintPaperView fill a memory bitmap,
 * copies that to the target DC and puts the settings back. DrawPaperViewInRect paints a subset
 * straight onto the caller's DC and applies no holds. ReadPaperLayout turns raw settings and the
 * model record into the facts that the orientation test and the drawing steps branch on.
 */
#include "dproc/preview/paper_view/paper_view.h"

#include <cstring>
#include <memory>

#include "common/paper/paper_geometry.h"
#include "common/settings/value_facts.h"
#include "dproc/preview/draw_3d_border.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

namespace {

constexpr BYTE kLastLayoutMode = 5;
// nNup is an index, not a page count: 1 means two pages on the sheet and 3 means six.
constexpr BYTE kNupTwo = 1;
constexpr BYTE kNupSix = 3;
constexpr BYTE kNupLast = 5;
constexpr int kInnerInset = 2;
constexpr int kLabelPoints = 9;

// Where each 8-byte hold slot's value goes: the settings field it holds, as many bytes as it has.
struct HoldField {
    PreviewHold8 slot;
    size_t offset;
    size_t size;
};
// Offset and size come from the same member, so a row keeps copying the right number of bytes when
// a field changes type.
#define HOLD_FIELD(slot, field)                                                                                        \
    {                                                                                                                  \
        slot, offsetof(OEMDEV, field), sizeof(OEMDEV::field)                                                           \
    }
constexpr HoldField kHoldFields[] = {
    HOLD_FIELD(PH_Orientation, nOrientation),
    HOLD_FIELD(PH_PaperSize, nPaperSize),
    HOLD_FIELD(PH_OutPaperSize, nOutPaperSize),
    HOLD_FIELD(PH_NupOn, bNup),
    HOLD_FIELD(PH_Nup, nNup),
    HOLD_FIELD(PH_LayoutOn, bLayout),
    HOLD_FIELD(PH_LayoutMode, nLayoutMode),
    HOLD_FIELD(PH_PrintType, nDuplex),
    HOLD_FIELD(PH_Binding, nBinding),
    HOLD_FIELD(PH_StapleOn, bStaple),
    HOLD_FIELD(PH_StapleMode, nStapleMode),
    HOLD_FIELD(PH_PunchOn, bPunch),
    HOLD_FIELD(PH_PunchKind, nPunchNum),
    HOLD_FIELD(PH_UserPaperMM, sizInUserDefPaperMM),
    HOLD_FIELD(PH_UserPaperIN, sizInUserDefPaperIN),
    HOLD_FIELD(PH_UserOutPaperMM, sizOutUserDefPaperMM),
    HOLD_FIELD(PH_UserOutPaperIN, sizOutUserDefPaperIN),
};
#undef HOLD_FIELD
static_assert(std::size(kHoldFields) == PH8_Count);
// ApplyPreviewHolds reads each field's full size out of abValue, so a field wider than that array
// has to stop the build.
static_assert([] {
    for (const HoldField& f : kHoldFields) {
        if (f.size > sizeof(PREVIEWHOLD8::abValue)) {
            return false;
        }
    }
    return true;
}());

// The label font: the stock GUI font at 9 points, bold. Null when it cannot be made.
HFONT CreateLabelFont(HDC dc)
{
    LOGFONTW lf{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) {
        return nullptr;
    }
    // A negative height asks for character height rather than cell height: 9 points at 96 dpi give
    // MulDiv(9, 96, 72) = 12, so -12.
    lf.lfHeight = -MulDiv(kLabelPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
}

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

}  // namespace

PaperLayout ReadPaperLayout(const OEMDEV& s)
{
    PaperLayout l;
    l.poster = PrintsPoster(s);
    // Values past 5, the posters' 7 to 9 among them, become 0, which keeps nup within the 0-5 that
    // the picture tables are indexed by.
    l.nup = s.bNup && s.nNup <= kNupLast ? s.nNup : 0;
    l.layout = s.bLayout && s.nLayoutMode <= kLastLayoutMode;
    l.turned = l.nup == kNupTwo || l.nup == kNupSix;
    l.booklet = s.nDuplex == kPrintBooklet;
    const MODELINFO* mi = GetModelInfo();
    l.byDriver = l.booklet && mi && mi->aFeature[MF_BookletPrint];
    l.fourEdge = mi && mi->aFeature[MF_BindingEdge];
    return l;
}

void ApplyPreviewHolds(const SHEETWORK& work, OEMDEV& s)
{
    auto* bytes = reinterpret_cast<BYTE*>(&s);
    for (const HoldField& f : kHoldFields) {
        const PREVIEWHOLD8& slot = work.aHold8[f.slot];
        if (slot.bSet) {
            std::memcpy(bytes + f.offset, slot.abValue, f.size);
        }
    }
}

BOOL IsSheetPortrait(const OEMDEV* settings, BOOL ignoreLayout)
{
    if (!settings) {
        return FALSE;
    }
    const PaperLayout l = ReadPaperLayout(*settings);
    bool portrait = settings->nOrientation == kPortrait;
    // A driver-made booklet that is also 2-up swaps once, not twice. For a portrait page at 2-up
    // this gives landscape, and a two-in-one layout then turns it back to portrait.
    if (l.byDriver || l.turned) {
        portrait = !portrait;
    }
    if (!ignoreLayout && l.layout) {
        portrait = !portrait;
    }
    return portrait;
}

void PaintPaperView(HDC dc, const RECT& rect, const UICONTEXT* ctx, const OEMDEV* s)
{
    RECT inner = rect;
    InflateRect(&inner, -kInnerInset, -kInnerInset);
    DrawPreviewBackdrop(dc, inner, s);
    SetStretchBltMode(dc, COLORONCOLOR);
    const SheetPicture sp = DrawSheetPicture(dc, inner, s);
    // An empty sheet means no sheet picture was drawn. The marks then have nothing to sit on and
    // are skipped, while the labels and the border still follow.
    if (!IsEmpty(sp.sheet)) {
        DrawPageImage(dc, sp.sheet, s, sp.landscape);
        DrawOverlayMark(dc, sp.sheet, ctx, sp.landscape);
        // Has to run before the orders and watermark marks, which are placed in the content
        // rectangle it returns even when no frame is painted.
        const RECT content = DrawPageFrames(dc, sp.sheet, s, sp.landscape);
        DrawPageOrders(dc, content, s, sp.landscape);
        DrawWatermarkMarks(dc, content, s, sp.landscape);
        DrawBookletFoldMark(dc, sp.bitmap, s, sp.landscape);
        DrawBindingMarks(dc, sp.sheet, s, sp.landscape);
        DrawPunchMarks(dc, sp.sheet, s, sp.landscape);
        DrawStapleMarks(dc, sp.sheet, s, sp.landscape);
        DrawDuplexEdgeMark(dc, sp.sheet, s, sp.landscape);
        DrawBookletFinishMark(dc, sp.bitmap, s, sp.landscape);
    }
    if (HFONT font = CreateLabelFont(dc)) {
        DrawPaperLabels(dc, inner, ctx, s, font);
        DeleteObject(font);
    }
    Draw3DBorder(dc, rect);
}

void DrawPaperView(HDC dc, const RECT& rect, const UICONTEXT* ctx)
{
    OEMDEV* s = GetSheetOEMDev(ctx);
    if (!dc || !s) {
        return;
    }
    // The held values go into the sheet's own settings for the drawing (the steps that read the
    // sheet through the context see them too) and the settings are put back whole afterwards.
    const SHEETWORK* work = GetSheetWork(ctx);
    std::unique_ptr<OEMDEV> saved;
    // Without a work block nothing is overwritten, so no copy is taken and the restore at the end
    // is skipped.
    if (work) {
        saved = std::make_unique<OEMDEV>(*s);
        ApplyPreviewHolds(*work, *s);
    }
    const int width = std::abs(static_cast<int>(rect.right - rect.left));
    const int height = std::abs(static_cast<int>(rect.bottom - rect.top));
    if (HDC mem = CreateCompatibleDC(dc)) {
        // Made compatible with the target DC, not with `mem`: a new memory DC holds a one-pixel
        // monochrome bitmap, and a bitmap matching it would lose the colours.
        if (HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height)) {
            HGDIOBJ old = SelectObject(mem, bitmap);
            PaintPaperView(mem, RECT{0, 0, width, height}, ctx, s);
            BitBlt(dc, rect.left, rect.top, width, height, mem, 0, 0, SRCCOPY);
            // GDI does not delete a bitmap that is still selected into a DC, so the old one goes
            // back first.
            SelectObject(mem, old);
            DeleteObject(bitmap);
        }
        DeleteDC(mem);
    }
    // Outside the bitmap branches, so the held values are also taken out again when the memory DC
    // or the bitmap could not be made.
    if (saved) {
        *s = *saved;
    }
}

void DrawPaperViewInRect(const OEMDEV* settings, HDC dc, const RECT& rect, const UICONTEXT* ctx, BOOL full,
                         const RECT* sheetRect)
{
    if (!settings || !dc) {
        return;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    SheetPicture sp;
    // Only the rectangle is filled in: the landscape flag keeps its FALSE, which is why a given
    // sheet counts as portrait in the steps below.
    if (sheetRect) {
        sp.sheet = *sheetRect;
    } else {
        sp = DrawSheetPicture(dc, rect, settings);
        const OEMDEV* own = GetSheetOEMDev(ctx);
        if (full && own && !IsEmpty(sp.sheet)) {
            DrawPageImage(dc, sp.sheet, own, sp.landscape);
        }
    }
    if (!IsEmpty(sp.sheet)) {
        RECT content = rect;
        if (full) {
            content = DrawPageFrames(dc, sp.sheet, settings, sp.landscape);
            DrawBindingMarks(dc, sp.sheet, settings, sp.landscape);
        }
        DrawPunchMarks(dc, sp.sheet, settings, sp.landscape);
        DrawStapleMarks(dc, sp.sheet, settings, sp.landscape);
        if (full) {
            DrawOverlayMark(dc, sp.sheet, ctx, sp.landscape);
            DrawWatermarkMarks(dc, content, settings, sp.landscape);
            DrawDuplexEdgeMark(dc, sp.sheet, settings, sp.landscape);
        }
    }
    if (full) {
        Draw3DBorder(dc, rect);
    }
}
