// The drawing of an overlay form file (what follows its 96-byte header), checked before it is
// listed or joins a job. A form comes from a user's folder: whatever its bytes, it must be what the
// renderer itself records for a page, or a printer would read a job with it differently from the
// driver (a form that holds a UEL and PJL commands starts a job of its own inside the job).
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// The outcome of the check: accepted, or the byte offset in the drawing where it stopped and why.
struct FormBodyCheck {
    bool ok = false;
    size_t offset = 0;
    const char* problem = nullptr;  // ASCII, for the log; null when ok
};

// Walks the drawing to its end as a PCL XL operator stream (binary, low byte first, without a
// stream header): each operator after its attributes (a value of a known data type, then a known
// attribute id of a type that attribute takes, and an attribute its operator takes), followed by
// embedded data exactly when its operator takes it, nothing left over at the end. Only the
// operators of a page's drawing are taken: no session, page, data source or stream operator, no
// pass-through or vendor command. And no byte sequence anywhere (embedded data and arrays included)
// may be a UEL (ESC "%-12345X") or a PJL command ("@PJL"), which printers find at any position.
//
// The form runs inside each page of a job that prints it, between the job's own drawing, so it must
// leave the job's state as it found it and touch nothing of the job's:
// - PushGS and PopGS pair up within the form (never a PopGS of a graphics state the form did not
//   push, none left pushed at its end);
// - its fonts are its own: a font header names a font the form does not hold yet, a character or a
//   RemoveFont only a font the form downloaded, every font it downloads is removed before its end,
//   and at most 200 are held at once;
// - a font header, character, image, raster pattern and scan line run each holds only its own data
//   operators between its Begin and its End, and none is left open at the end.
// An empty drawing is accepted.
FormBodyCheck CheckFormBody(const BYTE* body, size_t size);
