// The colour lists that the model file rebuilds (each library keeps its own copy): which rows exist, in which order and with which
// texts is the file's; a row's option id comes from a built-in table of known keys or from its
// position. Each list is an array of 144-byte OPTIONROW rows of fixed capacity (its end row
// included); a section with more items than the list has room for keeps the first ones.
#pragma once

#include <cstddef>

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

enum ColorListId {
    CL_ColorSetting,       // 10 rows, ids: the colour-setting numbers (color_setting_ids.h)
    CL_RGBProf,            // 3, by position
    CL_Text_RGBProfShort,  // 3: the first two items of Text_RGBProf
    CL_Img_RGBProfShort,
    CL_Graph_RGBProfShort,
    CL_Text_RGBProf,  // 17: all RGB source profiles of the kind
    CL_Img_RGBProf,
    CL_Graph_RGBProf,
    CL_Text_RGBColorMatch,  // 5
    CL_Img_RGBColorMatch,
    CL_Graph_RGBColorMatch,
    CL_Text_RGBGray,  // 4
    CL_Img_RGBGray,
    CL_Graph_RGBGray,
    CL_Text_Halftone,  // 4
    CL_Img_Halftone,
    CL_Graph_Halftone,   // 6
    CL_SimulationProf,   // 7, by position
    CL_DestinationProf,  // 2, by position
    CL_Simu_CMYKGray,    // 4, by position
    CL_Text_DestAuto,    // 2: the colour destination of each kind
    CL_Img_DestAuto,
    CL_Graph_DestAuto,
    CL_Count
};

// The key-to-id maps of the per-kind lists: one row per option, with its key in the text, image and
// graphics columns (the stem behind "Text_", "Img_" and "Graph_"; empty where the kind lacks the
// option), 100 bytes; a row with id -1 ends a map. An item of a per-kind section takes the id of
// the map row whose key of its kind equals the item's name, case ignored (the last such row), or 0.
struct COLORKEYMAP {
    LONG nId;
    CHAR szTextKey[32];
    CHAR szImageKey[32];
    CHAR szGraphKey[32];
};
static_assert(sizeof(COLORKEYMAP) == 100 && offsetof(COLORKEYMAP, szTextKey) == 4 &&
              offsetof(COLORKEYMAP, szImageKey) == 36 && offsetof(COLORKEYMAP, szGraphKey) == 68);
enum ColorKeyMapId { CKM_RGBProf, CKM_ColorMatch, CKM_RGBGray, CKM_Halftone, CKM_Count };
// The map's rows up to and with its end row; null for another id.
const COLORKEYMAP* GetColorKeyMap(ColorKeyMapId id);
// The option id that `map` gives the item `name` of kind `kind` (0 text, 1 image, 2 graphics).
LONG ColorKeyMapLookup(const COLORKEYMAP* map, int kind, LPCSTR name);

// The list's rows (as the pages read them) and its capacity in rows, the end row included.
OPTIONROW* GetColorList(ColorListId id);
DWORD GetColorListCapacity(ColorListId id);
LPCSTR GetColorListName(ColorListId id);

// Rebuilds every list from its section but the colour destinations. A missing section leaves its
// list, except Graph_RGBProf, whose absence empties both graphics RGB source lists.
void RebuildColorLists(VPDFILE* vf);

// Object kinds of the colour destinations.
constexpr int kColorKindText = 1;
constexpr int kColorKindImage = 2;
constexpr int kColorKindGraphics = 4;
// Rebuilds the colour-destination list of one kind from Text_Destination, Img_Destination or
// Graph_Destination: 1 when the section was found; 0 for another kind or an absent section (the
// list unchanged).
BOOL LoadColorDestTable(VPDFILE* vf, int kind);

// Puts every list back to its built-in rows.
void ResetColorLists();
