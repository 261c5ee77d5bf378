// The edits whose texts reach a job or a device: a text that holds a character its way there cannot
// carry (common/settings/text_carry.h) is refused at OK with the reason, never changed.
#pragma once

#include "common/settings/text_carry.h"
#include "winplat/windows.h"

// Whether the text of edit `id` is carried as typed by `carry`. When not, MessageStr 286 names the
// first character that is not (caption entry `captionEntry`) and the focus and selection are put
// on the edit. A text never appears in the message.
BOOL CheckEditCarried(HWND dialog, int id, TextCarry carry, int captionEntry);
