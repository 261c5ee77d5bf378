// RECPLAIN.DLL: a printer configuration DLL without document events, for printers on the
// recording test driver that have none.
#include <cstring>

#include "winplat/windows.h"

namespace {

void (*g_capsHook)(HANDLE) = nullptr;

// The printer data "Probe" of the printer as 8-bit text, "-" when it cannot be read.
void AppendProbe(HANDLE printer, char* out, size_t room)
{
    char value[64] = {};
    DWORD type = 0;
    DWORD needed = 0;
    const char* text = "-";
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"Probe"), &type, reinterpret_cast<BYTE*>(value), sizeof value - 1,
                        &needed) == ERROR_SUCCESS) {
        value[needed < sizeof value ? needed : sizeof value - 1] = '\0';
        text = value;
    }
    std::strncat(out, text, room - std::strlen(out) - 1);
}

}  // namespace

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// For tests: `hook` runs inside DrvDeviceCapabilities, between its two reads.
DLLEXPORT void WINAPI RecPlain_SetCapsHook(void (*hook)(HANDLE)) { g_capsHook = hook; }

// Any capability: the printer data "Probe" read before and after the test's hook, as
// "<before>|<after>" (8-bit, terminated) in pOutput when it is given (at least 160 bytes); the
// text's length.
DLLEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR, WORD, PVOID pOutput, PDEVMODEW)
{
    char text[160] = {};
    AppendProbe(hPrinter, text, sizeof text);
    if (g_capsHook) {
        g_capsHook(hPrinter);
    }
    std::strncat(text, "|", sizeof text - std::strlen(text) - 1);
    AppendProbe(hPrinter, text, sizeof text);
    if (pOutput) {
        std::memcpy(pOutput, text, std::strlen(text) + 1);
    }
    return static_cast<DWORD>(std::strlen(text));
}
