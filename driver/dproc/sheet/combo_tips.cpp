#include "dproc/sheet/combo_tips.h"

void ComboTipsDlgHook(HWND, UINT, WPARAM, LPARAM) {}
