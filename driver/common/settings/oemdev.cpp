#include "common/settings/oemdev.h"

#include <cstring>

static_assert(sizeof(HANDLE) == sizeof(OEMDEV::hPrinter));

void SetSettingsPrinter(OEMDEV* block, HANDLE printer)
{
    if (block != nullptr) {
        std::memcpy(block->hPrinter, &printer, sizeof(printer));
    }
}

HANDLE GetSettingsPrinter(const OEMDEV* block)
{
    HANDLE printer = nullptr;
    if (block != nullptr) {
        std::memcpy(&printer, block->hPrinter, sizeof(printer));
    }
    return printer;
}

void ClearSettingsPrinter(OEMDEV* block)
{
    if (block != nullptr) {
        std::memset(block->hPrinter, 0, sizeof(block->hPrinter));
    }
}
