/*
 * Holds the colour-setting layouts as constant tables and hands them out through small lookup
 * functions. kControls ties a control id to its kind and to byte offsets in OEMDEV, so a settings
 * field can be reached without naming it. Each kVariants row joins one layout's order, default
 * spans, disable list, icons and help table by spans and a pointer into the arrays above it.
 * GetCsVariant picks the row, and FindCsControl resolves a control id to its settings fields. The
 * tables are fixed when compiled and live as long as the library, so the returned references,
 * pointers and spans stay valid while it is loaded.
 */
#include "ddproc/dialogs/colour/colour_setting_variants.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "common/settings/oemdev.h"
#include "common/sheet/color_setting_dlg_ids.h"
#include "ddproc/dialogs/colour/colour_setting_ids.h"

namespace {

#define CS_AT(member) static_cast<WORD>(offsetof(OEMDEV, member))
// sizeof does not evaluate its operand: OEMDEV{} only names the member's type and no settings
// block is made. A struct member gives one span over all its bytes.
#define CS_SPAN(member)                                                                                                \
    CsSpan { CS_AT(member), static_cast<WORD>(sizeof(OEMDEV{}.member)) }

// clang-format off
constexpr CsControl kControls[] = {
    {IDC_CS_IMG_RGB,        CsKind::RgbSource, CS_AT(nImageRGBColor),          CS_AT(ImageRGBSc)},
    {IDC_CS_TEXT_RGB,       CsKind::RgbSource, CS_AT(nCharRGBColor),           CS_AT(CharRGBSc)},
    {IDC_CS_GRAPH_RGB,      CsKind::RgbSource, CS_AT(nGraphicsRGBColor),       CS_AT(GraphRGBSc)},
    {IDC_CS_COMMON_RGB,     CsKind::OptionI16, CS_AT(nCommonRGBColor),         0},
    {IDC_CS_IMG_MATCH,      CsKind::OptionU8,  CS_AT(ColorImage.nColorChg),    0},
    {IDC_CS_IMG_GRAY,       CsKind::OptionU8,  CS_AT(ColorImage.nMkBlack),     0},
    {IDC_CS_IMG_HALFTONE,   CsKind::OptionU8,  CS_AT(ColorImage.nScreen),      0},
    {IDC_CS_TEXT_MATCH,     CsKind::OptionU8,  CS_AT(ColorChar.nColorChg),     0},
    {IDC_CS_TEXT_GRAY,      CsKind::OptionU8,  CS_AT(ColorChar.nMkBlack),      0},
    {IDC_CS_TEXT_HALFTONE,  CsKind::OptionU8,  CS_AT(ColorChar.nScreen),       0},
    {IDC_CS_GRAPH_MATCH,    CsKind::OptionU8,  CS_AT(ColorGraphics.nColorChg), 0},
    {IDC_CS_GRAPH_GRAY,     CsKind::OptionU8,  CS_AT(ColorGraphics.nMkBlack),  0},
    {IDC_CS_GRAPH_HALFTONE, CsKind::OptionU8,  CS_AT(ColorGraphics.nScreen),   0},
    {IDC_CS_IMG_DEST,       CsKind::Dest,      CS_AT(nImageDestColor),         CS_AT(ImageDestSc)},
    {IDC_CS_TEXT_DEST,      CsKind::Dest,      CS_AT(nCharDestColor),          CS_AT(CharDestSc)},
    {IDC_CS_GRAPH_DEST,     CsKind::Dest,      CS_AT(nGraphDestColor),         CS_AT(GraphDestSc)},
    {IDC_CS_COMMON_DEST,    CsKind::Dest,      CS_AT(nDestProfileMode),        CS_AT(DestProfile)},
    {IDC_CS_SIMULATION,     CsKind::Sim,       CS_AT(nSimProfileMode),         CS_AT(SimProfile)},
    {IDC_CS_SIM_GRAY,       CsKind::OptionI16, CS_AT(nSimCMYKGray),            0},
    {kCsRadios,             CsKind::Radios,    CS_AT(nColorGraphics),          0},
    {IDC_CS_MATCH_PAPER,    CsKind::Check,     CS_AT(bMatchPaperColor),        0},
};

// Layouts 123 and 124 are cut from this order: 123 ends after the radios, 124 leaves out 1335 and
// 1525. The radio pair appears once, as kCsRadios, so 1475 is not listed by itself.
constexpr int kOrder122[] = {1504, 1354, 1335, 1332, 1509, 1353, 1334, 1330, kCsRadios, 1524, 1526, 1627, 1525};
constexpr int kOrder123[] = {1504, 1354, 1335, 1332, 1509, 1353, 1334, 1330, kCsRadios};
constexpr int kOrder124[] = {1504, 1354, 1332, 1509, 1353, 1334, 1330, kCsRadios, 1524, 1526, 1627};
constexpr int kOrder125[] = {1634, 1354, 1332, 1353, 1334, 1330, kCsRadios};
// kCsRadios is absent, which agrees with CsGraphics::None in this layout's row: nothing here makes
// graphics follow the image or the text.
constexpr int kOrder128[] = {1504, 1354, 1335, 1599, 1332, 1509, 1353, 1334, 1592, 1330, 1513, 1516, 1519, 1584,
                             1522, 1524, 1526, 1627};

// ColorImage and ColorChar are copied as whole structs, not option by option. nGraphicsRGBColor
// and GraphRGBSc are left out because CsGraphics::WithRecord derives them at OK; only the choice
// they follow, nColorGraphics, is copied.
constexpr CsSpan kDefaults122[] = {
    CS_SPAN(nImageRGBColor), CS_SPAN(ImageRGBSc), CS_SPAN(ColorImage), CS_SPAN(nCharRGBColor), CS_SPAN(CharRGBSc),
    CS_SPAN(ColorChar), CS_SPAN(nColorGraphics), CS_SPAN(nSimProfileMode), CS_SPAN(SimProfile),
    CS_SPAN(bMatchPaperColor), CS_SPAN(nSimCMYKGray), CS_SPAN(nDestProfileMode), CS_SPAN(DestProfile)};
// Without simulation and destination spans, Default in layout 123 leaves those settings as they
// are.
constexpr CsSpan kDefaults123[] = {
    CS_SPAN(nImageRGBColor), CS_SPAN(ImageRGBSc), CS_SPAN(ColorImage), CS_SPAN(nCharRGBColor), CS_SPAN(CharRGBSc),
    CS_SPAN(ColorChar), CS_SPAN(nColorGraphics)};
// The spans of layout 122 without nDestProfileMode and DestProfile.
constexpr CsSpan kDefaults124[] = {
    CS_SPAN(nImageRGBColor), CS_SPAN(ImageRGBSc), CS_SPAN(ColorImage), CS_SPAN(nCharRGBColor), CS_SPAN(CharRGBSc),
    CS_SPAN(ColorChar), CS_SPAN(nColorGraphics), CS_SPAN(nSimProfileMode), CS_SPAN(SimProfile),
    CS_SPAN(bMatchPaperColor), CS_SPAN(nSimCMYKGray)};
constexpr CsSpan kDefaults125[] = {CS_SPAN(nCommonRGBColor), CS_SPAN(ColorImage), CS_SPAN(ColorChar),
                                   CS_SPAN(nColorGraphics)};
// Graphics have controls of their own here, so nGraphicsRGBColor, GraphRGBSc and ColorGraphics
// must be copied, while nColorGraphics is not.
constexpr CsSpan kDefaults128[] = {
    CS_SPAN(nImageRGBColor), CS_SPAN(ImageRGBSc), CS_SPAN(ColorImage), CS_SPAN(nImageDestColor), CS_SPAN(ImageDestSc),
    CS_SPAN(nCharRGBColor), CS_SPAN(CharRGBSc), CS_SPAN(ColorChar), CS_SPAN(nCharDestColor), CS_SPAN(CharDestSc),
    CS_SPAN(nGraphicsRGBColor), CS_SPAN(GraphRGBSc), CS_SPAN(ColorGraphics), CS_SPAN(nGraphDestColor),
    CS_SPAN(GraphDestSc), CS_SPAN(nSimProfileMode), CS_SPAN(SimProfile), CS_SPAN(bMatchPaperColor),
    CS_SPAN(nSimCMYKGray)};

// Wider than the control order: it also names ids that are not in it, such as 1475 and 1032. A
// control added to kOrder122 needs an entry here as well, or it is not among those disabled
// without permission.
constexpr int kDisable122[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1471, 1332, 1506, 1509, 1465, 1353, 1466,
                               1334, 1467, 1330, 1473, 1477, 1475, 1523, 1398, 1524, 1526, 1625, 1627, 1630, 1408,
                               1525, 1528, 1393, 1032};
// Just the ids of kOrder123 plus 1475 and 1032. The plain 123 list below disables further controls
// of the same dialog.
constexpr int kDisable123Class3[] = {1504, 1354, 1335, 1332, 1509, 1353, 1334, 1330, 1477, 1475, 1032};
constexpr int kDisable123[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1471, 1332, 1506, 1507,
                               1509, 1465, 1353, 1466, 1334, 1467, 1330, 1473, 1477, 1475, 1032};
constexpr int kDisable124[] = {1501, 1502, 1504, 1468, 1354, 1471, 1332, 1506, 1507, 1509, 1465, 1353, 1466, 1334,
                               1467, 1330, 1473, 1477, 1475, 1523, 1398, 1524, 1526, 1625, 1627, 1528, 1393, 1032};
constexpr int kDisable125[] = {1632, 1634, 1501, 1468, 1354, 1471, 1332, 1506, 1465,
                               1353, 1466, 1334, 1467, 1330, 1473, 1477, 1475, 1032};
// Neither 1477 nor 1475 is listed, in step with the order of this layout, which has no radios.
constexpr int kDisable128[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1597, 1599, 1471, 1332, 1506, 1507, 1509,
                               1465, 1353, 1466, 1334, 1589, 1592, 1467, 1330, 1473, 1511, 1513, 1514, 1516, 1517,
                               1519, 1582, 1584, 1520, 1522, 1523, 1398, 1524, 1526, 1625, 1627, 1393, 1528, 1032};

constexpr int kIcons122[] = {1400, 1401, 1402, 1403, 1482, 1486, 1503, 1505, 1508, 1510, 1527, 1529, 1530, 1629};
constexpr int kIcons123[] = {1400, 1401, 1402, 1403, 1503, 1505, 1508, 1510};
constexpr int kIcons124[] = {1400, 1401, 1402, 1482, 1503, 1505, 1508, 1510, 1527, 1529, 1530, 1629};
constexpr int kIcons125[] = {1400, 1401, 1402, 1505, 1510, 1636};
constexpr int kIcons128[] = {1400, 1401, 1402, 1403, 1482, 1503, 1505, 1508, 1510, 1512,
                             1515, 1518, 1521, 1527, 1529, 1530, 1587, 1594, 1601, 1629};
// The union of the five lists above, each id once. An icon control added to a layout must be added
// here too, since GetCsIconControls hands out only this list.
constexpr int kAllIcons[] = {1400, 1401, 1402, 1403, 1482, 1486, 1503, 1505, 1508, 1510, 1512,
                             1515, 1518, 1521, 1527, 1529, 1530, 1587, 1594, 1601, 1629, 1636};

// The help context of each control of the family (-1: no topic).
struct HelpPair {
    DWORD ctrl;
    DWORD context;
};
// Must differ from 0, which HelpOf returns for an unlisted control; that way a control
// deliberately left without a topic still passes the compile-time check.
constexpr DWORD kNoTopic = 0xFFFFFFFF;
// Several controls may share a context, as 1502 and 1504 share 6650. One entry per control is
// enough for all layouts, because HelpOf takes the first match.
constexpr HelpPair kHelp[] = {
    {1501, 6640}, {1502, 6650}, {1504, 6650}, {1468, 6660}, {1354, 6660}, {1469, 6670}, {1335, 6670},
    {1471, 6675}, {1332, 6675}, {1506, 6680}, {1507, 6690}, {1509, 6690}, {1465, 6700}, {1353, 6700},
    {1466, 6710}, {1334, 6710}, {1467, 6720}, {1330, 6720}, {1473, 6730}, {1511, 6740}, {1513, 6740},
    {1514, 6750}, {1516, 6750}, {1517, 6760}, {1519, 6760}, {1520, 6770}, {1522, 6770}, {1477, 6780},
    {1475, 6790}, {1398, 6810}, {1524, 6810}, {1408, 6820}, {1525, 6820}, {1526, 6830}, {1393, 6840},
    {1528, 6850}, {1625, 6855}, {1627, 6855}, {1597, 6860}, {1599, 6860}, {1589, 6865}, {1592, 6865},
    {1582, 6870}, {1584, 6870}, {1032, 9510}, {1069, kNoTopic}, {1523, kNoTopic}, {1630, kNoTopic},
};
// clang-format on

constexpr DWORD HelpOf(int ctrl)
{
    for (const HelpPair& p : kHelp) {
        if (p.ctrl == static_cast<DWORD>(ctrl)) {
            return p.context;
        }
    }
    // 0 marks a control missing from kHelp and is caught by the static_assert below.
    return 0;
}

// A help table in WinHelp's form from the controls in table order, made when compiled.
template <size_t N>
struct HelpMap {
    // Two DWORDs for each control and two more for the {0, 0} pair that ends the table.
    DWORD pairs[2 * N + 2];
};
// Looks up each control's context and stores the two side by side. For kHelpCtrls125, with 17
// controls, the table has 36 DWORDs: it starts 1501, 6640 and ends 1032, 9510, 0, 0.
template <size_t N>
constexpr HelpMap<N> MakeHelpMap(const int (&ctrls)[N])
{
    // The zero initialisation supplies the end pair, as the loop fills only the first 2 * N
    // elements.
    HelpMap<N> m{};
    for (size_t i = 0; i < N; ++i) {
        m.pairs[2 * i] = static_cast<DWORD>(ctrls[i]);
        m.pairs[2 * i + 1] = HelpOf(ctrls[i]);
    }
    return m;
}

// clang-format off
constexpr int kHelpCtrls122[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1471, 1332, 1506, 1507, 1509, 1465, 1353,
    1466, 1334, 1467, 1330, 1473, 1477, 1475, 1523, 1398, 1524, 1526, 1625, 1627, 1630, 1408, 1525, 1393, 1528, 1069,
    1032};
constexpr int kHelpCtrls123[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1471, 1332, 1506, 1507, 1509, 1465, 1353,
    1466, 1334, 1467, 1330, 1473, 1477, 1475, 1069, 1032};
constexpr int kHelpCtrls124[] = {1501, 1502, 1504, 1468, 1354, 1471, 1332, 1506, 1507, 1509, 1465, 1353, 1466, 1334,
    1467, 1330, 1473, 1477, 1475, 1523, 1398, 1524, 1526, 1625, 1627, 1393, 1528, 1069, 1032};
constexpr int kHelpCtrls125[] = {1501, 1468, 1354, 1471, 1332, 1506, 1465, 1353, 1466, 1334, 1467, 1330, 1473, 1477,
    1475, 1069, 1032};
constexpr int kHelpCtrls128[] = {1501, 1502, 1504, 1468, 1354, 1469, 1335, 1597, 1599, 1471, 1332, 1506, 1507, 1509,
    1465, 1353, 1466, 1334, 1589, 1592, 1467, 1330, 1473, 1511, 1513, 1514, 1516, 1517, 1519, 1582, 1584, 1520, 1522,
    1523, 1398, 1524, 1526, 1625, 1627, 1393, 1528, 1069, 1032};
// clang-format on

constexpr auto kHelp122 = MakeHelpMap(kHelpCtrls122);
// Serves both 123 rows of kVariants, which differ only in help context and disable list.
constexpr auto kHelp123 = MakeHelpMap(kHelpCtrls123);
constexpr auto kHelp124 = MakeHelpMap(kHelpCtrls124);
constexpr auto kHelp125 = MakeHelpMap(kHelpCtrls125);
constexpr auto kHelp128 = MakeHelpMap(kHelpCtrls128);

// Every help control has its topic (0 would be a control missing from the pairs).
template <size_t N>
constexpr bool AllHaveTopics(const int (&ctrls)[N])
{
    return std::all_of(std::begin(ctrls), std::end(ctrls), [](int c) { return HelpOf(c) != 0; });
}
// Stops the build when a control is put into a help list without an entry in kHelp; its context
// would otherwise be 0.
static_assert(AllHaveTopics(kHelpCtrls122) && AllHaveTopics(kHelpCtrls123) && AllHaveTopics(kHelpCtrls124) &&
              AllHaveTopics(kHelpCtrls125) && AllHaveTopics(kHelpCtrls128));

// clang-format off
constexpr CsVariant kVariants[CSV_Count] = {
    {122, IDH_CS_122, kOrder122, TRUE, TRUE, CsGraphics::WithRecord, kDefaults122, kDisable122, kIcons122,
     kHelp122.pairs},
    {123, IDH_CS_123, kOrder123, FALSE, FALSE, CsGraphics::NoRecord, kDefaults123, kDisable123, kIcons123,
     kHelp123.pairs},
    {123, IDH_CS_123_CLASS3, kOrder123, FALSE, FALSE, CsGraphics::NoRecord, kDefaults123, kDisable123Class3, kIcons123,
     kHelp123.pairs},
    {124, IDH_CS_124, kOrder124, TRUE, TRUE, CsGraphics::WithRecord, kDefaults124, kDisable124, kIcons124,
     kHelp124.pairs},
    {125, IDH_CS_125, kOrder125, FALSE, FALSE, CsGraphics::OptionsOnly, kDefaults125, kDisable125, kIcons125,
     kHelp125.pairs},
    {128, IDH_CS_128, kOrder128, TRUE, TRUE, CsGraphics::None, kDefaults128, kDisable128, kIcons128,
     kHelp128.pairs},
};
// clang-format on

#undef CS_SPAN
#undef CS_AT

}  // namespace

// The radio pair is found under kCsRadios. A caller must test for null before using the offsets.
const CsControl* FindCsControl(int id)
{
    for (const CsControl& c : kControls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// The rows of kVariants must stand in the order of CsVariantId, as the id is the index: CSV_125 is
// 4 and picks the fifth row. An id out of range, CSV_Count included, gives row 0 (layout 122), so
// the reference is always valid.
const CsVariant& GetCsVariant(CsVariantId id) { return kVariants[id >= 0 && id < CSV_Count ? id : 0]; }

// Searches the order only, so an id found just in the disable, icon or help list gives false.
bool CsVariantHas(const CsVariant& v, int id) { return std::find(v.order.begin(), v.order.end(), id) != v.order.end(); }

// Positions here differ from those in a variant's own icons: 1503 has index 6 in this list but 4
// in kIcons123. An index from one must not be used in the other.
std::span<const int> GetCsIconControls() { return kAllIcons; }
