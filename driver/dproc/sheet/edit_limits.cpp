/*
 * Supplies the limits of edit fields from three sources: the current model record, fixed numbers,
 * and a table of ranges that starts with built-in values and is overwritten from sections of the
 * model file. The range getters just read that table, so the load functions must run before the
 * file's values are reported. There is one table for all readers, so loaded ranges stay in force
 * until another load or a reset. The remaining functions fetch strings and bitmaps from the module
 * that GetImgResInst returns, measure numbers and bitmaps, and cut a pair of bitmaps into an image
 * list.
 */
#include "dproc/sheet/edit_limits.h"

#include <iterator>
#include <vector>

#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"

namespace {

// The built-in pair is kept unchanged for the reset; min and max are the values in force. Both
// pairs are in the field's unit, so scale applies to numbers read from the file and not to the
// built-in ones.
struct RANGELIMIT {
    LPCSTR section;
    LONG builtinMin;
    LONG builtinMax;
    LONG scale;  // the file's unit in the field's unit
    LONG min;
    LONG max;
};

// These values index g_ranges, so their order must follow its rows. The assertion below the table
// checks the row count but not the order.
enum RangeId { R_BindFront, R_BindBack, R_DivideFinish, R_FrontH, R_FrontV, R_BackH, R_BackV, R_Count };

// The image-shift rows multiply the file's numbers by 10: a file maximum of 250 becomes 2500, the
// same as the built-in one.
RANGELIMIT g_ranges[] = {
    {"BindShift_Front", 0, 50, 1, 0, 50},         {"BindShift_Back", 0, 50, 1, 0, 50},
    {"DivideFinish", 1, 9999, 1, 1, 9999},        {"ImgShiftMFP_FrontH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontV", 0, 2500, 10, 0, 2500}, {"ImgShiftMFP_BackH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackV", 0, 2500, 10, 0, 2500},
};
static_assert(std::size(g_ranges) == R_Count);

// Multiplies in 64 bits, where two LONGs cannot overflow, then clamps to the LONG range:
// 300,000,000 times 10 gives 2,147,483,647 instead of wrapping to a negative limit.
LONG Scaled(LONG v, LONG scale)
{
    const long long x = static_cast<long long>(v) * scale;
    return x > 0x7FFFFFFFll        ? 0x7FFFFFFF
           : x < -0x7FFFFFFFll - 1 ? static_cast<LONG>(-0x7FFFFFFFll - 1)
                                   : static_cast<LONG>(x);
}

// Reads into local records first and writes the table after both reads succeed, so a failed load
// leaves the old minimum and maximum together as a pair.
void LoadRange(VPDFILE* vf, RangeId id)
{
    RANGELIMIT& r = g_ranges[id];
    const DWORD at = Vpd_FindSection(vf, r.section);
    VPDSECTION header{};
    VPDRANGE range{};
    // The header's contents are not used; reading it is the test that the section is there. The
    // range record is then read kVpdRangeOffset bytes after the section's start.
    if (!Vpd_ReadSectionHeader(vf, at, &header) || !Vpd_ReadRange(vf, at + kVpdRangeOffset, &range)) {
        return;
    }
    r.min = Scaled(range.lMin, r.scale);
    r.max = Scaled(range.lMax, r.scale);
}

const MODELINFO* Model() { return GetModelInfo(); }

}  // namespace

int LoadImgResString(UINT id, LPWSTR buf, int cch)
{
    // LoadStringW treats a length of 0 as a request for a pointer to the resource itself, so such
    // a call must not reach it.
    if (!buf || cch <= 0) {
        return 0;
    }
    // Emptied before anything can fail, so the caller can show the buffer whatever the result.
    buf[0] = 0;
    HINSTANCE res = GetImgResInst();
    if (!res) {
        return 0;
    }
    int n = LoadStringW(res, id, buf, cch);
    if (n <= 0) {
        buf[0] = 0;
        return 0;
    }
    return n;
}

// Each model getter asks for the model record anew. A result of 0 can mean that there is no record
// as well as a stored 0.
LONG GetCopiesMax(const void*) { return Model() ? Model()->nCopiesMax : 0; }
LONG GetUserPaperWidthMin() { return Model() ? Model()->nCustomWidthMin : 0; }
LONG GetUserPaperWidthMax() { return Model() ? Model()->nCustomWidthMax : 0; }
LONG GetUserPaperLengthMin() { return Model() ? Model()->nCustomLengthMin : 0; }
LONG GetUserPaperLengthMax() { return Model() ? Model()->nCustomLengthMax : 0; }
// The four extent getters return the low 16 bits of the model's values.
WORD GetExtentWidthMin() { return Model() ? static_cast<WORD>(Model()->nUserWidthMin) : 0; }
WORD GetExtentWidthMax() { return Model() ? static_cast<WORD>(Model()->nUserWidthMax) : 0; }
WORD GetExtentLengthMin() { return Model() ? static_cast<WORD>(Model()->nUserLengthMin) : 0; }
WORD GetExtentLengthMax() { return Model() ? static_cast<WORD>(Model()->nUserLengthMax) : 0; }

LONG GetZoomMin() { return 25; }
LONG GetZoomMax() { return 400; }
LONG GetColAdjBrightnessMin() { return -9; }
LONG GetColAdjBrightnessMax() { return 9; }
LONG GetColAdjContrastMin() { return -9; }
LONG GetColAdjContrastMax() { return 9; }
LONG GetColAdjSaturationMin() { return -9; }
LONG GetColAdjSaturationMax() { return 9; }

LONG GetBindShiftFrontMin() { return g_ranges[R_BindFront].min; }
LONG GetBindShiftFrontMax() { return g_ranges[R_BindFront].max; }
LONG GetBindShiftBackMin() { return g_ranges[R_BindBack].min; }
LONG GetBindShiftBackMax() { return g_ranges[R_BindBack].max; }
LONG GetDivideFinishMin() { return g_ranges[R_DivideFinish].min; }
LONG GetDivideFinishMax() { return g_ranges[R_DivideFinish].max; }
LONG GetImgShiftFrontHMin() { return g_ranges[R_FrontH].min; }
LONG GetImgShiftFrontVMin() { return g_ranges[R_FrontV].min; }
LONG GetImgShiftFrontHMax() { return g_ranges[R_FrontH].max; }
LONG GetImgShiftFrontVMax() { return g_ranges[R_FrontV].max; }
LONG GetImgShiftBackHMin() { return g_ranges[R_BackH].min; }
LONG GetImgShiftBackVMin() { return g_ranges[R_BackV].min; }
LONG GetImgShiftBackHMax() { return g_ranges[R_BackH].max; }
LONG GetImgShiftBackVMax() { return g_ranges[R_BackV].max; }

void LoadBindShiftRanges(VPDFILE* vf)
{
    LoadRange(vf, R_BindFront);
    LoadRange(vf, R_BindBack);
}

void LoadImgShiftRanges(VPDFILE* vf)
{
    LoadRange(vf, R_FrontH);
    LoadRange(vf, R_FrontV);
    LoadRange(vf, R_BackH);
    LoadRange(vf, R_BackV);
}

void LoadDivideFinishRange(VPDFILE* vf) { LoadRange(vf, R_DivideFinish); }

void ResetRangeLimits()
{
    for (RANGELIMIT& r : g_ranges) {
        r.min = r.builtinMin;
        r.max = r.builtinMax;
    }
}

int LoadDuplexSimplexText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9015, buf, cch); }
int LoadDuplexVerticalText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9016, buf, cch); }
int LoadDuplexHorizontalText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9017, buf, cch); }

int GetNumTextLimit(LONG a, LONG b)
{
    // The longest LONG, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    WCHAR ta[16];
    WCHAR tb[16];
    // Both ends are measured because the minimum can be the longer text: -9 and 9 give 2, while 0
    // and 2500 give 4.
    const int la = wsprintfW(ta, u"%d", a);
    const int lb = wsprintfW(tb, u"%d", b);
    return la > lb ? la : lb;
}

ULONGLONG GetBitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    // The type check comes first because GetObjectW also accepts pens, brushes and fonts and would
    // describe those instead.
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP ||
        GetObjectW(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) {
        return 0;
    }
    // A 15 x 45 bitmap gives 0x0000002D0000000F. The casts to DWORD keep a sign from spreading
    // into the other half.
    return (static_cast<ULONGLONG>(static_cast<DWORD>(bm.bmHeight)) << 32) | static_cast<DWORD>(bm.bmWidth);
}

namespace {

// A loaded bitmap's description and bits (rows as GetBitmapBits gives them).
struct BitmapBits {
    BITMAP bm{};
    std::vector<BYTE> bits;
};

// Succeeds only when the description is usable and all the bits were copied. After a failure `out`
// may be partly filled and must not be used.
bool ReadBitmapBits(HBITMAP bitmap, BitmapBits& out)
{
    if (!bitmap || GetObjectW(bitmap, sizeof out.bm, &out.bm) != static_cast<int>(sizeof out.bm) ||
        out.bm.bmWidthBytes <= 0 || out.bm.bmHeight <= 0) {
        return false;
    }
    // Uses the bytes per row, which include padding, rather than the width in pixels.
    const size_t size = static_cast<size_t>(out.bm.bmWidthBytes) * static_cast<size_t>(out.bm.bmHeight);
    out.bits.resize(size);
    return GetBitmapBits(bitmap, static_cast<LONG>(size), out.bits.data()) == static_cast<LONG>(size);
}

// Band `band` of `rows` rows as a bitmap of its own, in the source's format.
HBITMAP CutBand(const BitmapBits& src, int band, int rows)
{
    // Band 2 of 15 rows at 4 bytes a row starts at byte 2 * 15 * 4 = 120. The caller owns the
    // bitmap that is created from there.
    const BYTE* first = src.bits.data() + static_cast<size_t>(band) * rows * src.bm.bmWidthBytes;
    return CreateBitmap(src.bm.bmWidth, rows, src.bm.bmPlanes, src.bm.bmBitsPixel, first);
}

}  // namespace

// The caller owns the returned list. The loaded bitmaps and the bands are released here on all
// paths.
HIMAGELIST CreateEditEasyImageList()
{
    constexpr int kImages = 3;
    HIMAGELIST list = ImageList_Create(15, 15, ILC_COLORDDB | ILC_MASK, kImages, 0);
    if (!list) {
        return nullptr;
    }
    HINSTANCE res = GetImgResInst();
    HBITMAP images = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_EDIT_EASYSET_LIST)) : nullptr;
    HBITMAP masks = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_EDIT_EASYSET_LIST_MASK)) : nullptr;
    BitmapBits img;
    BitmapBits msk;
    if (ReadBitmapBits(images, img) && ReadBitmapBits(masks, msk)) {
        // A height of 45 gives bands of 15 rows. Below 3 rows the division gives 0 and no image is
        // added.
        const int rows = img.bm.bmHeight / kImages;
        // The mask must cover every band of the images.
        if (rows > 0 && msk.bm.bmHeight / kImages >= rows) {
            for (int i = 0; i < kImages; ++i) {
                HBITMAP bandImage = CutBand(img, i, rows);
                HBITMAP bandMask = CutBand(msk, i, rows);
                if (bandImage && bandMask) {
                    // The image list copies the bits, so both bands can be deleted straight
                    // afterwards.
                    ImageList_Add(list, bandImage, bandMask);
                }
                if (bandImage) {
                    DeleteObject(bandImage);
                }
                if (bandMask) {
                    DeleteObject(bandMask);
                }
            }
        }
    }
    if (images) {
        DeleteObject(images);
    }
    if (masks) {
        DeleteObject(masks);
    }
    return list;
}
