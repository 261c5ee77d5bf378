// The constraint rules as ZUNTAR_U loads them, in readable form.
#include <string>
#include <vector>

#include "dproc/constraints/cst_file.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

// Reports the rules of a constraint file as text. ShowModelRules reads the whole file into one
// buffer, has LoadCstBytes build the rule tables from it, then walks them rule by rule; the
// helpers above it turn codes, keys and token lists into words. The tables are released on each
// path that follows a load attempt. g_readFailed is shared with LastRulesReason and describes the
// latest ShowModelRules call, so the reason has to be asked for before another file is shown.
bool g_readFailed = false;

struct CodeName {
    LONG code;
    const char* name;
};

const CodeName kKinds[] = {{1022, "control"}, {1023, "option"}, {1024, "hint"}, {1025, "per-page"}};
const CodeName kCompares[] = {{1005, "="},  {1006, "!="}, {1009, "<"},  {1010, ">"},
                              {1011, "<="}, {1012, "<="}, {1013, ">="}, {1014, ">="}};
const CodeName kActions[] = {
    {1028, "restrict"}, {1029, "change message"}, {1030, "constraint message"}, {1031, "tip"}, {1032, "guard"}};

// The table's length is deduced from the array. A code that is not in the table still prints, for
// example as "code 1007", so an unfamiliar rule stays visible.
template <size_t N>
std::string NameOf(const CodeName (&table)[N], LONG code)
{
    for (const CodeName& c : table) {
        if (c.code == code) {
            return c.name;
        }
    }
    return "code " + std::to_string(code);
}

std::string Key(const WCHAR* key)
{
    std::u16string text;
    // The length bound matters for a key that fills its field with no terminating null.
    for (int i = 0; i < kCstKeyChars && key[i]; ++i) {
        // A control character would break the one-line layout, so it shows as a question mark.
        text += key[i] < 0x20 ? u'?' : key[i];
    }
    return Utf8(text);
}

std::string Record(const CSTCOND& c)
{
    const std::string value = Key(c.szValue);
    return value.empty() ? Key(c.szFeature) : Key(c.szFeature) + " = " + value;
}

// The postfix expression in infix form; "(cannot be evaluated)" for one that the engine counts as
// false for its form.
std::string Expression(const CSTRULE& r)
{
    // Holds the infix text of each operand still waiting for an operator. Tokens 0, 1, And, 2, Or,
    // End give "((c0 and c1) or c2)".
    std::vector<std::string> stack;
    for (LONG i = 0; i < r.nTokens; ++i) {
        const LONG tok = r.pTokens[i];
        if (tok == kCstTokEnd) {
            return stack.empty() ? "(cannot be evaluated)" : stack.back();
        }
        if (tok == kCstTokAnd || tok == kCstTokOr) {
            if (stack.size() < 2) {
                return "(cannot be evaluated)";
            }
            // The top of the stack is the right-hand operand; taking it off first keeps the
            // operands in their written order.
            const std::string b = stack.back();
            stack.pop_back();
            stack.back() = "(" + stack.back() + (tok == kCstTokAnd ? " and " : " or ") + b + ")";
        } else if (tok < 0 || tok >= r.nConds || stack.size() == 22) {
            // Reached for a condition index outside 0 to nConds - 1, or for an operand that would
            // be the 23rd on the stack.
            return "(cannot be evaluated)";
        } else {
            stack.push_back("c" + std::to_string(tok));
        }
    }
    // The tokens ran out before an end token.
    return "(cannot be evaluated)";
}

}  // namespace

RulesResult ShowModelRules(ModelFile* file, std::string& out)
{
    std::vector<BYTE> bytes(file->vf->dwSize);
    if (!bytes.empty() && Vpd_Read(file->vf, bytes.data(), file->vf->dwSize, 0) != static_cast<int>(bytes.size())) {
        g_readFailed = true;
        return RulesResult::Refused;
    }
    // Cleared before loading, so that a refusal by LoadCstBytes is explained by the loader's
    // reason and not by an earlier read failure.
    g_readFailed = false;
    if (!LoadCstBytes(bytes.data(), bytes.size())) {
        FreeCstTables();
        return RulesResult::Refused;
    }
    const LONG count = GetCstRuleCount();
    const CSTRULE* rules = GetCstRules();
    Appendf(out, "%d rules\n", count);
    for (LONG i = 0; i < count; ++i) {
        const CSTRULE& r = rules[i];
        Appendf(out, "rule %d (%s)\n", i, NameOf(kKinds, r.nKind).c_str());
        // An empty feature name means the rule has no such record, and its line is left out.
        if (r.target.szFeature[0]) {
            Appendf(out, "  target %s\n", Record(r.target).c_str());
        }
        if (r.value.szFeature[0]) {
            Appendf(out, "  value  %s\n", Record(r.value).c_str());
        }
        for (LONG c = 0; c < r.nConds; ++c) {
            const CSTCOND& cond = r.pConds[c];
            Appendf(out, "  c%d: %s %s \"%s\"\n", c, Key(cond.szFeature).c_str(),
                    NameOf(kCompares, cond.nCompare).c_str(), Key(cond.szValue).c_str());
        }
        Appendf(out, "  when %s\n", Expression(r).c_str());
        for (LONG a = 0; a < r.nActions; ++a) {
            Appendf(out, "  %s %d\n", NameOf(kActions, r.pActions[a].nCode).c_str(), r.pActions[a].nValue);
        }
    }
    FreeCstTables();
    return RulesResult::Shown;
}

std::string LastRulesReason() { return g_readFailed ? "the file cannot be read" : GetCstLoadReason(); }

}  // namespace readout
