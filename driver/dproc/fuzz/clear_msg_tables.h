// For the fuzz targets that load model files again and again: the message tables (six blocks of
// 580 KB) are allocated once and emptied for each load, as a freshly allocated block is; allocating
// them again, or clearing them whole, for every input costs more than the loading itself.
#pragma once

#include <cstdlib>

#include "dproc/texts/msg_tables.h"

namespace dprocfuzz {

inline void ClearMsgTables()
{
    ::ClearMsgTables();
    for (int t = 0; t < MSGT_Count; ++t) {
        if (!GetMsgTableBlock(static_cast<MsgTable>(t))) {
            std::abort();
        }
    }
}

}  // namespace dprocfuzz
