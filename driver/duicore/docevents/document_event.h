// DrvDocumentEvent: what GDI calls in the printing application's process around each job and page.
#pragma once

#include "winplat/windows.h"
