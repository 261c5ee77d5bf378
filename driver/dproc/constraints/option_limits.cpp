#include "dproc/constraints/option_limits.h"

#include "common/model/option_rows.h"

namespace {

constexpr LONG kFirstEdge = 15;
constexpr LONG kLastEdge = 17;

// The per-edge values of the option with that id at that edge, or null.
const LONG* EdgeBlock(const FINISHROW* list, LONG optionId, LONG edge)
{
    if (!list || edge < kFirstEdge || edge > kLastEdge) {
        return nullptr;
    }
    for (const FINISHROW* row = list; row->hd.szKey[0]; ++row) {
        if (row->hd.nId == optionId) {
            return row->aEdge + kEdgeValues * (edge - kFirstEdge);
        }
    }
    return nullptr;
}

LONG EdgeMsg(const FINISHROW* list, LONG optionId, LONG edge)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
    return e ? e[kEdgeWarning] : 0;
}

LONG EdgeFix(const FINISHROW* list, LONG optionId, LONG edge, LONG* replacement)
{
    const LONG* e = EdgeBlock(list, optionId, edge);
    const bool fix = e && e[kEdgeFixFlag];
    if (replacement) {
        *replacement = fix ? e[kEdgeReplacement] : 0;
    }
    return fix ? e[kEdgeQuestion] : 0;
}

}  // namespace

LONG GetStapleEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge)
{
    return mi ? EdgeMsg(mi->pStaple, optionId, edge) : 0;
}

LONG GetPunchEdgeMsg(const MODELINFO* mi, LONG optionId, LONG edge)
{
    return mi ? EdgeMsg(mi->pHolePunch, optionId, edge) : 0;
}

LONG GetStapleEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement)
{
    return EdgeFix(mi ? mi->pStaple : nullptr, optionId, edge, replacement);
}

LONG GetPunchEdgeFix(const MODELINFO* mi, LONG optionId, LONG edge, LONG* replacement)
{
    return EdgeFix(mi ? mi->pHolePunch : nullptr, optionId, edge, replacement);
}
