// The paper view's labels: the document paper, the output paper and the copies, and the paper
// names and sizes they show (also used by the preset summary and other dialogs).
#include <algorithm>
#include <cwchar>

#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/preview/paper_view/paper_view_parts.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"

namespace {

// The label formats: the paper name and its width and length.
constexpr WCHAR kMillimetreFormat[] = u"%s (%sx%smm)";
constexpr WCHAR kInchFormat[] = u"%s (%sx%s%s)";
constexpr WCHAR kInchMark[] = u"\"";
constexpr WCHAR kCopiesFormat[] = u"x%d";
constexpr WCHAR kXText[] = u"X";
constexpr LONG kTenthsPerMm = 10;
// Both inch divisors name the parts of an inch a value counts: with 1000, 8250 prints as 8.25, and
// with 100, 825 prints the same.
constexpr LONG kMfpInchDivisor = 1000;
constexpr LONG kInchDivisor = 100;
constexpr LONG kTenthsMmPerInch = 254;
// Added before the integer division by 254: half the divisor rounds to nearest, and 253, one less
// than the divisor, lifts any remainder to the next unit.
constexpr LONG kRoundNearest = 127;
constexpr LONG kRoundUp = 253;
constexpr int kLabelChars = 160;
constexpr int kNumberChars = 24;
constexpr COLORREF kLabelColour = 0xFFFFFF;
constexpr int kLabelMargin = 2;

bool IsCustomCode(LONG code) { return code >= kCustomPaperFirst && code <= kCustomPaperLast; }

// Returns a pointer into `list`, not a copy; the first match wins, and a null list or an unknown
// code gives null.
const PAPEROPT* FindListRow(const PAPEROPT* list, DWORD count, LONG code)
{
    for (DWORD i = 0; list && i < count; ++i) {
        if (list[i].nPaperCode == code) {
            return &list[i];
        }
    }
    return nullptr;
}

void CopyName(LPWSTR text, int size, const WCHAR* name, size_t capacity)
{
    CopyWideTextCut(text, static_cast<size_t>(size), name, capacity);
}

// One side of a paper in the label's inch unit: as stored for the user size (256), else converted
// from 0.1 mm, a custom paper at the model's minimum rounded up and at its maximum truncated.
LONG InchValue(LONG code, LONG tenthsMm, LONG stored, LONG divisor, WORD minimum, WORD maximum)
{
    // The stored figure must already be in units of `divisor`, since nothing rescales it before
    // FormatScaledNum splits it.
    if (code == kPaperUserDefined) {
        return stored;
    }
    LONG k = kRoundNearest;
    if (IsCustomCode(code)) {
        // Keeps the shown limit inside the real one. With divisor 100, a minimum of 900 (90 mm)
        // gives 355 rather than 354, and a maximum of 2100 gives 826 rather than 827. The minimum
        // is tested first, so it wins if both limits are equal.
        if (tenthsMm == minimum) {
            k = kRoundUp;
        } else if (tenthsMm == maximum) {
            k = 0;
        }
    }
    // In 64 bits: a custom size is the printer's data and may be any 32-bit value.
    return static_cast<LONG>((static_cast<long long>(tenthsMm) * divisor + k) / kTenthsMmPerInch);
}

// The label of one paper: the name, then its size unless the code is a model paper that shows the
// name only (`nameOnly`) or the size is unknown (zero).
void FormatPaperLine(LPWSTR out, int size, const WCHAR* name, LONG code, const LONG dims[2], BYTE unit,
                     const OEMSIZE32& userInch, bool nameOnly)
{
    const bool sizeFromSettings = code == kPaperUserDefined || IsCustomCode(code) || (code & kServerFormBit);
    // One missing side is enough to drop the size, so a paper that GetPaperDimensions could not
    // find shows its name alone.
    if (nameOnly || dims[0] <= 0 || dims[1] <= 0) {
        CopyName(out, size, name, kLabelChars);
        return;
    }
    WCHAR w[kNumberChars];
    WCHAR l[kNumberChars];
    // Inches are used only for sizes that come from the settings or the paper lists; a model paper
    // stays in millimetres whatever `unit` says. Sides of 2100 and 2970 print as 210x297mm.
    if (!sizeFromSettings || !unit) {
        FormatScaledNum(dims[0], kTenthsPerMm, w, kNumberChars);
        FormatScaledNum(dims[1], kTenthsPerMm, l, kNumberChars);
        wnsprintfW(out, size, kMillimetreFormat, name, w, l);
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    // The same divisor has to go to InchValue and FormatScaledNum: the first scales by it and the
    // second places the decimal point by it. Without a model the label falls back to hundredths.
    const LONG divisor = mi && mi->nPaperFigure ? kMfpInchDivisor : kInchDivisor;
    FormatScaledNum(InchValue(code, dims[0], userInch.cx, divisor, GetExtentWidthMin(), GetExtentWidthMax()), divisor,
                    w, kNumberChars);
    FormatScaledNum(InchValue(code, dims[1], userInch.cy, divisor, GetExtentLengthMin(), GetExtentLengthMax()), divisor,
                    l, kNumberChars);
    wnsprintfW(out, size, kInchFormat, name, w, l, kInchMark);
}

// Draws one line at (x, y), shortened with an ellipsis when it is too wide; its height.
int DrawLine(HDC dc, int x, int y, LPWSTR text, int maxWidth, const RECT& clip)
{
    int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // A line exactly as wide as the limit is shortened too. The cut is made in the caller's
    // buffer, so `text` may be changed on return.
    if (extent.cx >= maxWidth) {
        length = FitTextWithEllipsis(dc, text, length, extent.cx, maxWidth);
    }
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text, static_cast<UINT>(length), nullptr);
    return extent.cy;
}

// The white arrow from the first line down to the second.
void DrawArrow(HDC dc, int x0, int y1, int h)
{
    SIZE x{};
    GetTextExtentPoint32W(dc, kXText, 1, &x);
    // The arrow sits in a square of the line height, starting a quarter of an X to the right of
    // the text. Shrinking it by a quarter on each side leaves the middle half: for a height of 16,
    // a triangle 8 wide and 8 high.
    RECT sq{x0 + x.cx / 4, y1, x0 + x.cx / 4 + h, y1 + h};
    InflateRect(&sq, -h / 4, -h / 4);
    const POINT pts[3] = {{sq.left, sq.top}, {sq.right, sq.top}, {(sq.left + sq.right) / 2, sq.bottom}};
    HBRUSH brush = CreateSolidBrush(kLabelColour);
    HPEN pen = CreatePen(PS_SOLID, 1, kLabelColour);
    if (brush && pen) {
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polygon(dc, pts, 3);
        // The old objects go back first, because GDI does not delete a pen or brush that is still
        // selected into a device context.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    if (brush) {
        DeleteObject(brush);
    }
    if (pen) {
        DeleteObject(pen);
    }
}

}  // namespace

// Prints value / divisor as a decimal without trailing zeros: 2105 by 10 gives 210.5, 2100 by 10
// gives 210. The divisor must be a power of ten for the fraction to be right, as the remainder's
// digits are used directly as decimals.
void FormatScaledNum(LONG value, LONG divisor, LPWSTR text, int size)
{
    if (!text || size <= 0) {
        return;
    }
    // A zero or negative divisor becomes 1, which avoids a division by zero and prints a whole
    // number.
    divisor = std::max<LONG>(divisor, 1);
    WCHAR buf[kNumberChars];
    int n = wnsprintfW(buf, kNumberChars, u"%d", static_cast<int>(value / divisor));
    if (divisor >= 2) {
        int digits = 0;
        // Counts the decimals the divisor stands for: 1000 gives 3. The 64-bit counter can pass
        // the largest LONG without overflowing.
        for (long long p = 1; p < divisor; p *= 10) {
            ++digits;
        }
        long long rest = std::abs(static_cast<long long>(value % divisor));
        WCHAR frac[kNumberChars] = {};
        // Filled from the right over a fixed number of digits so that leading zeros survive: 1005
        // by 100 leaves 5, which becomes 05 and prints as 10.05.
        for (int i = digits - 1; i >= 0; --i) {
            frac[i] = static_cast<WCHAR>(u'0' + rest % 10);
            rest /= 10;
        }
        int len = digits;
        while (len > 0 && frac[len - 1] == u'0') {
            --len;
        }
        // The fraction is left out whole, point included, unless it fits together with the
        // terminator.
        if (len > 0 && n + 1 + len < kNumberChars) {
            buf[n++] = u'.';
            std::copy(frac, frac + len, buf + n);
            n += len;
            buf[n] = 0;
        }
    }
    CopyName(text, size, buf, kNumberChars);
}

// Cuts `text` in place and returns its new length. The buffer needs room for three more characters
// and a terminator beyond `length`, since the cut may fall at the very end. When no cut can be
// worked out, the text stays untouched and `length` comes back.
int FitTextWithEllipsis(HDC dc, LPWSTR text, int length, int textWidth, int maxWidth)
{
    if (!dc || !text || length <= 0 || textWidth <= 0) {
        return length;
    }
    WCHAR ellipsis[4] = {};
    const int ellipsisLength = MultiByteToWideChar(CP_ACP, 0, "...", 3, ellipsis, 3);
    SIZE e{};
    GetTextExtentPoint32W(dc, ellipsis, ellipsisLength, &e);
    const int room = maxWidth - e.cx;
    const int perChar = textWidth * 100 / length;  // hundredths of a pixel a character
    if (ellipsisLength <= 0 || room < 0 || perChar <= 0) {
        return length;
    }
    // Starts from the average character width, then measures and only ever shortens. With 40
    // characters over 400 pixels, a limit of 200 and an ellipsis of 12, the room is 188 and the
    // first try is 18 characters. If nothing fits, the ellipsis stands alone.
    int n = std::min(length, room * 100 / perChar);
    for (; n > 0; --n) {
        SIZE p{};
        GetTextExtentPoint32W(dc, text, n, &p);
        if (p.cx <= room) {
            break;
        }
    }
    std::copy(ellipsis, ellipsis + ellipsisLength, text + n);
    text[n + ellipsisLength] = 0;
    return n + ellipsisLength;
}

// An unknown code leaves `text` empty, which callers can test for. A custom or server form code
// missing from the list also leaves `unitFlag` as the caller set it.
void GetPaperSizeDispName(LONG paperCode, const UICONTEXT* ctx, LPWSTR text, int size, int kind, BYTE* unitFlag)
{
    if (!text || size <= 0) {
        return;
    }
    text[0] = 0;
    const OEMDEV* s = GetSheetOEMDev(ctx);
    // These codes are named from the input paper list for every `kind`, so `kind` matters only for
    // the codes handled further down.
    if (IsCustomCode(paperCode) || (paperCode & kServerFormBit)) {
        const PaperOptLists* lists = GetSheetPaperOptLists(ctx);
        if (const PAPEROPT* row = FindListRow(GetPaperOptList(lists), GetPaperOptCount(lists), paperCode)) {
            CopyName(text, size, row->szText, std::size(row->szText));
            if (unitFlag) {
                *unitFlag = static_cast<BYTE>(row->nUnit & 0xFF);
            }
        }
        return;
    }
    const bool output = kind == PNK_OutFirst || kind == PNK_Out;
    if (unitFlag) {
        *unitFlag = s ? (output ? s->byUnitOutUserDefPaper : s->byUnitInUserDefPaper) : 0;
    }
    const MODELINFO* mi = GetModelInfo();
    if (output) {
        // The table ends at a row with an empty name; without a model the loop does not run.
        for (const OUTPAPERROW* row = mi ? mi->pOutPaperSize : nullptr; row && row->szText[0]; ++row) {
            if (row->hd.nId == paperCode) {
                const WCHAR* name = kind == PNK_Out ? row->szSubText : row->szText;
                CopyName(text, size, name, std::size(row->szText));
                return;
            }
        }
        return;
    }
    if (const PAPERSIZEROW* row = FindPaperRow(mi, paperCode)) {
        CopyName(text, size, kind == PNK_Paper ? row->szSubText : row->szText, std::size(row->szText));
    }
}

// Returns FALSE only when the chosen list is missing or empty. TRUE does not mean the paper was
// found: an unknown code gives a zero size, which the labels treat as unknown. Either output array
// may be null.
BOOL GetPaperDimensions(const UICONTEXT* ctx, const OEMDEV* settings, LONG code, BOOL outputList, LONG size[2],
                        LONG margins[4])
{
    LONG sizeOut[2] = {};
    LONG marginsOut[4] = {};
    size = size ? size : sizeOut;
    margins = margins ? margins : marginsOut;
    size[0] = size[1] = 0;
    const PaperOptLists* lists = GetSheetPaperOptLists(ctx);
    const PAPEROPT* list = outputList ? GetOutPaperOptList(lists) : GetPaperOptList(lists);
    const DWORD count = outputList ? GetOutPaperOptCount(lists) : GetPaperOptCount(lists);
    if (!list || count == 0) {
        return FALSE;
    }
    const MODELINFO* mi = GetModelInfo();
    // These defaults stand for custom, server form and user-defined papers; a model paper replaces
    // them with its own margins, and an unknown code clears them to zero.
    GetDefaultPaperMargins(mi, margins);
    if (IsCustomCode(code) || (code & kServerFormBit)) {
        if (const PAPEROPT* row = FindListRow(list, count, code)) {
            size[0] = row->nWidth;
            size[1] = row->nLength;
        }
        return TRUE;
    }
    if (code == kPaperUserDefined) {
        if (settings) {
            const OEMSIZE16& mm = outputList ? settings->sizOutUserDefPaperMM : settings->sizInUserDefPaperMM;
            size[0] = mm.cx;
            size[1] = mm.cy;
        }
        return TRUE;
    }
    if (const PAPERSIZEROW* row = FindPaperRow(mi, code)) {
        size[0] = row->nWidth;
        size[1] = row->nLength;
        std::copy(row->aMargin, row->aMargin + 4, margins);
    } else {
        std::fill(margins, margins + 4, 0);
    }
    return TRUE;
}

void DrawPaperLabels(HDC dc, const RECT& inner, const UICONTEXT* ctx, const OEMDEV* s, HFONT font)
{
    if (!dc || !s) {
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    LONG dims[2] = {};
    LONG margins[4] = {};
    WCHAR name[kLabelChars];
    BYTE unit = 0;

    // Line 1: the document paper.
    WCHAR line1[kLabelChars + 4];
    GetPaperDimensions(ctx, s, s->nPaperSize, FALSE, dims, margins);
    GetPaperSizeDispName(s->nPaperSize, ctx, name, kLabelChars, PNK_Paper, &unit);
    FormatPaperLine(line1, kLabelChars, name, s->nPaperSize, dims, unit, s->sizInUserDefPaperIN, false);

    // Line 2: the output paper.
    WCHAR line2[kLabelChars + 4];
    const LONG out = s->nOutPaperSize;
    // The copy has to be made before any drawing, because DrawLine may shorten line1 in place.
    if (out == kOutPaperSameAsPaper || out == kOutPaperSameAsPaper2) {
        std::copy(line1, line1 + kLabelChars, line2);
    } else {
        LONG code = out;
        // The size is worked out from the settings, while the name needs the real paper code
        // behind the spread choice.
        if (out == kOutPaperSpread) {
            GetOutPaperDimensions(mi, s, dims);
            code = ResolveOutPaperSize(mi, s->nPaperSize, out);
        } else {
            GetPaperDimensions(ctx, s, out, TRUE, dims, margins);
        }
        GetPaperSizeDispName(code, ctx, name, kLabelChars, PNK_Out, &unit);
        // The output table may have no name for the user size, so the input table's is used. The
        // null flag keeps the output paper's unit from the call above.
        if (code == kPaperUserDefined && !name[0]) {
            GetPaperSizeDispName(code, ctx, name, kLabelChars, PNK_Paper, nullptr);
        }
        const bool fromSettings = code == kPaperUserDefined || IsCustomCode(code) || (code & kServerFormBit);
        FormatPaperLine(line2, kLabelChars, name, code, dims, unit, s->sizOutUserDefPaperIN, !fromSettings);
    }

    HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldColour = SetTextColor(dc, kLabelColour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // Saved after the font, colour and mode are set, so RestoreDC removes only the clipping; those
    // three are put back by hand afterwards.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    const int x0 = inner.left + kLabelMargin;
    const int top = inner.top + kLabelMargin;
    const int maxWidth = inner.right - 2 * x0;
    const int h = DrawLine(dc, x0, top, line1, maxWidth, inner);
    // The arrow takes a line of its own: with a height of 16, the texts start at 0 and 32 below
    // `top` and the arrow's square at 16.
    DrawArrow(dc, x0, top + h, h);
    DrawLine(dc, x0, top + 2 * h, line2, maxWidth, inner);

    WCHAR copies[kNumberChars];
    const int n = wnsprintfW(copies, kNumberChars, kCopiesFormat, static_cast<int>(s->nCopies));
    SIZE c{};
    // The measured size anchors the copies text to the bottom right corner, so it grows leftwards
    // with more digits.
    GetTextExtentPoint32W(dc, copies, n, &c);
    ExtTextOutW(dc, inner.right - c.cx - kLabelMargin, inner.bottom - c.cy - kLabelMargin, ETO_CLIPPED, &inner, copies,
                static_cast<UINT>(n), nullptr);
    RestoreDC(dc, saved);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
}
