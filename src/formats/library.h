// A format's shared library, opened when a file of that format is first decoded.
#pragma once

#include <cstring>
#include <string>

// The library's handle, or null with the reason in why ("cannot load libwebp.so.7: ..."). The
// system keeps one copy however often it is opened, and the handle is never closed: a run that
// decodes many files of a format opens its library once.
void* OpenLibrary(const char* soname, std::string& why);

// The address of name in the library, or null.
void* FindAddress(void* library, const char* name);

// Finds name in the library into fn; false, with the reason in why, when it is not there.
template <typename Function>
bool FindSymbol(void* library, const char* soname, const char* name, Function*& fn, std::string& why) {
    void* address = FindAddress(library, name);
    if (address == nullptr) {
        why = std::string("cannot load ") + soname + ": it has no " + name;
        return false;
    }
    static_assert(sizeof fn == sizeof address, "a function's address fits a pointer");
    std::memcpy(&fn, &address, sizeof fn);
    return true;
}
