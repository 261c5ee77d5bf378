// PCL XL user streams that the rendering core defines from recorded bytes, and the tab text
// recording: what the printer interface draws between the private escapes "begin tab record" and
// "end tab record" becomes the user stream "TABPROC", defined inside the current page's data (or
// straight to the printer when the job is not spooled) and executed on the page's sheet or on a
// tab page of its own.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/out/spool_store.h"

// The header line that starts the data of every user stream.
inline constexpr char kUserStreamHeader[] = ") HP-PCL XL;2;1\n";

// Defines the user stream `name` on the current target: BeginStream, ReadStream for the header line
// and the `length` bytes from `offset` of `source`, the header line, those bytes (read in steps of
// 65,536), EndStream. FALSE when a writer fails or the bytes cannot be read; a failed read also
// marks the job failed (kJobWriteFailed), so an unfinished stream never reaches the printer.
BOOL DefineUserStream(PDEV* pdev, const char* name, SPOOLSTORE* source, DWORD offset, DWORD length);

// Escape 0x30004: removes the downloaded fonts, saves the graphics state (PushGS) and forgets the
// writer's cache; from here on everything drawn goes into a new memory store (the spooling flag and
// the page store are kept in bSavedSpooling and pSavedPageStore), and nPageFlagC is set. A second
// call while recording, or a store that cannot be made, records nothing.
void Tab_BeginRecord(PDEV* pdev);
// Escape 0x30005: removes the downloaded fonts of the recording, puts back the page store and the
// spooling flag, defines "TABPROC" from the whole recording on that target, restores the graphics
// state (PopGS), forgets the writer's cache and frees the recording. Nothing without a recording.
void Tab_EndRecord(PDEV* pdev);
// Ends a recording that is still open without defining anything: the page store and the spooling
// flag are put back and the recording is freed (a PDEV that goes away in the middle of one).
void Tab_DropRecord(PDEV* pdev);
// Escape 0x30006: a tab page: BeginPage for the current settings, the page's drawing state reset,
// the downloaded fonts removed, ExecStream "TABPROC", EndPage with the copies. The tab-drawing flag
// (bTabDraw) is set meanwhile, and the side counter is put back afterwards: a tab page is not
// counted as a side of the document.
void Tab_PrintTabPage(PDEV* pdev);
