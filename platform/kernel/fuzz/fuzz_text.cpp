// Format texts and 8-bit texts come from model files and settings files: the formatter and the
// code-page conversions must stay inside their buffers whatever they are given.
#include <cstring>
#include <string>
#include <vector>

#include "platctl/control.h"
#include "winplat/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const uint8_t selector = data[0];
    ZPlat_SetAnsiCodePage(selector & 1 ? 932 : 1252);
    const uint8_t* body = data + 1;
    size_t n = size - 1;

    // Conversions from 8-bit text into an exactly sized buffer.
    const UINT pages[] = {CP_ACP, CP_UTF8, 932, 1252};
    UINT cp = pages[(selector >> 1) & 3];
    int need = MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(body), static_cast<int>(n), nullptr, 0);
    if (need > 0) {
        std::vector<WCHAR> wide(static_cast<size_t>(need));
        MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(body), static_cast<int>(n), wide.data(), need);
        int back = WideCharToMultiByte(cp, 0, wide.data(), need, nullptr, 0, nullptr, nullptr);
        if (back > 0) {
            std::vector<char> narrow(static_cast<size_t>(back));
            WideCharToMultiByte(cp, 0, wide.data(), need, narrow.data(), back, nullptr, nullptr);
        }
    }

    // The body as a wide format, with a few arguments of mixed kinds, into a small exact buffer.
    std::vector<WCHAR> fmt(n / 2 + 1, 0);
    std::memcpy(fmt.data(), body, (n / 2) * 2);
    size_t cap = 1 + (selector >> 3);
    std::vector<WCHAR> out(cap);
    ZFMTARG args[3];
    args[0].kind = ZFMTARG::SIGNED;
    args[0].i = -12345;
    args[1].kind = ZFMTARG::WSTR;
    args[1].ws = u"text";
    args[2].kind = ZFMTARG::ASTR;
    args[2].as = "\x82\xa0\x82";  // a 932 lead byte without its trail at the end
    ZPlatFormatW(out.data(), cap, fmt.data(), args, (selector >> 5) & 3);

    std::string afmt(reinterpret_cast<const char*>(body), n);
    std::vector<char> aout(cap);
    ZPlatFormatA(aout.data(), cap, afmt.c_str(), args, (selector >> 5) & 3);
    return 0;
}
