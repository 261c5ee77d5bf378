// The stop-icon slot shared by the page framework of the user-interface library (ZUNTAR_U) and the
// device-dependent dialogs (ZUNTAR_D), and the four exports of ZUNTAR_U that ZUNTAR_D binds by name
// to show hint lines, stop icons and tool tips in its own dialogs.
//
// A stop icon is a small owner-drawn icon control beside a control that a constraint rule
// restricts, with a tool tip that says why. A table of slots, one per icon control and ended by a
// slot whose control id is 0, records where each icon stands, whether a rule shows it and its tip.
// ZUNTAR_U keeps one such table for the process; ZUNTAR_D passes tables of its own to
// StoreStopIconRect and ReqDrawStopInfoIcon. Both modules compile this header, so the byte layout
// below is the contract between them.
#pragma once

#include <cstddef>

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Characters of a slot's tip text, the terminator included.
constexpr int kStopIconTipChars = 4096;
// byMark: the tip's header line was added in the current evaluation.
constexpr BYTE kStopIconHeaderAdded = 0x01;

struct STOPICONINFO {
    RECT rcIcon;    // where the template placed the icon, in its dialog's client coordinates
    LONG nCtrlID;   // the icon control; 0 ends a table
    WORD wImageID;  // the icon's picture in ZUNTAR_R (image, then mask)
    WORD wMaskID;
    LONG bShown;                      // 1 while a rule shows the icon
    BYTE byMark;                      // kStopIconHeaderAdded; cleared with the text at every evaluation
    HWND hToolWnd;                    // the slot's tooltip window, owned by the icon control; null for none
    WCHAR szText[kStopIconTipChars];  // the joined tip texts of the rules that show the icon
};
static_assert(sizeof(STOPICONINFO) == 8232 && offsetof(STOPICONINFO, rcIcon) == 0 &&
              offsetof(STOPICONINFO, nCtrlID) == 16 && offsetof(STOPICONINFO, wImageID) == 20 &&
              offsetof(STOPICONINFO, wMaskID) == 22 && offsetof(STOPICONINFO, bShown) == 24 &&
              offsetof(STOPICONINFO, byMark) == 28 && offsetof(STOPICONINFO, hToolWnd) == 32 &&
              offsetof(STOPICONINFO, szText) == 40);

// The exports as ZUNTAR_D calls them (exports.h of ZUNTAR_U declares them):
//   DispHintControl (dialog, its page context, dialog id) -> 1 when the hint line is shown
//   StoreStopIconRect (dialog, table): records the rectangle of each slot whose icon the dialog has
//   ReqDrawStopInfoIcon (dialog, icon control, its owner drawing or null, table)
//   CreateToolWnd (dialog) -> the dialog's own new tooltip window
using PFN_DispHintControl = int(WINAPI*)(HWND dialog, const UICONTEXT* ctx, LONG dialogId);
using PFN_StoreStopIconRect = void(WINAPI*)(HWND dialog, STOPICONINFO* table);
using PFN_ReqDrawStopInfoIcon = void(WINAPI*)(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* item,
                                              STOPICONINFO* table);
using PFN_CreateToolWnd = HWND(WINAPI*)(HWND dialog);
