// PJL command templates come from a model file: whatever the text, expanding it writes at most one
// line of at most 1,024 bytes, nothing when it fails, and never reads or writes past its buffers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "drender/job/pjl_expand.h"
#include "drender/job/pjl_templates.h"
#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PDEV* pdev = [] {
        auto* p = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        InitPdevSignature(p);
        p->bSpooling = 1;
        p->pPageStore = Spool_Create(0, kSpoolMemory);
        PdevSettings(p).nCopies = 3;
        return p;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated copy
    Spool_Reset(pdev->pPageStore, TRUE);
    const BOOL expanded = Pjl_ExpandLine(pdev, text.c_str());
    const DWORD n = pdev->pPageStore->dwDataSize;
    if (n > kPjlLineSize || (!expanded && n != 0)) {
        std::abort();
    }
    BYTE out[kPjlValueSize];
    if (Pjl_UnescapeText(text.c_str(), out, sizeof out) > sizeof out) {
        std::abort();
    }
    return 0;
}
