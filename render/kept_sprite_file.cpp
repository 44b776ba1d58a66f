#include "render/kept_sprite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KeptFile {
    std::string name;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

// Made on first use and kept to the end of the process (its descriptor closes with it).
KeptFile& kept()
{
    static KeptFile* file = new KeptFile();
    return *file;
}

}  // namespace

int keptSpriteFile(const std::string& name, long& size)
{
    KeptFile& k = kept();
    struct stat named;
    if (stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    size = static_cast<long>(named.st_size);
    if (k.fd >= 0 && k.name == name && k.device == named.st_dev && k.inode == named.st_ino)
        return k.fd;
    if (k.fd >= 0)
        close(k.fd);
    k.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened;
    // What was opened is kept under its own identity, should the name have moved meanwhile.
    if (k.fd >= 0 && (fstat(k.fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
        close(k.fd);
        k.fd = -1;
    }
    if (k.fd < 0)
        return -1;
    k.name = name;
    k.device = opened.st_dev;
    k.inode = opened.st_ino;
    size = static_cast<long>(opened.st_size);
    return k.fd;
}
