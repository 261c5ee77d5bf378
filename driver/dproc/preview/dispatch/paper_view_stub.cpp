// Stands in for the paper view until its module is part of the build: draws nothing.
#include "dproc/preview/dispatch/paper_view_link.h"

void DrawPaperView(HDC, const RECT&, const UICONTEXT*) {}
