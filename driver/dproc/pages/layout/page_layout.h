// The Layout page's process-wide state that the Basic page reads, and the text routines of its
// chapter list.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/store/layout_bounds.h"
#include "winplat/windows.h"

// The print type that was in force before the user chose Booklet on the Layout page (0: none). The
// Basic page reads it to undo a booklet choice and sets it back to 0.
LONG GetPrintTypeBeforeBooklet();
void SetPrintTypeBeforeBooklet(LONG printType);

// With automatic zoom (bScaleAuto), nScale becomes the zoom the output needs when that is above 0
// (the Layout page's combination and print type, the Finishing page's perfect binding).
void WriteZoomIfAuto(OEMDEV& oem);

// Cuts the 8-bit text `text` (terminated) to at most kChapterTextBytes bytes without splitting a
// double-byte character of code page `codePage`: 159 bytes when a lead byte starts at byte 159.
// TRUE when it was cut.
BOOL CutChapterText(LPSTR text, UINT codePage);

// The fields the renderer reads, derived when the page is left: bNupBorder (the N-up border, or 2
// for a poster's margin lines), byNupPages (0 for a booklet the driver makes), byBookletOrder and
// bPosterBorder. On Windows NT 4 only the N-up border is derived.
void DeriveLayoutFields(OEMDEV& oem);

// The print type of the settings into the public DEVMODE's duplex and, in hosted sheets, the host's
// duplex item (one-sided, long or short edge), unless Excel keeps the job's duplex itself.
