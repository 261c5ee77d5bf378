/*
 * Loads strings and bitmaps from the module GetImgResInst returns, and measures number texts and
 * bitmaps. The duplex loaders are fixed ids passed to LoadImgResString, which turns each failure
 * into an empty text and 0. The image list is built by reading two tall bitmaps into memory,
 * cutting them into bands and adding each image band with its mask band.
 */
#include "dproc/sheet/res_texts.h"

#include <vector>

#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/exports.h"

int LoadImgResString(UINT id, LPWSTR buf, int cch)
{
    if (!buf || cch <= 0) {
        return 0;
    }
    // Terminated before the module is looked up, so the early return below also leaves the caller
    // an empty text.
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

int LoadDuplexSimplexText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9015, buf, cch); }
int LoadDuplexVerticalText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9016, buf, cch); }
int LoadDuplexHorizontalText(const void*, LPWSTR buf, int cch) { return LoadImgResString(9017, buf, cch); }

int GetNumTextLimit(LONG a, LONG b)
{
    // 16 characters are enough for the longest 32-bit value, -2147483648, with 11 characters and a
    // terminator. For -5 and 100 the lengths are 2 and 3, so the result is 3.
    WCHAR ta[16];
    WCHAR tb[16];
    const int la = wsprintfW(ta, u"%d", a);
    const int lb = wsprintfW(tb, u"%d", b);
    return la > lb ? la : lb;
}

ULONGLONG GetBitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP ||
        GetObjectW(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) {
        return 0;
    }
    // The width passes through DWORD so that it cannot sign-extend into the height's half. A
    // bitmap 15 wide and 45 high gives 0x0000002D0000000F.
    return (static_cast<ULONGLONG>(static_cast<DWORD>(bm.bmHeight)) << 32) | static_cast<DWORD>(bm.bmWidth);
}

namespace {

// A loaded bitmap's description and bits (rows as GetBitmapBits gives them).
struct BitmapBits {
    BITMAP bm{};
    std::vector<BYTE> bits;
};

bool ReadBitmapBits(HBITMAP bitmap, BitmapBits& out)
{
    if (!bitmap || GetObjectW(bitmap, sizeof out.bm, &out.bm) != static_cast<int>(sizeof out.bm) ||
        out.bm.bmWidthBytes <= 0 || out.bm.bmHeight <= 0) {
        return false;
    }
    const size_t size = static_cast<size_t>(out.bm.bmWidthBytes) * static_cast<size_t>(out.bm.bmHeight);
    out.bits.resize(size);
    // A short read counts as a failure, because CutBand takes its rows from the buffer without a
    // bounds check.
    return GetBitmapBits(bitmap, static_cast<LONG>(size), out.bits.data()) == static_cast<LONG>(size);
}

// Band `band` of `rows` rows as a bitmap of its own, in the source's format.
HBITMAP CutBand(const BitmapBits& src, int band, int rows)
{
    // Band 2 of 15 rows starts at row 30, that is 30 * bmWidthBytes bytes into the buffer.
    const BYTE* first = src.bits.data() + static_cast<size_t>(band) * rows * src.bm.bmWidthBytes;
    return CreateBitmap(src.bm.bmWidth, rows, src.bm.bmPlanes, src.bm.bmBitsPixel, first);
}

}  // namespace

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
        // The division drops a remainder: 47 rows give bands of 15, and the last 2 rows are not
        // used.
        const int rows = img.bm.bmHeight / kImages;
        // The mask must cover every band of the images.
        if (rows > 0 && msk.bm.bmHeight / kImages >= rows) {
            for (int i = 0; i < kImages; ++i) {
                HBITMAP bandImage = CutBand(img, i, rows);
                HBITMAP bandMask = CutBand(msk, i, rows);
                if (bandImage && bandMask) {
                    // ImageList_Add copies the bits, so both band bitmaps still belong to this
                    // loop and are deleted below. A band that could not be created is skipped,
                    // which moves later images down by one index.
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
