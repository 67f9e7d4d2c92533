// A file's name as the terminal and the messages show it: control characters never written raw.
#pragma once

#include <string>
#include <string_view>

// The name as it is when every character of it is printable UTF-8 (spaces, quotes and letters
// of any script included). A name holding a control character (C0, DEL, or C1 such as U+009B),
// or bytes that are not UTF-8, is quoted for the shell as the GNU tools' shell-escape style
// quotes it: in single quotes, a quote written '\'', and each such character or byte in $'...'
// as \a \b \t \n \v \f \r or three octal digits ("a", ESC, "b" is 'a'$'\033''b'). Pasted into a
// shell, the quoted form names the file again. (names shown quoted)
std::string ShownName(std::string_view name);
