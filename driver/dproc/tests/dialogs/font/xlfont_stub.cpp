// A stand-in ZUNTAR_F for the font settings tests: three resident families, the second with a name
// that fills all 64 bytes without a terminator, and a count that claims more families than it has
// (the dialog takes at most 50).
#include <algorithm>
#include <cstring>
#include <string>

#include "winplat/windows.h"

namespace {

const char16_t kLong[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";  // 32 characters: 64 bytes
const char16_t* const kNames[] = {u"Stub Serif", kLong, u"Stub Mono"};

}  // namespace

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
DLLEXPORT BOOL InitXLFontData(int mode) { return mode == 0; }
DLLEXPORT WORD GetXLFontCount() { return 60; }
DLLEXPORT BOOL GetXLFontData(WORD index, WORD* number, void* name, WORD cbName, WORD* charset)
{
    const char16_t* text = kNames[index % 3];
    if (number) {
        *number = static_cast<WORD>(0x100 + 3 * index + 2);  // the low byte is the family number
    }
    if (name) {
        const size_t bytes = std::min<size_t>(cbName, std::char_traits<char16_t>::length(text) * 2 + 2);
        std::memcpy(name, text, std::min<size_t>(bytes, 64));
    }
    if (charset) {
        *charset = 0;
    }
    return TRUE;
}
DLLEXPORT void TermXLFontData() {}
