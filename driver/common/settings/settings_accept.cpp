#include "common/settings/settings_accept.h"

#include "common/settings/settings_template.h"
#include "common/system/field_text.h"

BOOL IsAcceptedSettingsBlock(const OEMDEV* block)
{
    if (block == nullptr || block->dwOEMDevSize != kOemDevSize) {
        return FALSE;
    }
    const OEMDEV& reference = BuiltinSettingsTemplate();
    return FieldTextEqualsA(block->szModelCode, sizeof(block->szModelCode), reference.szModelCode) &&
           FieldTextEqualsA(block->szPDLName, sizeof(block->szPDLName), reference.szPDLName);
}
