// The library's own module and the two resource libraries the start-up loads beside it: the
// image-and-string library ZUNTAR_R (GetImgResInst, exports.h) and the dialog-template library
// ZUNTAR_S, each null when not loaded.
#pragma once

#include "winplat/windows.h"

HINSTANCE GetDlgResInst();
HINSTANCE GetPrcModuleInst();
void SetPrcModuleInst(HINSTANCE module);
void SetDlgResInst(HINSTANCE module);
void SetImgResInst(HINSTANCE module);
