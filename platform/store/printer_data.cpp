// Printer data: the values of a printer's "PrinterDriverData" key. Reading needs any printer
// handle; writing and deleting need one opened with administer access. The value name "ChangeID"
// is reserved: it reads as a REG_DWORD that moves whenever anything in the store changes (the
// printer's record, its data, the registry; see ChangeCounter), so that a reader can tell whether
// what it built from them earlier is stale; it cannot be written or deleted.
#include <mutex>

#include "platctl/store_control.h"
#include "store/spooler_core.h"

namespace zstore {
namespace {

// ZPlat_FailNextPrinterDataWrite: the value whose next write fails, and with what.
std::mutex g_failLock;
std::u16string g_failName;
DWORD g_failError = ERROR_SUCCESS;

// The failure set for a write of `name`, taken (once); ERROR_SUCCESS when none is set.
DWORD TakeWriteFailure(LPCWSTR name)
{
    std::lock_guard<std::mutex> g(g_failLock);
    if (g_failError == ERROR_SUCCESS || !name || g_failName != std::u16string(name)) {
        return ERROR_SUCCESS;
    }
    const DWORD err = g_failError;
    g_failError = ERROR_SUCCESS;
    g_failName.clear();
    return err;
}

constexpr size_t kMaxDataBytes = ZPLAT_MAX_VALUE_BYTES;

std::u16string DataName(LPWSTR name)
{
    if (!name) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string n = WideArg(name, ZREG_MAX_VALUE_NAME + 1);
    if (n.size() > ZREG_MAX_VALUE_NAME || !IsValidUtf16(n)) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    return n;
}

// Whether a value name is the reserved "ChangeID" (names compare without regard to case).
bool IsChangeId(const std::u16string& name) { return name.size() == 8 && Fold(name) == u"CHANGEID"; }

// A name that may be written or deleted: DataName, and not the reserved one.
std::u16string WritableName(LPWSTR name)
{
    std::u16string n = DataName(name);
    if (IsChangeId(n)) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    return n;
}

int64_t WritableDataKey(HANDLE h)
{
    PrinterHandle* ph = nullptr;
    PrinterRow p = PrinterOf(h, &ph);
    if (!(ph->access & PRINTER_ACCESS_ADMINISTER)) {
        Fail(ERROR_ACCESS_DENIED);
    }
    return PrinterDataKey(p);
}

}  // namespace
}  // namespace zstore

using namespace zstore;

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded)
{
    if (!pcbNeeded || (!pData && nSize)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::optional<RegValue> v;
    DWORD err = RunAnswer(false, [&] {
        std::u16string name = DataName(pValueName);
        const int64_t printerKey = PrinterKeyOf(hPrinter);
        if (IsChangeId(name)) {
            const auto id = static_cast<DWORD>(ChangeCounter());
            v = RegValue{name, REG_DWORD, std::string(reinterpret_cast<const char*>(&id), sizeof id)};
        } else if (auto key = FindKey(printerKey, {u"PrinterDriverData"})) {
            v = GetValue(*key, name);
        }
        return v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (err != ERROR_SUCCESS) {
        return err;
    }
    DWORD size = static_cast<DWORD>(v->data.size());
    *pcbNeeded = size;
    if (pType) {
        *pType = v->type;
    }
    if (nSize < size) {
        return ERROR_MORE_DATA;
    }
    if (size) {
        std::memcpy(pData, v->data.data(), size);
    }
    return ERROR_SUCCESS;
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData)
{
    if (!pData && cbData) {
        return ERROR_INVALID_PARAMETER;
    }
    if (cbData > kMaxDataBytes) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (const DWORD injected = TakeWriteFailure(pValueName)) {
        return injected;
    }
    return Run(true, [&] {
        std::u16string name = WritableName(pValueName);
        SetValue(WritableDataKey(hPrinter), name, Type, pData, cbData);
    });
}

void ZPlat_FailNextPrinterDataWrite(LPCWSTR valueName, DWORD error)
{
    std::lock_guard<std::mutex> g(g_failLock);
    g_failName = valueName ? std::u16string(valueName) : std::u16string();
    g_failError = valueName ? error : ERROR_SUCCESS;
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName)
{
    return Run(true, [&] {
        std::u16string name = WritableName(pValueName);
        if (!DeleteValue(WritableDataKey(hPrinter), name)) {
            Fail(ERROR_FILE_NOT_FOUND);
        }
    });
}

DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData)
{
    if (!pcbValueName || (!pValueName && cbValueName) || (!pData && cbData) || (pData && !pcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<RegValue> values;
    DWORD err = Run(false, [&] {
        if (auto key = FindKey(PrinterKeyOf(hPrinter), {u"PrinterDriverData"})) {
            values = ListValues(*key);
        }
    });
    if (err != ERROR_SUCCESS) {
        return err;
    }
    if (cbValueName == 0 && cbData == 0) {
        // The sizes that hold every name and every value.
        if (values.empty()) {
            return ERROR_NO_MORE_ITEMS;
        }
        size_t name = 0, data = 0;
        for (const auto& v : values) {
            name = std::max(name, (v.name.size() + 1) * sizeof(WCHAR));
            data = std::max(data, v.data.size());
        }
        *pcbValueName = static_cast<DWORD>(name);
        if (pcbData) {
            *pcbData = static_cast<DWORD>(data);
        }
        return ERROR_SUCCESS;
    }
    if (dwIndex >= values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const RegValue& v = values[dwIndex];
    DWORD nameBytes = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
    DWORD size = static_cast<DWORD>(v.data.size());
    *pcbValueName = nameBytes;
    if (pcbData) {
        *pcbData = size;
    }
    if (cbValueName < nameBytes || (pData && cbData < size)) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(pValueName, v.name.c_str(), nameBytes);
    if (pType) {
        *pType = v.type;
    }
    if (pData && size) {
        std::memcpy(pData, v.data.data(), size);
    }
    return ERROR_SUCCESS;
}
