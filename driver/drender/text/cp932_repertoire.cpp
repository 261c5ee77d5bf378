// The Japanese repertoire: a binary search over the sorted runs of the generated table.
#include "drender/text/cp932_repertoire.h"

#include <cstdint>
#include <iterator>

namespace {

#include "drender/text/cp932_repertoire.inc"

}  // namespace

int IsCp932RepertoireChar(WORD ch)
{
    size_t lo = 0;
    size_t hi = std::size(kCp932RepertoireRuns);
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (ch < kCp932RepertoireRuns[mid][0]) {
            hi = mid;
        } else if (ch > kCp932RepertoireRuns[mid][1]) {
            lo = mid + 1;
        } else {
            return 1;
        }
    }
    return 0;
}
