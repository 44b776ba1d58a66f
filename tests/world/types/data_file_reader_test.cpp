#include "world/types/data_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

class DataFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zunt-reader-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        m_path = name;
        for (size_t i = 0; i < 9000; ++i)
            m_bytes.push_back(static_cast<uint8_t>(i * 7 + 3));
        write(m_bytes.size());
    }
    void TearDown() override { unlink(m_path.c_str()); }

    void write(size_t size)
    {
        FILE* f = fopen(m_path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(m_bytes.data(), 1, size, f), size);
        fclose(f);
    }

    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

// What view gives is what read gives, wherever the bytes lie: in the window, across its end, past
// it, more than it holds, to or past the end of the file, or past the size the reader was given
// (a file cut short since its size was found); from a stream, from a descriptor, and with the
// window filled before. On failure both set the error flag.
TEST_F(DataFileReaderTest, ViewGivesWhatReadGives)
{
    struct Case {
        long position;
        size_t n;
    } cases[] = {{0, 0},     {0, 6},       {41, 3081}, {4090, 10}, {4096, 4096}, {100, 4097},
                 {8990, 10}, {8995, 10},   {9000, 0},  {9000, 1},  {4999, 1},    {4990, 20},
                 {5000, 0},  {6000, 2000}, {7999, 2},  {8000, 0}};
    const int fd = open(m_path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (size_t cut : {size_t{9000}, size_t{5000}}) {
        write(cut);
        for (const Case& c : cases) {
            for (const char* kind : {"stream", "descriptor", "descriptor over 8000", "window filled"}) {
                const std::string what = std::string(kind) + " cut " + std::to_string(cut) + " at " +
                                         std::to_string(c.position) + " n " + std::to_string(c.n);
                // Each reader over a stream of its own: a stream's position is shared.
                std::unique_ptr<FILE, FileCloser> files[2] = {
                    std::unique_ptr<FILE, FileCloser>(fopen(m_path.c_str(), "rb")),
                    std::unique_ptr<FILE, FileCloser>(fopen(m_path.c_str(), "rb"))};
                ASSERT_TRUE(files[0] && files[1]);
                const std::string k = kind;
                auto make = [&](FILE* file) {
                    if (k == "stream")
                        return DataFileReader(file);
                    return DataFileReader(fd, k == "descriptor over 8000" ? 8000 : 9000);
                };
                DataFileReader viewed = make(files[0].get());
                DataFileReader copied = make(files[1].get());
                for (DataFileReader* r : {&viewed, &copied}) {
                    if (k == "window filled" && r->seek(c.position > 0 ? c.position - 1 : 0))
                        r->u8();
                    r->seek(c.position);
                }
                std::vector<uint8_t> buffer(c.n + 1), copy(c.n + 1);
                const uint8_t* got = viewed.view(buffer.data(), c.n);
                const bool read = copied.read(copy.data(), c.n);
                ASSERT_EQ(got != nullptr, read) << what;
                EXPECT_EQ(viewed.failed(), copied.failed()) << what;
                EXPECT_EQ(viewed.tell(), copied.tell()) << what;
                if (got) {
                    EXPECT_EQ(std::vector<uint8_t>(got, got + c.n),
                              std::vector<uint8_t>(copy.begin(), copy.end() - 1))
                        << what;
                    EXPECT_EQ(std::vector<uint8_t>(got, got + c.n),
                              std::vector<uint8_t>(m_bytes.begin() + c.position,
                                                   m_bytes.begin() + c.position + static_cast<long>(c.n)))
                        << what;
                }
            }
        }
    }
    close(fd);
}

}  // namespace
