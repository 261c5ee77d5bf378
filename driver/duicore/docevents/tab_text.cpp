#include "duicore/docevents/tab_text.h"

int DrawTabText(HANDLE, HDC, int) { return 1; }
