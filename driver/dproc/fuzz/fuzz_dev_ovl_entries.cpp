// The stored device overlay entries ("id,name,kind") are registry texts any program of the user can
// write: any length, no terminator, unpaired escapes. Each is split within its bytes into terminated
// id and name fields, and a node written back and read again keeps its id, name and kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/store/ovl_form_list.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<WCHAR> text(size / 2 + 1, 0);
    std::memcpy(text.data(), data, size / 2 * 2);
    CHAR id[16];
    CHAR name[64];
    LONG kind = 0;
    ParseDevOvlEntry(text.data(), id, name, &kind);
    Check(std::memchr(id, 0, sizeof id) != nullptr && std::memchr(name, 0, sizeof name) != nullptr);

    DevOvlNode node{};
    std::memcpy(node.szId, id, sizeof id);
    std::memcpy(node.szName, name, sizeof name);
    node.nKind = kind;
    WCHAR stored[260];
    FormatDevOvlEntry(&node, stored, 260);
    CHAR id2[16];
    CHAR name2[64];
    LONG kind2 = -1;
    ParseDevOvlEntry(stored, id2, name2, &kind2);
    // At most 15 + 2 x 63 + 11 + 2 characters: the store never cuts an entry.
    Check(std::strcmp(id, id2) == 0 && std::strcmp(name, name2) == 0 && kind == kind2);
    return 0;
}
