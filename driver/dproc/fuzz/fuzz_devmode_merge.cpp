// DEVMODEs come from applications: merged into the driver's settings they must be read only up to
// their own size (the buffer below is exactly dmSize + dmDriverExtra bytes long), and a private
// settings block behind them is taken only when it passes the acceptance test. The settings that
// result, however odd, must then go through every service without reading or writing out of
// bounds: the public part with its texts terminated, the copies within the model's limits, and no
// capability query writing more entries than the count it returns.
//
// The model loaded is the sample model, or the sample damaged as the input's first 8 bytes say
// (kDamageBytes: what to do, where, how much, with what), so that the services meet cut and
// broken models too (and no model at all). The rest of the input is laid over the driver's default
// DOCDMODE. A model is loaded again only when the damage asked for changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_text.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/exports.h"
#include "dproc/fuzz/clear_msg_tables.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/msg_tables.h"
#include "fuzz/fuzz_input_file.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// The damage done to the sample model: kDamageBytes bytes {what, offset (4 bytes), length
// (2 bytes), value}. What % 8: 0-3 none, 4 cut at the offset, 5 the length's bytes XORed with the
// value, 6 the u32 at the offset pointed past the end, 7 the length's bytes set to the value.
constexpr size_t kDamageBytes = 8;

// Whether the model loaded is a damaged copy of the sample.
bool g_damagedModel = false;

std::vector<uint8_t> DamagedModel(const std::vector<uint8_t>& sample, const uint8_t* damage)
{
    std::vector<uint8_t> bytes = sample;
    const uint8_t what = damage[0] % 8;
    if (what < 4 || bytes.empty()) {
        return bytes;
    }
    uint32_t at = 0;
    std::memcpy(&at, damage + 1, 4);
    at %= static_cast<uint32_t>(bytes.size());
    const size_t length = std::min<size_t>(damage[5] | size_t(damage[6]) << 8, bytes.size() - at);
    switch (what) {
    case 4:
        bytes.resize(at);
        break;
    case 5:
    case 7:
        for (size_t i = 0; i < length; ++i) {
            bytes[at + i] = what == 5 ? bytes[at + i] ^ damage[7] : damage[7];
        }
        break;
    default:
        if (bytes.size() - at >= 4) {
            const uint32_t past = static_cast<uint32_t>(bytes.size()) + damage[7];
            std::memcpy(&bytes[at], &past, 4);
        }
        break;
    }
    return bytes;
}

// The model `damage` asks for, in the process tables; the one loaded last stays while that is the
// same.
void LoadModel(const uint8_t* damage)
{
    static const std::vector<uint8_t> sample = [] {
        std::ifstream in(FUZZ_MODEL_FILE, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    static std::vector<uint8_t> loaded;
    std::vector<uint8_t> key(damage, damage + kDamageBytes);
    if (key[0] % 8 < 4) {
        key.assign(kDamageBytes, 0);
    }
    if (!loaded.empty() && key == loaded) {
        return;
    }
    Check(!sample.empty());
    FreeModelRecord();
    FreeMediaLists();
    ResetModelTables();
    dprocfuzz::ClearMsgTables();
    const std::vector<uint8_t> bytes = DamagedModel(sample, key.data());
    VPDFILE* vf = Vpd_Open(fuzzinput::WriteInputFile(bytes.data(), bytes.size()).c_str());
    Check(vf != nullptr);
    LoadModelFile(vf, nullptr);
    Vpd_Close(vf);
    Check(key[0] != 0 || GetModelInfo() != nullptr);
    loaded = key;
    g_damagedModel = key[0] != 0;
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

// The copy limit comes from the model: held to the sample's 1 .. 9999 only when the sample is
// loaded whole (a damaged model may give any limit, or none).
void CheckPublic(const DEVMODEW& dm, const OEMDEV& oem)
{
    Check(FieldTextLengthW(dm.dmDeviceName, sizeof dm.dmDeviceName) < CCHDEVICENAME);
    Check(FieldTextLengthW(dm.dmFormName, sizeof dm.dmFormName) < CCHFORMNAME);
    Check(g_damagedModel || (oem.nCopies >= 1 && oem.nCopies <= 9999));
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
    uint8_t damage[kDamageBytes] = {};
    std::memcpy(damage, data, std::min(size, kDamageBytes));
    LoadModel(damage);
    data += std::min(size, kDamageBytes);
    size -= std::min(size, kDamageBytes);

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
            // Brought into what the sheet offers, as the printer interface does with every block it
            // is handed: once is enough.
            Prc_NormalizeDMode(&own->docDMode.dmPublic, &own->docDMode.oemDev, 0, nullptr);
            Check(!BringSettingsIntoRange(&own->docDMode.oemDev));
            Prc_UpdateCmnDModeArea(&own->docDMode.dmPublic, &own->docDMode.oemDev, &own->devDMode, 0, nullptr);
            Prc_MergeDMode(&own->docDMode.dmPublic, &own->docDMode.oemDev, 0, src, nullptr, &own->devDMode.DevOption);
            Check(FieldTextLengthW(own->docDMode.dmPublic.dmFormName, 64) < CCHFORMNAME);
            AskEveryCapability(*own);
        }
    }
    AskEveryCapability(*b);
    return 0;
}
