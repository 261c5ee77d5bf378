// The stamps a device registers for copy protection (file information kind 6) come from a network
// peer: any count, texts without terminators, bytes that are not UTF-8, replies of any length. The
// reply (the input itself, at its own size) must be read within its bytes, and every stamp row
// must keep a terminated text and the list must show at most 47 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dproc/dialogs/stamps/copy_protect_stamps.h"
#include "dproc/texts/option_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (ResetOptionTables(), true);
    (void)ready;
    const std::vector<BYTE> reply(data, data + size);  // exact size: a read past it is seen
    ApplyRegisteredStamps(reply.data(), reply.size());
    for (DWORD i = 0; i < OptionTableRowCount(OT_CPE_String); ++i) {
        const auto* row = static_cast<const OPTIONROW146*>(OptionTableRow(OT_CPE_String, i));
        bool terminated = false;
        for (WCHAR c : row->szText) {
            terminated = terminated || c == 0;
        }
        std::u16string shown;
        if (!terminated || (StampListText(*row, &shown) && shown.size() > 47)) {
            std::abort();
        }
    }
    return 0;
}
