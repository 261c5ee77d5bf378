#include "dproc/devmode/custom_paper.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>

#include "common/paper/paper_geometry.h"
#include "common/settings/text_carry.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/library/model_record.h"
#include "dproc/store/edit_limits.h"

namespace {

constexpr WCHAR kValueName[] = u"CustomPaperData";

bool Within(LONG value, LONG min, LONG max) { return value >= min && value <= max; }

// The name of a custom paper record, terminated within its field.
void RecordName(const CUSTOMPAPER& paper, WCHAR (&name)[kCustomPaperNameChars + 1])
{
    GetFieldTextW(reinterpret_cast<const BYTE*>(&paper) + offsetof(CUSTOMPAPER, szName), sizeof paper.szName, name,
                  kCustomPaperNameChars + 1);
}

// A size in thousandths of a millimetre that the model takes: within its extents (width against the
// width limits, length against the length limits, bounds included; the limits in tenths), or
// exactly a model paper's size.
bool SizeAccepted(const MODELINFO* mi, LONG width, LONG length)
{
    if (Within(width, GetExtentWidthMin() * 100L, GetExtentWidthMax() * 100L) &&
        Within(length, GetExtentLengthMin() * 100L, GetExtentLengthMax() * 100L)) {
        return true;
    }
    const DWORD rows = CountPaperRows(mi);
    for (DWORD i = 0; i < rows; ++i) {
        const PAPERSIZEROW& row = mi->pPaperSize[i];
        if (static_cast<long long>(row.nWidth) * 100 == width && static_cast<long long>(row.nLength) * 100 == length) {
            return true;
        }
    }
    return false;
}

// The imageable rectangle lies within the paper: 0 <= left <= right <= width, and so for the length.
bool ImageWithinPaper(const CUSTOMPAPER& paper)
{
    return Within(paper.nImageLeft, 0, paper.nImageRight) &&
           Within(paper.nImageRight, paper.nImageLeft, paper.nWidth) &&
           Within(paper.nImageTop, 0, paper.nImageBottom) && Within(paper.nImageBottom, paper.nImageTop, paper.nLength);
}

void AppendAscii(std::u16string& out, const std::string& text)
{
    for (char c : text) {
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
}

// A length in millimetres with one decimal, from `units` per millimetre.
std::string Millimetres(long long value, int units)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value) / units);
    return text;
}

// Says once per process that a custom paper record is not offered, and why.
void LogDroppedPaper(HANDLE printer, LPCWSTR printerName, int index, const CUSTOMPAPER& paper, const std::string& why)
{
    WCHAR name[kCustomPaperNameChars + 1];
    RecordName(paper, name);
    WCHAR handleName[MAX_PATH];
    if (!printerName && printer && GetPrinterNameByHandle(printer, handleName, MAX_PATH)) {
        printerName = handleName;
    }
    std::u16string line = u"printer \"";
    line += printerName ? printerName : u"";
    line += u"\", printer data \"CustomPaperData\": custom paper ";
    AppendAscii(line, std::to_string(index + 1));
    // A name that holds a control character or a quotation mark is not written: the reason names it.
    if (RefusedTextCharacter(name, TextCarry::PjlString).empty()) {
        line += u" \"";
        line += name;
        line += u"\"";
    }
    AppendAscii(line, " (" + Millimetres(paper.nWidth, 1000) + " x " + Millimetres(paper.nLength, 1000) + " mm) ");
    AppendAscii(line, why);
    line += u"; it is not offered as a paper";
    static std::mutex lock;
    static std::set<std::u16string> said;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!said.insert(line).second) {
            return;
        }
    }
    OutputDebugStringW(line.c_str());
}

bool SameText(LPCWSTR a, const WCHAR* b, size_t cchB)
{
    size_t i = 0;
    for (; i < cchB && b[i] != 0; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return a[i] == 0;
}

}  // namespace

BOOL GetCustomPaperData(HANDLE printer, CUSTOMPAPERDATA* data)
{
    if (!data) {
        return FALSE;
    }
    std::memset(data, 0, sizeof *data);
    if (!printer) {
        return FALSE;
    }
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(kValueName), &type, reinterpret_cast<BYTE*>(data),
                                     sizeof *data, &needed);
    if (rc != ERROR_SUCCESS) {
        std::memset(data, 0, sizeof *data);
        return FALSE;
    }
    return TRUE;
}

BOOL SetCustomPaperData(HANDLE printer, const CUSTOMPAPERDATA* data)
{
    if (!printer || !data) {
        return FALSE;
    }
    return SetPrinterDataW(printer, const_cast<LPWSTR>(kValueName), REG_BINARY,
                           reinterpret_cast<BYTE*>(const_cast<CUSTOMPAPERDATA*>(data)), sizeof *data) == ERROR_SUCCESS;
}

int CustomPaperCount(const CUSTOMPAPERDATA* data)
{
    if (!data) {
        return 0;
    }
    SHORT count = 0;
    std::memcpy(&count, data, sizeof count);
    return count < 0 ? 0 : count > kCustomPaperRecords ? kCustomPaperRecords : count;
}

int KeepUsableCustomPapers(CUSTOMPAPERDATA* data, HANDLE printer, LPCWSTR printerName)
{
    if (!data) {
        return 0;
    }
    const int count = CustomPaperCount(data);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const CUSTOMPAPER paper = data->Papers[i];
        const CustomPaperSizeCheck check = CheckCustomPaperSize(paper);
        if (check != CustomPaperSizeCheck::Ok) {
            LogDroppedPaper(printer, printerName, i, paper,
                            check == CustomPaperSizeCheck::OutsideExtents
                                ? "lies outside the paper sizes the model takes (width " +
                                      Millimetres(GetExtentWidthMin(), 10) + " to " +
                                      Millimetres(GetExtentWidthMax(), 10) + " mm, length " +
                                      Millimetres(GetExtentLengthMin(), 10) + " to " +
                                      Millimetres(GetExtentLengthMax(), 10) + " mm)"
                                : "has its imageable area outside the paper");
            continue;
        }
        // The custom paper dialog's judgement of the record beside the records kept before it: its
        // code and name each once, a code of 512 to 522, a name no model paper has.
        CUSTOMPAPERDATA beside = *data;
        beside.Papers[kept] = paper;
        beside.nPaperCount = static_cast<SHORT>(kept + 1);
        std::string why;
        const std::string number = std::to_string(kept + 1);
        for (const SettingsRangeProblem& p : FindBadCustomPapers(beside)) {
            if (p.field.size() >= number.size() &&
                p.field.compare(p.field.size() - number.size(), number.size(), number) == 0 &&
                p.field.find("PaperCount") == std::string::npos) {
                why += (why.empty() ? "" : ", ") +
                       (p.refused.empty() ? p.value + " is not " + p.allowed : "its name " + p.refused);
            }
        }
        if (!why.empty()) {
            LogDroppedPaper(printer, printerName, i, paper, "has a code or name the papers cannot take (" + why + ")");
            continue;
        }
        data->Papers[kept] = paper;
        ++kept;
    }
    data->nPaperCount = static_cast<SHORT>(kept);
    return kept;
}

CustomPaperSizeCheck CheckCustomPaperSize(const CUSTOMPAPER& paper)
{
    if (!SizeAccepted(GetModelInfo(), paper.nWidth, paper.nLength)) {
        return CustomPaperSizeCheck::OutsideExtents;
    }
    return ImageWithinPaper(paper) ? CustomPaperSizeCheck::Ok : CustomPaperSizeCheck::ImageOutside;
}

BOOL IsValidCustomPaper(const CUSTOMPAPERDATA* data, const FORM_INFO_1W* form)
{
    if (!form) {
        return FALSE;
    }
    const MODELINFO* mi = GetModelInfo();
    if (!SizeAccepted(mi, form->Size.cx, form->Size.cy)) {
        return FALSE;
    }
    const DWORD rows = CountPaperRows(mi);
    const WCHAR* name = form->pName ? form->pName : u"";
    // Named in the papers' lists and in the job's settings as the custom paper dialog names a paper.
    if (!RefusedTextCharacter(name, TextCarry::PjlString).empty()) {
        return FALSE;
    }
    for (DWORD i = 0; i < rows; ++i) {
        const PAPERSIZEROW& row = mi->pPaperSize[i];
        if (SameText(name, row.szText, std::size(row.szText))) {
            return FALSE;
        }
    }
    const int count = CustomPaperCount(data);
    for (int i = 0; i < count; ++i) {
        WCHAR custom[kCustomPaperNameChars + 1];
        RecordName(data->Papers[i], custom);
        if (lstrcmpW(name, custom) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}
