#include "duicore/docevents/watermark.h"

int EndPageWatermark(HDC) { return 0; }
