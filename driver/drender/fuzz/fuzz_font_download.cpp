// Font files come from applications: whatever the bytes, the TrueType download reads only inside the
// file, refuses a header it cannot send whole (writing nothing), and ends.
#include <cstdlib>
#include <cstring>

#include "common/system/heap_block.h"
#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"
#include "drender/text/font_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PDEV* pdev = [] {
        auto* p = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        InitPdevSignature(p);
        p->bSpooling = 1;
        p->pPageStore = Spool_Create(0, kSpoolMemory);
        return p;
    }();
    if (size > 0xFFFFFFFFu) {
        return 0;
    }
    // A copy of exactly the input's size, so that a read past it is seen.
    auto* bytes = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(bytes, data, size);
    }
    const FontFileView file{bytes, static_cast<DWORD>(size)};
    Spool_Reset(pdev->pPageStore, TRUE);
    const DWORD face = TT_ChooseFaceByName(file, u"Face", 0);
    const bool sound = TT_IsFontFileSound(file, face);
    const BOOL written = TT_DownloadHeaderFromFile(pdev, "BPfuzz", file, face);
    if (written != (sound ? TRUE : FALSE) || (!written && pdev->pPageStore->dwDataSize != 0)) {
        std::abort();
    }
    TTFONTINFO info{};
    static const WORD kCodes[] = {0x20, 0x41, 0x61, 0x7E, 0xA0, 0x3042, 0x4E00, 0xFF61, 0xFFFF, 0};
    for (WORD code : kCodes) {
        TT_DownloadGlyphFromFile(pdev, &info, "BPfuzz", code, 1, FALSE, file, face, FALSE);
    }
    for (WORD glyph = 0; glyph < 24; ++glyph) {
        TT_DownloadGlyphFromFile(pdev, &info, "BPfuzz", glyph, 0, glyph == 0, file, face, TRUE);
        (void)TT_Cmap4Lookup(&info, static_cast<WORD>(glyph * 0x0A0B));
    }
    XL_EndCharDownload(pdev);
    FreeGlobalBlock(info.pCmap4);
    std::free(bytes);
    return 0;
}
