// What one settings document carries, in memory: the preset header, the private settings, the ten
// per-page lists, the overlays, the watermarks and their order, the colour-profile lists, the
// device option block and the custom papers. The section serializers fill it (reading) or take
// from it (writing); the document drivers (settings_docs.h) run them.
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_list.h"
#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/store/watermark_sets.h"
#include "winplat/windows.h"

// The four ASCII bytes that begin a preset header.
constexpr BYTE kEasySetMagic[4] = {'V', 'X', 'E', 'S'};
// Content flags of a preset header: which groups of settings reading a preset takes.
constexpr int kContentFlags = 8;
enum ContentFlag : int {
    CONTENT_Paper = 0,          // orientation, paper size and margins of the private settings
    CONTENT_Copies = 1,         // the number of copies
    CONTENT_TrayMedia = 2,      // the tray media records of the private settings
    CONTENT_Overlays = 3,       // the overlay list
    CONTENT_PerPageLists = 4,   // the ten per-page lists
    CONTENT_Watermarks = 5,     // the personal watermarks and the watermark order
    CONTENT_PublicWMarks = 6,   // with CONTENT_Watermarks, the shared watermarks
    CONTENT_ColorProfiles = 7,  // nothing: no section carries the colour profiles
};

// The head of an EasySet preset (780 bytes, little-endian, stored as it stands in printer data and
// the registry). Its texts are UTF-16, zero-filled.
struct EASYSETHDR {
    BYTE dwMagic[4];                // kEasySetMagic
    DWORD dwVersionNum;             // 1
    WCHAR szName[32];               // preset name
    WCHAR szComment[256];           // comment
    WCHAR szModel[32];              // driver name of the printer that made it
    WCHAR szVersion[16];            // driver version text
    WCHAR szSystem[32];             // print environment text
    WCHAR szLanguage[8];            // user-interface language tag
    BYTE byContent[kContentFlags];  // ContentFlag bytes, 0 or 1
    WORD wProtected;                // 1 for the built-in and the model's presets
    WORD wShowIcon;                 // 1 when the preset shows its icon
    WORD wIconIndex;                // icon in the preset icon strip
    WORD wReserved;                 // 0
    DWORD dwTextLen;                // bytes of settings text behind the header
};
static_assert(sizeof(EASYSETHDR) == 780);
static_assert(offsetof(EASYSETHDR, dwVersionNum) == 4 && offsetof(EASYSETHDR, szName) == 8);
static_assert(offsetof(EASYSETHDR, szComment) == 72 && offsetof(EASYSETHDR, szModel) == 584);
static_assert(offsetof(EASYSETHDR, szVersion) == 648 && offsetof(EASYSETHDR, szSystem) == 680);
static_assert(offsetof(EASYSETHDR, szLanguage) == 744 && offsetof(EASYSETHDR, byContent) == 760);
static_assert(offsetof(EASYSETHDR, wProtected) == 768 && offsetof(EASYSETHDR, wShowIcon) == 770);
static_assert(offsetof(EASYSETHDR, wIconIndex) == 772 && offsetof(EASYSETHDR, dwTextLen) == 776);

constexpr int kOverlayPathChars = 520;  // 519 characters and the terminator
constexpr int kOverlayIdBytes = 16;     // 15 bytes and the terminator
constexpr int kOverlayNameBytes = 64;   // 63 bytes and the terminator

// One overlay form of a document. Which half counts follows the model: form files on the computer
// (the model's overlay kind "SoftOverlay") have a path, forms stored on the device an identifier,
// a name and a kind.
struct OverlayEntry {
    WCHAR szPath[kOverlayPathChars];
    CHAR szFname[kOverlayIdBytes];
    CHAR szFormName[kOverlayNameBytes];
    LONG nKind;
};

constexpr int kInterSheetLists = 10;

// How many entries a document may hold; a read count above its limit (a negative count is taken
// as a very large one) fails the section. The sheets keep at most these many.
constexpr DWORD kMaxPerPageRows = 20;
constexpr DWORD kMaxOverlays = 100;

// One document's worth of settings.
//
// Reading allocates the lists (GlobalAlloc) and stores them with their counts; they belong to the
// record and go with FreeSettingRecLists. A count is set only together with its array, so a count
// never names more entries than its array holds. Arrays a writer's caller puts in stay the caller's.
struct SETTINGREC {
    EASYSETHDR hdr;
    OEMDEV* pOemDev;  // the private settings the OEMDEV section fills or reads (not owned)
    INTERSHEETLIST* apInterSheet[kInterSheetLists];
    OverlayEntry* pOverlays;
    DWORD dwOverlayCount;
    WMINFO* pPublicWMarks;
    DWORD dwPublicWMarkCount;
    WMINFO* pPrivateWMarks;
    DWORD dwPrivateWMarkCount;
    WMORDER* pWMarkOrder;
    DWORD dwWMarkOrderCount;
    PROFREF* pRGBSrcProfs;  // the three colour-profile lists: no section reads or writes them
    DWORD dwRGBSrcProfCount;
    PROFREF* pSimProfs;
    DWORD dwSimProfCount;
    PROFREF* pDestProfs;
    DWORD dwDestProfCount;
    DEVOPTION devOption;           // full documents only
    CUSTOMPAPERDATA customPapers;  // full documents only
};

// Frees the ten per-page lists with their rows and the overlay, watermark, order and profile arrays
// of the record, and clears their pointers and counts; the record itself stays. Null is allowed.
void FreeSettingRecLists(SETTINGREC* rec);
// FreeSettingRecLists, then the record (GlobalAlloc'd, as ReadPresetDoc makes it). Null is allowed.
void FreeSettingRec(SETTINGREC* rec);
