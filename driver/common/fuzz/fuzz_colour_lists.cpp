// Model files are outside input: the colour option lists of the colour-setting dialogs and the
// three colour destination lists must be rebuilt from any file without reading or writing outside
// their rows, each list ending inside its capacity with every key and text terminated in its field,
// and the same in buffered and in positioned mode.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/fuzz/vpd_both_modes.h"
#include "common/model/color_lists.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// Every list rebuilt from `vf`, from the built-in rows, and its bytes.
std::vector<OPTIONROW> Rebuild(VPDFILE* vf)
{
    ResetColorLists();
    RebuildColorLists(vf);
    LoadColorDestTable(vf, kColorKindText);
    LoadColorDestTable(vf, kColorKindImage);
    LoadColorDestTable(vf, kColorKindGraphics);
    std::vector<OPTIONROW> all;
    for (int c = 0; c < CL_Count; ++c) {
        const auto id = static_cast<ColorListId>(c);
        const OPTIONROW* rows = GetColorList(id);
        const DWORD cap = GetColorListCapacity(id);
        Check(rows != nullptr && cap > 0 && rows[cap - 1].hd.szKey[0] == '\0');
        for (DWORD r = 0; r < cap; ++r) {
            Check(strnlen(rows[r].hd.szKey, sizeof rows[r].hd.szKey) < sizeof rows[r].hd.szKey);
            bool terminated = false;
            for (WCHAR ch : rows[r].szText) {
                terminated = terminated || ch == 0;
            }
            Check(terminated);
            // The option id of a per-kind row is one of its map's, or 0.
            Check(rows[r].hd.nId >= 0 && rows[r].hd.nId < 256);
        }
        all.insert(all.end(), rows, rows + cap);
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vpdfuzz::WithBothModes(data, size, [](VPDFILE* buffered, VPDFILE* positioned) {
        const std::vector<OPTIONROW> a = Rebuild(buffered);
        const std::vector<OPTIONROW> b = Rebuild(positioned);
        Check(a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(OPTIONROW)) == 0);
    });
    ResetColorLists();
    return 0;
}
