// Opens a format's shared library by its name and finds its functions.
#include "library.h"

#include <dlfcn.h>

void* OpenLibrary(const char* soname, std::string& why) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = std::string("cannot load ") + soname + (error != nullptr ? std::string(": ") + error : std::string());
    }
    return library;
}

void* FindAddress(void* library, const char* name) { return dlsym(library, name); }
