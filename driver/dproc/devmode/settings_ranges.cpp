#include "dproc/devmode/settings_ranges.h"

#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fields.h"
#include "common/system/field_text.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/sheet/edit_limits.h"
#include "dproc/startup/model_loader.h"

namespace {

// Paper codes that name no model paper: the user-defined paper, the custom papers and the print
// server's forms (0x1000 | n, n from 1).
constexpr LONG kUserDefinedPaper = 256;
constexpr LONG kServerFormFirst = 0x1001;
constexpr LONG kServerFormLast = 0x1FFF;

// The limits an edit box of a page puts on its number.
struct EditLimit {
    const char* feature;
    LONG (*min)();
    LONG (*max)();
};

LONG One() { return 1; }
LONG CopiesMax() { return GetCopiesMax(nullptr); }

const EditLimit kEditLimits[] = {
    {"Copies", One, CopiesMax},
    {"ZoomValue", GetZoomMin, GetZoomMax},
    {"DivideFinish", GetDivideFinishMin, GetDivideFinishMax},
};

// Radio groups whose options the model does not list: the values of their buttons.
struct FixedChoice {
    const char* feature;
    LONG min;
    LONG max;
};

const FixedChoice kFixedChoices[] = {
    {"Orientation", 1, 2},  // portrait, landscape
};

bool SameKey(const WCHAR* wide, const char* narrow)
{
    size_t i = 0;
    for (; narrow[i]; ++i) {
        if (wide[i] != static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]))) {
            return false;
        }
    }
    return wide[i] == 0;
}

// The control kind of a feature (its first definition row); 0 when no row defines it.
LONG KindOf(const char* feature)
{
    const FEATUREDEF* defs = GetFeatureDefTbl();
    for (int i = 0; defs && defs[i].szFeature[0]; ++i) {
        if (std::strcmp(defs[i].szFeature, feature) == 0) {
            return static_cast<LONG>(defs[i].nKind);
        }
    }
    return 0;
}

// The option list the runtime feature table gives a feature; null when it has none.
const OPTIONHEAD* OptionsOf(const char* feature)
{
    const FEATUREITEM* table = GetFeatureItemTbl();
    for (int i = 0; table && table[i].szFeature[0]; ++i) {
        if (table[i].pOptions && SameKey(table[i].szFeature, feature)) {
            return table[i].pOptions;
        }
    }
    return nullptr;
}

std::string Range(LONG min, LONG max) { return std::to_string(min) + " to " + std::to_string(max); }

std::string OneOf(const std::vector<LONG>& ids)
{
    std::string text = "one of ";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 12) {
            return text + ", ...";
        }
        text += (i ? ", " : "") + std::to_string(ids[i]);
    }
    return text;
}

bool IsPaperFeature(const char* feature)
{
    return std::strcmp(feature, "PaperSize") == 0 || std::strcmp(feature, "OutPaperSize") == 0;
}

// Whether a paper code names a paper besides the model's: the user-defined paper, a custom paper of
// `papers`, or a server form.
bool IsOtherPaper(LONG value, const CUSTOMPAPERDATA* papers)
{
    if (value == kUserDefinedPaper || (value >= kServerFormFirst && value <= kServerFormLast)) {
        return true;
    }
    const int count = CustomPaperCount(papers);
    for (int i = 0; i < count; ++i) {
        if (papers->Papers[i].nPaperCode == value) {
            return true;
        }
    }
    return false;
}

// Why `value` is not what the feature's control offers; empty when it is (or the feature's control
// puts no limit on it that the table knows).
std::string Judge(const char* feature, LONG value, const CUSTOMPAPERDATA* papers)
{
    const LONG kind = KindOf(feature);
    if (kind == kFeatureCheck) {
        return value == 0 || value == 1 ? std::string() : "0 or 1";
    }
    if (kind == kFeatureEdit) {
        for (const EditLimit& e : kEditLimits) {
            if (std::strcmp(e.feature, feature) == 0) {
                const LONG min = e.min(), max = e.max();
                return max < min || (value >= min && value <= max) ? std::string() : Range(min, max);
            }
        }
        return {};
    }
    if (kind != kFeatureCombo && kind != kFeatureList && kind != kFeatureRadio) {
        return {};
    }
    if (const OPTIONHEAD* list = OptionsOf(feature)) {
        std::vector<LONG> ids;
        for (LONG pos = 0; const OPTIONHEAD* o = OptionAt(list, pos); ++pos) {
            if (o->nId == value) {
                return {};
            }
            ids.push_back(o->nId);
        }
        if (ids.empty()) {
            return {};  // the model offers none: the page does not show the control
        }
        if (IsPaperFeature(feature) && IsOtherPaper(value, papers)) {
            return {};
        }
        return IsPaperFeature(feature) ? "one of the printer's papers" : OneOf(ids);
    }
    for (const FixedChoice& c : kFixedChoices) {
        if (std::strcmp(c.feature, feature) == 0) {
            return value >= c.min && value <= c.max ? std::string() : Range(c.min, c.max);
        }
    }
    return {};
}

// The name of the private settings field at `offset`, as the settings file names it.
std::string FieldName(WORD offset, const char* feature)
{
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.offset == offset && f.name[0]) {
            return f.name;
        }
    }
    return feature;
}

void RecordName(const CUSTOMPAPER& paper, WCHAR (&name)[kCustomPaperNameChars + 1])
{
    GetFieldTextW(reinterpret_cast<const BYTE*>(&paper) + offsetof(CUSTOMPAPER, szName), sizeof paper.szName, name,
                  kCustomPaperNameChars + 1);
}

std::string Printable(const WCHAR* text)
{
    std::string out;
    for (; *text; ++text) {
        out.push_back(*text >= 0x20 && *text < 0x7F ? static_cast<char>(*text) : '?');
    }
    return "\"" + out + "\"";
}

// Whether a name is a model paper's or output paper's display name, case ignored.
bool IsModelPaperName(const MODELINFO* mi, const WCHAR* name)
{
    // The display texts, terminated within their 48 characters.
    const auto same = [name](const WCHAR(&display)[48]) {
        WCHAR text[49] = {};
        std::memcpy(text, display, sizeof display);
        return lstrcmpiW(name, text) == 0;
    };
    const DWORD rows = CountPaperRows(mi);
    for (DWORD i = 0; i < rows; ++i) {
        if (same(mi->pPaperSize[i].szText)) {
            return true;
        }
    }
    for (int i = 0; mi && mi->pOutPaperSize && mi->pOutPaperSize[i].hd.szKey[0] && i < 512; ++i) {
        if (same(mi->pOutPaperSize[i].szText)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<SettingsRangeProblem> FindOutOfRangeSettings(const OEMDEV& settings, const CUSTOMPAPERDATA* papers)
{
    std::vector<SettingsRangeProblem> problems;
    if (!GetModelInfo() || !GetFeatureItemTbl()) {
        return problems;
    }
    const auto* block = reinterpret_cast<const BYTE*>(&settings);
    // The settings the sheet starts from are what it offers too (a combo box may show no item for
    // its default, which stands for "none").
    const auto* defaults = reinterpret_cast<const BYTE*>(GetSettingsTemplate());
    std::set<WORD> judged;
    for (const FixedBinding& b : FixedBindings()) {
        // A field bound to several features is judged by the first (the control that shows it).
        if (!judged.insert(b.offset).second) {
            continue;
        }
        FEATUREITEM form{};
        form.nWidth = b.width;
        const LONG value = ReadBoundValue(block + b.offset, &form);
        if (defaults && ReadBoundValue(defaults + b.offset, &form) == value) {
            continue;
        }
        std::string allowed = Judge(b.key, value, papers);
        if (!allowed.empty()) {
            problems.push_back({FieldName(b.offset, b.key), std::to_string(value), std::move(allowed)});
        }
    }
    return problems;
}

std::vector<SettingsRangeProblem> FindOutOfRangeDevOptions(const DEVOPTION& options)
{
    std::vector<SettingsRangeProblem> problems;
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    if (!defs) {
        return problems;
    }
    DWORD count = 0;
    while (defs[count].hd.szKey[0]) {
        ++count;
    }
    if (options.OptionCount > count) {
        problems.push_back({"OptionCount", std::to_string(options.OptionCount), Range(0, static_cast<LONG>(count))});
    }
    for (DWORD i = 0; i < options.OptionCount && i < count && i < std::size(options.OptionValue); ++i) {
        DWORD values = 0;
        while (defs[i].pValues && defs[i].pValues[values].hd.szKey[0]) {
            ++values;
        }
        if (options.OptionValue[i] >= values) {
            problems.push_back({"Option" + std::to_string(i + 1) + " (" + defs[i].hd.szKey + ")",
                                std::to_string(options.OptionValue[i]),
                                values ? Range(0, static_cast<LONG>(values) - 1) : std::string("no value")});
        }
    }
    return problems;
}

std::vector<SettingsRangeProblem> FindBadCustomPapers(const CUSTOMPAPERDATA& papers)
{
    std::vector<SettingsRangeProblem> problems;
    SHORT raw = 0;
    std::memcpy(&raw, &papers.nPaperCount, sizeof raw);
    if (raw < 0 || raw > kCustomPaperRecords) {
        problems.push_back({"CustomPaper PaperCount", std::to_string(raw), Range(0, kCustomPaperRecords)});
    }
    const MODELINFO* mi = GetModelInfo();
    const int count = CustomPaperCount(&papers);
    for (int i = 0; i < count; ++i) {
        const CUSTOMPAPER& paper = papers.Papers[i];
        const std::string n = std::to_string(i + 1);
        const SHORT code = paper.nPaperCode;
        bool codeTaken = false;
        WCHAR name[kCustomPaperNameChars + 1];
        RecordName(paper, name);
        bool nameTaken = false;
        for (int j = 0; j < i; ++j) {
            WCHAR other[kCustomPaperNameChars + 1];
            RecordName(papers.Papers[j], other);
            codeTaken = codeTaken || papers.Papers[j].nPaperCode == code;
            nameTaken = nameTaken || (name[0] && lstrcmpiW(name, other) == 0);
        }
        if (code < 512 || code > 522) {
            problems.push_back({"CustomPaper paper" + n, std::to_string(code), "512 to 522"});
        } else if (codeTaken) {
            problems.push_back({"CustomPaper paper" + n, std::to_string(code), "a code no other custom paper has"});
        }
        if (!name[0]) {
            problems.push_back({"CustomPaper name" + n, "\"\"", "a name"});
        } else if (nameTaken) {
            problems.push_back({"CustomPaper name" + n, Printable(name), "a name no other custom paper has"});
        } else if (IsModelPaperName(mi, name)) {
            problems.push_back({"CustomPaper name" + n, Printable(name), "a name no paper of the model has"});
        }
        const CustomPaperSizeCheck size = CheckCustomPaperSize(paper);
        if (size != CustomPaperSizeCheck::Ok) {
            problems.push_back({"CustomPaper width" + n + "/length" + n,
                                std::to_string(paper.nWidth) + " x " + std::to_string(paper.nLength),
                                size == CustomPaperSizeCheck::OutsideExtents ? "a size within the model's paper extents"
                                                                             : "an imageable area within the paper"});
        }
    }
    return problems;
}

std::string DescribeRangeProblem(const SettingsRangeProblem& problem)
{
    return problem.field + " " + problem.value + " is out of range (" + problem.allowed + ")";
}
