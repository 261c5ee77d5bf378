// SNMP replies come from the network: the check of a reply must stay inside the datagram and the
// 4,096-byte buffer whatever it is sent, hand out a value only with a whole check passed, and leave
// nothing allocated once the value is freed.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddproc/snmp/snmp_ber.h"
#include "ddproc/snmp/snmp_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the datagram is caught.
    std::vector<BYTE> datagram(data, data + size);
    SNMPVARBIND bind{};
    bind.value.asnType = kAsnNull;
    LONG status = 0;
    LONG index = 0;
    const SnmpReplyResult r =
        ParseSnmpReply(datagram.data(), datagram.size(), "kestra", 257, &status, &index, &bind.value);
    if (r == SnmpReplyResult::kOk) {
        const SNMPVALUE& v = bind.value;
        if (v.asnType == kAsnObjectId && (v.asnValue.object.idLength > kSnmpMaxReplyArcs || !v.asnValue.object.ids)) {
            std::abort();
        }
        if (v.asnType == kAsnOctetString && v.asnValue.string.length >= kSnmpReplyBufferSize) {
            std::abort();
        }
    } else if (bind.value.asnType != kAsnNull) {
        std::abort();  // a failed check hands out no value
    }
    Snmp_VarBindFree(&bind);
    return 0;
}
