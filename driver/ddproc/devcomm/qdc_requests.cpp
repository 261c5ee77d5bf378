// The device-communication exports: whether ZUNTAR_B can be used, whether the device answers and is
// the accepted model, its installed options as option value keys and its input trays' media as
// model keys. Every call binds ZUNTAR_B, asks, answers and frees it all before it returns.
#include <cstring>
#include <iterator>
#include <string>

#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "ddproc/devcomm/qdc_binding.h"
#include "ddproc/exports.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_community.h"

namespace {

// ---------------------------------------------------------------- installed options

// A product code that counts as an installed option when the device lists it exactly `needed`
// times under the option type (codes compared without regard to case).
struct QDCOPTIONCODE {
    LONG type;
    const char* code;
    DWORD needed;
    DWORD bit;
};

const QDCOPTIONCODE kOptionCodes[] = {
    {3, "VR-744", 1, 0x01},
    {5, "VK-182", 1, 0x02},
    {6, "VH-906", 1, 0x04},
    {6, "VN-237", 1, 0x08},
    {6, "VB-658", 1, 0x10},
    {6, "VG-473", 1, 0x20},
    {1000, "Qdc_Function_Fax", 1, 0x40},
};

// A finisher bit is set when one finisher entry has every bit of the mask.
struct QdcMaskBit {
    DWORD mask;
    DWORD bit;
};
const QdcMaskBit kFinisherBits[] = {{0x10, 0x1}, {0x20, 0x2}, {0x40, 0x4}};
// The media-path code's bit.
const QdcMaskBit kMediaPathBits[] = {{0, 0x1}, {1, 0x2}};

constexpr DWORD kMemoryHardDisk = 3;
constexpr char kMachineName[] = "VORANTHEX quilla M720";

// What the decisions see of the device.
struct QdcMeasures {
    DWORD model;
    DWORD options;
    DWORD finisher;
    DWORD hardDisk;
    DWORD mediaPath;
};

// One decision: the option key, five conditions (0: any) and the value key.
struct QDCRULE {
    const char* key;
    LONG model;
    LONG options;
    LONG finisher;
    LONG hardDisk;
    LONG mediaPath;
    const char* value;
};

const QDCRULE kRules[] = {
    {"OpMachine", 1, 0, 0, 0, 0, "OpMachine1"},
    {"OpInTrayUnit", 0, 0x01, 0, 0, 0, "OpInTrayUnit1"},
    {"OpInTrayUnit", 0, 0, 0, 0, 0, "DisOpInTrayUnit"},
    {"OpOutTrayUnit", 0, 0x08, 0, 0, 0, "OpOutTrayUnit2"},
    {"OpOutTrayUnit", 0, 0x02, 0, 0, 0, "OpOutTrayUnit1"},
    {"OpOutTrayUnit", 0, 0, 0, 0, 0, "DisOpOutTrayUnit"},
    {"OpPunchKit", 0, 0x04, 0x4, 0, 0, "OpPunchKit3"},
    {"OpPunchKit", 0, 0x04, 0x2, 0, 0, "OpPunchKit2"},
    {"OpPunchKit", 0, 0x04, 0x1, 0, 0, "OpPunchKit1"},
    {"OpPunchKit", 0, 0, 0, 0, 0, "DisOpPunchKit"},
    {"OpMailBinKit", 0, 0x10, 0, 0, 0, "EnaOpMailBinKit"},
    {"OpMailBinKit", 0, 0, 0, 0, 0, "DisOpMailBinKit"},
    {"OpSaddleKit", 0, 0x20, 0, 0, 0, "EnaSaddleKit"},
    {"OpSaddleKit", 0, 0, 0, 0, 0, "DisSaddleKit"},
    {"OpFAXUnit", 0, 0x40, 0, 0, 0, "EnaOpFAXKit"},
    {"OpFAXUnit", 0, 0, 0, 0, 0, "DisOpFAXKit"},
    {"OpHDD", 0, 0, 0, 1, 0, "EnaOpHDD"},
    {"OpHDD", 0, 0, 0, 0, 0, "DisOpHDD"},
};

bool Holds(LONG condition, DWORD measured) { return condition == 0 || (static_cast<DWORD>(condition) & measured) != 0; }

QdcMeasures Measure(const QDCDEVICE* d)
{
    QdcMeasures m = {};
    const size_t nameLen = FieldTextLengthA(d->name.szFirstName, sizeof d->name.szFirstName);
    m.model = SameTextNoCase(d->name.szFirstName, nameLen, kMachineName, sizeof kMachineName - 1) ? 1 : 0;
    for (const QDCOPTIONCODE& row : kOptionCodes) {
        DWORD found = 0;
        for (DWORD i = 0; i < d->options.count; ++i) {
            const QDCOPTION& e = d->options.entries[i];
            if (e.nType == row.type && SameKeyFieldNoCase(e.szProductCode, sizeof e.szProductCode, row.code)) {
                ++found;
            }
        }
        if (found == row.needed) {
            m.options |= row.bit;
        }
    }
    for (const QdcMaskBit& row : kFinisherBits) {
        for (DWORD i = 0; i < d->finishers.count; ++i) {
            if ((d->finishers.entries[i].dwCapabilities & row.mask) == row.mask) {
                m.finisher |= row.bit;
                break;
            }
        }
    }
    DWORD disks = 0;
    for (DWORD i = 0; i < d->memory.count; ++i) {
        disks += d->memory.entries[i].nType == static_cast<LONG>(kMemoryHardDisk) ? 1 : 0;
    }
    m.hardDisk = disks == 1 ? 1 : 0;
    for (const QdcMaskBit& row : kMediaPathBits) {
        if (d->hasMediaPath && d->mediaPath.nCode == static_cast<LONG>(row.mask)) {
            m.mediaPath |= row.bit;
        }
    }
    return m;
}

// The value key of option `key`, or empty when no rule row names it or none holds.
void AnswerOption(const QdcMeasures& m, OPTIONREQITEM& item)
{
    CHAR key[sizeof item.key + 1] = {};
    std::memcpy(key, item.key, sizeof item.key);
    std::memset(item.value, 0, sizeof item.value);
    for (const QDCRULE& rule : kRules) {
        if (SameKeyNoCase(rule.key, key) && Holds(rule.model, m.model) && Holds(rule.options, m.options) &&
            Holds(rule.finisher, m.finisher) && Holds(rule.hardDisk, m.hardDisk) &&
            Holds(rule.mediaPath, m.mediaPath)) {
            SetFieldTextA(item.value, sizeof item.value, rule.value, TextCut::Units);
            return;
        }
    }
}

// ---------------------------------------------------------------- input trays

struct QdcCodeKey {
    LONG code;
    const char* key;
};

const QdcCodeKey kTrayNumbers[] = {{1, "InTray1"}, {2, "InTray2"},   {3, "InTray3"},
                                   {4, "InTray4"}, {5, "InTrayLCT"}, {6, "InTrayManual"}};

const QdcCodeKey kPaperSizes[] = {
    {259, "A3"},
    {260, "A4"},
    {261, "A5"},
    {262, "A6"},
    {516, "B4_JIS"},
    {517, "B5_JIS"},
    {518, "B6"},
    {1540, "12x18inch"},
    {1541, "11x17inch"},
    {1547, "8half14"},
    {1551, "8half11"},
    {1559, "7qtr10half"},
    {1560, "5half8half"},
    {2051, "8K"},
    {2052, "16K"},
    {773, "B5_ISO"},
    {1029, "EnvelopeC5"},
    {2826, "EnvelopeDL"},
    {3073, "EnvelopeMonarch"},
    {3074, "Envelope10"},
    {3587, "JpnPostcard"},
    {3602, "4x6PostCard"},
    {1556, "8x13"},
    {1553, "8qtr13"},
    {1549, "8half13"},
    {1285, "220330mm"},
    {1554, "8hq13qtr"},
    {8451, "A3W"},
    {8452, "A4W"},
    {8453, "A5W"},
    {8708, "B4W"},
    {8709, "B5W"},
    {9733, "11x17W"},
    {9743, "8half11W"},
    {9752, "5half8halfW"},
};

const QdcCodeKey kOrientations[] = {{2, "MediaTypeList_Portrait"}, {3, "MediaTypeList_Landscape"}};

// Media-type rules: flag 1 compares the media code, 2 the colour code, 4 the second-side flag.
struct QdcMediaRule {
    DWORD flags;
    LONG media;
    LONG color;
    LONG secondSide;
    const char* key;
};

const QdcMediaRule kMediaRules[] = {
    {3, 1, 15, 0, "Color"},        {5, 1, 0, 1, "PlainPaper2nd"},    {3, 1, 0, 0, "Plain"},
    {1, 177, 0, 0, "Special"},     {1, 40, 0, 0, "Envelope"},        {1, 162, 0, 0, "Letterhead"},
    {1, 184, 0, 0, "SingleSided"}, {5, 225, 0, 1, "Thick1_2nd"},     {1, 225, 0, 0, "Thick1"},
    {5, 226, 0, 1, "Thick2_2nd"},  {1, 226, 0, 0, "Thick2"},         {5, 227, 0, 1, "Thick3_2nd"},
    {1, 227, 0, 0, "Thick3"},      {5, 228, 0, 1, "Thick4_2nd"},     {1, 228, 0, 0, "Thick4"},
    {1, 65, 0, 0, "OHP"},          {5, 234, 0, 1, "Thick1Plus_2nd"}, {1, 234, 0, 0, "Thick1Plus"},
};

const char* KeyOfCode(const QdcCodeKey* rows, size_t n, LONG code)
{
    for (size_t i = 0; i < n; ++i) {
        if (rows[i].code == code) {
            return rows[i].key;
        }
    }
    return "";
}

const char* MediaKey(const QDCINTRAY& e)
{
    for (const QdcMediaRule& r : kMediaRules) {
        if (((r.flags & 1) && r.media != e.nMediaType) || ((r.flags & 2) && r.color != e.nColor) ||
            ((r.flags & 4) && r.secondSide != e.nSecondSide)) {
            continue;
        }
        return r.key;
    }
    return "";
}

void AnswerTray(const QDCDEVICE* d, TRAYSTATUSITEM& item)
{
    CHAR* const fields[] = {item.szPaperSize, item.szOrientation, item.szMediaType,
                            item.szWeight,    item.szColor,       item.szPunch};
    for (size_t f = 0; f < std::size(fields); ++f) {
        SetFieldTextA(fields[f], sizeof item.szPaperSize, kTrayUnreportedKeys[f]);
    }
    item.nValue = 0;
    LONG number = 0;
    for (const QdcCodeKey& row : kTrayNumbers) {
        if (SameKeyFieldNoCase(item.szTrayKey, sizeof item.szTrayKey, row.key)) {
            number = row.code;
            break;
        }
    }
    if (number == 0) {
        return;
    }
    for (DWORD i = 0; i < d->inTrays.count; ++i) {
        const QDCINTRAY& e = d->inTrays.entries[i];
        if (e.nTrayNumber != number) {
            continue;
        }
        SetFieldTextA(item.szPaperSize, sizeof item.szPaperSize,
                      KeyOfCode(kPaperSizes, std::size(kPaperSizes), e.wPaperSize));
        SetFieldTextA(item.szOrientation, sizeof item.szOrientation,
                      KeyOfCode(kOrientations, std::size(kOrientations), e.nOrientation));
        SetFieldTextA(item.szMediaType, sizeof item.szMediaType, MediaKey(e));
        // The weight, colour and punch tables carry no keys.
        SetFieldTextA(item.szWeight, sizeof item.szWeight, "");
        SetFieldTextA(item.szColor, sizeof item.szColor, "");
        SetFieldTextA(item.szPunch, sizeof item.szPunch, "");
        item.nValue = e.wValue;
        return;
    }
}

// The context of a request to `host`, with ZUNTAR_B from this library's folder.
QDCDEVICE* QueryDevice(LPCSTR host, QdcScope scope)
{
    WCHAR directory[MAX_PATH];
    if (!Qdc_LibraryDirectory(directory, MAX_PATH)) {
        return nullptr;
    }
    return Qdc_QueryDevice(host, nullptr, GetSnmpReadCommunity(), directory, kQdcLibraryName, scope);
}

// The context of an option or tray request: null (with the last error for null arguments) when it
// cannot be had, the device is not the accepted model or it left a list the answer is made of
// unanswered. An answer is never made from a list the device failed to give: its decisions would
// take the missing entries for options that are not installed, or trays that are not there.
QDCDEVICE* AnsweringDevice(LPCSTR host, const void* items, bool (*answered)(const QDCDEVICE*))
{
    if (!host || !items) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QDCDEVICE* d = QueryDevice(host, QdcScope::Everything);
    if (d && (!Qdc_IsAcceptedModel(d) || !answered(d))) {
        Qdc_FreeDevice(d);
        return nullptr;
    }
    return d;
}

// The lists the option decisions read (the media path is in no decision) and the one the tray
// answers are made of.
bool OptionListsAnswered(const QDCDEVICE* d)
{
    return d->memory.answered && d->options.answered && d->finishers.answered;
}
bool TrayListAnswered(const QDCDEVICE* d) { return d->inTrays.answered != FALSE; }

}  // namespace

BOOL WINAPI DDProc_IsEnableQdcLib()
{
    WCHAR directory[MAX_PATH];
    if (!Qdc_LibraryDirectory(directory, MAX_PATH)) {
        return FALSE;
    }
    std::u16string path(directory);
    path += kQdcLibraryName;
    QDCFUNCS funcs;
    if (path.size() >= MAX_PATH || !Qdc_LoadFunctions(&funcs, path.c_str())) {
        return FALSE;
    }
    FreeLibrary(funcs.module);
    for (LPCWSTR name : {u"KERNEL32.DLL", u"WS2_32.DLL", u"WSOCK32.DLL"}) {
        HMODULE lib = LoadSystemLibrary(name);
        if (!lib) {
            return FALSE;
        }
        FreeLibrary(lib);
    }
    return TRUE;
}

BOOL WINAPI DDProc_IsCommunicateDevice(LPCSTR host, BOOL* supported)
{
    if (supported) {
        *supported = FALSE;
    }
    QDCDEVICE* d = host ? QueryDevice(host, QdcScope::Identity) : nullptr;
    if (!d) {
        return FALSE;
    }
    const bool answered = d->hasVersion && d->hasCommInfo && d->hasName;
    if (answered && supported) {
        *supported = Qdc_IsAcceptedModel(d) ? TRUE : FALSE;
    }
    Qdc_FreeDevice(d);
    return answered ? TRUE : FALSE;
}

BOOL WINAPI DDProc_OptionRequest(LPCSTR host, DWORD count, OPTIONREQITEM* items)
{
    QDCDEVICE* d = AnsweringDevice(host, items, OptionListsAnswered);
    if (!d) {
        return FALSE;
    }
    const QdcMeasures m = Measure(d);
    for (DWORD i = 0; i < count; ++i) {
        AnswerOption(m, items[i]);
    }
    Qdc_FreeDevice(d);
    return TRUE;
}

BOOL WINAPI DDProc_InputTrayStatus(LPCSTR host, DWORD count, TRAYSTATUSITEM* items)
{
    QDCDEVICE* d = AnsweringDevice(host, items, TrayListAnswered);
    if (!d) {
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i) {
        AnswerTray(d, items[i]);
    }
    Qdc_FreeDevice(d);
    return TRUE;
}
