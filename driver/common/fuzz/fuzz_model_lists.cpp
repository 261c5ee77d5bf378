// Model files are outside input: the model record, its option lists, the device options and the
// media list set must be built from any file without reading or writing outside their buffers,
// each list terminated, and the same in buffered and in positioned mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzz/vpd_both_modes.h"
#include "common/model/dev_options.h"
#include "common/model/option_lists.h"

namespace {

// Appends every row of a list, the terminating row included, to `out`.
template <class Row>
void Collect(const Row* rows, std::vector<uint8_t>* out)
{
    if (!rows) {
        out->push_back(0xEE);
        return;
    }
    const DWORD n = CountOptionRows(rows);
    if (rows[n].hd.cbRow != sizeof(Row)) {
        std::abort();  // every list ends with a terminating row of its own size
    }
    const auto* p = reinterpret_cast<const uint8_t*>(rows);
    out->insert(out->end(), p, p + (n + 1) * sizeof(Row));
}

// Fills `out` (emptied first; its room is kept from input to input).
void BuildAll(VPDFILE* vf, std::vector<uint8_t>& out)
{
    out.clear();
    ResetDevOptionDefaultImage();
    MODELINFO* mi = BuildModelInfo(vf);
    if (!mi) {
        std::abort();
    }
    LoadDevOptionDefaults(vf, "A4");
    DEVOPTIONDEF* defs = BuildDevOptionDefs(vf, mi);
    MEDIALISTSET* set = BuildMediaListSet(vf, mi);

    const MODELINFO& m = *mi;
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m.nMachineRows));
    Collect(m.pPaperSize, &out);
    Collect(m.pOutPaperSize, &out);
    Collect(m.pMediaType, &out);
    Collect(m.pInTray, &out);
    Collect(m.pMediaPerTray, &out);
    Collect(m.pOutputTray, &out);
    Collect(m.pMediaWeight, &out);
    Collect(m.pMediaColor, &out);
    Collect(m.pResolution, &out);
    Collect(m.pCombination, &out);
    Collect(m.pFolding, &out);
    Collect(m.pHolePunch, &out);
    Collect(m.pOutputOrder, &out);
    Collect(m.pPerPagePrintType, &out);
    Collect(m.pMediaPrePunched, &out);
    Collect(m.pStaple, &out);
    Collect(m.pPerPageStaple, &out);
    Collect(m.pOutputMethod, &out);
    Collect(m.pOvlFormLocation, &out);
    Collect(m.pProfLocation, &out);
    Collect(m.pFCoverTray, &out);
    Collect(m.pBCoverTray, &out);
    Collect(m.pSeparatePageTray, &out);
    Collect(m.pOHPIntTray, &out);
    Collect(m.pPIFrontCover, &out);
    Collect(m.pPIBackCover, &out);
    Collect(m.pPerPagePaperSrc, &out);
    Collect(m.pTabPaperSize, &out);
    Collect(m.pCollate, &out);
    Collect(m.pOHPInterleave, &out);
    Collect(m.pPaperArrangement, &out);
    const MACHINEROW* machines = m.pMachineInfo;
    for (LONG i = 0; machines && i < m.nMachineRows; ++i) {
        out.insert(out.end(), machines[i].szName, machines[i].szName + 16);
        const MACHINEPAIR* pairs = machines[i].pPairs;
        const LONG count = machines[i].nPairs;
        for (LONG p = 0; pairs && p < count; ++p) {
            const auto* pair = reinterpret_cast<const uint8_t*>(&pairs[p]);
            out.insert(out.end(), pair, pair + sizeof(MACHINEPAIR));
        }
    }
    // Option rows without their value-list pointers, then each value list.
    for (DWORD i = 0; defs; ++i) {
        DEVOPTIONDEF row = defs[i];
        row.pValues = nullptr;
        const auto* p = reinterpret_cast<const uint8_t*>(&row);
        out.insert(out.end(), p, p + sizeof row);
        if (row.hd.szKey[0] == '\0') {
            break;
        }
        Collect(defs[i].pValues, &out);
    }
    if (set) {
        Collect(set->pSizes, &out);
        Collect(set->pOrientations, &out);
        Collect(set->pTypes, &out);
        Collect(set->pWeights, &out);
        Collect(set->pColors, &out);
        Collect(set->pPrePunched, &out);
    }
    const auto* image = reinterpret_cast<const uint8_t*>(DevOptionDefaultImage());
    out.insert(out.end(), image, image + sizeof(DEVOPTION));

    FreeMediaListSet(set);
    FreeDevOptionDefs(defs);
    FreeModelInfo(mi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vpdfuzz::WithBothModes(data, size, [](VPDFILE* buffered, VPDFILE* positioned) {
        static std::vector<uint8_t> a;
        static std::vector<uint8_t> b;
        BuildAll(buffered, a);
        BuildAll(positioned, b);
        if (a != b) {
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i]) {
                ++i;
            }
            std::fprintf(stderr, "buffered and positioned builds differ at byte %zu of %zu/%zu\n", i, a.size(),
                         b.size());
            std::abort();
        }
    });
    return 0;
}
