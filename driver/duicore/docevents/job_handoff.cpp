#include "duicore/docevents/job_handoff.h"

void HandleStartDocPre(HANDLE, HDC) {}

void HandleStartDocPost(HANDLE, HDC, ULONG, const void*) {}
