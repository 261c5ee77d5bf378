// Constraint rule files from anywhere: the loader checks every count, offset and pool against the
// file, and what it builds is walked as the engine walks it (conditions, actions, expressions,
// the cross-reference against a small feature table).
#include <cstddef>
#include <cstdint>

#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_xref.h"

namespace {

FEATUREITEM MakeRow(const char16_t* key, LONG ctrl)
{
    FEATUREITEM row{};
    for (int i = 0; key[i] && i < 31; ++i) {
        row.szFeature[i] = key[i];
    }
    row.nCtrlId = ctrl;
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FEATUREITEM features[] = {
        MakeRow(u"MediaType", 1003),
        MakeRow(u"Staple_op", 1047),
        MakeRow(u"PaperSize", 1000),
        MakeRow(u"BindingEdge_PRN_Portrait", kBindingEdgeCtrl),
        FEATUREITEM{},
    };
    LoadCstBytes(data, size);
    const CSTRULE* rules = GetCstRules();
    const LONG count = GetCstRuleCount();
    BuildCstXref(rules, count, features, nullptr);
    LONG results[256];
    for (LONG& r : results) {
        r = 1;
    }
    // Everything read is summed (wrapping), so that no read can be left out.
    uint32_t sum = 0;
    const auto add = [&sum](LONG v) { sum += static_cast<uint32_t>(v); };
    for (LONG i = 0; i < count; ++i) {
        const CSTRULE& r = rules[i];
        for (LONG c = 0; c < r.nConds; ++c) {
            add(r.pConds[c].nCompare);
            add(r.pConds[c].szFeature[31]);
            add(GetCondFeatureRow(i, c));
        }
        for (LONG a = 0; a < r.nActions; ++a) {
            add(r.pActions[a].nCode);
            add(r.pActions[a].nValue);
        }
        add(EvalRuleExpression(&r, results));
        add(GetRuleTargetRow(features, TRUE, i));
        add(IsPaperRule(i));
    }
    FreeCstXref();
    FreeCstTables();
    return sum == 0x7FFFFFFF ? 1 : 0;
}
