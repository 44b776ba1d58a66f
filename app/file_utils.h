#ifndef ZUNT_APP_FILE_UTILS_H
#define ZUNT_APP_FILE_UTILS_H

#include <cstdio>
#include <string>
#include <vector>

// Directories searched after the working directory; filled once at start-up by
// zunt_fopen_init. An entry from the program's path ends with "/".
extern std::vector<std::string> searchPath;

// Records the directory of the program's own path (up to and including its last "/")
// as a search directory. The path may be null.
void zunt_fopen_init(const char* programPath);

// True when the path opens for reading as a file.
bool file_readable(const std::string& path);

// Opens the path itself when it is readable, else the first readable search directory
// + "/" + path, else opens the plain path with the mode (which may create it).
// Null when nothing opens, or when the plain path is a folder.
FILE* zunt_fopen(const std::string& path, const std::string& mode);

// True when zunt_fopen with mode "r" succeeds.
bool zunt_fopen_exists(const std::string& path);

// The path a file is found under: the search directories first, then the path itself;
// an empty text when it is nowhere.
std::string zunt_fopen_resolve(const std::string& path);

size_t zunt_fread(void* buffer, size_t size, size_t count, FILE* file);
size_t zunt_fwrite(const void* data, size_t size, size_t count, FILE* file);

// A copy of subject with every occurrence of find replaced; the inserted text is not
// searched again.
std::string replace_all(const std::string& find, const std::string& replacement, const std::string& subject);

#endif
