// VendorUnique templates come from a model file: whatever the text, the writer either writes one
// whole VendorUnique operator (attribute bytes, then 0x46) or nothing, and never reads past it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PDEV* pdev = [] {
        auto* p = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        InitPdevSignature(p);
        p->bSpooling = 1;
        p->pPageStore = Spool_Create(0, kSpoolMemory);
        return p;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated copy
    Spool_Reset(pdev->pPageStore, TRUE);
    const BOOL written = XL_VendorUniqueFromTemplate(pdev, text.c_str());
    const DWORD n = pdev->pPageStore->dwDataSize;
    if (written) {
        BYTE last = 0;
        DWORD got = 0;
        if (n == 0 || !Spool_ReadAt(pdev->pPageStore, n - 1, &last, 1, &got) || last != 0x46) {
            std::abort();
        }
    } else if (n != 0) {
        std::abort();
    }
    (void)DecimalStrToInt(text.c_str());
    return 0;
}
