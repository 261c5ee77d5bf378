// A place that holds named values, a printer's data or a registry key, behind one interface: the
// stores of sets of records (presets, watermarks) read and write through it whichever place holds
// them.
#pragma once

#include "winplat/windows.h"

class ValueStore {
public:
    virtual ~ValueStore() = default;
    // A Windows error code; *got the bytes stored (ERROR_MORE_DATA when they do not fit `size`).
    virtual LONG Query(LPCWSTR name, DWORD* type, BYTE* data, DWORD size, DWORD* got) = 0;
    virtual LONG Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) = 0;
    virtual LONG Delete(LPCWSTR name) = 0;
};

// The data of an open printer (writes need administer access).
class PrinterDataStore final : public ValueStore {
public:
    explicit PrinterDataStore(HANDLE printer) : printer_(printer) {}
    LONG Query(LPCWSTR name, DWORD* type, BYTE* data, DWORD size, DWORD* got) override
    {
        return static_cast<LONG>(GetPrinterDataW(printer_, const_cast<LPWSTR>(name), type, data, size, got));
    }
    LONG Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) override
    {
        return static_cast<LONG>(
            SetPrinterDataW(printer_, const_cast<LPWSTR>(name), type, const_cast<BYTE*>(data), size));
    }
    LONG Delete(LPCWSTR name) override
    {
        return static_cast<LONG>(DeletePrinterDataW(printer_, const_cast<LPWSTR>(name)));
    }

private:
    HANDLE printer_;
};

// An open registry key.
class RegistryStore final : public ValueStore {
public:
    explicit RegistryStore(HKEY key) : key_(key) {}
    LONG Query(LPCWSTR name, DWORD* type, BYTE* data, DWORD size, DWORD* got) override
    {
        *got = size;
        return RegQueryValueExW(key_, name, nullptr, type, data, got);
    }
    LONG Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) override
    {
        return RegSetValueExW(key_, name, 0, type, data, size);
    }
    LONG Delete(LPCWSTR name) override { return RegDeleteValueW(key_, name); }

private:
    HKEY key_;
};
