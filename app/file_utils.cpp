#include "app/file_utils.h"

#include <sys/stat.h>

std::vector<std::string> searchPath;

namespace {

bool isFolder(FILE* file)
{
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool file_readable(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    // A folder opens for reading here but holds no file to read.
    const bool isFile = !isFolder(file);
    fclose(file);
    return isFile;
}

FILE* zunt_fopen(const std::string& path, const std::string& mode)
{
    if (file_readable(path)) {
        if (FILE* file = fopen(path.c_str(), mode.c_str()))
            return file;
    }
    for (const std::string& directory : searchPath) {
        const std::string full = directory + "/" + path;
        if (file_readable(full)) {
            if (FILE* file = fopen(full.c_str(), mode.c_str()))
                return file;
        }
    }
    FILE* file = fopen(path.c_str(), mode.c_str());
    if (file != nullptr && isFolder(file)) {
        fclose(file);
        return nullptr;
    }
    return file;
}

bool zunt_fopen_exists(const std::string& path)
{
    FILE* file = zunt_fopen(path, "r");
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

std::string zunt_fopen_resolve(const std::string& path)
{
    for (const std::string& directory : searchPath) {
        const std::string full = directory + "/" + path;
        if (file_readable(full))
            return full;
    }
    if (file_readable(path))
        return path;
    return std::string();
}

void zunt_fopen_init(const char* programPath)
{
    printf("Getenv() not supported; leaving searchpath empty. (Perhaps HAVE_GETENV isn't defined)\n");
    if (programPath == nullptr) {
        printf("cmdline: null, can't be used for zunt_fopen_init()\n");
        return;
    }
    const std::string program(programPath);
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return;
    const std::string directory = program.substr(0, slash + 1);
    searchPath.push_back(directory);
    printf("Adding extra path %s\n", directory.c_str());
}

size_t zunt_fread(void* buffer, size_t size, size_t count, FILE* file)
{
    return fread(buffer, size, count, file);
}

size_t zunt_fwrite(const void* data, size_t size, size_t count, FILE* file)
{
    return fwrite(data, size, count, file);
}

std::string replace_all(const std::string& find, const std::string& replacement, const std::string& subject)
{
    std::string result = subject;
    if (find.empty())
        return result;
    size_t position = 0;
    while ((position = result.find(find, position)) != std::string::npos) {
        result.replace(position, find.size(), replacement);
        position += replacement.size();
    }
    return result;
}
