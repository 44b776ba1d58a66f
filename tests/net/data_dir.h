/*
 * Moves the whole process into a temporary folder for the lifetime of an object and writes data
 * files there by relative name, so a DataDir must be alive and ok() before writeDataFiles runs.
 */
#ifndef ZUNT_TESTS_NET_DATA_DIR_H
#define ZUNT_TESTS_NET_DATA_DIR_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"

namespace datadirtest {

// A fresh temporary folder as the working directory, where the data files are looked for.
class DataDir {
public:
    DataDir()
    {
        char tmpl[] = "/tmp/zunt-protocol-settings-XXXXXX";
        if (mkdtemp(tmpl) != nullptr)
            m_path = tmpl;
        // Given a null buffer, getcwd allocates the result itself, hence the free below.
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) {
            m_previous = cwd;
            std::free(cwd);
        }
        if (m_path.empty() || chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~DataDir()
    {
        // Deletes only after stepping back out; without a known previous directory the folder
        // stays on disk.
        if (!m_previous.empty() && chdir(m_previous.c_str()) == 0 && !m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    bool ok() const { return !m_path.empty(); }

private:
    std::string m_path;
    std::string m_previous;
};

const uint32_t MISSING = 0xFFFFFFFF;  // leave the file out

// A failed ASSERT_TRUE returns from this function only: later files are skipped, but the calling
// test runs on.
inline void writeDataFiles(uint32_t dat, uint32_t spr, uint32_t pic)
{
    if (dat != MISSING) {
        ASSERT_TRUE(writeDatFile("Lumeth.dat", DatFile(DatLayout::V780, dat)));
    }
    if (spr != MISSING) {
        ASSERT_TRUE(writeSprFile("Lumeth.spr", SprFile(spr)));
    }
    if (pic != MISSING) {
        ASSERT_TRUE(writePicFile("Lumeth.pic", PicFile(pic)));
    }
}

}  // namespace datadirtest

#endif
