// Whether a private settings block that came from outside (an application's DEVMODE, printer data,
// a preset) is this driver's own.
#pragma once

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// TRUE when `dwOEMDevSize` is 7,808 and `szModelCode` and `szPDLName` hold exactly the template's
// texts, terminated within their fields (bytes after the terminator do not matter). `dwSize`,
// `dwSignature` and `dwVersion` are not looked at. FALSE for a null block.
BOOL IsAcceptedSettingsBlock(const OEMDEV* block);
