// The table walks of the private MIB: the overlay forms and the colour profiles stored on the
// device, read row by row from row 1 until the leading column answers an empty text, at most
// `maxRows` rows (the exports walk kMibWalkMaxRows) and within the session's time limit
// (kMibQueryTimeLimit, ddproc/snmp/mib_get.h). A walk that answers a block sets the last error to
// ERROR_MORE_DATA when it stopped at `maxRows` before the table ended, else to 0.
#pragma once

#include "common/device/mib_records.h"

// The row bound of the exports' walks: far more overlay forms and colour profiles than a device
// stores, and few enough that a device answering every row cannot keep a walk going for long.
constexpr int kMibWalkMaxRows = 1000;

OVLINFO* WalkOverlayTable(LPCSTR host, INT kind, int maxRows);
PROFINFO* WalkProfileTable(LPCSTR host, int maxRows);
