// Terminating the text fields of the settings records.
#include "common/settings/settings_text.h"

#include <cstring>

#include "common/settings/settings_fields.h"

void TerminateSettingsTexts(OEMDEV* block)
{
    if (block == nullptr) {
        return;
    }
    BYTE* base = reinterpret_cast<BYTE*>(block);
    for (const SettingsField& field : SettingsFieldTable()) {
        if (field.type == SettingsFieldType::Text8) {
            TerminateFieldTextA(base + field.offset, field.width);
        } else if (field.type == SettingsFieldType::Text16) {
            TerminateFieldTextW(base + field.offset, field.width);
        }
    }
}

void TerminateDevOptionTexts(DEVOPTION* devOption)
{
    if (devOption == nullptr) {
        return;
    }
    for (SOURCETRAY& tray : devOption->SourceTray) {
        TerminateFieldTextA(tray.szKey, sizeof(tray.szKey));
    }
    TerminateFieldTextW(devOption->IPAddress, sizeof(devOption->IPAddress));
}

void TerminateDevDModeTexts(DEVDMODE* devDMode)
{
    if (devDMode == nullptr) {
        return;
    }
    TerminateDevOptionTexts(&devDMode->DevOption);
    DEVUSERINFO& user = devDMode->UserInfo;
    TerminateFieldTextA(user.szDevUserName, sizeof(user.szDevUserName));
    TerminateFieldTextW(user.szHostName, sizeof(user.szHostName));
    TerminateFieldTextA(user.szUserCode, sizeof(user.szUserCode));
}

void TakeSettingsBlockFromOutside(OEMDEV* block, const void* source)
{
    if (block == nullptr || source == nullptr) {
        return;
    }
    std::memmove(block, source, sizeof(OEMDEV));
    ClearSettingsPrinter(block);
    TerminateSettingsTexts(block);
}
