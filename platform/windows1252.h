#ifndef ZUNT_PLATFORM_WINDOWS1252_H
#define ZUNT_PLATFORM_WINDOWS1252_H

#include <string>

// The program's texts are windows-1252; the desktop speaks UTF-8 (and Latin-1 for the old
// STRING selection target). Every byte 0x00..0xFF has a code point (the five bytes that
// windows-1252 leaves undefined map to the C1 controls of the same value), so text survives
// windows-1252 -> UTF-8 -> windows-1252 unchanged. Characters windows-1252 cannot hold, and
// malformed UTF-8, become '?'.
namespace platform {

std::string windows1252ToUtf8(const std::string& text);
std::string utf8ToWindows1252(const std::string& text);

std::string windows1252ToLatin1(const std::string& text);
std::string latin1ToWindows1252(const std::string& text);

}  // namespace platform

#endif
