// Flags of the printer interface's property-sheet headers (DOCUMENTPROPERTYHEADER fMode and
// DEVICEPROPERTYHEADER Flags) that go beyond the document-properties modes of winplat/devmode.h.
#pragma once

#include "winplat/devmode.h"

// fMode of a document sheet.
#define DM_ADVANCED 0x10      // the advanced document properties
#define DM_NOPERMISSION 0x20  // the user may not change the settings
#define DM_USER_DEFAULT 0x40  // the per-user default settings

// Flags of a device sheet.
#define DPS_NOPERMISSION 0x0001  // the user may not change the printer's settings
