// The built-in feature definitions and the fixed bindings of features to fields of the private
// settings block (the bindings that depend on neither the model nor the settings).
#pragma once

#include <span>

#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

// A feature bound to a field of OEMDEV by its width code, whatever the model and settings.
struct FixedBinding {
    const char* key;
    WORD offset;       // in OEMDEV
    WORD memberBytes;  // size of the field the offset names
    LONG width;        // width code
};

// Bytes a width code reads (0 for an unknown code).
constexpr int WidthCodeBytes(LONG width)
{
    switch (width) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10:
        return 4;
    case 4:
    case 9:
        return 1;
    case 5:
    case 6:
        return 2;
    default:
        return 0;
    }
}

std::span<const FixedBinding> FixedBindings();
