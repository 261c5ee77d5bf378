#include "drender/out/prn_out.h"

#include <cstring>

namespace {

BOOL SpoolerWrite(HANDLE printer, LPVOID data, DWORD length, LPDWORD written)
{
    return WritePrinter(printer, data, length, written);
}

PRNOUT_WRITEPROC g_writeProc = SpoolerWrite;

bool Failed(const PDEV* pdev) { return (pdev->dwJobFlags & kJobWriteFailed) != 0; }

// Hands bytes to the spooler until all are written or a write fails; a failure stops the job's
// output for good.
void WriteThrough(PDEV* pdev, const BYTE* data, DWORD length)
{
    while (length > 0 && !Failed(pdev)) {
        DWORD written = 0;
        if (!g_writeProc(pdev->hSpoolPrinter, const_cast<BYTE*>(data), length, &written) || written == 0 ||
            written > length) {
            pdev->dwJobFlags |= kJobWriteFailed;
            break;
        }
        pdev->dwJobFlags |= kJobOutputWritten;
        data += written;
        length -= written;
    }
}

BYTE* OutBuf(PDEV* pdev)
{
    BYTE* slot = pdev->slot[kOutBufSlot];
    if (!slot || pdev->dwOutBufCapacity == 0 || pdev->slotSize[kOutBufSlot] < kOutBufLead + pdev->dwOutBufCapacity) {
        return nullptr;
    }
    return slot + kOutBufLead;
}

}  // namespace

PRNOUT_WRITEPROC PrnOut_SetWriteProc(PRNOUT_WRITEPROC proc)
{
    PRNOUT_WRITEPROC old = g_writeProc;
    g_writeProc = proc ? proc : SpoolerWrite;
    return old;
}

BOOL PrnOut_Flush(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD fill = pdev->dwOutBufFill;
    BYTE* buf = OutBuf(pdev);
    pdev->dwOutBufFill = 0;
    if (fill == 0 || !buf) {
        return !Failed(pdev);
    }
    if (pdev->bCancel) {
        pdev->dwJobFlags |= kJobOutputWritten;
        return !Failed(pdev);
    }
    WriteThrough(pdev, buf, fill);
    return !Failed(pdev);
}

BOOL PrnOut_Write(PDEV* pdev, const void* data, DWORD length)
{
    if (!IsValidPdev(pdev) || (!data && length)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (length == 0) {
        return !Failed(pdev);
    }
    BYTE* buf = OutBuf(pdev);
    if (buf && length <= pdev->dwOutBufCapacity) {
        if (pdev->dwOutBufFill + length >= pdev->dwOutBufCapacity) {
            PrnOut_Flush(pdev);
        }
        std::memcpy(buf + pdev->dwOutBufFill, data, length);
        pdev->dwOutBufFill += length;
        return !Failed(pdev);
    }
    PrnOut_Flush(pdev);
    if (pdev->bCancel) {
        pdev->dwJobFlags |= kJobOutputWritten;
        return !Failed(pdev);
    }
    WriteThrough(pdev, static_cast<const BYTE*>(data), length);
    return !Failed(pdev);
}

DWORD MicroToReal32Bits(LONG millionths)
{
    if (millionths == 0) {
        return 0;
    }
    const DWORD sign = millionths < 0 ? 0x80000000u : 0;
    const long long magnitude = millionths < 0 ? -static_cast<long long>(millionths) : millionths;
    const DWORD whole = static_cast<DWORD>(magnitude / 1000000);
    DWORD fraction = static_cast<DWORD>(magnitude % 1000000);

    // Binary fraction digits; with no whole part the leading zeros only move the exponent.
    DWORD kept = 0;  // digits kept, the first of them the leading 1 when whole is 0
    DWORD leadingZeros = 0;
    unsigned long long bits = 0;
    for (int step = 0; step < 32; ++step) {
        fraction *= 2;
        if (fraction == 0) {
            break;
        }
        const DWORD digit = fraction >= 1000000 ? 1 : 0;
        fraction %= 1000000;
        if (whole == 0 && kept == 0 && digit == 0) {
            ++leadingZeros;
            --step;  // leading zeros do not count towards the 32 digits kept
            if (leadingZeros > 64) {
                break;
            }
            continue;
        }
        bits = (bits << 1) | digit;
        ++kept;
    }

    DWORD exponent;
    DWORD mantissa;
    bool moreThan24;
    if (whole != 0) {
        int n = 0;
        while ((whole >> n) > 1) {
            ++n;
        }
        // n bits of whole below its top bit, then the fraction digits, cut to 23 bits.
        const unsigned long long below = whole & ((1u << n) - 1);
        const unsigned long long all = (below << kept) | bits;
        const int total = n + static_cast<int>(kept);
        mantissa = static_cast<DWORD>(total >= 23 ? all >> (total - 23) : all << (23 - total));
        exponent = 127 + n;
        moreThan24 = n + 1 + static_cast<int>(kept) > 24;
    } else {
        // The digits after the leading 1, cut to 23 bits.
        const int after = static_cast<int>(kept) - 1;
        const unsigned long long rest = bits & ((1ull << after) - 1);
        mantissa = static_cast<DWORD>(after >= 23 ? rest >> (after - 23) : rest << (23 - after));
        exponent = 126 - leadingZeros;
        moreThan24 = kept > 24;
    }
    mantissa &= 0x7FFFFF;
    if (moreThan24) {
        ++mantissa;
    }
    // Added, not or-ed, so that a mantissa that overflows carries into the exponent.
    return sign | ((exponent << 23) + mantissa);
}
