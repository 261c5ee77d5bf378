#include "kernel/system_library.h"

#include <dlfcn.h>

namespace zplat {

void* OpenSystemLibrary(const char* soname, std::string* error)
{
    // opens by name: a system library by its soname, found by the dynamic linker in the system's folders
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        *error = std::string("cannot load ") + soname + (why ? std::string(": ") + why : std::string());
    }
    return library;
}

void* FindSystemFunction(void* library, const char* soname, const char* name, std::string* error)
{
    void* address = dlsym(library, name);
    if (!address) {
        *error = std::string(soname) + " has no function " + name;
    }
    return address;
}

void CloseSystemLibrary(void* library) { dlclose(library); }

}  // namespace zplat
