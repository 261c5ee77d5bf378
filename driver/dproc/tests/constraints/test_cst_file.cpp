// The rule file: what the loader builds from compiled rule source, how it groups the kinds, what it
// refuses, and how conditions, targets and value records find their feature rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system/byte_order.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_xref.h"
#include "vpdc/vpdc.h"

namespace {

// Compiles small rule sources written as text, loads the resulting bytes and compares what the
// rule getters return with values worked out by hand. The helpers below build source text and
// feature rows, and the fixture loads the bytes and flattens rules and groups into vectors that
// compare in one step. Loaded rules and the cross reference sit behind free functions, so tests
// share them: a load comes first, then BuildCstXref over the loaded rules, then the row lookups,
// and both are freed after each test. Rules, conditions and feature rows are named by zero-based
// index, with -1 for no row.
std::vector<uint8_t> CompileRules(const std::string& body)
{
    vpdc::CompileResult r = vpdc::CompileText("container rules\nversion \"7\"\n" + body, "rules.vpds");
    // A compile error fails the test but does not stop it; the bytes are still returned, so a
    // later load failure may only be a consequence of the error reported here.
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r.bytes;
}

std::string Narrow(const WCHAR* key)
{
    std::string s;
    // The bound matters as well as the zero: a key may fill all kCstKeyChars characters and then
    // has no terminator.
    for (int i = 0; i < kCstKeyChars && key[i]; ++i) {
        s += static_cast<char>(key[i]);
    }
    return s;
}

void SetKey(WCHAR* field, const char* key)
{
    for (int i = 0; i < kCstKeyChars; ++i) {
        field[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
        // Stops only after the terminator has been copied, so the source is not read past its end.
        // Whatever follows in the field stays as it was, which is why callers pass a zeroed row. A
        // key of kCstKeyChars characters or more is cut and left without a terminator.
        if (!key[i]) {
            break;
        }
    }
}

FEATUREITEM Row(const char* key, const char* value = "", LONG ctrl = 0)
{
    FEATUREITEM row{};
    SetKey(row.szFeature, key);
    SetKey(row.szValue, value);
    row.nCtrlId = ctrl;
    row.nForced = -1;
    return row;
}

// Source for one rule whose conditions are all alike, joined by "or" in postfix order. With conds
// = 3 the expression is "0 1 or 2 or end"; in general a rule takes 2 * conds tokens, the end
// included. The kind is pasted in as it is, so a bare number such as "1030" can stand for a kind
// without a name.
std::string Rule(const char* kind, const char* target, int conds = 1)
{
    std::string s = std::string("rule ") + kind + "\n    target " + target + "\n";
    std::string expr = "    expr 0";
    for (int c = 0; c < conds; ++c) {
        s += "    if MediaType MediaOHP eq\n";
        if (c > 0) {
            expr += " " + std::to_string(c) + " or";
        }
    }
    return s + expr + " end\n    action restrict\n";
}

class CstFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The cross reference is built from the loaded rules, so it goes before them. A test may
        // already have freed it, so this call can be the second one.
        FreeCstXref();
        FreeCstTables();
    }
    // A failed ASSERT_TRUE leaves only this function, not the test that called it, so tests that
    // index into the rules check the count themselves first.
    void Load(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(LoadCstBytes(bytes.data(), bytes.size())); }
    std::vector<std::string> Targets()
    {
        std::vector<std::string> out;
        for (LONG i = 0; i < GetCstRuleCount(); ++i) {
            out.push_back(Narrow(GetCstRules()[i].target.szFeature));
        }
        return out;
    }
    // Three numbers per group, in group order: kind, index of its first rule, number of rules.
    std::vector<LONG> Groups()
    {
        std::vector<LONG> out;
        for (int g = 0; g < kCstGroups; ++g) {
            out.push_back(GetCstGroups()[g].nKind);
            out.push_back(GetCstGroups()[g].nFirst);
            out.push_back(GetCstGroups()[g].nCount);
        }
        return out;
    }
};

// A rule's counts, records and its entries in the three pools, in rule order and without gaps.
TEST_F(CstFileTest, RulesPointIntoThePools)
{
    // The compiled bytes are a temporary that is gone after this statement, so the checks below
    // also rely on the loaded rules not pointing into it.
    Load(CompileRules("rule control\n"
                      "    target Staple_op StapleOff\n"
                      "    value Staple_op StapleOff\n"
                      "    if MediaType MediaOHP eq\n"
                      "    if MediaType MediaLabels eq\n"
                      "    expr 0 1 or end\n"
                      "    action change 3\n"
                      "    action tip 4\n"
                      "rule option\n"
                      "    target DoubleSides DuplexLong\n"
                      "    value DoubleSides DuplexLong\n"
                      "    if Copies 5 ge\n"
                      "    expr 0 end\n"
                      "    action constraint 9\n"));
    ASSERT_EQ(GetCstRuleCount(), 2);
    EXPECT_STREQ(GetCstLoadReason(), "");
    const CSTRULE* r = GetCstRules();
    EXPECT_EQ(r[0].nKind, 1022);
    ASSERT_EQ(r[0].nConds, 2);
    EXPECT_EQ(Narrow(r[0].pConds[1].szValue), "MediaLabels");
    EXPECT_EQ(r[0].pConds[1].nCompare, 1005);
    ASSERT_EQ(r[0].nTokens, 4);
    // The source's "0 1 or end": condition indexes stand for themselves, "or" becomes 1004 and
    // "end" 1017.
    EXPECT_EQ((std::vector<LONG>(r[0].pTokens, r[0].pTokens + 4)), (std::vector<LONG>{0, 1, 1004, 1017}));
    ASSERT_EQ(r[0].nActions, 2);
    EXPECT_EQ(r[0].pActions[1].nCode, 1031);
    EXPECT_EQ(r[0].pActions[1].nValue, 4);
    EXPECT_EQ(Narrow(r[0].target.szValue), "StapleOff");
    EXPECT_EQ(r[1].nKind, 1023);
    // Rule 0 has 2 conditions, 4 tokens and 2 actions, so rule 1's entries must start exactly that
    // far into each pool.
    EXPECT_EQ(r[1].pConds, r[0].pConds + 2);
    EXPECT_EQ(r[1].pTokens, r[0].pTokens + 4);
    EXPECT_EQ(r[1].pActions, r[0].pActions + 2);
    EXPECT_EQ(Narrow(r[1].pConds[0].szFeature), "Copies");
    EXPECT_EQ(r[1].pConds[0].nCompare, 1013);
    EXPECT_EQ(r[1].pActions[0].nValue, 9);
    // The version text that CompileRules puts at the top of every source, found at byte 112 of the
    // header.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetCstHeaderCopy()) + 112), "7");
}

// The groups: one run per kind. Rules of a kind split into two runs are gathered into one (the
// file's order kept within the kind), so none is lost.
TEST_F(CstFileTest, GroupsByKind)
{
    struct Case {
        const char* name;
        std::vector<const char*> kinds;
        std::vector<LONG> groups;          // kind, first, count for 1022, 1023, 1024, 1025, 1019
        std::vector<std::string> targets;  // rule order after loading
    };
    // The kinds by number: control 1022, option 1023, hint 1024, page 1025. Rules end up in the
    // order of the groups, not by first appearance: for control, option, control, T2 moves ahead
    // of T1, giving controls first 0 count 2 and options first 2 count 1. A group without rules
    // has first 0 as well as count 0, so only the count tells it from a group that starts at rule
    // 0.
    const Case cases[] = {
        {"control, control, hint",
         {"control", "control", "hint"},
         {1022, 0, 2, 1023, 0, 0, 1024, 2, 1, 1025, 0, 0, 1019, 0, 0},
         {"T0", "T1", "T2"}},
        {"control, option, control",
         {"control", "option", "control"},
         {1022, 0, 2, 1023, 2, 1, 1024, 0, 0, 1025, 0, 0, 1019, 0, 0},
         {"T0", "T2", "T1"}},
        {"last rule starts a kind",
         {"option", "option", "page"},
         {1022, 0, 0, 1023, 0, 2, 1024, 0, 0, 1025, 2, 1, 1019, 0, 0},
         {"T0", "T1", "T2"}},
        {"page, hint, option, control",
         {"page", "hint", "option", "control"},
         {1022, 0, 1, 1023, 1, 1, 1024, 2, 1, 1025, 3, 1, 1019, 0, 0},
         {"T3", "T2", "T1", "T0"}},
        {"an unknown kind goes last and is in no group",
         {"1030", "control", "hint"},
         {1022, 0, 1, 1023, 0, 0, 1024, 1, 1, 1025, 0, 0, 1019, 0, 0},
         {"T1", "T2", "T0"}},
        {"a lone rule of the end mark's kind is in no group",
         {"1019"},
         {1022, 0, 0, 1023, 0, 0, 1024, 0, 0, 1025, 0, 0, 1019, 0, 0},
         {"T0"}},
    };
    // One row is enough, since Rule makes every condition ask for MediaType. The targets T0, T1
    // and so on have no row, and the build must succeed all the same. The zeroed row ends the
    // table, which is passed without a count.
    const std::vector<FEATUREITEM> features = {Row("MediaType"), FEATUREITEM{}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string src;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            src += Rule(c.kinds[i], ("T" + std::to_string(i)).c_str());
        }
        // Each case loads over the one before without freeing it, so a load must replace the
        // earlier rules completely.
        Load(CompileRules(src));
        ASSERT_TRUE(BuildCstXref(GetCstRules(), GetCstRuleCount(), features.data(), nullptr));
        EXPECT_EQ(Groups(), c.groups);
        EXPECT_EQ(Targets(), c.targets);
    }
}

// A file with no rules, and files that lie about their parts: no rules, one zeroed rule row, every
// group empty, and the reason kept.
TEST_F(CstFileTest, EmptyAndRefusedFiles)
{
    const std::vector<uint8_t> good = CompileRules(Rule("control", "Staple_op", 2) + Rule("hint", "Nup"));
    // A copy of the good file with one 32-bit little-endian number replaced, so each case built
    // with it has a single wrong number.
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        b[at + 2] = uint8_t(v >> 16);
        b[at + 3] = uint8_t(v >> 24);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The good file holds 2 rules, 3 conditions, 6 tokens (4 + 2) and 2 actions, after a 240-byte
    // header. So a condition count of 2 is one short of what the rules use, and 40 tokens is more
    // than the whole pool. The offset 0xFFFFFF00 would wrap to a small number if 256 or more were
    // added in 32 bits, and the counts with the top bit set are negative when read as signed.
    const Case cases[] = {
        {"no rules", CompileRules(""), true},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 239), false},
        {"rule count past the end", with(0, 3), false},
        {"negative rule count", with(0, 0xFFFFFFFF), false},
        {"huge rule count", with(0, 0x7FFFFFFF), false},
        {"rule offset past the end", with(4, 0xFFFFFF00), false},
        {"condition pool cut short", with(12, 2), false},
        {"token pool offset past the end", with(28, uint32_t(good.size())), false},
        {"action count past the end", with(36, 1000), false},
        {"a rule claims more tokens", with(240 + 12, 40), false},
        {"a negative token count", with(240 + 12, 0x80000000), false},
        {"file cut in the action pool", std::vector<uint8_t>(good.begin(), good.end() - 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file without rules is valid: it returns TRUE and leaves no reason, yet otherwise ends
        // in the same empty state as a refused one.
        EXPECT_EQ(LoadCstBytes(c.bytes.data(), c.bytes.size()), c.loads ? TRUE : FALSE);
        EXPECT_EQ(GetCstRuleCount(), 0);
        // Row 0 can be read even when the count is 0.
        ASSERT_NE(GetCstRules(), nullptr);
        EXPECT_EQ(GetCstRules()[0].nKind, 0);
        EXPECT_EQ(GetCstRules()[0].nConds, 0);
        EXPECT_EQ(RecordLong(GetCstHeaderCopy(), 0), 0);
        EXPECT_EQ(std::string(GetCstLoadReason()).empty(), c.loads);
        const std::vector<FEATUREITEM> features = {Row("MediaType"), FEATUREITEM{}};
        // With no rules there is nothing to refer to, so the build returns FALSE even after the
        // successful empty load, and the lookups below answer -1.
        EXPECT_FALSE(BuildCstXref(GetCstRules(), GetCstRuleCount(), features.data(), nullptr));
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(GetCstGroups()[g].nCount, 0);
        }
        EXPECT_EQ(GetCondFeatureRow(0, 0), -1);
        EXPECT_EQ(GetRuleTargetRow(features.data(), FALSE, 0), -1);
    }
    // The good file itself loads.
    EXPECT_TRUE(LoadCstBytes(good.data(), good.size()));
    EXPECT_EQ(GetCstRuleCount(), 2);
}

// Conditions, targets and value records find their feature rows: an empty value key takes the
// first row of the feature, a value key picks the radio row, the binding-edge aliases reach the
// binding-edge row only on a model with the binding-edge variant; keys are case-sensitive.
TEST_F(CstFileTest, CrossReference)
{
    // The position in this list is the row index expected below. Orientation has two rows told
    // apart by value key; the rows with an empty value key match whatever value a condition names,
    // as MediaType does for MediaOHP.
    const std::vector<FEATUREITEM> features = {
        Row("MediaType", "", 1003),
        Row("Orientation", "Portrait", 1022),
        Row("Orientation", "Landscape", 1023),
        Row("BindingEdge_PRN_Portrait", "", kBindingEdgeCtrl),
        Row("PaperSize", "", 1000),
        Row("EncryptionKey", "", 2187),
        FEATUREITEM{},
    };
    std::vector<FEATUREITEM> deviceRows = features;
    // Only EncryptionKey is marked as a device-sheet feature, so it is the one row a target lookup
    // with TRUE can return.
    deviceRows[5].bDeviceSheet = 1;
    Load(CompileRules("rule control\n"
                      "    target Orientation Landscape\n"
                      "    value PaperSize Portrait\n"
                      "    if MediaType MediaOHP eq\n"
                      "    if Orientation Landscape eq\n"
                      "    if Orientation \"\" ne\n"
                      "    if BindingEdge_PS LongEdge eq\n"
                      "    if mediatype MediaOHP eq\n"
                      "    if PaperSize UserPaper eq\n"
                      "    expr 0 1 and 2 and 3 and 4 and 5 and end\n"
                      "rule control\n"
                      "    target EncryptionKey\n"
                      "    if OutUserPaper_Length 2000 gt\n"
                      "    if BindingEdge_PRN_Landscape \"\" eq\n"
                      "    expr 0 1 or end\n"
                      "rule control\n"
                      "    target Unknown\n"
                      "    if MediaType MediaOHP eq\n"
                      "    expr 0 end\n"));
    auto mi = std::make_unique<MODELINFO>();
    // The second pass rebuilds over the first without freeing it, and only the binding-edge
    // answers may change.
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "binding-edge variant" : "no variant");
        mi->aFeature[MF_BindingEdge] = variant ? 1 : 0;
        ASSERT_TRUE(BuildCstXref(GetCstRules(), GetCstRuleCount(), deviceRows.data(), mi.get()));
        const LONG edge = variant ? 3 : -1;
        EXPECT_EQ(GetCondFeatureRow(0, 0), 0);
        EXPECT_EQ(GetCondFeatureRow(0, 1), 2);
        // An empty value key takes the first Orientation row, Portrait, while condition 1 names
        // Landscape and gets row 2.
        EXPECT_EQ(GetCondFeatureRow(0, 2), 1);
        EXPECT_EQ(GetCondFeatureRow(0, 3), edge);
        EXPECT_EQ(GetCondFeatureRow(0, 4), -1);
        EXPECT_EQ(GetCondFeatureRow(0, 5), 4);
        EXPECT_EQ(GetCondFeatureRow(0, 6), -1);  // past the rule's conditions
        EXPECT_EQ(GetCondFeatureRow(1, 0), -1);
        EXPECT_EQ(GetCondFeatureRow(1, 1), edge);  // another alias of the binding-edge row
        EXPECT_EQ(GetCondFeatureRow(3, 0), -1);  // past the rules
        EXPECT_EQ(GetCondFeatureRow(-1, 0), -1);
        EXPECT_EQ(GetRuleTargetRow(deviceRows.data(), FALSE, 0), 2);
        EXPECT_EQ(GetRuleTargetRow(deviceRows.data(), TRUE, 0), -1);  // not a device-sheet feature
        EXPECT_EQ(GetRuleTargetRow(deviceRows.data(), TRUE, 1), 5);
        EXPECT_EQ(GetRuleTargetRow(deviceRows.data(), FALSE, 2), -1);
        EXPECT_EQ(GetRuleTargetRow(deviceRows.data(), FALSE, 3), -1);
        EXPECT_TRUE(IsPaperRule(0));
        // Rule 1 is a paper rule although its OutUserPaper_Length condition finds no feature row.
        EXPECT_TRUE(IsPaperRule(1));
        EXPECT_FALSE(IsPaperRule(2));
        EXPECT_FALSE(IsPaperRule(9));
    }
    // The rules themselves stay loaded; only the cross reference goes, and the lookups must then
    // answer as if nothing matched.
    FreeCstXref();
    EXPECT_EQ(GetCondFeatureRow(0, 0), -1);
    EXPECT_EQ(GetRuleTargetRow(features.data(), FALSE, 0), -1);
    EXPECT_FALSE(IsPaperRule(0));
    // Rules are still loaded here, so it is the null feature table alone that makes the build
    // return FALSE.
    EXPECT_FALSE(BuildCstXref(GetCstRules(), GetCstRuleCount(), nullptr, nullptr));
}

}  // namespace
