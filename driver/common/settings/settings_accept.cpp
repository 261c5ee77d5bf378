#include "settings_accept.h"

#include "settings_template.h"
#include "settings_text.h"

BOOL IsAcceptedSettingsBlock(const OEMDEV* block)
{
    if (block == nullptr || block->dwOEMDevSize != kOemDevSize) {
        return FALSE;
    }
    const OEMDEV& reference = BuiltinSettingsTemplate();
    return FieldTextEqualsA(block->szModelCode, sizeof(block->szModelCode), reference.szModelCode) &&
           FieldTextEqualsA(block->szPDLName, sizeof(block->szPDLName), reference.szPDLName);
}
