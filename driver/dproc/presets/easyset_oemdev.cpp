/*
 * Reads a preset's settings text into OEMDEV and refuses it whole if one value does not fit.
 * ReadEasySetOEMDev fills a working copy under the preset's content flags, then has the complete
 * text judged over the caller's untouched settings, and copies the result out only when both
 * succeed. HasEasySetOEMDev runs the same judgement over the model's settings template. The user
 * and account fields are handled as one byte range, which is cleared or carried over in a single
 * step.
 */
#include "dproc/presets/easyset_oemdev.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "common/settings/settings_defaults.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/settings_file/settings_docs.h"

namespace {

// bUserAuth, nBoxHoldType, szVXUserName, szVXUserKey, bAccountTrack, szVXSectionName and
// szVXSectionKey lie back to back.
constexpr size_t kCarriedFirst = offsetof(OEMDEV, bUserAuth);
// One past the last carried byte, so the length is kCarriedEnd - kCarriedFirst.
constexpr size_t kCarriedEnd = offsetof(OEMDEV, szVXSectionKey) + sizeof(OEMDEV::szVXSectionKey);
// The asserts chain the seven fields without a gap. A field inserted among them would otherwise be
// wiped or copied along by the memset and memcpy below.
static_assert(offsetof(OEMDEV, nBoxHoldType) == kCarriedFirst + 1 &&
              offsetof(OEMDEV, szVXUserName) == kCarriedFirst + 2);
static_assert(offsetof(OEMDEV, szVXUserKey) == offsetof(OEMDEV, szVXUserName) + sizeof(OEMDEV::szVXUserName));
static_assert(offsetof(OEMDEV, bAccountTrack) == offsetof(OEMDEV, szVXUserKey) + sizeof(OEMDEV::szVXUserKey));
static_assert(offsetof(OEMDEV, szVXSectionName) == offsetof(OEMDEV, bAccountTrack) + 1);
static_assert(offsetof(OEMDEV, szVXSectionKey) == offsetof(OEMDEV, szVXSectionName) + sizeof(OEMDEV::szVXSectionName));

// The preset's name for the log.
std::u16string PresetName(const EASYSETNODE* node)
{
    std::u16string name = u"preset \"";
    // Bounded by the field as well as by the terminator; a null node gives an empty name in
    // quotes.
    for (size_t i = 0; node && i < std::size(node->hdr.szName) && node->hdr.szName[i]; ++i) {
        name.push_back(node->hdr.szName[i]);
    }
    return name + u"\"";
}

// Names each refused value of a preset in the log.
void LogRefused(const EASYSETNODE* node, const std::vector<std::string>& lines)
{
    const std::u16string name = PresetName(node);
    for (const std::string& line : lines) {
        WCHAR wide[1024] = {};
        // Only 1023 of the 1024 units are offered, so the last one stays zero and the text ends
        // even when a line is too long.
        MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide, 1023);
        LogFileProblem(name.c_str(), wide, "the preset is not used");
    }
}

}  // namespace

// Judges in two stages: first whether each value reads at all, then whether the values read are in
// range and agree with each other. Nothing is written to the node or to `base`.
std::vector<std::string> JudgeEasySetText(const EASYSETNODE* node, const OEMDEV& base)
{
    std::vector<std::string> lines;
    INIDOC* doc = node ? Ini_ParseBuffer(node->pText, node->hdr.dwTextLen) : nullptr;
    if (!doc) {
        return {"the preset's text does not read"};
    }
    GlobalBlock<OEMDEV> work;
    if (!work.Allocate(1)) {
        Ini_Free(doc);
        return {"no memory for the preset's settings"};
    }
    *work.Get() = base;
    // A copy of the header, so that setting all its content flags does not alter the node. With
    // them set, a value in a part the preset switches off is judged too.
    EASYSETHDR hdr = node->hdr;
    std::memset(hdr.byContent, 1, sizeof hdr.byContent);
    SETTINGREC* rec = nullptr;
    {
        // The reader is not handed this object, yet bad() reports what the read refused, so it
        // must be constructed before the read.
        SettingValueCheck check;
        rec = ReadPresetDocFrom(&hdr, doc, work.Get());
        for (const BadSettingValue& b : check.bad()) {
            lines.push_back(DescribeRangeProblem({b.where, b.value, b.allowed}));
        }
    }
    Ini_Free(doc);
    if (!rec) {
        lines.push_back("the preset's settings do not read");
        return lines;
    }
    // Range checks run only after a clean read. A preset with unreadable values therefore lists
    // just those, and may show range problems once they are corrected.
    if (lines.empty()) {
        std::vector<SettingsRangeProblem> problems = FindOutOfRangeSettings(*work.Get(), nullptr);
        // Runs before the other findings are appended, so it filters only those of
        // FindOutOfRangeSettings.
        DropTextsTheSectionDoesNotCarry(problems);
        for (const SettingsRangeProblem& p : FindSettingsApart(*work.Get())) {
            problems.push_back(p);
        }
        for (const SettingsRangeProblem& p :
             FindOutOfRangeWatermarks("Watermark_Public", rec->pPublicWMarks, rec->dwPublicWMarkCount)) {
            problems.push_back(p);
        }
        for (const SettingsRangeProblem& p :
             FindOutOfRangeWatermarks("Watermark_Private", rec->pPrivateWMarks, rec->dwPrivateWMarkCount)) {
            problems.push_back(p);
        }
        // Lists are named from 1: apInterSheet[0] is reported as "InterSheet1".
        for (int n = 0; n < kInterSheetLists; ++n) {
            if (rec->apInterSheet[n]) {
                for (const SettingsRangeProblem& p :
                     FindOutOfRangePerPageList("InterSheet" + std::to_string(n + 1), *rec->apInterSheet[n])) {
                    problems.push_back(p);
                }
            }
        }
        for (const SettingsRangeProblem& p : problems) {
            lines.push_back(DescribeRangeProblem(p));
        }
    }
    // The watermarks and per-page lists checked above are reached through `rec`, so it is freed
    // after the last check.
    FreeSettingRec(rec);
    return lines;
}

BOOL TakesEasySetValues(const EASYSETNODE* node, const OEMDEV& base)
{
    const std::vector<std::string> refused = JudgeEasySetText(node, base);
    if (refused.empty()) {
        return TRUE;
    }
    LogRefused(node, refused);
    // Set after the logging, which may itself change the last error.
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

void ClearCarriedOnlyFields(OEMDEV* oem)
{
    if (oem) {
        std::memset(reinterpret_cast<BYTE*>(oem) + kCarriedFirst, 0, kCarriedEnd - kCarriedFirst);
    }
}

void ClearCredentialFields(OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    ClearCarriedOnlyFields(oem);
    std::memset(oem->szUserPass, 0, sizeof oem->szUserPass);
    // Each length is cleared with its text, so none is left describing a password that is gone.
    oem->wUserPassLen = 0;
    std::memset(oem->szDepartmentPass, 0, sizeof oem->szDepartmentPass);
    oem->wDepartmentPassLen = 0;
    std::memset(oem->szSecurePrintKey, 0, sizeof oem->szSecurePrintKey);
    oem->wSecurePrintKeyLen = 0;
    std::memset(oem->szExpenseCodeKey, 0, sizeof oem->szExpenseCodeKey);
    oem->wExpenseCodeKeyLen = 0;
}

BOOL BlankCarriedOnlyKeys(INIDOC* doc)
{
    static constexpr const WCHAR* kKeys[] = {u"bUserAuth",     u"nBoxHoldType",    u"szVXUserName",  u"szVXUserKey",
                                             u"bAccountTrack", u"szVXSectionName", u"szVXSectionKey"};
    BOOL ok = TRUE;
    for (const WCHAR* key : kKeys) {
        // Only keys already present are changed; a document without them gains none, and a null
        // document gives TRUE.
        if (doc && Ini_HasValue(doc, u"OEMDEV", key)) {
            // The first letter picks the form: "szVXUserName" becomes an empty string, "bUserAuth"
            // a raw 0. After one failure the remaining keys are left as they were, so a document
            // that gave FALSE must not be passed on.
            ok = ok &&
                 (key[0] == u's' ? Ini_SetString(doc, u"OEMDEV", key, u"") : Ini_SetRaw(doc, u"OEMDEV", key, u"0"));
        }
    }
    return ok;
}

void KeepCarriedOnlyFields(const OEMDEV& from, OEMDEV* to)
{
    if (to) {
        // memcpy needs `from` and `to` to be different objects.
        std::memcpy(reinterpret_cast<BYTE*>(to) + kCarriedFirst, reinterpret_cast<const BYTE*>(&from) + kCarriedFirst,
                    kCarriedEnd - kCarriedFirst);
    }
}

BOOL HasEasySetOEMDev(const EASYSETNODE* node)
{
    INIDOC* doc = node ? Ini_ParseBuffer(node->pText, node->hdr.dwTextLen) : nullptr;
    const bool has = doc && Ini_FindSection(doc, u"OEMDEV");
    Ini_Free(doc);
    // Without a settings template the values are not judged and the section's presence alone
    // decides. On a refusal the last error is already set.
    if (has && GetSettingsTemplate() && !TakesEasySetValues(node, *GetSettingsTemplate())) {
        return FALSE;
    }
    if (!has) {
        SetLastError(ERROR_INVALID_DATA);
    }
    return has ? TRUE : FALSE;
}

BOOL ReadEasySetOEMDev(const EASYSETNODE* node, OEMDEV* oem)
{
    if (!node || !oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    INIDOC* doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
    if (!doc) {
        return FALSE;
    }
    if (!Ini_FindSection(doc, u"OEMDEV")) {
        Ini_Free(doc);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Starts from the caller's settings, so what the section does not set keeps its value, and a
    // failed read leaves `oem` untouched.
    OEMDEV work = *oem;
    const BOOL ok = ReadPresetDocOEMDev(doc, &work, node->hdr.byContent);
    // Saved because freeing the document may overwrite the reader's error.
    const DWORD error = GetLastError();
    Ini_Free(doc);
    if (!ok) {
        SetLastError(error);
        return FALSE;
    }
    // A preset whose values its settings cannot take is not applied, previewed or matched.
    if (!TakesEasySetValues(node, *oem)) {
        return FALSE;
    }
    // Has to come before the assignment: it drops whatever the section put into the carried-only
    // fields while `oem` still holds the caller's own.
    KeepCarriedOnlyFields(*oem, &work);
    *oem = work;
    return TRUE;
}
