// The colour adjustment samples read bitmap resources: any header, colour count and size. A
// picture is taken only when its header holds, and every step after (the copy, the lightness
// histogram, the tone table, the saturation of the colour table) stays inside the copy. The first
// two bytes choose the contrast and saturation percents; the rest is the resource.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dproc/dialogs/colour/col_adj_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int contrast = static_cast<int8_t>(data[0]);
    const int saturation = static_cast<int8_t>(data[1]);
    const std::vector<BYTE> resource(data + 2, data + size);  // exact size: a read past it is seen
    const DWORD bytes = CheckColAdjDib(resource.data(), static_cast<DWORD>(resource.size()));
    HGLOBAL copy = CopyColAdjDib(resource.data(), static_cast<DWORD>(resource.size()));
    if ((bytes == 0) != (copy == nullptr) || bytes > resource.size()) {
        std::abort();
    }
    if (!copy) {
        return 0;
    }
    auto* dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(copy));
    const int median = ColAdjMedianLightness(dib);
    if (median < 0 || median > 254) {
        std::abort();
    }
    if (BYTE* table = BuildColAdjToneTable(contrast, 0, dib)) {
        ApplyColAdjToneTable(table, dib);
        LocalFree(table);
    }
    ScaleColAdjSaturation(dib, saturation);
    GlobalUnlock(copy);
    GlobalFree(copy);
    return 0;
}
