// The five layouts of the colour-setting dialog as data: per procedure its controls in their fill,
// select and OK order, how graphics are settled at OK, the fields Default copies, the controls
// disabled without permission, the help table and the icon controls. And, for every control of
// the family, what kind of choice it is and which settings fields it writes.
#pragma once

#include <span>

#include "winplat/windows.h"

enum class CsKind : BYTE {
    RgbSource,  // an RGB source combo: i16 option id or 256 + k, with its profile record where kept
    OptionU8,   // an option combo on a u8 field
    OptionI16,  // an option combo on an i16 field
    Dest,       // a destination combo: mode 0 or 128 with its record
    Sim,        // the simulation combo: mode 0-5 or 128 with its record
    Radios,     // 1477 / 1475: graphics follow the image or the text
    Check,      // 1526: match the paper colour
};

// One control of the family: its kind, the byte offset of its field in OEMDEV and of its profile
// record (0: none).
struct CsControl {
    int id;
    CsKind kind;
    WORD field;
    WORD record;
};
// The control `id` of the family, or null.
const CsControl* FindCsControl(int id);
// Pseudo id of the graphics radios in a control order.
constexpr int kCsRadios = 1477;

enum class CsGraphics : BYTE {
    WithRecord,   // 122, 124: nGraphicsRGBColor and GraphRGBSc derived
    NoRecord,     // 123: nGraphicsRGBColor derived, no record
    OptionsOnly,  // 125: colour matching, RGB gray and halftone only
    None,         // 128: graphics have controls of their own
};

// A span of OEMDEV bytes that Default copies.
struct CsSpan {
    WORD offset;
    WORD size;
};

struct CsVariant {
    LONG dialogId;      // given to DispHintControl
    DWORD helpContext;  // of the Help button
    std::span<const int> order;
    BOOL rgbRecords;  // the RGB source combos keep their profile record (122, 124, 128)
    BOOL refill;      // 122, 124, 128: refill at activation and on 1124, the download-manager test
    CsGraphics graphics;
    std::span<const CsSpan> defaults;
    std::span<const int> disable;
    std::span<const int> icons;
    const DWORD* helpMap;  // {control, context} pairs ended by {0, 0}
};

enum CsVariantId { CSV_122, CSV_123, CSV_123Class3, CSV_124, CSV_125, CSV_128, CSV_Count };
const CsVariant& GetCsVariant(CsVariantId id);
// Whether `id` is in the variant's control order (the radios: kCsRadios).
bool CsVariantHas(const CsVariant& v, int id);
// The icon controls of the whole family (the stop-icon table's slots).
std::span<const int> GetCsIconControls();
