/*
 * Builds the encrypted PJL value for the installed machine from a key id and a model id.
 * Pjl_EncryptValueFor picks AES or DES by the model, finds the machine's code name through the
 * device options and the machine list, and maps it to the ids in that cipher's table. The default
 * ids, shared by the whole file, apply when no machine matches, so they should be loaded or set
 * before a value is built. In AES mode a device passphrase can take the place of the machine's key
 * id.
 */
#include "drender/job/pjl_crypt.h"

#include <cstring>

#include "common/crypto/password_protect.h"
#include "common/model/model_info.h"
#include "common/system/key_compare.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_templates.h"

namespace {

// Code names are matched without regard to case, and the first match wins. In the DES table
// several names share a key id, and modelId tells some of them apart.
struct EngineKeyRow {
    const char* code;
    LONG keyId;
    LONG modelId;
};

constexpr EngineKeyRow kAesEngines[] = {
    {"Pelisk2Own", 1, 0}, {"Pelisk2Gen", 2, 0}, {"Pelisk1Own", 3, 0}, {"Pelisk1Gen", 4, 0}, {"Pelisk3Own", 5, 0},
    {"Pelisk3Gen", 6, 0}, {"Orvane1Own", 7, 0}, {"Orvane1Gen", 8, 0}, {"Orvane2Own", 9, 0}, {"Orvane2Gen", 10, 0},
};

constexpr EngineKeyRow kDesEngines[] = {
    {"Varnox1Own", 1, 0}, {"Varnox1Gen", 1, 0}, {"Umbrel1Own", 2, 1}, {"Umbrel1Gen", 2, 1}, {"Umbrel2Own", 2, 2},
    {"Umbrel2Gen", 2, 2}, {"TovrikOwn", 3, 0},  {"TovrikGen", 3, 0},  {"Sardel3Own", 4, 0}, {"Sardel3Gen", 4, 0},
    {"Sardel2Own", 4, 0}, {"Sardel2Gen", 4, 0}, {"QuornaOwn", 5, 0},  {"QuornaGen", 5, 0},
};

LONG g_defaultKeyId = 1;
LONG g_defaultModelId = 0;

// 64-byte key-value row of "PJL_Encryption".
struct PJLKEYROW {
    CHAR szKey[32];
    CHAR szValue[32];
};

// The engine code name of the installed machine: the "EncryptionKey" value of its machine-list row,
// else the machine's own name; empty when no machine is installed.
void EngineCodeName(const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi, char* code, size_t size)
{
    code[0] = 0;
    if (!devOption || !defs) {
        return;
    }
    // defs and OptionValue run in parallel, so the index of the "OpMachine" definition also finds
    // its stored choice.
    for (DWORD i = 0; i < kDevOptionValues && defs[i].hd.szKey[0]; ++i) {
        if (!SameKeyFieldNoCase(defs[i].hd.szKey, sizeof defs[i].hd.szKey, "OpMachine")) {
            continue;
        }
        const OPTIONROW* values = defs[i].pValues;
        const DWORD stored = devOption->OptionValue[i];
        // The stored number is a position in the value list, 2 meaning the third row. Walking the
        // rows instead of indexing lets a number past the end find nothing and leave code empty.
        for (DWORD v = 0; values && values[v].hd.szKey[0]; ++v) {
            if (v == stored) {
                std::strncpy(code, values[v].hd.szKey, size - 1);
                code[size - 1] = 0;
                break;
            }
        }
        break;
    }
    if (!code[0] || !mi || !mi->pMachineInfo) {
        return;
    }
    // code now holds the machine's own name. It is overwritten when a row of that name has an
    // "EncryptionKey" pair and kept when none has.
    for (LONG r = 0; r < mi->nMachineRows && mi->pMachineInfo[r].szName[0]; ++r) {
        const MACHINEROW& row = mi->pMachineInfo[r];
        if (!SameKeyFieldNoCase(row.szName, sizeof row.szName, code)) {
            continue;
        }
        for (LONG p = 0; row.pPairs && p < row.nPairs && row.pPairs[p].szKey[0]; ++p) {
            if (SameKeyFieldNoCase(row.pPairs[p].szKey, sizeof row.pPairs[p].szKey, "EncryptionKey")) {
                const size_t n = strnlen(row.pPairs[p].szValue, sizeof row.pPairs[p].szValue);
                const size_t k = n < size - 1 ? n : size - 1;
                std::memcpy(code, row.pPairs[p].szValue, k);
                code[k] = 0;
                return;
            }
        }
    }
}

template <size_t N>
void MachineKeyIds(const EngineKeyRow (&table)[N], const DEVOPTION* devOption, const DEVOPTIONDEF* defs,
                   const MODELINFO* mi, LONG* keyId, LONG* modelId)
{
    *keyId = g_defaultKeyId;
    *modelId = g_defaultModelId;
    char code[33];
    EngineCodeName(devOption, defs, mi, code, sizeof code);
    // The defaults are already in place, so a return here or a name missing from the table still
    // gives the caller ids.
    if (!code[0]) {
        return;
    }
    for (const EngineKeyRow& row : table) {
        if (SameKeyNoCase(row.code, code)) {
            *keyId = row.keyId;
            *modelId = row.modelId;
            return;
        }
    }
}

}  // namespace

void Pjl_LoadEncryptionIds(VPDFILE* vf)
{
    const DWORD section = Pjl_FindSection(vf, "PJL_Encryption");
    VPDENTRYBLOCK block;
    DWORD entry = 0;
    DWORD table[2] = {};
    // A chain of reads where each step supplies the offset for the next: the section, the block
    // behind its header, the first entry, then a pair with the row count and the rows' offset. The
    // order within the condition matters, and a failure leaves the defaults as they were.
    if (!section || Vpd_Read(vf, &block, sizeof block, section + sizeof(VPDSHORTSECTION)) != sizeof block ||
        block.dwCount == 0 || !Vpd_ReadDword(vf, block.dwEntryArray, &entry) ||
        Vpd_Read(vf, table, sizeof table, entry) != sizeof table) {
        return;
    }
    constexpr DWORD kMaxRows = 256;
    // Row i lies at table[1] + i * 64, so row 2 starts 128 bytes in. The cap bounds the reads when
    // the file gives a huge count. A later row with the same key overrides an earlier one, and a
    // failed read keeps what was taken so far.
    for (DWORD i = 0; i < table[0] && i < kMaxRows; ++i) {
        PJLKEYROW row;
        if (Vpd_Read(vf, &row, sizeof row, table[1] + i * sizeof row) != sizeof row) {
            return;
        }
        // AtoiSigned gets no length, so the value must be terminated; the key is compared with its
        // field size instead.
        row.szValue[sizeof row.szValue - 1] = 0;
        if (SameKeyFieldNoCase(row.szKey, sizeof row.szKey, "EncKeyID")) {
            g_defaultKeyId = AtoiSigned(row.szValue);
        } else if (SameKeyFieldNoCase(row.szKey, sizeof row.szKey, "ModelID")) {
            g_defaultModelId = AtoiSigned(row.szValue);
        }
    }
}

void Pjl_GetDefaultKeyIds(LONG* keyId, LONG* modelId)
{
    *keyId = g_defaultKeyId;
    *modelId = g_defaultModelId;
}

void Pjl_SetDefaultKeyIds(LONG keyId, LONG modelId)
{
    g_defaultKeyId = keyId;
    g_defaultModelId = modelId;
}

void Pjl_AesMachineKeyIds(const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi, LONG* keyId,
                          LONG* modelId)
{
    MachineKeyIds(kAesEngines, devOption, defs, mi, keyId, modelId);
}

void Pjl_DesMachineKeyIds(const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi, LONG* keyId,
                          LONG* modelId)
{
    MachineKeyIds(kDesEngines, devOption, defs, mi, keyId, modelId);
}

DWORD Pjl_EncryptValueFor(HANDLE printer, const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi,
                          char* value, DWORD capacity)
{
    if (!value || !mi) {
        return 0;
    }
    LONG keyId = 0;
    LONG modelId = 0;
    int result = 0;
    if (mi->byMachineEncryption == kMachineEncryptionAES) {
        Pjl_AesMachineKeyIds(devOption, defs, mi, &keyId, &modelId);
        char passphrase[74] = {};
        // A passphrase is used when the model has the feature, the option is on and a length is
        // stored. It is decrypted in a local copy, so the device options keep their stored form.
        if (mi->aFeature[MF_EncryptionKey] && devOption && devOption->EncryptionKey != 0 &&
            devOption->wDevPassphraseLen > 0) {
            std::memcpy(passphrase, devOption->szDevPassphrase, sizeof devOption->szDevPassphrase);
            DecryptDModePassword(printer, passphrase, devOption->wDevPassphraseLen, sizeof devOption->szDevPassphrase);
            // Key id 0 goes with a passphrase. If decryption yields an empty text, the machine's
            // id stays and null is passed instead.
            if (passphrase[0]) {
                keyId = 0;
            }
        }
        result = EncryptPassAES(value, capacity, passphrase[0] ? passphrase : nullptr, keyId, modelId);
        std::memset(passphrase, 0, sizeof passphrase);
    } else if (mi->byMachineEncryption == kMachineEncryptionOther) {
        Pjl_DesMachineKeyIds(devOption, defs, mi, &keyId, &modelId);
        result = EncryptPassDES(value, capacity, keyId, modelId);
    } else {
        return 0;
    }
    if (result <= 0) {
        return 0;
    }
    // Zeroes the buffer behind the value. A result that fills the capacity has no zero after it,
    // so the returned length marks the end.
    if (static_cast<DWORD>(result) < capacity) {
        std::memset(value + result, 0, capacity - static_cast<DWORD>(result));
    }
    return static_cast<DWORD>(result);
}

DWORD Pjl_EncryptValue(PDEV* pdev, char* value, DWORD capacity)
{
    if (!pdev) {
        return 0;
    }
    return Pjl_EncryptValueFor(pdev->hSpoolPrinter, &pdev->selfDMode.devDMode.DevOption, GetRenderDevOptions(),
                               GetRenderModel(), value, capacity);
}
