// Built-in contents of the settings records: the settings template (the private settings block as
// the driver ships it, before the model's and the locale's defaults are laid over it) and the fixed
// halftone record of the device DMode.
#pragma once

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"

// The built-in template, a constant of the library. The user-interface library keeps its own
// process-wide copy, which it fills with the model's defaults at load.
const OEMDEV& BuiltinSettingsTemplate();

// The halftone record every device DMode carries (CIE values in units of 1/10,000).
inline constexpr DEVHTINFO kFixedDevHtInfo = {
    2,                    // HTFlags
    7,                    // HTPatternSize
    0,                    // DevPelsDPI
    {6810, 3050, 0},      // Red
    {2260, 6550, 0},      // Green
    {1810, 500, 0},       // Blue
    {2000, 2450, 65534},  // Cyan
    {5210, 2100, 0},      // Magenta
    {4750, 5100, 0},      // Yellow
    {3324, 3474, 10000},  // AlignmentWhite
    10000,                // RedGamma
    10000,                // GreenGamma
    10000,                // BlueGamma
    1422,                 // MagentaInCyanDye
    952,                  // YellowInCyanDye
    787,                  // CyanInMagentaDye
    495,                  // YellowInMagentaDye
    324,                  // CyanInYellowDye
    248,                  // MagentaInYellowDye
};
