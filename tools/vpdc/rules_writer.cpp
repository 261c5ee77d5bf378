// Writing a rules container: the constraint file.
//
//   header, 240 bytes: {i32 count, u32 offset, u32 0} for the rule records, the conditions, the
//   tokens and the actions; char[64] version key ("Ver_Cst" when a version is given); char[128]
//   version text.
//   rule records, 292 bytes each: i32 kind, u8 condition count, i32 token count at 12, the target
//   record at 20 and the value record at 152 (132 bytes each: wchar[32] feature key, wchar[32]
//   value key, i32 0), u8 action count at 284.
//   conditions, 132 bytes each (as the records, with the comparison code at 128); tokens, i32
//   each; actions, {i32 code, i32 value} each. Each pool holds the rules' entries in rule order.
#include <string>

#include "vpdc/text_encoding.h"
#include "vpdc/writer.h"

namespace vpdc {
namespace {

constexpr uint32_t kHeader = 240;
constexpr uint32_t kRule = 292;
constexpr uint32_t kCond = 132;

void Put32(std::vector<uint8_t>& out, uint32_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

bool PutKey(std::vector<uint8_t>& out, uint32_t at, const std::string& key, const Where& w,
            std::vector<Diagnostic>& errors)
{
    std::u16string wide;
    std::string reason;
    if (!Utf8ToUtf16(key, &wide, &reason) || wide.size() > 31) {
        errors.push_back({w.file, w.line, "key " + key + " is not a text of at most 31 units"});
        return false;
    }
    for (size_t i = 0; i < wide.size(); ++i) {
        out[at + 2 * i] = static_cast<uint8_t>(wide[i]);
        out[at + 2 * i + 1] = static_cast<uint8_t>(wide[i] >> 8);
    }
    return true;
}

void PutCond(std::vector<uint8_t>& out, uint32_t at, const std::string& feature, const std::string& value,
             uint32_t compare, const Where& w, std::vector<Diagnostic>& errors)
{
    PutKey(out, at, feature, w, errors);
    PutKey(out, at + 64, value, w, errors);
    Put32(out, at + 128, compare);
}

}  // namespace

void WriteRules(const Model& model, std::vector<uint8_t>& bytes, Layout& layout, std::vector<Diagnostic>& errors)
{
    size_t conds = 0, tokens = 0, actions = 0;
    for (const auto& r : model.rules) {
        conds += r.conds.size();
        tokens += r.tokens.size();
        actions += r.actions.size();
    }
    const uint32_t rulesAt = kHeader;
    const uint32_t condsAt = rulesAt + static_cast<uint32_t>(model.rules.size() * kRule);
    const uint32_t tokensAt = condsAt + static_cast<uint32_t>(conds * kCond);
    const uint32_t actionsAt = tokensAt + static_cast<uint32_t>(tokens * 4);
    const uint32_t end = actionsAt + static_cast<uint32_t>(actions * 8);
    bytes.assign(end, 0);
    const uint32_t parts[4][2] = {{static_cast<uint32_t>(model.rules.size()), rulesAt},
                                  {static_cast<uint32_t>(conds), condsAt},
                                  {static_cast<uint32_t>(tokens), tokensAt},
                                  {static_cast<uint32_t>(actions), actionsAt}};
    for (int p = 0; p < 4; ++p) {
        Put32(bytes, 12 * p, parts[p][0]);
        Put32(bytes, 12 * p + 4, parts[p][1]);
    }
    if (!model.rulesVersion.empty()) {
        std::string key = "Ver_Cst";
        std::string text;
        std::string reason;
        if (!Utf8ToCp1252(model.rulesVersion, &text, &reason)) {
            errors.push_back({model.containerWhere.file, model.containerWhere.line, "version: " + reason});
        }
        std::copy(key.begin(), key.end(), bytes.begin() + 48);
        std::copy(text.begin(), text.end(), bytes.begin() + 112);
    }
    uint32_t rec = rulesAt, c = condsAt, t = tokensAt, a = actionsAt;
    for (const auto& r : model.rules) {
        Put32(bytes, rec, static_cast<uint32_t>(r.kind));
        bytes[rec + 4] = static_cast<uint8_t>(r.conds.size());
        Put32(bytes, rec + 12, static_cast<uint32_t>(r.tokens.size()));
        PutCond(bytes, rec + 20, r.targetFeature, r.targetValue, 0, r.where, errors);
        PutCond(bytes, rec + 152, r.valueFeature, r.valueValue, 0, r.where, errors);
        bytes[rec + 284] = static_cast<uint8_t>(r.actions.size());
        rec += kRule;
        for (const auto& cond : r.conds) {
            PutCond(bytes, c, cond.feature, cond.value, static_cast<uint32_t>(cond.compare), cond.where, errors);
            c += kCond;
        }
        for (long long tok : r.tokens) {
            Put32(bytes, t, static_cast<uint32_t>(tok));
            t += 4;
        }
        for (const auto& [code, value] : r.actions) {
            Put32(bytes, a, static_cast<uint32_t>(code));
            Put32(bytes, a + 4, static_cast<uint32_t>(value));
            a += 8;
        }
    }
    layout.labels = {{"rules", rulesAt}, {"conditions", condsAt}, {"tokens", tokensAt}, {"actions", actionsAt}};
}

}  // namespace vpdc
