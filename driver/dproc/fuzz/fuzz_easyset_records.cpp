// Preset store data from anywhere (a user can write the per-user store): the records walked into a
// list and reordered. The first byte chooses the kind the records are read as; the rest is the
// store's bytes. Whatever they hold, the list keeps its limits, every node's texts end inside their
// fields and every text lies inside its node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/system/field_text.h"
#include "dproc/presets/easyset_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    EASYSETLIST* list = NewEasySetList();
    if (!list) {
        return 0;
    }
    const LONG personal = data[0] & 1;
    AppendEasySetRecords(list, data + 1, size - 1, personal);
    if (CountEasySets(list) > kMaxEasySets || CountPublicEasySets(list) > kMaxPublicEasySets ||
        CountPrivateEasySets(list) > kMaxPrivateEasySets) {
        std::abort();
    }
    // The order of the list read backwards.
    EASYSETORDER order{};
    for (EASYSETNODE* n = list->pTail; n && order.nCount < kMaxEasySets; n = n->pPrev) {
        if (FieldTextLengthW(n->hdr.szName, sizeof n->hdr.szName) >= kEasySetNameChars ||
            FieldTextLengthW(n->hdr.szLanguage, sizeof n->hdr.szLanguage) >= 8 ||
            n->pText != reinterpret_cast<BYTE*>(n + 1) || n->hdr.dwTextLen > size) {
            std::abort();
        }
        EASYSETORDERENTRY& e = order.aEntry[order.nCount++];
        GetFieldTextW(n->hdr.szName, sizeof n->hdr.szName, e.szName, kEasySetNameChars);
        e.bPersonal = n->bPersonal;
    }
    const LONG before = CountEasySets(list);
    ApplyEasySetOrder(&order, list);
    if (CountEasySets(list) != before) {
        std::abort();
    }
    FreeEasySetList(list);
    return 0;
}
