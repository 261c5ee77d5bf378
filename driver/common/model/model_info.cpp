// The model record: feature flags, ranges, device facts, machine variants and the option lists.
#include "common/model/model_info.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/model/option_lists.h"
#include "common/system/byte_order.h"

namespace {

// A feature of section "FeatureSetting": its key and the value that enables it (null: a number).
struct FeatureKey {
    LPCSTR key;
    LPCSTR value;
    ModelFeature index;
};

constexpr FeatureKey kFeatureKeys[] = {
    {"SeparatePagePrint", "Driver", MF_SeparatePagePrint},
    {"OHP_Interleave", "Enable", MF_OHP_Interleave},
    {"ColorAdjustment", "Enable", MF_ColorAdjustment},
    {"ColorSeparation", "Enable", MF_ColorSeparation},
    {"TonerSave", "Enable", MF_TonerSave},
    {"Point4Character", "Enable", MF_Point4Character},
    {"DiminBarcode", "Enable", MF_DiminBarcode},
    {"ImageCompression", "Enable", MF_ImageCompression},
    {"QualityOption", "Enable", MF_QualityOption},
    {"ColorProfileSource", "Velnet", MF_ColorProfileSource},
    {"ColorAdjustIccProf", "Enable", MF_ColorAdjustIccProf},
    {"ColorSetting", nullptr, MF_ColorSetting},
    {"PaperOption1", "Enable", MF_PaperOption1},
    {"PaperOption2", "Enable", MF_PaperOption2},
    {"Poster", "Enable", MF_Poster},
    {"PerPageSetting", "Enable", MF_PerPageSetting},
    {"PICover", "Enable", MF_PICover},
    {"MediaTypeDetail", "Enable", MF_MediaTypeDetail},
    {"MediaWeight", "Enable", MF_MediaWeight},
    {"MediaColor", "Enable", MF_MediaColor},
    {"MediaPrePunched", "Enable", MF_MediaPrePunched},
    {"JobOffset", "Enable", MF_JobOffset},
    {"BoxSave", "Enable", MF_BoxSave},
    {"Engine2in1", "Enable", MF_Engine2in1},
    {"Chapter", "Enable", MF_Chapter},
    {"BookletPrint", "Driver", MF_BookletPrint},
    {"BindingEdge", "4Bind", MF_BindingEdge},
    {"ImageShift", "Enable", MF_ImageShift},
    {"ImageShift_SwitchSetup", "Enable", MF_ImageShift_SwitchSetup},
    {"Staple", "Enable", MF_Staple},
    {"HolePunch", "Enable", MF_HolePunch},
    {"CenterStaple", "Enable", MF_CenterStaple},
    {"CenterErase", "Enable", MF_CenterErase},
    {"Folding", "Enable", MF_Folding},
    {"AdhesiveBind", "Enable", MF_AdhesiveBind},
    {"Trim", "Enable", MF_Trim},
    {"DivideOutput", "Enable", MF_DivideOutput},
    {"OutputTray", "Enable", MF_OutputTray},
    {"OutputOrder", "Enable", MF_OutputOrder},
    {"PileMode", "Enable", MF_PileMode},
    {"Tandem", "Enable", MF_Tandem},
    {"PaperArrangement", "Enable", MF_PaperArrangement},
    {"PPS_PaperSrc", "Enable", MF_PPS_PaperSrc},
    {"PPS_MediaType", "Enable", MF_PPS_MediaType},
    {"PPS_Staple", "Enable", MF_PPS_Staple},
    {"PPS_FinishStapling", "Enable", MF_PPS_FinishStapling},
    {"PPS_HolePunch", "Enable", MF_PPS_HolePunch},
    {"PPS_TabPaper", "Enable", MF_PPS_TabPaper},
    {"PPS_TabPosition", "Enable", MF_PPS_TabPosition},
    {"PPS_TabPaperSetting", "Enable", MF_PPS_TabPaperSetting},
    {"PPS_PunchSetting", "Enable", MF_PPS_PunchSetting},
    {"PPS_StapleSetting", "Enable", MF_PPS_StapleSetting},
    {"Overlay", "SoftOverlay", MF_Overlay},
    {"HeaderFooter", "Enable", MF_HeaderFooter},
    {"NumberingType", "Enable", MF_NumberingType},
    {"NumberingColor", "Enable", MF_NumberingColor},
    {"CopyProtect", "Enable", MF_CopyProtect},
    {"2Color", "Enable", MF_2Color},
    {"GlossyMode", "Enable", MF_GlossyMode},
    {"EMFSpool", "Enable", MF_EMFSpool},
    {"UserAuthentication", "Enable", MF_UserAuthentication},
    {"AccountTrack", "Enable", MF_AccountTrack},
    {"PaperSourceTraySetting", "Enable", MF_PaperSourceTraySetting},
    {"PrintPosition", "Enable", MF_PrintPosition},
    {"MVistoWebConnect", "Enable", MF_MVistoWebConnect},
    {"MVistoDataAdmin", "Enable", MF_MVistoDataAdmin},
    {"MVistoPrnComplete", "Enable", MF_MVistoPrnComplete},
    {"FirstSheetAll", "Enable", MF_FirstSheetAll},
    {"HardSecurityMode", "Enable", MF_HardSecurityMode},
    {"UserData", "Enable", MF_UserData},
    {"ExcelJobCtrl", "Enable", MF_ExcelJobCtrl},
    {"EncryptionKey", "Enable", MF_EncryptionKey},
    {"ImageShiftPrint", "Driver", MF_ImageShiftPrint},
    {"FCoverPrint", "Driver", MF_FCoverPrint},
    {"BCoverPrint", "Driver", MF_BCoverPrint},
    {"OHPPrint", "Driver", MF_OHPPrint},
    {"UserAuthentication", "Enable", MF_UserAuthentication2},
    {"AccountTrackSetting", "Enable", MF_AccountTrackSetting},
    {"MultiDepartmentMng", "Enable", MF_MultiDepartmentMng},
    {"EmailNotify", "Enable", MF_EmailNotify},
    {"TreeDomainName", "Enable", MF_TreeDomainName},
    {"ExpenseCode", "Enable", MF_ExpenseCode},
    {"ExpenseCodePassword", "Enable", MF_ExpenseCodePassword},
    {"Dlg_MediaType", nullptr, MF_Dlg_MediaType},
    {"InterimAuthenticSetting", "Enable", MF_InterimAuthenticSetting},
};
static_assert(std::size(kFeatureKeys) == MF_Count);

// A numbered feature: 1 when present, n when the value is "TYPE<n>" for n from 1 to 255.
LONG FeatureNumber(LPCSTR value)
{
    for (int n = 1; n <= 255; ++n) {
        char type[16];
        std::snprintf(type, sizeof type, "TYPE%d", n);
        if (SameKeyNoCase(value, type)) {
            return n;
        }
    }
    return 1;
}

// Print-rate units of DevInfo; any other value is kPrintRateOther.
struct UnitName {
    LPCSTR value;
    BYTE unit;
};
constexpr UnitName kPrintRateUnits[] = {{"CPS", kPrintRateCPS}, {"LPM", kPrintRateLPM}, {"IPM", kPrintRateIPM}};

void TakeDevInfo(MODELINFO* mi, LPCSTR key, LPCSTR value)
{
    if (SameKeyNoCase(key, "PrintRatePPM")) {
        mi->nPrintRatePPM = AtoiSigned(value);
    } else if (SameKeyNoCase(key, "PrintRate")) {
        mi->nPrintRate = AtoiSigned(value);
    } else if (SameKeyNoCase(key, "PrintRateUnit")) {
        mi->byPrintRateUnit = kPrintRateOther;
        for (const auto& u : kPrintRateUnits) {
            if (SameKeyNoCase(value, u.value)) {
                mi->byPrintRateUnit = u.unit;
            }
        }
    } else if (SameKeyNoCase(key, "Staple")) {
        mi->bStaple = SameKeyNoCase(value, "TRUE") ? 1 : 0;
    } else if (SameKeyNoCase(key, "ColorDevice")) {
        mi->bColorDevice = SameKeyNoCase(value, "TRUE") ? 1 : 0;
    } else if (SameKeyNoCase(key, "PDLType")) {
        SHORT major = 0;
        SHORT minor = 0;
        ParseTwoNumbers(value, &major, &minor);
        mi->nPdlMajor = major;
        mi->nPdlMinor = minor;
    } else if (SameKeyNoCase(key, "MachineEncryption")) {
        mi->byMachineEncryption = SameKeyNoCase(value, "AES") ? kMachineEncryptionAES : kMachineEncryptionOther;
    }
}

// How many `unit`-byte records from `offset` the file can hold: a count from the file never asks
// for more than the file has (nor, when its size is unknown, for offsets past 32 bits).
DWORD CapToFile(const VPDFILE* vf, DWORD offset, DWORD count, DWORD unit)
{
    const DWORD end = vf->dwSize != 0 ? vf->dwSize : 0xFFFFFFFFu;
    const DWORD room = offset < end ? (end - offset) / unit : 0;
    return count < room ? count : room;
}

// A machine variant entry in the file: {char name[16]; u32 pair count; u32 offset of the pairs}.
constexpr DWORD kMachineEntrySize = 24;
constexpr DWORD kMachinePairSize = 32;

// Entry `index` of the MachineInfo section: its bytes (zero where it cannot be read).
void ReadMachineEntry(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index, BYTE (&entry)[kMachineEntrySize])
{
    std::memset(entry, 0, sizeof entry);
    const DWORD at = SectionEntry(vf, s, index);
    if (at != 0) {
        Vpd_ReadBytes(vf, at, sizeof entry, entry);
    }
}

// The pairs entry `entry` gets: its count cut to what the file holds from its offset and to the
// pairs `*pairsLeft` of all rows together, which it takes from.
DWORD MachinePairCount(const VPDFILE* vf, const BYTE (&entry)[kMachineEntrySize], DWORD* pairsLeft)
{
    DWORD count = CapToFile(vf, RecordDword(entry, machine_record::kPairs),
                            RecordDword(entry, machine_record::kPairCount), kMachinePairSize);
    count = count < *pairsLeft ? count : *pairsLeft;
    *pairsLeft -= count;
    return count;
}

}  // namespace

namespace {

// Orders keys as SameKeyNoCase compares them: byte by byte with ASCII letters folded.
bool KeyBeforeNoCase(LPCSTR a, LPCSTR b)
{
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(FoldAscii(*a));
        const auto y = static_cast<unsigned char>(FoldAscii(*b));
        if (x != y || x == 0) {
            return x < y;
        }
    }
}

// kFeatureKeys in key order (keys that compare equal keep their table order), made once: a row
// of "FeatureSetting" finds its features without comparing its key with every feature's.
static_assert(MF_Count <= 256);
const std::array<BYTE, MF_Count>& FeatureKeyOrder()
{
    static const std::array<BYTE, MF_Count> order = [] {
        std::array<BYTE, MF_Count> o{};
        for (size_t i = 0; i < o.size(); ++i) {
            o[i] = static_cast<BYTE>(i);
        }
        std::stable_sort(o.begin(), o.end(),
                         [](BYTE a, BYTE b) { return KeyBeforeNoCase(kFeatureKeys[a].key, kFeatureKeys[b].key); });
        return o;
    }();
    return order;
}

}  // namespace

void LoadFeatureSettings(VPDFILE* vf, MODELINFO* mi)
{
    const auto& order = FeatureKeyOrder();
    ForEachKeyValue(vf, "FeatureSetting", [mi, &order](LPCSTR key, LPCSTR value) {
        auto at = std::lower_bound(order.begin(), order.end(), key,
                                   [](BYTE f, LPCSTR k) { return KeyBeforeNoCase(kFeatureKeys[f].key, k); });
        for (; at != order.end() && SameKeyNoCase(key, kFeatureKeys[*at].key); ++at) {
            const FeatureKey& f = kFeatureKeys[*at];
            mi->aFeature[f.index] = f.value ? (SameKeyNoCase(value, f.value) ? 1 : 0) : FeatureNumber(value);
        }
    });
}

void LoadCopiesRange(VPDFILE* vf, MODELINFO* mi)
{
    VPDRANGE r{};
    const DWORD at = Vpd_FindSection(vf, "Copies");
    if (at && Vpd_ReadRange(vf, at + kVpdRangeOffset, &r)) {
        mi->nCopiesMax = static_cast<SHORT>(r.lMax);
        mi->nCopiesMin = static_cast<SHORT>(r.lMin);
    }
}

void LoadUserPaperRange(VPDFILE* vf, MODELINFO* mi)
{
    VPDRANGE r{};
    DWORD at = Vpd_FindSection(vf, "UserPaper_Width");
    if (at && Vpd_ReadRange(vf, at + kVpdRangeOffset, &r)) {
        mi->nUserWidthMin = static_cast<SHORT>(r.lMin);
        mi->nUserWidthMax = static_cast<SHORT>(r.lMax);
    }
    at = Vpd_FindSection(vf, "UserPaper_Length");
    if (at && Vpd_ReadRange(vf, at + kVpdRangeOffset, &r)) {
        mi->nUserLengthMin = static_cast<SHORT>(r.lMin);
        mi->nUserLengthMax = static_cast<SHORT>(r.lMax);
    }
}

void LoadDevInfo(VPDFILE* vf, MODELINFO* mi)
{
    ForEachKeyValue(vf, "DevInfo", [mi](LPCSTR key, LPCSTR value) { TakeDevInfo(mi, key, value); });
}

void LoadMachineInfo(VPDFILE* vf, MODELINFO* mi)
{
    mi->nMachineRows = 0;
    mi->pMachineInfo = nullptr;
    VPDSECTIONREF s;
    if (!OpenSectionArray(vf, "MachineInfo", &s)) {
        return;
    }
    const DWORD count = s.table.dwCount;
    // Every pair of a sound file is 32 bytes of its own, so the rows together take at most as many
    // pairs as the file can hold: damaged rows that all point at one long run of pairs cannot ask
    // for rows times file size.
    const DWORD pairsInFile = CapToFile(vf, 0, 0xFFFFFFFFu, kMachinePairSize);
    DWORD pairsLeft = pairsInFile;
    for (DWORD i = 0; i < count; ++i) {
        BYTE entry[kMachineEntrySize];
        ReadMachineEntry(vf, s, i, entry);
        MachinePairCount(vf, entry, &pairsLeft);
    }
    // One block: the rows with their zero row, then each row's pairs with its zero pair.
    const size_t rowBytes = (static_cast<size_t>(count) + 1) * sizeof(MACHINEROW);
    const size_t pairRows = static_cast<size_t>(pairsInFile - pairsLeft) + count;
    auto* block = static_cast<BYTE*>(AllocZeroed(rowBytes + pairRows * sizeof(MACHINEPAIR)));
    if (!block) {
        return;
    }
    auto* rows = reinterpret_cast<MACHINEROW*>(block);
    auto* pairs = reinterpret_cast<MACHINEPAIR*>(block + rowBytes);
    pairsLeft = pairsInFile;
    for (DWORD i = 0; i < count; ++i) {
        BYTE entry[kMachineEntrySize];
        ReadMachineEntry(vf, s, i, entry);
        const DWORD pairsAt = RecordDword(entry, machine_record::kPairs);
        const DWORD pairCount = MachinePairCount(vf, entry, &pairsLeft);
        for (DWORD p = 0; p < pairCount; ++p) {
            char pair[kMachinePairSize] = {};
            Vpd_ReadBytes(vf, pairsAt + p * kMachinePairSize, sizeof pair, pair);
            CopyTextCut(pairs[p].szKey, sizeof pairs[p].szKey, pair, 16);
            CopyTextCut(pairs[p].szValue, sizeof pairs[p].szValue, pair + 16, 16);
        }
        MACHINEROW& row = rows[i];
        CopyTextCut(row.szName, sizeof row.szName, reinterpret_cast<const char*>(entry), 16);
        row.nPairs = static_cast<LONG>(pairCount + 1);
        row.pPairs = pairs;
        pairs += pairCount + 1;
    }
    mi->nMachineRows = static_cast<LONG>(count + 1);
    mi->pMachineInfo = rows;
}

void LoadPaperSizeFigure(VPDFILE* vf, MODELINFO* mi)
{
    ForEachKeyValue(vf, "PaperSizeFigure", [mi](LPCSTR key, LPCSTR value) {
        if (SameKeyNoCase(key, "FigureType")) {
            mi->nPaperFigure = SameKeyNoCase(value, "MFP") ? 1 : 0;
        }
    });
}

void LoadCountry(VPDFILE* vf, MODELINFO* mi)
{
    VPDSECTIONREF s;
    if (!OpenSection(vf, "Country", &s)) {
        return;
    }
    const DWORD at = SectionEntry(vf, s, 0);
    LONG language = 0;
    if (at != 0) {
        Vpd_ReadBytes(vf, at, sizeof language, &language);
    }
    mi->nUILanguage = language;
}

MODELINFO* BuildModelInfo(VPDFILE* vf)
{
    if (!vf) {
        return nullptr;
    }
    auto* mi = static_cast<MODELINFO*>(AllocZeroed(sizeof(MODELINFO)));
    if (!mi) {
        return nullptr;
    }
    LoadFeatureSettings(vf, mi);
    LoadCopiesRange(vf, mi);
    LoadUserPaperRange(vf, mi);
    LoadDevInfo(vf, mi);
    LoadMachineInfo(vf, mi);
    LoadPaperSizeFigure(vf, mi);
    BuildPaperSizeList(vf, mi);
    BuildRecordLists(vf, mi);
    LoadAllInTray(vf);
    BuildMediaTypeTrayList(vf, mi);
    BuildResolutionList(vf, mi);
    LoadCountry(vf, mi);
    mi->nReserved = 0;
    BuildTrayOptionList(vf, mi, "FCoverTray", kTrayListFCover);
    BuildTrayOptionList(vf, mi, "BCoverTray", kTrayListBCover);
    BuildTrayOptionList(vf, mi, "SeparatePageTray", kTrayListSeparatePage);
    BuildTrayOptionList(vf, mi, "OHPIntTray", kTrayListOHPInt);
    BuildTrayOptionList(vf, mi, "PIFrontCover", kTrayListPIFront);
    BuildTrayOptionList(vf, mi, "PIBackCover", kTrayListPIBack);
    BuildTrayOptionList(vf, mi, "PerPageListPaperSrc", kTrayListPerPageSource);
    return mi;
}

std::array<void*, kModelInfoListCount> ModelInfoLists(const MODELINFO& mi)
{
    return {
        mi.pPaperSize,       mi.pOutPaperSize,     mi.pMediaType,        mi.pInTray,          mi.pOutputTray,
        mi.pMediaWeight,     mi.pMediaColor,       mi.pResolution,       mi.pCombination,     mi.pFolding,
        mi.pHolePunch,       mi.pOutputOrder,      mi.pPerPagePrintType, mi.pMediaPrePunched, mi.pStaple,
        mi.pPerPageStaple,   mi.pOutputMethod,     mi.pOvlFormLocation,  mi.pProfLocation,    mi.pFCoverTray,
        mi.pBCoverTray,      mi.pSeparatePageTray, mi.pOHPIntTray,       mi.pPIFrontCover,    mi.pPIBackCover,
        mi.pPerPagePaperSrc, mi.pTabPaperSize,     mi.pCollate,          mi.pOHPInterleave,   mi.pPaperArrangement,
        mi.pMediaPerTray,
    };
}

void FreeModelInfo(MODELINFO* mi)
{
    if (!mi) {
        return;
    }
    for (void* list : ModelInfoLists(*mi)) {
        FreeLocalBlock(list);
    }
    FreeLocalBlock(mi->pMachineInfo);
    FreeLocalBlock(mi);
}

BOOL IsMediaWeightEnabled(const MODELINFO* mi)
{
    if (!mi) {
        return FALSE;
    }
    const LONG dialog = mi->aFeature[MF_Dlg_MediaType];
    return mi->aFeature[MF_MediaWeight] && dialog != 2 && dialog != 3;
}

BOOL IsMediaColorEnabled(const MODELINFO* mi)
{
    return mi && mi->aFeature[MF_MediaColor] && mi->aFeature[MF_Dlg_MediaType] != 3;
}

BOOL IsMediaPrePunchedEnabled(const MODELINFO* mi)
{
    return mi && mi->aFeature[MF_MediaPrePunched] && mi->aFeature[MF_Dlg_MediaType] != 3;
}
