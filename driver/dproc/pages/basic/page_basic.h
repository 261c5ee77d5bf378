// What the Basic page offers other parts of the library: the output paper fields it keeps, the
// middle-server question of its authentication button, and the picture pair drawing the copy
// protect dialog shares.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// sizPaper and rcMargin from the paper code, sizOutPaper from the output code (356 and 357: the
// paper; a server form or custom paper: its output-list row, 358 a spread; else the output paper's
// own dimensions), and the public DEVMODE's paper width and length. Nothing without an output-paper
// list.
void SetOutPaperFields(const UICONTEXT* ctx);
// Whether the user authentication button leads to the middle-server login: only with the model's
// interim authentication, and when the device options acquire from the device or already select the
// middle server. The device is asked when it can be reached (type 4 is the middle server); without
// an answer the device options decide.
BOOL IsMiddleServerAuthentication(const UICONTEXT* ctx);
// An image/mask pair of the picture library centred in the item (mask SRCAND, image SRCINVERT).
void DrawItemBitmapPair(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId);
