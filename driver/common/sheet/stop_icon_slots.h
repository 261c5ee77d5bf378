// The slots of the stop-icon table, in table order: each icon control with its picture pair in the
// image library (ZUNTAR_R). ZUNTAR_U builds the process's table from it and ZUNTAR_D its own copy,
// so both hand ZUNTAR_U's StoreStopIconRect and ReqDrawStopInfoIcon tables of the same slots.
#pragma once

#include <iterator>
#include <memory>
#include <new>

#include "common/sheet/stop_icon_info.h"
#include "winplat/windows.h"

struct StopIconSlotDef {
    WORD ctrl;   // the icon control
    WORD image;  // its picture, then the picture's mask
    WORD mask;
};

// The picture pairs: the stop icon, the information icon of the icons that explain rather than
// forbid, and the stop icons of the preset edit dialog and of the colour adjustment pages.
constexpr WORD kStopIconImage = 198;
constexpr WORD kInfoIconImage = 202;
constexpr WORD kPresetStopIconImage = 403;
constexpr WORD kColourAdjustStopIconImage = 405;

namespace stopicon_detail {
constexpr StopIconSlotDef S(WORD c) { return {c, kStopIconImage, kStopIconImage + 1}; }
constexpr StopIconSlotDef I(WORD c) { return {c, kInfoIconImage, kInfoIconImage + 1}; }
constexpr StopIconSlotDef P(WORD c) { return {c, kPresetStopIconImage, kPresetStopIconImage + 1}; }
constexpr StopIconSlotDef C(WORD c) { return {c, kColourAdjustStopIconImage, kColourAdjustStopIconImage + 1}; }
}  // namespace stopicon_detail

// The icons the feature table's rules show and the engine's fixed icons; the last two, the download
// manager's icons of the colour and profile dialogs, follow the others.
// clang-format off
inline constexpr StopIconSlotDef kStopIconSlotDefs[] = {
#define S stopicon_detail::S
#define I stopicon_detail::I
#define P stopicon_detail::P
#define C stopicon_detail::C
    S(1115), S(1110), S(1108), S(1111), S(2242), S(1140), S(1195), S(1196), S(1112), S(1125),
    S(1113), S(2211), S(2212), I(2279), S(1407), S(1608), S(1399), S(1425), S(1891), S(1217),
    S(1151), S(1152), S(1153), S(2277), S(2278), S(2214), S(1154), S(1155), S(2216), S(2215),
    I(2217), I(2218), S(2219), S(2220), S(2280), S(2221), S(2281), S(2282), S(1120), I(2222),
    I(1219), S(1643), S(1117), S(1119), S(1297), S(2213), S(1167), S(2257), S(2259), S(1168),
    S(1636), S(1503), S(1402), S(1403), S(1505), S(1508), S(1400), S(1401), S(1510), S(1512),
    S(1515), S(1518), S(1521), S(1464), S(1881), S(1548), I(1927), P(1929), I(2194), I(2192),
    I(2193), I(2191), I(2195), I(2196), S(2197), S(2198), S(2199), S(2203), S(2204), S(2205),
    S(2206), S(2210), I(2200), I(2201), I(2202), I(2207), I(2208), I(2209), I(1995), S(2223),
    S(2224), C(2226), S(2230), C(2231), C(2232), C(2233), I(2236), I(2260), I(2264), I(2262),
    I(2271), I(2290), I(2291), S(2292), I(2293), I(2283), I(2284), S(2285), S(2288), I(2289),
    S(1192), S(1530),
#undef S
#undef I
#undef P
#undef C
};
// clang-format on

// Slots of a table, the end slot not counted.
constexpr int kStopIconSlots = static_cast<int>(std::size(kStopIconSlotDefs));
static_assert(kStopIconSlots == 112);

// A new table of every slot with its picture, not shown and not placed, then the end slot; null
// when memory is short.
inline std::unique_ptr<STOPICONINFO[]> NewStopIconTable()
{
    std::unique_ptr<STOPICONINFO[]> table(new (std::nothrow) STOPICONINFO[kStopIconSlots + 1]());
    for (int k = 0; table && k < kStopIconSlots; ++k) {
        table[k].nCtrlID = kStopIconSlotDefs[k].ctrl;
        table[k].wImageID = kStopIconSlotDefs[k].image;
        table[k].wMaskID = kStopIconSlotDefs[k].mask;
    }
    return table;
}
