// Page lists come from users, settings files and the per-user store: the parser, the overlap
// finder and the normal form must stay inside their buffers and keep their invariants whatever
// they are given.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/paper/page_range.h"

namespace {

// Maps a byte mostly onto the characters of a page list, so that deep paths are reached often.
WCHAR ListChar(uint8_t b)
{
    static const WCHAR alphabet[] = u"0123456789-,,--1a";
    return b < 240 ? alphabet[b % (sizeof(alphabet) / sizeof(WCHAR) - 1)] : WCHAR(b * 257u);
}

void CheckText(LPCWSTR text, DWORD cch)
{
    DWORD n = 0;
    while (n < cch && text[n]) {
        ++n;
    }
    if (n == cch) {
        std::abort();  // the normal form must always be terminated inside its buffer
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    SetPageRangeMaxPage(1 + DWORD(data[0]) * 40);
    SetPageRangeMaxTotal(1 + DWORD(data[1]) * 40);
    const uint8_t mode = data[2];
    data += 3;
    size -= 3;

    if (mode & 1) {
        // Raw rows as the per-user store hands them over.
        DWORD rowCount = DWORD(size / sizeof(ISPERPAGE));
        if (rowCount == 0 || rowCount > 8) {
            return 0;
        }
        std::vector<ISPERPAGE> rows(rowCount);
        std::memcpy(rows.data(), data, rowCount * sizeof(ISPERPAGE));
        LPWSTR overlap = nullptr;
        int rc = NormalizePageRangeLists(rows.data(), rowCount, &overlap);
        if (rc == PGR_OK) {
            for (const auto& row : rows) {
                WCHAR text[kPerPageNumberChars];
                std::memcpy(text, row.szPageNumber, sizeof(text));
                CheckText(text, kPerPageNumberChars);
            }
        }
        FreePageRangeMem(overlap);
        return 0;
    }

    // One list typed into an edit, in a buffer just large enough or a little larger.
    std::vector<WCHAR> buf(size + 1 + (mode >> 4), 0);
    for (size_t i = 0; i < size; ++i) {
        buf[i] = ListChar(data[i]);
    }
    LPWSTR overlap = nullptr;
    int rc = NormalizePageRangeText(buf.data(), DWORD(buf.size()), (mode >> 1) & 1, (mode & 4) ? 1001 : 3, &overlap);
    CheckText(buf.data(), DWORD(buf.size()));
    if ((rc == PGR_OVERLAP) != (overlap != nullptr)) {
        std::abort();
    }
    FreePageRangeMem(overlap);
    if (rc == PGR_OK) {
        // The normal form is a fixed point: sorted, merged, nothing claimed twice.
        std::vector<WCHAR> again(buf);
        if (NormalizePageRangeText(again.data(), DWORD(again.size()), 0, 0, nullptr) != PGR_OK || again != buf) {
            std::abort();
        }
    }
    return 0;
}
