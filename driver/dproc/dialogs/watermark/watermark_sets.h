// The watermark sets a sheet offers: the printer's shared set, the user's personal set and the
// user's order of both.
//
// The stores are not built yet: every set reads empty.
#pragma once

#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The printer's shared watermarks: their number, with a new buffer of them in *out (the caller
// frees it with LocalFree); 0 with *out null when there are none or on any failure.
DWORD GetPublicWMarkList(HANDLE printer, WMINFO** out);
// The user's personal watermarks of the printer, the same way.
DWORD GetPrivateWMarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMINFO** out);
// The user's order of the watermarks of both sets, only entries that name a watermark of them: their
// number, with a new buffer in *out, as above.
DWORD GetWMarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD publicCount,
                    const WMINFO* publicMarks, DWORD privateCount, const WMINFO* privateMarks, WMORDER** out);
