// Escapes come from applications and from the printer interface with whatever buffers and sizes
// the caller gives. One input is a run of escapes on one PDEV, each record: a code selector byte,
// cjIn and cjOut (u16 each, little-endian), then cjIn input bytes (no input buffer when cjIn is 0,
// no output buffer when cjOut is 0). Every escape must answer 0 or 1, read only its cjIn bytes
// (each input is a separate heap block), write nothing to an output it does not answer with and
// nothing past what it answers with, leave the PDEV valid and any kept per-page list pointing at
// its own rows; whatever it keeps is freed at the end (the leak check).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/settings/settings_template.h"
#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/escapes.h"
#include "drender/job/tab_record.h"
#include "drender/job/writer_reset.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Every code the renderer answers, the neighbours of the private ones it does not, and the
// standard ones it refuses.
const ULONG kCodes[] = {
    kEscQuerySupport,
    kEscSetCopyCount,
    kEscPassThrough,
    kEscGetTechnology,
    kEscSprinstFirst,
    10001,
    10002,
    10003,
    kEscSprinstErrorMsg,
    ESC_GETPDEV,
    ESC_SETWMARKDRAW,
    ESC_SETTABDRAW,
    0x20003,
    ESC_SETTABNUMBER,
    0x20005,
    ESC_SETPAGEORIGIN,
    ESC_SETINTERSHEETLIST,
    ESC_SETPAGEFLAGB,
    ESC_SETPAGEFLAGC,
    ESC_SETPAGETABBYTE,
    ESC_FREEINTERSHEETLIST,
    ESC_SETCREDINFO,
    ESC_SETPAGEDEFAULTCTM,
    ESC_SETCLIPTOPAGE,
    ESC_BEGINTABRECORD,
    ESC_ENDTABRECORD,
    ESC_PRINTTABPAGE,
    ESC_SETJOBID,
    0x30008,
    0x3000A,
    ESC_RESETPAGEDRAW,
    ESC_RESETXLSTATE,
    ESC_REMOVEFONTS,
    ESC_COMMITPAGEDATA,
    0x30010,
    0x30011,
    ESC_SETCANCEL,
    ESC_GETCANCEL,
    ESC_SETOEMDEV,
    ESC_SETDEVBLOCK,
    0x40021,
};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr BYTE kUntouched = 0xA5;

BOOL Discard(HANDLE, LPVOID, DWORD size, LPDWORD written)
{
    *written = size;
    return TRUE;
}

// How many bytes of the output the code may write when it answers 1.
size_t OutputBytes(ULONG code, size_t cjOut)
{
    switch (code) {
    case kEscSetCopyCount:
    case kEscSprinstFirst:
    case 10001:
    case 10002:
    case 10003:
    case ESC_GETCANCEL:
        return 4;
    case kEscSprinstErrorMsg:
        return cjOut;
    case ESC_GETPDEV:
        return kPdevSize;
    default:
        return 0;
    }
}

bool Answered(ULONG code)
{
    switch (code) {
    case kEscPassThrough:
    case kEscGetTechnology:
    case 0x20003:
    case 0x20005:
    case 0x30011:
    case 0x40021:
        return false;
    default:
        return true;
    }
}

PDEV* NewPdev()
{
    auto* pdev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
    InitPdevSignature(pdev);
    PdevSettings(pdev) = BuiltinSettingsTemplate();
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnablePdev);
    pdev->slotSize[kOutBufSlot] = 65536;
    pdev->slot[kOutBufSlot] = static_cast<BYTE*>(std::calloc(1, 65536));
    pdev->dwOutBufCapacity = 512;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    pdev->bSpooling = 1;
    pdev->pPageStore = Spool_Create(0, kSpoolMemory);
    return pdev;
}

void FreePdevOfRun(PDEV* pdev)
{
    Tab_DropRecord(pdev);
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisableSurface);
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisablePdev);
    if (pdev->pInterSheetList) {
        GlobalFree(pdev->pInterSheetList);
    }
    Spool_Delete(pdev->pPageStore);
    std::free(pdev->slot[kOutBufSlot]);
    std::free(pdev);
}

void CheckList(const PDEV* pdev)
{
    const auto* list = static_cast<const BYTE*>(pdev->pInterSheetList);
    if (!list) {
        return;
    }
    const BYTE* rows = nullptr;
    std::memcpy(&rows, list + 38, sizeof rows);
    if (rows != list + kInterSheetHeaderBytes) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrnOut_SetWriteProc(Discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PDEV* pdev = NewPdev();
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    while (size >= 5) {
        const BYTE selector = data[0];
        size_t cjIn = size_t(data[1]) | (size_t(data[2]) << 8);
        const size_t cjOut = size_t(data[3]) | (size_t(data[4]) << 8);
        data += 5;
        size -= 5;
        if (cjIn > size) {
            cjIn = size;
        }
        const ULONG code = kCodes[selector % kCodeCount];
        std::vector<BYTE> in(data, data + cjIn);  // its own block: reading past cjIn is caught
        data += cjIn;
        size -= cjIn;
        BYTE* out = cjOut ? static_cast<BYTE*>(std::malloc(cjOut)) : nullptr;
        if (out) {
            std::memset(out, kUntouched, cjOut);
        }
        const ULONG r = DrvEscape(&surface, code, static_cast<ULONG>(cjIn), cjIn ? in.data() : nullptr,
                                  static_cast<ULONG>(cjOut), out);
        if (r > 1 || (!Answered(code) && r != 0) || !IsValidPdev(pdev)) {
            std::abort();
        }
        const size_t mayWrite = r == 1 && code != kEscQuerySupport ? OutputBytes(code, cjOut) : 0;
        for (size_t i = mayWrite; i < cjOut; ++i) {
            if (out[i] != kUntouched) {
                std::abort();
            }
        }
        std::free(out);
        CheckList(pdev);
    }
    FreePdevOfRun(pdev);
    return 0;
}
