#include "dproc/constraints/feature_table.h"

#include "common/system/heap_block.h"

namespace {

LONG g_shortcuts[kFeatureShortcuts];
FEATUREITEM* g_featureTbl = nullptr;

}  // namespace

LONG* GetFeatureShortcuts() { return g_shortcuts; }

void ResetFeatureShortcuts()
{
    for (LONG& s : g_shortcuts) {
        s = 0;
    }
}

FEATUREITEM* GetFeatureItemTbl() { return g_featureTbl; }

void BuildFeatureItemTbl() {}

void InitBindingEdgeKey(const MODELINFO*, const OEMDEV*) {}

void FreeGlobalMem(HGLOBAL h) { FreeGlobalBlock(h); }

void FreeFeatureItemTbl()
{
    FreeGlobalMem(g_featureTbl);
    g_featureTbl = nullptr;
}
