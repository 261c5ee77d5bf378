// The table walks of the private MIB: the overlay forms and the colour profiles stored on the
// device, read row by row from row 1 until the leading column answers an empty text, at most
// `maxRows` rows (the exports walk kMibWalkMaxRows).
#pragma once

#include "ddproc/snmp/mib_records.h"

constexpr int kMibWalkMaxRows = 32767;

OVLINFO* WalkOverlayTable(LPCSTR host, INT kind, int maxRows);
PROFINFO* WalkProfileTable(LPCSTR host, int maxRows);
