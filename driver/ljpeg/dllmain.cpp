// Entry point of ZUNTAR_J.DLL: process detach drops the kept coded result and the memory kept for
// the next one.
#include "ljpeg/exports.h"
#include "ljpeg/jpeg_result_cache.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH) {
        JpegCacheClear();
        JpegFreeSpareCapture();
    }
    return TRUE;
}
