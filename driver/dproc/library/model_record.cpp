/*
 * Holds three process-wide pointers without a lock. Freeing also clears them, so a later getter
 * returns null and not a stale pointer. The media lists are freed by a call of their own.
 */
#include "dproc/library/model_record.h"

namespace {

MODELINFO* g_model = nullptr;
DEVOPTIONDEF* g_devOptions = nullptr;
MEDIALISTSET* g_mediaLists = nullptr;

}  // namespace

MODELINFO* GetModelInfo() { return g_model; }
DEVOPTIONDEF* GetDevOptionDefs() { return g_devOptions; }
MEDIALISTSET* GetMediaListSet() { return g_mediaLists; }
void SetModelInfo(MODELINFO* model) { g_model = model; }
void SetDevOptionDefs(DEVOPTIONDEF* defs) { g_devOptions = defs; }
void SetMediaListSet(MEDIALISTSET* lists) { g_mediaLists = lists; }

void FreeModelRecord()
{
    FreeModelInfo(g_model);
    g_model = nullptr;
    FreeDevOptionDefs(g_devOptions);
    g_devOptions = nullptr;
}

void FreeMediaLists()
{
    FreeMediaListSet(g_mediaLists);
    g_mediaLists = nullptr;
}
