/*
 * Reassembles the device DMode from the printer data values that hold its chunks, collecting them
 * in a local buffer and copying to the caller's record after the last one has passed its checks.
 */
#include "common/settings/stored_dev_dmode.h"

#include <cstring>

namespace {

const WCHAR* const kChunkNames[kDevDModeChunkCount] = {u"Private DevMode01", u"Private DevMode02"};

}  // namespace

LPCWSTR DevDModeChunkName(DWORD i) { return i < kDevDModeChunkCount ? kChunkNames[i] : nullptr; }

DWORD DevDModeChunkSize(DWORD i)
{
    if (i >= kDevDModeChunkCount) {
        return 0;
    }
    // The last chunk takes what the full ones leave: for i = 1, 1256 - 1 * 1024 = 232 bytes.
    return i + 1 < kDevDModeChunkCount ? kDevDModeChunkSize : kDevDModeSize - i * kDevDModeChunkSize;
}

bool ReadStoredDevDMode(HANDLE printer, DEVDMODE* out)
{
    if (!printer || !out) {
        return false;
    }
    BYTE work[kDevDModeSize];
    for (DWORD i = 0; i < kDevDModeChunkCount; ++i) {
        const DWORD size = DevDModeChunkSize(i);
        DWORD type = 0;
        DWORD needed = 0;
        // A value longer than its chunk does not fit the buffer and fails with ERROR_MORE_DATA.
        if (GetPrinterDataW(printer, const_cast<LPWSTR>(kChunkNames[i]), &type, work + i * kDevDModeChunkSize, size,
                            &needed) != ERROR_SUCCESS ||
            type != REG_BINARY || needed != size) {
            return false;
        }
    }
    std::memcpy(out, work, sizeof work);
    return true;
}
