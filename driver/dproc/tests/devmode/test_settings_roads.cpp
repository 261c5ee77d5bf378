// Every field of the private settings on every road into them, generated from the field table: for
// each field the lowest and highest value its rule and the model offer, one past each end, an id no
// list offers, a number beyond its type and a non-number (for a text: the most characters it takes,
// or its dialog's input rule takes, one more, a character the code page lacks, a quotation mark and
// a control character, which a text's way to the job may not carry, and characters its input rule
// refuses; for a text its dialog holds to digits within bounds, a number past them). Each value
// gets the same verdict from the settings file's reader, from a command's FIELD=VALUE (printer
// settings --set, print -o), from a preset's text, for a text from one value taken as a profile
// file's key is (settings personal) and, for a number, from the repair of a block an application
// hands in (a refused value is brought back, a taken one left); a text the carry rule or its input
// rule refuses is refused with the same line everywhere, which never repeats the text. The
// commands' own runs, with the state and the job, are in apps/zuntar/tests/test_cli_settings_judge.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "common/settings/settings_value.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;

// A value given as text, whether the field takes it, and the line that refuses it where every road
// names it alike (empty: the roads' lines are not compared).
struct Probe {
    std::string text;
    bool taken;
    std::string refusal;
};

// Fields that only mean something with others: their roads judge them together (one road brings
// the others along, a file holds them all), tested on their own in the command's tests.
bool JudgedTogether(const std::string& name)
{
    // The output size follows the paper when nOutPaperSize says so: a file's reader puts the paper's
    // size in its place.
    return name.rfind("sizPaper.", 0) == 0 || name.rfind("rcMargin.", 0) == 0 || name.rfind("sizOutPaper.", 0) == 0 ||
           name == "byResolution" || name == "nResoH" || name == "nResoV" || name == "nResoBit";
}

bool IsNumber(SettingsFieldType t) { return t <= SettingsFieldType::U32; }

// The numbers a field takes: its lowest and highest, and the ids of its list (empty for a range).
struct Taken {
    long long low = 0;
    long long high = 0;
    std::vector<LONG> ids;
    bool known = false;
};

Taken TakenOf(const SettingsField& f, const std::vector<SettingsListField>& lists, const OEMDEV& start)
{
    Taken t;
    long long typeLow = 0, typeHigh = 0;
    SettingsTypeBounds(f.type, &typeLow, &typeHigh);
    const auto list =
        std::find_if(lists.begin(), lists.end(), [&](const SettingsListField& l) { return l.field == f.name; });
    if (list != lists.end()) {
        t.ids = list->ids;
        std::sort(t.ids.begin(), t.ids.end());
        t.low = t.ids.front();
        t.high = t.ids.back();
        t.known = true;
        return t;
    }
    const std::string source = SettingsFieldRangeSource(f.name);
    std::smatch m;
    if (source.rfind("check box", 0) == 0) {
        t = {0, 1, {}, true};
    } else if (std::regex_search(source, m, std::regex("\\((-?\\d+) to (-?\\d+)\\)$"))) {
        t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
    } else if (source.rfind("fixed ", 0) == 0 &&
               std::regex_search(source, m, std::regex("^fixed (-?\\d+) to (-?\\d+)$"))) {
        t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
    } else if (source == "any value of its type") {
        t = {typeLow, typeHigh, {}, true};
    } else if (f.rule.values == SettingValues::Limits) {
        // The dialog's limits as the judge names them for a value past the type's end.
        OEMDEV oem = start;
        WriteSettingsFieldNumber(reinterpret_cast<BYTE*>(&oem) + f.offset, f.type, static_cast<LONG>(typeHigh));
        for (const SettingsRangeProblem& p : FindOutOfRangeSettings(oem, nullptr)) {
            if (p.field == f.name && std::regex_search(p.allowed, m, std::regex("^(-?\\d+) to (-?\\d+)$"))) {
                t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
            }
        }
    }
    return t;
}

// A quotation mark and a control character inside a text: refused, with the character named, where
// the text's way to the job cannot carry them (a drawn text takes the quotation mark).
void AddCarryProbes(const SettingsField& f, std::vector<Probe>& probes)
{
    const struct {
        const char* text;
        const char* named;
    } kCharacters[] = {{"a\"b", "a quotation mark (\")"}, {"a\tb", "the control character U+0009"}};
    for (const auto& c : kCharacters) {
        const bool refused = f.rule.carry == TextCarry::PjlString ||
                             (f.rule.carry != TextCarry::None && std::strcmp(c.text, "a\tb") == 0);
        const std::string way = f.rule.carry == TextCarry::PjlString ? "its PJL line" : "the page";
        probes.push_back(
            {c.text, !refused,
             refused ? std::string(f.name) + " holds " + c.named + ", which " + way + " cannot carry" : std::string()});
    }
}

// A text its dialog's edit holds to an input rule, as the field's range source names the rule:
// what the rule takes (empty without a rule), the line that refuses a text the rule refuses (the
// field and what the rule takes, never the text), and for digits within bounds the bounds.
struct InputTakes {
    std::string taken;
    std::string refusal;
    std::string low, high;
};

InputTakes InputTakesOf(const SettingsField& f)
{
    if (f.rule.values != SettingValues::Text || !f.rule.source) {
        return {};
    }
    const std::string source = SettingsFieldRangeSource(f.name);
    std::smatch m;
    if (!std::regex_search(source, m, std::regex("takes it \\((.+)\\)$"))) {
        ADD_FAILURE() << f.name << ": " << source;
        return {};
    }
    InputTakes in{m[1], std::string(f.name) + " takes " + std::string(m[1]), "", ""};
    if (std::regex_search(in.taken, m, std::regex("^digits only, from (\\d+) to (\\d+)$"))) {
        in.low = m[1];
        in.high = m[2];
    }
    return in;
}

// A text of digits within bounds (the box number): the rule's ends, one past the upper one, a
// letter among the digits, the most characters the field takes.
std::vector<Probe> DigitsProbesOf(const SettingsField& f, const InputTakes& in)
{
    const std::string past = std::to_string(std::stoll(in.high) + 1);
    return {{in.low, true, ""},
            {in.high, true, ""},
            {past, false, in.refusal},
            {"12a", false, in.refusal},
            {std::string(static_cast<size_t>(f.rule.max) + 1, '1'), false, ""}};
}

std::vector<Probe> ProbesOf(const SettingsField& f, const std::vector<SettingsListField>& lists, const OEMDEV& start)
{
    std::vector<Probe> probes;
    const SettingRule& r = f.rule;
    const InputTakes in = InputTakesOf(f);
    if (r.values == SettingValues::Text && !in.high.empty()) {
        probes = DigitsProbesOf(f, in);
        AddCarryProbes(f, probes);
        return probes;
    }
    if (r.values == SettingValues::Text) {
        // The most its input rule takes (else its field), in characters the rule takes; one more,
        // refused by the rule where the field would hold it.
        std::smatch m;
        const bool counted = std::regex_search(in.taken, m, std::regex("at most (\\d+) "));
        const size_t most = counted ? std::stoul(m[1]) : static_cast<size_t>(r.max);
        const bool only = in.taken.find(" only") != std::string::npos;
        const bool letters = !only || in.taken.find("letters") != std::string::npos;
        const char filler = letters ? 'A' : '1';
        probes = {{std::string(most, filler), true},
                  {std::string(most + 1, filler), false, most < static_cast<size_t>(r.max) ? in.refusal : ""}};
        // Characters its input rule refuses.
        if (!letters) {
            probes.push_back({"12a", false, in.refusal});
        }
        if (only && in.taken.find("other characters") == std::string::npos) {
            probes.push_back({"1-2", false, in.refusal});
        }
        // A character the code page lacks: an 8-bit field cannot hold it, the device's login cannot
        // take it from a 16-bit one.
        const bool login = r.throughCodePage && f.type == SettingsFieldType::Text16;
        probes.push_back({"\xe4\xb8\x80", f.type == SettingsFieldType::Text16 && !login,
                          login ? std::string(f.name) + " holds characters that the system's code page (" +
                                      std::to_string(GetACP()) + ") lacks, which the device's login cannot take"
                                : std::string()});
        AddCarryProbes(f, probes);
        return probes;
    }
    if (r.values == SettingValues::Pages) {
        return {
            {"1-3,5", true}, {"0", false}, {"1-3,2", false}, {std::string(static_cast<size_t>(r.max) + 1, '1'), false}};
    }
    if (!IsNumber(f.type)) {
        return probes;
    }
    long long typeLow = 0, typeHigh = 0;
    SettingsTypeBounds(f.type, &typeLow, &typeHigh);
    probes.push_back({"2x", false});
    probes.push_back({std::to_string(typeHigh + 1), false});
    const Taken t = TakenOf(f, lists, start);
    if (!t.known) {
        return probes;
    }
    probes.push_back({std::to_string(t.low), true});
    probes.push_back({std::to_string(t.high), true});
    for (const long long past : {t.low - 1, t.high + 1}) {
        if (past >= typeLow && past <= typeHigh) {
            probes.push_back({std::to_string(past), false});
        }
    }
    // An id no list offers, between the list's ends.
    for (long long id = t.low; !t.ids.empty() && id < t.high; ++id) {
        if (std::find(t.ids.begin(), t.ids.end(), id) == t.ids.end()) {
            probes.push_back({std::to_string(id), false});
            break;
        }
    }
    return probes;
}

std::u16string Wide(const std::string& utf8)
{
    std::u16string out(utf8.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The judge's lines that name field `name` in `settings` (its value as the block holds it).
std::vector<std::string> Named(const OEMDEV& settings, const char* name)
{
    std::vector<std::string> lines;
    for (const SettingsRangeProblem& p : FindOutOfRangeSettings(settings, nullptr)) {
        if (p.field == name) {
            lines.push_back(DescribeRangeProblem(p));
        }
    }
    return lines;
}

// Section OEMDEV of `start` written as a file holds it, with the probe's value in the field's key.
std::unique_ptr<INIDOC, void (*)(INIDOC*)> SectionWith(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    std::unique_ptr<INIDOC, void (*)(INIDOC*)> doc(Ini_New(), Ini_Free);
    OEMDEV oem = start;
    IniSect_OEMDEV(kIniWrite, doc.get(), &oem, nullptr);
    const bool text = f.type == SettingsFieldType::Text8 || f.type == SettingsFieldType::Text16;
    const std::u16string key = Wide(f.name);
    // A text as the writer writes it (in quotes, a quotation mark escaped).
    if (text) {
        Ini_SetString(doc.get(), u"OEMDEV", key.c_str(), Wide(p.text).c_str());
    } else {
        Ini_SetRaw(doc.get(), u"OEMDEV", key.c_str(), Wide(p.text).c_str());
    }
    return doc;
}

// Each road gives the lines that refuse the value (none: taken).
using Lines = std::vector<std::string>;

// The settings file's road: the value as a key of section OEMDEV, read as an import reads it.
Lines FileLines(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    const auto doc = SectionWith(f, p, start);
    OEMDEV oem = start;
    SettingValueCheck check;
    const BYTE all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    IniSect_OEMDEV(kIniRead, doc.get(), &oem, all);
    Lines lines;
    for (const BadSettingValue& b : check.bad()) {
        lines.push_back(DescribeRangeProblem({b.where, b.value, b.allowed}));
    }
    return lines.empty() ? Named(oem, f.name) : lines;
}

// A command's FIELD=VALUE: the value stored as text, then judged with the block.
Lines CommandLines(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    OEMDEV oem = start;
    const std::u16string text = Wide(p.text);
    if (std::string allowed = StoreSettingsText(f, text, reinterpret_cast<BYTE*>(&oem)); !allowed.empty()) {
        return {DescribeRangeProblem({f.name, SettingsValueForMessage(text), allowed})};
    }
    Lines lines;
    for (const SettingsRangeProblem& problem : BringSettingsTogether(&oem, {f.name})) {
        lines.push_back(DescribeRangeProblem(problem));
    }
    return lines.empty() ? Named(oem, f.name) : lines;
}

// One value taken into a block as a profile file's key is (settings personal): stored and judged
// in one step.
Lines ValueLines(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    OEMDEV oem = start;
    Lines lines;
    for (const SettingsRangeProblem& problem : TakeSettingsValue(&oem, f, Wide(p.text))) {
        lines.push_back(DescribeRangeProblem(problem));
    }
    return lines;
}

// A preset's text: the whole section OEMDEV of `start` (a preset carries every key), the value in
// its key.
Lines PresetLines(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    const auto doc = SectionWith(f, p, start);
    DWORD bytes = 0;
    WCHAR* body = Ini_BuildText(doc.get(), &bytes);
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(body), reinterpret_cast<const BYTE*>(body) + bytes);
    FreeGlobalMem(body);
    EASYSETNODE node{};
    node.hdr.dwTextLen = bytes;
    node.pText = copy.data();
    return JudgeEasySetText(&node, start);
}

TEST_F(DevModeTest, EveryFieldGetsOneVerdictOnEveryRoad)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    const std::vector<SettingsListField> lists = SettingsListFields();
    size_t fields = 0, probes = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        const SettingValues v = f.rule.values;
        if (!f.name[0] || v == SettingValues::Fixed || v == SettingValues::Secret || JudgedTogether(f.name)) {
            continue;
        }
        ++fields;
        for (const Probe& p : ProbesOf(f, lists, start)) {
            SCOPED_TRACE(std::string(f.name) + "=" + p.text + " (" + SettingsFieldRangeSource(f.name) + ")");
            ++probes;
            // A value the template holds is what the sheet starts from: always taken.
            OEMDEV held = start;
            const bool stored = StoreSettingsText(f, Wide(p.text), reinterpret_cast<BYTE*>(&held)).empty();
            const bool taken =
                p.taken || (stored && std::memcmp(reinterpret_cast<const BYTE*>(&held) + f.offset,
                                                  reinterpret_cast<const BYTE*>(&start) + f.offset, f.width) == 0);
            // Taken or refused alike on every road; where the refusal is one line for all, that line.
            const auto judged = [&](const char* road, const Lines& lines) {
                EXPECT_EQ(lines.empty(), taken) << road;
                if (!p.refusal.empty()) {
                    EXPECT_EQ(lines, Lines{p.refusal}) << road;
                }
            };
            judged("command", CommandLines(f, p, start));
            if (f.rule.values == SettingValues::Text || f.rule.values == SettingValues::Pages) {
                judged("one value (settings personal)", ValueLines(f, p, start));
            }
            // A settings file and a preset carry the fields of section OEMDEV.
            if (f.inSettingsFile) {
                judged("settings file", FileLines(f, p, start));
                judged("preset", PresetLines(f, p, start));
            }
            // A block an application hands in: a refused number is brought back, a taken one left.
            if (stored && IsNumber(f.type)) {
                OEMDEV block = held;
                BringSettingsIntoRange(&block);
                const bool left = std::memcmp(reinterpret_cast<const BYTE*>(&block) + f.offset,
                                              reinterpret_cast<const BYTE*>(&held) + f.offset, f.width) == 0;
                EXPECT_EQ(left, taken) << "application's block";
            }
        }
    }
    EXPECT_GT(fields, 400u);
    EXPECT_GT(probes, 2000u);
}

// A settings file or preset does not carry the credentials and job identities: the block it is
// read into holds the current settings' ones, which a road of their own took (printer settings
// --set took a longer user name and any secure-print id before the dialogs' input rules were the
// judge's). The section is judged for what it carries.
TEST_F(DevModeTest, ASectionIsJudgedForTheTextsItCarries)
{
    AttachModel();
    auto bundle = NewBundle();
    OEMDEV base = bundle->docDMode.oemDev;
    const std::pair<const char*, std::string> kStored[] = {
        {"szUserName", std::string(40, 'u')}, {"szSecurePrintID", "ab12"}, {"szBoxNum", "12a"}};
    for (const auto& [name, text] : kStored) {
        const SettingsField* f = FindSettingsField(name);
        ASSERT_NE(f, nullptr) << name;
        ASSERT_FALSE(f->inSettingsFile) << name;
        ASSERT_EQ(StoreSettingsText(*f, Wide(text), reinterpret_cast<BYTE*>(&base)), "") << name;
        EXPECT_EQ(Named(base, name).size(), 1u) << name << ": refused where it is entered";
    }
    const SettingsField* orientation = FindSettingsField("nOrientation");
    ASSERT_NE(orientation, nullptr);
    EXPECT_EQ(PresetLines(*orientation, {"1", true, ""}, base), Lines{});
    EXPECT_EQ(PresetLines(*orientation, {"77", false, ""}, base).size(), 1u);
    std::vector<SettingsRangeProblem> problems = FindOutOfRangeSettings(base, nullptr);
    DropTextsTheSectionDoesNotCarry(problems);
    EXPECT_TRUE(problems.empty()) << DescribeRangeProblem(problems.front());
}

}  // namespace
