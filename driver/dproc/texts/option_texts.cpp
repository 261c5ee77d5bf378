#include "dproc/texts/option_texts.h"

#include <cstring>
#include <iterator>

#include "dproc/texts/vpd_items.h"

namespace {

// ---------------------------------------------------------------- building rows

constexpr DWORD kIcon = kOptionIconId;

template <class Row>
constexpr Row MakeRow(const char* key, LONG id)
{
    Row r{};
    r.hd.cbRow = sizeof(Row);
    for (int i = 0; key[i] != '\0' && i < kOptionKeyBytes - 1; ++i) {
        r.hd.szKey[i] = key[i];
    }
    r.hd.nId = id;
    r.hd.dwIconId = kIcon;
    return r;
}

template <class Row>
constexpr Row EndRow()
{
    Row r{};
    r.hd.cbRow = sizeof(Row);
    return r;
}

#define ROW(key, id) MakeRow<RowType>(key, id)
#define END EndRow<RowType>()

// ---------------------------------------------------------------- the built-in tables
//
// A page's code adds the rows of its lists here (key, option id); the texts come from the model.

using RowType = OPTIONROW;

OPTIONROW146 MakeNup(const char* key, LONG id) { return MakeRow<OPTIONROW146>(key, id); }

#define NUP_ROWS_5 MakeNup("2up", 1), MakeNup("4up", 2), MakeNup("6up", 3), MakeNup("9up", 4), MakeNup("16up", 5)
#define NUP_ROWS_POSTER MakeNup("2x2", 7), MakeNup("3x3", 8), MakeNup("4x4", 9)

const OPTIONROW146 kNup[] = {NUP_ROWS_5, NUP_ROWS_POSTER, EndRow<OPTIONROW146>()};
const OPTIONROW146 kNupNoPoster[] = {NUP_ROWS_5, EndRow<OPTIONROW146>()};
OPTIONROW146 g_Nup[std::size(kNup)];
OPTIONROW146 g_NupHosted[std::size(kNup)];
OPTIONROW146 g_NupNoPoster[std::size(kNupNoPoster)];
OPTIONROW146 g_NupNoPosterHosted[std::size(kNupNoPoster)];

const OPTIONROW kNupStyle[] = {
    ROW("LeftToRight", 0), ROW("RightToLeft", 1), ROW("TopToBottom", 2), ROW("BottomToTop", 3),
    ROW("UpperLeft_Rows", 4), ROW("UpperLeft_Colum", 5), ROW("UpperRight_Rows", 6), ROW("UpperRight_Colum", 7),
    END,
};
const OPTIONROW kNupStyleHorz[] = {ROW("LeftToRight", 0), ROW("RightToLeft", 1), END};
const OPTIONROW kNupStyleVert[] = {ROW("TopToBottom", 2), ROW("BottomToTop", 3), END};
const OPTIONROW kNupStyleCorner[] = {
    ROW("UpperLeft_Rows", 4), ROW("UpperLeft_Colum", 5), ROW("UpperRight_Rows", 6), ROW("UpperRight_Colum", 7), END,
};
const OPTIONROW kDoubleSides[] = {ROW("Simplex", 1), ROW("Duplex", 2), ROW("Booklet", 3), END};
const OPTIONROW kPerPageTabPosition[] = {ROW("TabContinue", 0), END};
const OPTIONROW kPerPageListName[] = {
    ROW("PerPageList1", 0), ROW("PerPageList2", 1), ROW("PerPageList3", 2), ROW("PerPageList4", 3),
    ROW("PerPageList5", 4), ROW("PerPageList6", 5), ROW("PerPageList7", 6), ROW("PerPageList8", 7),
    ROW("PerPageList9", 8), ROW("PerPageList10", 9), END,
};
const OPTIONROW kOvlPages[] = {
    ROW("Ovl_AllPage", 2), ROW("Ovl_FirstPage", 3), ROW("Ovl_EvenPage", 4), ROW("Ovl_OddPage", 5), END,
};
const OPTIONROW kOvlPlacement[] = {ROW("Ovl_Back", 0), ROW("Ovl_Front", 1), END};
const OPTIONROW kColAdjScreen[] = {
    ROW("OT_ScreenAuto", 0), ROW("OT_ScreenGrad", 1), ROW("OT_ScreenReso", 2), ROW("OT_ScreenHiReso", 3), END,
};
const OPTIONROW kSelectColor[] = {ROW("FullColor", 0), ROW("Grayscale", 1), ROW("2Color", 2), END};
const OPTIONROW kTwoColors[] = {
    ROW("BlackRed", 0), ROW("BlackGreen", 1), ROW("BlackBlue", 2), ROW("BlackCyan", 3), ROW("BlackMagenta", 4),
    ROW("BlackYellow", 5), END,
};
const OPTIONROW kImageCompression[] = {ROW("Comp_DeltaRow", 3), ROW("Comp_JPEG", 4), END};
const OPTIONROW kFontDownload[] = {
    ROW("FontDownloadAuto", 0), ROW("OutlineDownload", 1), ROW("BitmapDownload", 2), ROW("NativeTTDownload", 3), END,
};
const OPTIONROW kEmpty[] = {END};

#undef ROW
#undef END

OPTIONROW145 MakeHfe(int n)
{
    char key[32] = "HFE_DevSetting00";
    key[14] = static_cast<char>('0' + n / 10);
    key[15] = static_cast<char>('0' + n % 10);
    return MakeRow<OPTIONROW145>(key, n);
}
const OPTIONROW145 kHfeSelectDevSetting[] = {
    MakeHfe(1),  MakeHfe(2),  MakeHfe(3),  MakeHfe(4),  MakeHfe(5),  MakeHfe(6),  MakeHfe(7),
    MakeHfe(8),  MakeHfe(9),  MakeHfe(10), MakeHfe(11), MakeHfe(12), MakeHfe(13), MakeHfe(14),
    MakeHfe(15), MakeHfe(16), MakeHfe(17), MakeHfe(18), MakeHfe(19), MakeHfe(20), EndRow<OPTIONROW145>(),
};
const OPTIONROW145 kEmpty145[] = {EndRow<OPTIONROW145>()};
const OPTIONROW146 kEmpty146[] = {EndRow<OPTIONROW146>()};
const PROFOPTIONROW kEmptyProf[] = {EndRow<PROFOPTIONROW>()};

const PERPAGECOLROW kPerPageColumns[] = {
    MakeRow<PERPAGECOLROW>("PerPageListPrintType", 1), MakeRow<PERPAGECOLROW>("PerPageListTabPaper", 6),
    MakeRow<PERPAGECOLROW>("PerPageListPaperSrc", 2),  MakeRow<PERPAGECOLROW>("PerPageListStaple", 3),
    MakeRow<PERPAGECOLROW>("PerPageListStapleEnd", 4), MakeRow<PERPAGECOLROW>("PerPageListHolePunch", 5),
    MakeRow<PERPAGECOLROW>("PerPageListCaption", 8),   EndRow<PERPAGECOLROW>(),
};

// ---------------------------------------------------------------- the registry
//
// Each table: its built-in rows (constant) and its working copy (what the pages read), which
// ResetOptionTables rebuilds from the built-in rows and the loader gives its texts.

struct TABLEDEF {
    LPCSTR name;
    LPCSTR section;
    const void* builtin;
    void* work;
    DWORD rowSize;
    DWORD rows;  // rows of both, the end row included
    int kind;
};

#define WORK(Type, name, builtin) Type g_##name[std::size(builtin)]
#define DEF(name, section, builtin, kind) {#name, section, builtin, g_##name, sizeof(g_##name[0]), \
                                           static_cast<DWORD>(std::size(builtin)), kind}

WORK(OPTIONROW145, ServerSetting, kEmpty145);
WORK(OPTIONROW, NupStyle, kNupStyle);
WORK(OPTIONROW, NupStyleHorz, kNupStyleHorz);
WORK(OPTIONROW, NupStyleVert, kNupStyleVert);
WORK(OPTIONROW, NupStyleCorner, kNupStyleCorner);
WORK(OPTIONROW, DoubleSides, kDoubleSides);
WORK(OPTIONROW, BindingEdge_PRN_Portrait, kEmpty);
WORK(OPTIONROW, BindingEdge_PRN_Landscape, kEmpty);
WORK(OPTIONROW, BindingEdge_MFP, kEmpty);
WORK(OPTIONROW, BindingEdge_PS, kEmpty);
WORK(OPTIONROW, BorderLine, kEmpty);
WORK(OPTIONROW, BookletBinding_Port, kEmpty);
WORK(OPTIONROW, BookletBinding_Land, kEmpty);
WORK(OPTIONROW, FrontCover, kEmpty);
WORK(OPTIONROW, FrontCover2, kEmpty);
WORK(OPTIONROW, BackCover, kEmpty);
WORK(OPTIONROW, BackCover2, kEmpty);
WORK(OPTIONROW, SeparatePage, kEmpty);
WORK(OPTIONROW, PerPageSetting, kEmpty);
WORK(OPTIONROW, PerPageListName, kPerPageListName);
WORK(OPTIONROW, PerPageListStapleEnd, kEmpty);
WORK(OPTIONROW, PerPageListHolePunch, kEmpty);
WORK(OPTIONROW, PerPageListTabPaper, kEmpty);
WORK(OPTIONROW, TabPaperNumofTab, kEmpty);
WORK(OPTIONROW, PerPageTabPosition, kPerPageTabPosition);
WORK(OPTIONROW, TabTextOrientation, kEmpty);
WORK(OPTIONROW, TabTextPositionV, kEmpty);
WORK(OPTIONROW, TabTextPositionH, kEmpty);
WORK(OPTIONROW, TabTextFontStyle, kEmpty);
WORK(OPTIONROW145, HFE_SelectDevSetting, kHfeSelectDevSetting);
WORK(OPTIONROW, HFE_PagetoPrint, kEmpty);
WORK(OPTIONROW, HFE_TextColor, kEmpty);
WORK(OPTIONROW, Ovl_Pages, kOvlPages);
WORK(OPTIONROW, Ovl_Placement, kOvlPlacement);
WORK(OPTIONROW, WM_Style, kEmpty);
WORK(OPTIONROW, WM_Color, kEmpty);
WORK(OPTIONROW, WM_Box, kEmpty);
WORK(OPTIONROW, HF_Type, kEmpty);
WORK(OPTIONROW, HF_PagetoPrint, kEmpty);
WORK(OPTIONROW, HF_Color, kEmpty);
WORK(OPTIONROW, HF_DatePagetoPrint, kEmpty);
WORK(OPTIONROW, HF_PrintPage, kEmpty);
WORK(OPTIONROW, CP_FixedStamp, kEmpty);
WORK(OPTIONROW, CP_RecordStamp, kEmpty);
WORK(OPTIONROW, CP_Date, kEmpty);
WORK(OPTIONROW, CP_Time, kEmpty);
WORK(OPTIONROW, CP_Color, kEmpty);
WORK(OPTIONROW, CP_Pattern, kEmpty);
WORK(OPTIONROW, CP_PatternSize, kEmpty);
WORK(OPTIONROW, CP_PatternOverWrite, kEmpty);
WORK(OPTIONROW, CP_Angle, kEmpty);
WORK(OPTIONROW, DateFormat, kEmpty);
WORK(OPTIONROW, TimeFormat, kEmpty);
WORK(OPTIONROW, DPE_DateTimePagetoPrint, kEmpty);
WORK(OPTIONROW, DPE_DateTimeColor, kEmpty);
WORK(OPTIONROW, DPE_DateTimePosition, kEmpty);
WORK(OPTIONROW, DPE_PageNumPrintCover, kEmpty);
WORK(OPTIONROW, DPE_PageNumColor, kEmpty);
WORK(OPTIONROW, DPE_PageNumPosition, kEmpty);
WORK(OPTIONROW, CPE_CP_Color, kEmpty);
WORK(OPTIONROW, CPE_SS_Color, kEmpty);
WORK(OPTIONROW146, CPE_String, kEmpty146);
WORK(OPTIONROW, CPE_TextSize, kEmpty);
WORK(OPTIONROW, CPE_TextAngle, kEmpty);
WORK(OPTIONROW, CPE_CP_Effect, kEmpty);
WORK(OPTIONROW, CPE_CP_Placement, kEmpty);
WORK(OPTIONROW146, CPE_CP_Pattern, kEmpty146);
WORK(OPTIONROW, CPE_CP_Color2, kEmpty);
WORK(OPTIONROW, CPE_SS_Placement, kEmpty);
WORK(OPTIONROW, CPE_SS_Color2, kEmpty);
WORK(PROFOPTIONROW, ColAdj_RGBProf, kEmptyProf);
WORK(PROFOPTIONROW, ColAdj_DestinationProf, kEmptyProf);
WORK(PROFOPTIONROW, ColAdj_SimulationProf, kEmptyProf);
WORK(OPTIONROW, ColAdj_Simu_CMYKGray, kEmpty);
WORK(OPTIONROW, ColAdj_EachObject, kEmpty);
WORK(OPTIONROW, ColAdj_ColorMatchType, kEmpty);
WORK(OPTIONROW, ColAdj_PureBlack, kEmpty);
WORK(OPTIONROW, ColAdj_Screen, kColAdjScreen);
WORK(OPTIONROW, ColAdj_Smoothing, kEmpty);
WORK(OPTIONROW, ColAdj_MatchBalance, kEmpty);
WORK(OPTIONROW, ColAdj_ScreenSmooth, kEmpty);
WORK(OPTIONROW, SelectColor, kSelectColor);
WORK(OPTIONROW, TwoColors, kTwoColors);
WORK(OPTIONROW, Pattern, kEmpty);
WORK(OPTIONROW, ImageCompression, kImageCompression);
WORK(OPTIONROW, FontDownload, kFontDownload);
WORK(OPTIONROW, Marvisto, kEmpty);
WORK(PERPAGECOLROW, PerPageColumns, kPerPageColumns);

// In OptionTableId order; the kind codes are the loader's names for the table kinds.
const TABLEDEF kTables[] = {
    DEF(ServerSetting, "ServerSetting", kEmpty145, 53),
    DEF(Nup, "Nup", kNup, 1),
    DEF(NupHosted, nullptr, kNup, 1),
    DEF(NupNoPoster, nullptr, kNupNoPoster, 1),
    DEF(NupNoPosterHosted, nullptr, kNupNoPoster, 1),
    DEF(NupStyle, "NupStyle", kNupStyle, 2),
    DEF(NupStyleHorz, nullptr, kNupStyleHorz, 2),
    DEF(NupStyleVert, nullptr, kNupStyleVert, 2),
    DEF(NupStyleCorner, nullptr, kNupStyleCorner, 2),
    DEF(DoubleSides, "DoubleSides", kDoubleSides, 3),
    DEF(BindingEdge_PRN_Portrait, "BindingEdge_PRN_Portrait", kEmpty, 4),
    DEF(BindingEdge_PRN_Landscape, "BindingEdge_PRN_Landscape", kEmpty, 4),
    DEF(BindingEdge_MFP, "BindingEdge_MFP", kEmpty, 4),
    DEF(BindingEdge_PS, "BindingEdge_PS", kEmpty, 4),
    DEF(BorderLine, "BorderLine", kEmpty, 20),
    DEF(BookletBinding_Port, "BookletBinding_Port", kEmpty, 20),
    DEF(BookletBinding_Land, "BookletBinding_Land", kEmpty, 20),
    DEF(FrontCover, "FrontCover", kEmpty, 20),
    DEF(FrontCover2, "FrontCover", kEmpty, 20),
    DEF(BackCover, "BackCover", kEmpty, 20),
    DEF(BackCover2, "BackCover", kEmpty, 20),
    DEF(SeparatePage, "SeparatePage", kEmpty, 5),
    DEF(PerPageSetting, "PerPageSetting", kEmpty, 21),
    DEF(PerPageListName, nullptr, kPerPageListName, 21),
    DEF(PerPageListStapleEnd, "PerPageListStapleEnd", kEmpty, 23),
    DEF(PerPageListHolePunch, "PerPageListHolePunch", kEmpty, 23),
    DEF(PerPageListTabPaper, "PerPageListTabPaper", kEmpty, 23),
    DEF(TabPaperNumofTab, "TabPaperNumofTab", kEmpty, 23),
    DEF(PerPageTabPosition, "PerPageTabPosition", kPerPageTabPosition, 23),
    DEF(TabTextOrientation, "TabTextOrientation", kEmpty, 23),
    DEF(TabTextPositionV, "TabTextPositionV", kEmpty, 23),
    DEF(TabTextPositionH, "TabTextPositionH", kEmpty, 23),
    DEF(TabTextFontStyle, "TabTextFontStyle", kEmpty, 23),
    DEF(HFE_SelectDevSetting, "HFE_SelectDevSetting", kHfeSelectDevSetting, 54),
    DEF(HFE_PagetoPrint, "HFE_PagetoPrint", kEmpty, 20),
    DEF(HFE_TextColor, "HFE_TextColor", kEmpty, 20),
    DEF(Ovl_Pages, "Ovl_Pages", kOvlPages, 7),
    DEF(Ovl_Placement, "Ovl_Placement", kOvlPlacement, 7),
    DEF(WM_Style, "WM_Style", kEmpty, 8),
    DEF(WM_Color, "WM_Color", kEmpty, 9),
    DEF(WM_Box, "WM_Box", kEmpty, 10),
    DEF(HF_Type, "HF_Type", kEmpty, 15),
    DEF(HF_PagetoPrint, "HF_PagetoPrint", kEmpty, 16),
    DEF(HF_Color, "HF_Color", kEmpty, 17),
    DEF(HF_DatePagetoPrint, "HF_DatePagetoPrint", kEmpty, 18),
    DEF(HF_PrintPage, "HF_PrintPage", kEmpty, 19),
    DEF(CP_FixedStamp, "CP_FixedStamp", kEmpty, 39),
    DEF(CP_RecordStamp, "CP_RecordStamp", kEmpty, 39),
    DEF(CP_Date, "CP_Date", kEmpty, 41),
    DEF(CP_Time, "CP_Time", kEmpty, 41),
    DEF(CP_Color, "CP_Color", kEmpty, 42),
    DEF(CP_Pattern, "CP_Pattern", kEmpty, 43),
    DEF(CP_PatternSize, "CP_PatternSize", kEmpty, 44),
    DEF(CP_PatternOverWrite, "CP_PatternOverWrite", kEmpty, 45),
    DEF(CP_Angle, "CP_Angle", kEmpty, 46),
    DEF(DateFormat, "DateFormat", kEmpty, 20),
    DEF(TimeFormat, "TimeFormat", kEmpty, 20),
    DEF(DPE_DateTimePagetoPrint, "DPE_DateTimePagetoPrint", kEmpty, 20),
    DEF(DPE_DateTimeColor, "DPE_DateTimeColor", kEmpty, 20),
    DEF(DPE_DateTimePosition, "DPE_DateTimePosition", kEmpty, 20),
    DEF(DPE_PageNumPrintCover, "DPE_PageNumPrintCover", kEmpty, 20),
    DEF(DPE_PageNumColor, "DPE_PageNumColor", kEmpty, 20),
    DEF(DPE_PageNumPosition, "DPE_PageNumPosition", kEmpty, 20),
    DEF(CPE_CP_Color, "CPE_CP_Color", kEmpty, 20),
    DEF(CPE_SS_Color, "CPE_SS_Color", kEmpty, 20),
    DEF(CPE_String, "CPE_String", kEmpty146, 51),
    DEF(CPE_TextSize, "CPE_TextSize", kEmpty, 20),
    DEF(CPE_TextAngle, "CPE_TextAngle", kEmpty, 20),
    DEF(CPE_CP_Effect, "CPE_CP_Effect", kEmpty, 20),
    DEF(CPE_CP_Placement, "CPE_CP_Placement", kEmpty, 20),
    DEF(CPE_CP_Pattern, "CPE_CP_Pattern", kEmpty146, 52),
    DEF(CPE_CP_Color2, "CPE_CP_Color", kEmpty, 20),
    DEF(CPE_SS_Placement, "CPE_SS_Placement", kEmpty, 20),
    DEF(CPE_SS_Color2, "CPE_SS_Color", kEmpty, 20),
    DEF(ColAdj_RGBProf, "ColAdj_RGBProf", kEmptyProf, 55),
    DEF(ColAdj_DestinationProf, "ColAdj_DestinationProf", kEmptyProf, 55),
    DEF(ColAdj_SimulationProf, "ColAdj_SimulationProf", kEmptyProf, 55),
    DEF(ColAdj_Simu_CMYKGray, "ColAdj_Simu_CMYKGray", kEmpty, 20),
    DEF(ColAdj_EachObject, "ColAdj_EachObject", kEmpty, 34),
    DEF(ColAdj_ColorMatchType, "ColAdj_ColorMatchType", kEmpty, 35),
    DEF(ColAdj_PureBlack, "ColAdj_PureBlack", kEmpty, 36),
    DEF(ColAdj_Screen, "ColAdj_Screen", kColAdjScreen, 37),
    DEF(ColAdj_Smoothing, "ColAdj_Smoothing", kEmpty, 38),
    DEF(ColAdj_MatchBalance, "ColAdj_MatchBalance", kEmpty, 48),
    DEF(ColAdj_ScreenSmooth, "ColAdj_ScreenSmooth", kEmpty, 49),
    DEF(SelectColor, "SelectColor", kSelectColor, 30),
    DEF(TwoColors, "TwoColors", kTwoColors, 31),
    DEF(Pattern, "Pattern", kEmpty, 33),
    DEF(ImageCompression, "ImageCompression", kImageCompression, 11),
    DEF(FontDownload, "FontDownload", kFontDownload, 12),
    DEF(Marvisto, "Marvisto", kEmpty, 47),
    DEF(PerPageColumns, nullptr, kPerPageColumns, 21),
};
static_assert(std::size(kTables) == OT_Count);

#undef WORK
#undef DEF

bool Valid(OptionTableId id) { return id >= 0 && id < OT_Count; }

BYTE* RowAt(void* rows, DWORD rowSize, DWORD i) { return static_cast<BYTE*>(rows) + static_cast<size_t>(i) * rowSize; }

constexpr size_t kKeyAt = offsetof(OPTIONHEAD, szKey);
constexpr size_t kIdAt = offsetof(OPTIONHEAD, nId);
constexpr size_t kTextAt = sizeof(OPTIONHEAD);

// Staple and hole-punch preview pictures: {shown, picture id, picture index, picture id} for the
// left, right and top marks of the page picture.
struct PREVIEWPICTURE {
    CHAR szKey[32];
    LONG aValue[12];
};
static_assert(sizeof(PREVIEWPICTURE) == 80);

const PREVIEWPICTURE kStaplePictures[] = {
    {"OneStapleLeftTop", {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
    {"OneStapleRightTop", {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoStaplesLeft", {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113}},
    {"TwoStaplesRight", {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
    {"TwoStaplesTop", {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
    {"TwoStaplesCenter", {}},
    {},
};
const PREVIEWPICTURE kPunchPictures[] = {
    {"TwoHolesLeft", {0, 0, 0, 0, 1, 112, 5, 121, 1, 112, 6, 124}},
    {"TwoHolesRight", {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
    {"TwoHolesTop", {1, 114, 4, 118, 1, 114, 5, 121, 0, 0, 0, 0}},
    {"ThreeHolesLeft", {0, 0, 0, 0, 1, 112, 8, 122, 1, 112, 9, 125}},
    {"ThreeHolesRight", {1, 113, 7, 119, 0, 0, 0, 0, 1, 113, 9, 125}},
    {"ThreeHolesTop", {1, 114, 7, 119, 1, 114, 8, 122, 0, 0, 0, 0}},
    {"FourHolesLeft", {0, 0, 0, 0, 1, 112, 11, 123, 1, 112, 12, 126}},
    {"FourHolesRight", {1, 113, 10, 120, 0, 0, 0, 0, 1, 113, 12, 126}},
    {"FourHolesTop", {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
    {},
};

void CopyPictures(const PREVIEWPICTURE* table, FINISHROW* rows)
{
    for (const PREVIEWPICTURE* p = table; p->szKey[0] != '\0'; ++p) {
        for (FINISHROW* r = rows; r && r->hd.szKey[0] != '\0'; ++r) {
            if (SameKeyExact(r->hd.szKey, p->szKey)) {
                std::memcpy(r->aPicture, p->aValue, sizeof r->aPicture);
                break;
            }
        }
    }
}

}  // namespace

DWORD OptionTextChars(DWORD rowSize)
{
    return (rowSize == sizeof(MEDIAROW) || rowSize == sizeof(FINISHROW)) ? 32 : 48;
}

BOOL LoadOptionTexts(VPDFILE* vf, LPCSTR section, void* firstRow, DWORD rowSize, int /*kind*/)
{
    const DWORD cch = OptionTextChars(rowSize);
    if (rowSize < sizeof(OPTIONHEAD) + cch * sizeof(WCHAR)) {
        return FALSE;
    }
    return ForEachChainItem(vf, section, [&](const VPDITEM& item, LPCSTR name) {
        if (!firstRow || name[0] == '\0') {
            return;
        }
        for (DWORD i = 0;; ++i) {
            BYTE* row = RowAt(firstRow, rowSize, i);
            const char* key = reinterpret_cast<const char*>(row + kKeyAt);
            if (key[0] == '\0') {
                break;
            }
            if (SameKeyField(key, kOptionKeyBytes, name)) {
                WCHAR text[48] = {};
                if (ReadWideTextKeep(vf, item.dwWideValue, text, cch)) {
                    SetOptionRowTextAt(row, cch, text);
                }
                break;
            }
        }
    }) ? TRUE : FALSE;
}

const OPTIONTABLEINFO& OptionTableInfo(OptionTableId id)
{
    static OPTIONTABLEINFO infos[OT_Count];
    static const OPTIONTABLEINFO none = {"", nullptr, nullptr, 0, 0};
    if (!Valid(id)) {
        return none;
    }
    const TABLEDEF& t = kTables[id];
    infos[id] = {t.name, t.section, t.work, t.rowSize, t.kind};
    return infos[id];
}

void* GetOptionTable(OptionTableId id) { return Valid(id) ? kTables[id].work : nullptr; }

LPCSTR OptionRowKeyAt(const void* row) { return static_cast<const char*>(row) + kKeyAt; }

LONG OptionRowIdAt(const void* row)
{
    LONG id = 0;
    std::memcpy(&id, static_cast<const BYTE*>(row) + kIdAt, sizeof id);
    return id;
}

void GetOptionRowTextAt(const void* row, DWORD cchText, LPWSTR out, DWORD cchOut)
{
    WCHAR work[48] = {};
    const DWORD n = cchText < 48 ? cchText : 48;
    if (n == 0) {
        CopyWideCut(out, cchOut, u"");
        return;
    }
    std::memcpy(work, static_cast<const BYTE*>(row) + kTextAt, n * sizeof(WCHAR));
    work[n - 1] = 0;
    CopyWideCut(out, cchOut, work);
}

void SetOptionRowTextAt(void* row, DWORD cchText, LPCWSTR text)
{
    WCHAR work[48];
    const DWORD n = cchText < 48 ? cchText : 48;
    if (n == 0) {
        return;
    }
    CopyWideCut(work, n, text);
    std::memcpy(static_cast<BYTE*>(row) + kTextAt, work, n * sizeof(WCHAR));
}

void* OptionTableRow(OptionTableId id, DWORD index)
{
    if (!Valid(id) || index >= kTables[id].rows) {
        return nullptr;
    }
    return RowAt(kTables[id].work, kTables[id].rowSize, index);
}

DWORD OptionTableRowCount(OptionTableId id)
{
    DWORD n = 0;
    while (const void* row = OptionTableRow(id, n)) {
        if (OptionRowKeyAt(row)[0] == '\0') {
            break;
        }
        ++n;
    }
    return n;
}

LPCSTR OptionTableKey(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    return row ? OptionRowKeyAt(row) : "";
}

LONG OptionTableRowId(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    return row ? OptionRowIdAt(row) : 0;
}

std::u16string OptionTableText(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    if (!row) {
        return {};
    }
    WCHAR text[48];
    GetOptionRowTextAt(row, OptionTextChars(kTables[id].rowSize), text, 48);
    return text;
}

BOOL LoadOptionTable(VPDFILE* vf, OptionTableId id)
{
    if (!Valid(id) || !kTables[id].section) {
        return FALSE;
    }
    const TABLEDEF& t = kTables[id];
    return LoadOptionTexts(vf, t.section, t.work, t.rowSize, t.kind);
}

void CopyNupRows()
{
    // The rows' head and text; each table's own tail (the host's string id) stays.
    constexpr size_t kCopied = kTextAt + 48 * sizeof(WCHAR);
    BYTE* full = reinterpret_cast<BYTE*>(g_Nup);
    for (OPTIONROW146* table : {g_NupHosted, g_NupNoPoster, g_NupNoPosterHosted}) {
        BYTE* target = reinterpret_cast<BYTE*>(table);
        for (DWORD i = 0; OptionRowKeyAt(RowAt(full, sizeof(OPTIONROW146), i))[0] != '\0' &&
                          OptionRowKeyAt(RowAt(target, sizeof(OPTIONROW146), i))[0] != '\0';
             ++i) {
            std::memcpy(RowAt(target, sizeof(OPTIONROW146), i), RowAt(full, sizeof(OPTIONROW146), i), kCopied);
        }
    }
}

void CopyNupStyleTexts()
{
    for (const OPTIONROW* style = g_NupStyle; style->hd.szKey[0] != '\0'; ++style) {
        for (OPTIONROW* list : {g_NupStyleHorz, g_NupStyleVert, g_NupStyleCorner}) {
            for (OPTIONROW* r = list; r->hd.szKey[0] != '\0'; ++r) {
                if (SameKeyExact(r->hd.szKey, style->hd.szKey)) {
                    std::memcpy(r->szText, style->szText, sizeof r->szText);
                }
            }
        }
    }
}

void SetPerPageColumnLists(const MODELINFO* mi)
{
    for (PERPAGECOLROW* c = g_PerPageColumns; c->hd.szKey[0] != '\0'; ++c) {
        switch (c->hd.nId) {
        case 1:
            c->pList = mi ? mi->pPerPagePrintType : nullptr;
            break;
        case 2:
            c->pList = mi ? mi->pPerPagePaperSrc : nullptr;
            break;
        case 3:
            c->pList = mi ? mi->pPerPageStaple : nullptr;
            break;
        default:
            break;
        }
    }
}

void SetPerPageColumnText(LPCSTR key, LPCWSTR text)
{
    for (PERPAGECOLROW* c = g_PerPageColumns; c->hd.szKey[0] != '\0'; ++c) {
        if (SameKeyExact(c->hd.szKey, key)) {
            CopyWideCut(c->szText, 48, text);
            return;
        }
    }
}

BOOL LoadStaplePunchPictures(MODELINFO* mi)
{
    if (mi) {
        CopyPictures(kStaplePictures, mi->pStaple);
        CopyPictures(kPunchPictures, mi->pHolePunch);
    }
    return TRUE;
}

void ResetOptionTables()
{
    for (const TABLEDEF& t : kTables) {
        std::memcpy(t.work, t.builtin, static_cast<size_t>(t.rowSize) * t.rows);
    }
    // The columns whose cells choose from a built-in list.
    for (PERPAGECOLROW* c = g_PerPageColumns; c->hd.szKey[0] != '\0'; ++c) {
        switch (c->hd.nId) {
        case 4:
            c->pList = g_PerPageListStapleEnd;
            break;
        case 5:
            c->pList = g_PerPageListHolePunch;
            break;
        case 6:
            c->pList = g_PerPageListTabPaper;
            break;
        default:
            break;
        }
    }
}
