// A preset's settings text from anywhere (presets are imported from files and read from stores a
// user can write), read into a summary record and shown tab by tab as text, on a model with every
// switch on but no lists. Whatever the text holds, every position and count stays inside its array.
// The input bytes are the text's characters (each byte one UTF-16 character), so the settings-file
// seeds serve.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dproc/presets/summary/easyset_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    std::vector<WCHAR> text(data, data + size);
    EASYSETHDR hdr{};
    std::memcpy(hdr.dwMagic, kEasySetMagic, sizeof hdr.dwMagic);
    hdr.dwVersionNum = 1;
    EASYSETNODE* node = NewEasySetNode(hdr, text.data(), static_cast<DWORD>(text.size() * sizeof(WCHAR)));
    if (!node) {
        return 0;
    }
    static OEMDEV base{};
    SETTINGREC* rec = BuildEasySetSummaryRec(nullptr, node, &base);
    if (rec) {
        static MODELINFO mi{};
        for (LONG& f : mi.aFeature) {
            f = 1;
        }
        EasySummaryEnv env{&mi, nullptr, true};
        (void)EasySummaryText(env, rec);
        mi.aFeature[MF_Overlay] = 0;
        env.coreSheet = false;
        (void)EasySummaryText(env, rec);
        FreeEasySummaryRec(rec);
    }
    FreeEasySetNode(node);
    return 0;
}
