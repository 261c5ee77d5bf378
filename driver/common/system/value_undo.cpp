#include "common/system/value_undo.h"

LONG UndoableWrites::Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size)
{
    Replaced old;
    old.name = name;
    DWORD got = 0;
    LONG status = store_.Query(name, &old.type, nullptr, 0, &got);
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        old.bytes.resize(got);
        status = got ? store_.Query(name, &old.type, old.bytes.data(), got, &got) : ERROR_SUCCESS;
        old.existed = status == ERROR_SUCCESS;
        old.bytes.resize(old.existed ? got : 0);
    }
    replaced_.push_back(std::move(old));
    return store_.Set(name, type, data, size);
}

void UndoableWrites::PutBack()
{
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
        if (it->existed) {
            store_.Set(it->name.c_str(), it->type, it->bytes.data(), static_cast<DWORD>(it->bytes.size()));
        } else {
            store_.Delete(it->name.c_str());
        }
    }
    replaced_.clear();
}
