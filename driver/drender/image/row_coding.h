// The row coders of images and raster patterns: run-length (compress mode eRLECompression) and
// delta row (eDeltaRowCompression). They work on the bytes of one row, allocate nothing and write
// into a buffer the caller sizes; framing, the seed row and blocks are the caller's.
#pragma once

#include "winplat/windows.h"

// Buffer a coded row may need: the image writer and the pattern output give six times the row.
constexpr DWORD kCodedRowFactor = 6;

// Run-length (PackBits style): control byte c = 0..127 is a literal of c + 1 bytes, c = 0x81..0xFF
// a repeat of 257 - c copies of the next byte; 0x80 is never written. A literal keeps the first
// byte of a following repeat. The output needs at most 3 x length / 2 + 2 bytes. Returns the coded
// length; 0 for a null pointer or an empty row.
DWORD RleEncodeRow(BYTE* output, const BYTE* input, DWORD length);

// Delta row, first row of an image: every byte replaced, in commands of up to eight bytes at
// offset 0. Returns the coded length, 9 x (length / 8) plus one more than any remainder.
DWORD DeltaRowEncodeFirst(const BYTE* row, BYTE* output, LONG length);

// Delta row against the seed row (only read): one command per run of up to eight bytes that differ,
// the offset from the end of the last command in the low five bits (31 and more continue in extra
// bytes, 255 for every whole 255, then the rest). A row equal to its seed codes to nothing.
// Returns the coded length; 0 when length is 0 or less.
DWORD DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* output, LONG length);

// DeltaRowEncode for a caller that wants the commands only when they take at most limit bytes: it
// may stop as soon as they must take more, returning a length above limit (the output then holds
// part of them, or none). A result of limit or less is the whole coded row, as DeltaRowEncode makes it.
DWORD DeltaRowEncodeUpTo(const BYTE* row, const BYTE* seed, BYTE* output, LONG length, DWORD limit);

// The length DeltaRowEncodeFirst gives a row of length bytes (0 for none).
constexpr DWORD DeltaRowFirstLength(LONG length)
{
    return length <= 0
               ? 0
               : 9 * static_cast<DWORD>(length / 8) + (length % 8 != 0 ? static_cast<DWORD>(length % 8) + 1 : 0);
}
