// The option words in force for this run, and what they ask of the environment.
#include "options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

Options Opt;

bool LocaleIsUtf8() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr) return false;
    // Compare without case, and with or without the hyphen.
    char folded[64];
    std::size_t n = 0;
    for (const char* p = locale; *p != '\0' && n + 1 < sizeof folded; ++p) {
        if (*p != '-') folded[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    folded[n] = '\0';
    return std::strstr(folded, "utf8") != nullptr;
}
