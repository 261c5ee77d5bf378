// The document-end replay of a spooled job: the header record, the overlay form's stream, the body
// sheet by sheet (N-up faces, booklet sheets, poster tiles, tab text and tab pages, overlays under
// or over the page) and the trailer record, with the copies the settings ask for. Also the user
// streams the replay defines: "O%d" (the overlay form) and "P%d" (one page of a poster).
//
// A record that cannot be read back ends the replay: the job is marked failed (kJobWriteFailed, so
// that nothing more is written and the spooler's job is cancelled at EndDoc) and FALSE is returned
// with ERROR_READ_FAULT.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "drender/out/spool_store.h"
#include "winplat/windows.h"

// The first line of every user stream's data.
constexpr char kStreamHeaderLine[] = ") HP-PCL XL;2;1\n";

BOOL Replay_Document(PDEV* pdev);
// The records first to end - 1, run by run (a run: records of the same booklet state).
BOOL Replay_Body(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD count, DWORD first, DWORD end,
                 const PAGEATTR* saved);
// Sheet faces of the records first to end - 1 (no booklet).
BOOL Replay_Sheets(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD first, DWORD end);
// Defines the user stream `name` from the record's bytes.
BOOL Replay_DefineStream(PDEV* pdev, const PAGEREC* record, const char* name, BYTE* buffer, DWORD size);
// Writes the record's bytes (nothing for a blank record) through the byte sink.
BOOL Replay_CopyRecord(PDEV* pdev, const PAGEREC* record, BYTE* buffer, DWORD size);
// Whether the page of `next` cannot share the sheet face of the page of `prev`: another output
// paper, media (unless the new one is 256), tray, duplex mode or binding group (these also set the
// new-sheet flag), or another N-up code, page-layout group or booklet-order group.
bool Replay_IsFaceBreak(PDEV* pdev, const OEMDEV* prev, const OEMDEV* next);
// The tab step of a sheet face's end: with tab byte 1 the "TABPROC" stream runs on the face.
void Replay_TabStep(PDEV* pdev, BYTE tab);
// After a face whose tab byte is 0: a separate tab page with the "TABPROC" stream, not counted as a
// side of the job.
void Replay_TabPage(PDEV* pdev, BYTE tab);

// The overlay form on the current page when the settings choose its side (nOverlay: 2 every page,
// 3 the first, 4 even pages, 5 odd pages; pages counted by sides, covers left out).
void Ovl_ApplyIfDue(PDEV* pdev);
// Runs the overlay's stream at the page's origin, when this replay defined it.
void Ovl_ExecOverlay(PDEV* pdev);

// The loading of the selected overlay form into a store (Ovl_LoadSelectedForm unless a test puts
// another in its place; nullptr restores it).
using OverlayFormLoader = BOOL (*)(PDEV* pdev, SPOOLSTORE* store);
void Replay_SetOverlayFormLoader(OverlayFormLoader loader);
