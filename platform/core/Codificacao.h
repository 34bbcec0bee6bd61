#pragma once
// Text encodings at the program's boundaries. Inside the program every text is UTF-8;
// the program's own binary files keep their texts in Windows-1252.
#include <string>
#include <string_view>

// Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value, so that
// any byte sequence converts and converts back unchanged.
std::string Windows1252ParaUtf8(std::string_view texto);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool Utf8Valido(std::string_view texto);

// Text read from a file that may be either: kept when it is UTF-8, otherwise taken as
// Windows-1252 (files written by older versions and other programs).
std::string Utf8OuWindows1252(std::string_view texto);

// UTF-8 to Windows-1252. Characters that Windows-1252 cannot hold, and bytes that are
// not valid UTF-8, become '?'.
std::string Utf8ParaWindows1252(std::string_view texto);

// Wide (UTF-32 on this platform) text to UTF-8; invalid code points become '?'.
std::string WideParaUtf8(std::wstring_view texto);
