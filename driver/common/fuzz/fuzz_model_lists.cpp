// Model files are outside input: the model record, its option lists, the device options and the
// media list set, and the default watermark face, must be built from any file without reading or
// writing outside their buffers, each list terminated, and the same in buffered and in positioned
// mode.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/fuzz/vpd_both_modes.h"
#include "common/model/dev_options.h"
#include "common/model/model_read.h"
#include "common/model/option_lists.h"

namespace {

// Where the bytes of a build go: the buffered build's are kept, the positioned build's are held
// to them as they come (no second copy), and the first byte that differs is remembered.
class Sink {
public:
    explicit Sink(std::vector<uint8_t>& kept) : kept_(kept) {}
    void Keep()
    {
        keep_ = true;
        kept_.clear();
    }
    void Compare()
    {
        keep_ = false;
        at_ = 0;
        differs_ = false;
    }
    void Add(const uint8_t* p, size_t n)
    {
        if (keep_) {
            kept_.insert(kept_.end(), p, p + n);
            return;
        }
        if (!differs_ && (at_ + n > kept_.size() || std::memcmp(kept_.data() + at_, p, n) != 0)) {
            differs_ = true;
            differAt_ = at_;
            while (differAt_ < kept_.size() && differAt_ - at_ < n && kept_[differAt_] == p[differAt_ - at_]) {
                ++differAt_;
            }
        }
        at_ += n;
    }
    void Add(uint8_t byte) { Add(&byte, 1); }
    // After the positioned build: whether it gave other bytes than the buffered one.
    bool Differs() const { return differs_ || at_ != kept_.size(); }
    size_t DifferAt() const { return differs_ ? differAt_ : std::min(at_, kept_.size()); }
    size_t Size() const { return at_; }
    size_t KeptSize() const { return kept_.size(); }

private:
    std::vector<uint8_t>& kept_;
    bool keep_ = true;
    bool differs_ = false;
    size_t at_ = 0;
    size_t differAt_ = 0;
};

// Adds every row of a list, the terminating row included.
template <class Row>
void Collect(const Row* rows, Sink* out)
{
    if (!rows) {
        out->Add(0xEE);
        return;
    }
    const DWORD n = CountOptionRows(rows);
    if (rows[n].hd.cbRow != sizeof(Row)) {
        std::abort();  // every list ends with a terminating row of its own size
    }
    out->Add(reinterpret_cast<const uint8_t*>(rows), (n + 1) * sizeof(Row));
}

// Builds everything from `vf` and adds its bytes to `out`.
void BuildAll(VPDFILE* vf, Sink& out)
{
    ResetDevOptionDefaultImage();
    MODELINFO* mi = BuildModelInfo(vf);
    if (!mi) {
        std::abort();
    }
    LoadDevOptionDefaults(vf, "A4");
    DEVOPTIONDEF* defs = BuildDevOptionDefs(vf, mi);
    MEDIALISTSET* set = BuildMediaListSet(vf, mi);

    // The default watermark face ZUNTAR_C reads at attach: always ended within its field.
    WCHAR face[LF_FACESIZE];
    std::fill(std::begin(face), std::end(face), u'x');
    face[LF_FACESIZE - 1] = 0;
    ReadModelWatermarkFace(vf, face, LF_FACESIZE);
    if (std::find(std::begin(face), std::end(face), u'\0') == std::end(face)) {
        std::abort();
    }
    out.Add(reinterpret_cast<const uint8_t*>(face), sizeof face);

    const MODELINFO& m = *mi;
    out.Add(reinterpret_cast<const uint8_t*>(&m),
            reinterpret_cast<const uint8_t*>(&m.nMachineRows) - reinterpret_cast<const uint8_t*>(&m));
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
        out.Add(reinterpret_cast<const uint8_t*>(machines[i].szName), 16);
        const MACHINEPAIR* pairs = machines[i].pPairs;
        const LONG count = machines[i].nPairs;
        for (LONG p = 0; pairs && p < count; ++p) {
            const auto* pair = reinterpret_cast<const uint8_t*>(&pairs[p]);
            out.Add(pair, sizeof(MACHINEPAIR));
        }
    }
    // Option rows without their value-list pointers, then each value list.
    for (DWORD i = 0; defs; ++i) {
        DEVOPTIONDEF row = defs[i];
        row.pValues = nullptr;
        const auto* p = reinterpret_cast<const uint8_t*>(&row);
        out.Add(p, sizeof row);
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
    out.Add(image, sizeof(DEVOPTION));

    FreeMediaListSet(set);
    FreeDevOptionDefs(defs);
    FreeModelInfo(mi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vpdfuzz::WithBothModes(data, size, [](VPDFILE* buffered, VPDFILE* positioned) {
        static std::vector<uint8_t> kept;  // its room is kept from input to input
        // One section index for both: the reader's own target holds the modes' look-ups to each
        // other; this one holds what the loaders build from them.
        VpdTest_CopySectionIndex(buffered, positioned);
        Sink sink(kept);
        sink.Keep();
        BuildAll(buffered, sink);
        sink.Compare();
        BuildAll(positioned, sink);
        if (sink.Differs()) {
            std::fprintf(stderr, "buffered and positioned builds differ at byte %zu of %zu/%zu\n", sink.DifferAt(),
                         sink.KeptSize(), sink.Size());
            std::abort();
        }
    });
    return 0;
}
