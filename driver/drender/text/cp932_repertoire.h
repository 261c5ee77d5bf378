// The characters that the printer's resident Japanese fonts can print.
#pragma once

#include "winplat/windows.h"

// 1 when the UTF-16 code unit is one of the 7,484 characters that code page 932 decodes from one of
// its codes, leaving out the control characters, the user-defined area (U+E000-U+E757) and the
// one-byte codes 0x80, 0xA0 and 0xFD-0xFF; else 0. No allocation.
int IsCp932RepertoireChar(WORD ch);
