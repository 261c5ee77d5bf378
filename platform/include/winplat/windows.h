// The platform interface as the driver code sees it: include this one header.
#pragma once

#include "winplat/commctrl.h"
#include "winplat/commdlg.h"
#include "winplat/compstui.h"
#include "winplat/devmode.h"
#include "winplat/errors.h"
#include "winplat/gdi.h"
#include "winplat/kernel.h"
#include "winplat/printoem.h"
#include "winplat/prsht.h"
#include "winplat/rcdefs.h"
#include "winplat/registry.h"
#include "winplat/security.h"
#include "winplat/spooler.h"
#include "winplat/types.h"
#include "winplat/user.h"
#include "winplat/winddiui.h"
