// For the fuzz targets that load model files again and again: the message tables (six blocks of
// 580 KB) are allocated once and emptied for each load, as a freshly allocated block is; allocating
// them again for every input costs more than the loading itself.
#pragma once

#include <cstdlib>
#include <cstring>

#include "dproc/texts/msg_tables.h"

namespace dprocfuzz {

inline void ClearMsgTables()
{
    AllocMsgTables();
    for (int t = 0; t < MSGT_Count; ++t) {
        HGLOBAL block = GetMsgTableBlock(static_cast<MsgTable>(t));
        void* entries = block ? GlobalLock(block) : nullptr;
        if (!entries) {
            std::abort();
        }
        std::memset(entries, 0, kMsgTableBytes);
        GlobalUnlock(block);
    }
}

}  // namespace dprocfuzz
