// DEVMODEs come from applications: merged into the driver's settings they must be read only up to
// their own size (the buffer below is exactly dmSize + dmDriverExtra bytes long), and a private
// settings block behind them is taken only when it passes the acceptance test. The settings that
// result, however odd, must then go through every service without reading or writing out of
// bounds: the public part with its texts terminated, the copies within the model's limits, and no
// capability query writing more entries than the count it returns.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_text.h"
#include "dproc/exports.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/msg_tables.h"
#include "platctl/control.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// The sample model in the process tables, once.
void LoadModelOnce()
{
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    ResetModelTables();
    AllocMsgTables();
    WCHAR path[1024];
    const DWORD n = ZPlat_ToWindowsPath(FUZZ_MODEL_FILE, path, 1024);
    VPDFILE* vf = n ? Vpd_Open(path) : nullptr;
    Check(vf != nullptr);
    LoadModelFile(vf, nullptr);
    Vpd_Close(vf);
    Check(GetModelInfo() != nullptr);
}

std::unique_ptr<SELFDMODE> Defaults()
{
    auto b = std::make_unique<SELFDMODE>();
    Prc_ResetDocDMode(&b->docDMode.dmPublic, &b->docDMode.oemDev, 0, nullptr);
    Prc_ResetDevDMode(&b->devDMode);
    DEVMODEW& dm = b->docDMode.dmPublic;
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = Prc_GetDriverVersion();
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = kDModeDriverExtra;
    dm.dmFields = 0x02003F0F;
    b->docDMode.dwDModeSignature = DMODE_SIGNATURE;
    return b;
}

void CheckPublic(const DEVMODEW& dm, const OEMDEV& oem)
{
    Check(FieldTextLengthW(dm.dmDeviceName, sizeof dm.dmDeviceName) < CCHDEVICENAME);
    Check(FieldTextLengthW(dm.dmFormName, sizeof dm.dmFormName) < CCHFORMNAME);
    Check(oem.nCopies >= 1 && oem.nCopies <= 9999);
}

// Every capability: the count, then the entries into a buffer of exactly that many (an entry is at
// most 64 characters).
void AskEveryCapability(SELFDMODE& b)
{
    for (WORD c = 0; c <= 40; ++c) {
        DEVMODEW* dm = &b.docDMode.dmPublic;
        const DWORD count = Prc_DeviceCapabilities(dm, &b.docDMode.oemDev, &b.devDMode, 0, c, nullptr);
        if (c == 4 || c == 5) {  // the extents: two values whatever the packed result
            LONG extent[2];
            Check(Prc_DeviceCapabilities(dm, &b.docDMode.oemDev, &b.devDMode, 0, c, extent) == count);
            continue;
        }
        if (count == 0xFFFFFFFF || count > 4096) {
            continue;
        }
        const size_t entry = (c == 16 || c == 29 || c == 34) ? 128 : (c == 12 ? 48 : 8);
        std::vector<BYTE> out(std::max<size_t>(count * entry, 8));
        Check(Prc_DeviceCapabilities(dm, &b.docDMode.oemDev, &b.devDMode, 0, c, out.data()) == count);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadModelOnce();

    // The application's DEVMODE: the driver's own default DOCDMODE with the input laid over it
    // (XOR), so that an empty input is a well-formed DEVMODE and each input byte changes one.
    auto base = Defaults();
    BYTE app[sizeof(DOCDMODE)];
    std::memcpy(app, &base->docDMode, sizeof app);
    for (size_t i = 0; i < size && i < sizeof app; ++i) {
        app[i] ^= data[i];
    }
    WORD dmSize = 0;
    WORD dmDriverExtra = 0;
    std::memcpy(&dmSize, app + offsetof(DEVMODEW, dmSize), sizeof dmSize);
    std::memcpy(&dmDriverExtra, app + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
    const size_t length = static_cast<size_t>(dmSize) + dmDriverExtra;
    // The printer interface takes a DEVMODE only when its header lies within its buffer.
    if (length < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
        return 0;
    }
    std::vector<BYTE> buffer(length, 0);
    std::memcpy(buffer.data(), app, std::min(length, sizeof app));
    const auto* src = reinterpret_cast<const DEVMODEW*>(buffer.data());

    // 1. Merged into the defaults.
    auto b = Defaults();
    Prc_MergeDMode(&b->docDMode.dmPublic, &b->docDMode.oemDev, 0, src, nullptr, &b->devDMode.DevOption);
    CheckPublic(b->docDMode.dmPublic, b->docDMode.oemDev);

    // 2. Its private block, when this driver's, as the settings themselves.
    if (dmSize <= length && length - dmSize >= sizeof(OEMDEV)) {
        auto own = Defaults();
        OEMDEV block;
        std::memcpy(&block, buffer.data() + dmSize, sizeof block);
        if (IsAcceptedSettingsBlock(&block)) {
            TakeSettingsBlockFromOutside(&own->docDMode.oemDev, &block);
            Check(GetSettingsPrinter(&own->docDMode.oemDev) == nullptr);
            Prc_UpdateCmnDModeArea(&own->docDMode.dmPublic, &own->docDMode.oemDev, &own->devDMode, 0, nullptr);
            Prc_MergeDMode(&own->docDMode.dmPublic, &own->docDMode.oemDev, 0, src, nullptr, &own->devDMode.DevOption);
            Check(FieldTextLengthW(own->docDMode.dmPublic.dmFormName, 64) < CCHFORMNAME);
            AskEveryCapability(*own);
        }
    }
    AskEveryCapability(*b);
    return 0;
}
