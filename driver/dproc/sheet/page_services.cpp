#include "dproc/sheet/page_services.h"

void LoadInputRules(VPDFILE*, const MODELINFO*) {}

void FreeInputRules() {}

void LoadTabHintTexts(VPDFILE*) {}

void DestroyStopIconTips() {}
