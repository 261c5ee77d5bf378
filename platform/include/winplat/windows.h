// The platform interface as the driver code sees it: include this one header.
#pragma once

#include "winplat/errors.h"
#include "winplat/gdi.h"
#include "winplat/kernel.h"
#include "winplat/rcdefs.h"
#include "winplat/types.h"
