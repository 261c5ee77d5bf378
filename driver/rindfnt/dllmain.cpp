// Entry point and exports of ZUNTAR_F.DLL.
#include "rindfnt/exports.h"
#include "rindfnt/xl_font_data.h"

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Attach runs before a client can call the exports, so the module handle is set by the
        // time InitXLFontData reads resources.
        XLFont_SetModule(reinterpret_cast<HMODULE>(hinst));
    }
    return TRUE;
}

BOOL InitXLFontData(int mode) { return XLFont_Init(mode); }
WORD GetXLFontCount() { return XLFont_Count(); }
// cbName counts bytes, not characters: 64 holds 32 UTF-16 units.
BOOL GetXLFontData(WORD index, WORD* number, void* name, WORD cbName, WORD* charset)
{
    return XLFont_Get(index, number, name, cbName, charset);
}
void TermXLFontData() { XLFont_Term(); }
