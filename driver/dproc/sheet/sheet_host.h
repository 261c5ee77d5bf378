// Hosted sessions: property sheets whose settings and option items an outside core driver host
// owns, with this library running as the host's user-interface plug-in (OEMCUIPPARAM,
// IPrintOemDriverUI; winplat/printoem.h). No module of the driver set builds such a session; the
// accessors of sheet_context.h and the services below serve them so that the library stays usable
// as a plug-in. In the printer interface's own sessions the services do nothing.
#pragma once

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/hosted_sheet.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The host's string ids and mode values that the library uses.
constexpr WORD kHostItemNoPoster = 419;    // the item that refuses posters and booklets
constexpr WORD kHostItemFreeMem = 400;     // the free-memory item
constexpr LONG kFreeMemNone = 11534;       // free memory for memory option 0
constexpr LONG kFreeMemInstalled = 12582;  // free memory for memory options 1 to 8

// Calls the host's common-UI callback with a parameter block of the host's items and `reason`
// (CPSUICB_REASON_APPLYNOW and others); then, when the host flag is set, marks the sheet changed.
void NotifyHostCallback(const UICONTEXT* ctx, WORD reason);

// The setters of the host's option items: each clears the item's OPTIF_HIDE, sets OPTIF_CHANGED,
// stores the new value, tells the host (IPrintOemDriverUI::DrvUpdateUISetting with the item and
// OEMCUIP_DOCPROP) and sets OPTIF_HIDE again. 1 when an item was set, else 0.
// The first item for the public DEVMODE field `dmPubId` gets Sel = value.
BOOL SetHostItemSel(const UICONTEXT* ctx, BYTE dmPubId, LONG value);
// The first item for `dmPubId` selects its parameter whose data equals `param` (a text, or a
// string id below 0x10000; SelectHostItemParam).
BOOL SetHostItemSelByParam(const UICONTEXT* ctx, BYTE dmPubId, LPCWSTR param);
// The item named `name` (a text, or a string id below 0x10000) gets Sel = value.
BOOL SetHostNamedItemSel(const UICONTEXT* ctx, LPCWSTR name, LONG value);
// The first item for `dmPubId` selects its last parameter.
BOOL SetHostItemSelLast(const UICONTEXT* ctx, BYTE dmPubId);
// Sets (flag nonzero) or clears OPTIF_ECB_CHECKED of the first item for `dmPubId`.
BOOL SetHostItemExtChecked(const UICONTEXT* ctx, BYTE dmPubId, BOOL flag);

// The index of the parameter of `item` whose data equals `param` (texts compared exactly, string
// ids by value); 0 when none does.
LONG SelectHostItemParam(const OPTITEM* item, LPCWSTR param);
// The first of `count` items whose name equals `name`: two texts compared exactly, or two string
// ids (below 0x10000) by value. Null when none does.
OPTITEM* FindHostItem(OPTITEM* items, DWORD count, LPCWSTR name);

// The Sel of the free-memory item, written as printer data "FreeMem" (REG_DWORD) of the host's
// printer. 1 written, else 0.
BOOL StoreHostFreeMem(const UICONTEXT* ctx);
// Sets the host's installable-option items (level 2, named after the texts of ZUNTAR_R's strings
// for memory, memory card, input trays 1 to 5, duplex unit, manual feed and hard disk) from the
// values of the model's options "OpMemory", "OpMemoryCard1", "OpInTray1" to "OpInTray5",
// "OpDuplex", "OpManualFeed" and "OpHDD" in `devOption`: memory takes its value index (and the
// free-memory item follows it), every other item 1 when the option's value key begins with "Ena"
// (without regard to case), else 0. The host is told with OEMCUIP_PRNPROP.
void SyncHostDevOptionItems(const UICONTEXT* ctx, const DEVOPTION* devOption);
// The other way, in hosted sheets only (IsUICoreInstance false): each of those host items (a text
// name, not empty, beginning with the string's text) sets its option in `devOption`: memory its
// selection index when the option has such a value; the others the option's first value whose key
// begins with "Ena" when the item's selection is 1, else with "Dis". The memory card sets nothing;
// options the model lacks are skipped.
void ReadHostDevOptionItems(const UICONTEXT* ctx, DEVOPTION* devOption);

// The host's item 419 selects 1: the host of a hosted sheet refuses posters and booklets. False
// without a hosted record or its parameters.
bool HostForbidsPosters(const UICONTEXT* ui);
