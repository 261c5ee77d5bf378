// Libraries of the system that the platform loads when it first needs one of their functions
// rather than at start-up: most processes draw no text, and every library linked to the platform
// costs each process its mapping and relocation before main.
#pragma once

#include <cstddef>
#include <string>

namespace zplat {

// One function of a library's table: its name in the library, and how its address is stored in
// the table (a function pointer of the function's own type).
template <class Table>
struct SystemFunction {
    const char* name;
    void (*store)(Table& table, void* address);
};

// The SystemFunction of the library's function `prefix name` (prefix a string literal), stored in
// the table's member `name`: one entry of a table's list.
#define ZPLAT_SYSTEM_FUNCTION(Table, prefix, name) \
    {prefix #name, [](Table& t, void* a) { t.name = reinterpret_cast<decltype(t.name)>(a); }},

// Opens the library of `soname` for the rest of the process. nullptr when it cannot be loaded,
// with *error saying which library and why.
void* OpenSystemLibrary(const char* soname, std::string* error);

// The address of the function `name` of an open library. nullptr when the library has none, with
// *error naming the function and the library.
void* FindSystemFunction(void* library, const char* soname, const char* name, std::string* error);

// Closes a library opened by OpenSystemLibrary whose table could not be filled.
void CloseSystemLibrary(void* library);

// Loads the library of `soname` and fills *table with the addresses of `functions`. False when the
// library or one of the functions is missing: *error says which, *table is left as it was and the
// library is closed again.
template <class Table, size_t N>
bool LoadSystemLibrary(const char* soname, const SystemFunction<Table> (&functions)[N], Table* table,
                       std::string* error)
{
    void* library = OpenSystemLibrary(soname, error);
    if (!library) {
        return false;
    }
    Table filled{};
    for (const SystemFunction<Table>& f : functions) {
        void* address = FindSystemFunction(library, soname, f.name, error);
        if (!address) {
            CloseSystemLibrary(library);
            return false;
        }
        f.store(filled, address);
    }
    *table = filled;
    return true;
}

// A library's table as loaded for the process: filled when `ok`, else `error` says why.
template <class Table>
struct LoadedTable {
    Table calls{};
    std::string error;
    bool ok = false;

    const Table* Calls() const { return ok ? &calls : nullptr; }
};

// The library of `soname` loaded once per process (safe from any thread): the first call fills the
// table and hands it to `then` (for the library's settings, or a log line when it is missing).
// The table is never freed, so code that runs while the process ends may still use it. Each table
// is loaded from one place: the lambda given as `then` makes the place's own copy of this function.
template <class Table, size_t N, class Then>
const LoadedTable<Table>& LoadSystemLibraryOnce(const char* soname, const SystemFunction<Table> (&functions)[N],
                                                Then then)
{
    static const LoadedTable<Table>* loaded = [&] {
        auto* l = new LoadedTable<Table>;
        l->ok = LoadSystemLibrary(soname, functions, &l->calls, &l->error);
        then(*l);
        return l;
    }();
    return *loaded;
}

}  // namespace zplat
