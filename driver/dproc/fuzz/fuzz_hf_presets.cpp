// The device's header/footer presets (permanent setting kind 5) come from a network peer: any
// count, texts without terminators, bytes that are not UTF-8. The reply (the input laid over a
// zeroed buffer of exactly the reply's size) must be read within its bytes, and every record and
// preset row it leaves must hold terminated texts within their fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/texts/option_texts.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

template <size_t N>
void Terminated(const WCHAR (&text)[N])
{
    bool found = false;
    for (size_t i = 0; i < N && !found; ++i) {
        found = text[i] == 0;
    }
    Check(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (ResetOptionTables(), true);
    (void)ready;
    std::vector<BYTE> reply(kVlntHeaderFooterBytes, 0);
    std::memcpy(reply.data(), data, size < reply.size() ? size : reply.size());
    ApplyHFDevReply(reply.data());
    for (int i = 0; i < kHFDevPresets; ++i) {
        const HFDEVPRESET& p = *GetHFDevPreset(i);
        Terminated(p.szName);
        Terminated(p.szHeader);
        Terminated(p.szFooter);
        Check(p.wDateCode <= 4 && p.wTimeCode <= 2);
        WCHAR text[48];
        GetOptionRowTextAt(OptionTableRow(OT_HFE_SelectDevSetting, static_cast<DWORD>(i)), 48, text, 48);
        Terminated(text);
    }
    return 0;
}
