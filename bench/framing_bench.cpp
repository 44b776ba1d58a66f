// Framing a long stream of messages with XTEA and the Adler-32 checksum, both ways, beside a plain
// copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/enc_xtea.h"
#include "net/network_message.h"

namespace {

const int MESSAGES = 2000;
const int BODY = 300;

// Byte j of body i is i * 31 + j cut to 8 bits, so body 1 starts with 31 and body 2 with 62. The
// content is the same in every run.
std::vector<std::vector<uint8_t>> makeBodies()
{
    std::vector<std::vector<uint8_t>> bodies(MESSAGES, std::vector<uint8_t>(BODY));
    for (int i = 0; i < MESSAGES; ++i)
        for (int j = 0; j < BODY; ++j)
            bodies[i][j] = static_cast<uint8_t>(i * 31 + j);
    return bodies;
}

void BM_PlainCopy(benchmark::State& state)
{
    auto bodies = makeBodies();
    std::vector<uint8_t> out(BODY + 16);
    for (auto _ : state) {
        for (const auto& b : bodies) {
            memcpy(out.data(), b.data(), b.size());
            // Keeps the compiler from dropping a copy whose result nobody reads.
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    // Counts body bytes only, 2000 * 300 = 600,000 a pass. The framing benchmarks count the same
    // way, leaving out header and checksum, so the three rates compare directly.
    state.SetBytesProcessed(state.iterations() * MESSAGES * BODY);
}
BENCHMARK(BM_PlainCopy);

void BM_FrameXteaChecksum(benchmark::State& state)
{
    auto bodies = makeBodies();
    EncXTEA cipher;
    uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    cipher.setKey(key, 16);
    NetworkMessage out(NetworkMessage::WRITABLE);
    for (auto _ : state) {
        for (const auto& b : bodies) {
            out.reset();
            out.addBytes(b.data(), static_cast<int>(b.size()));
            // The order of the steps matters: the header goes on before enciphering, and the
            // checksum comes last because the receiving side computes it over the enciphered
            // bytes.
            out.addHeader();
            cipher.encrypt(out);
            out.addChecksum();
            benchmark::DoNotOptimize(out.getBuffer());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MESSAGES * BODY);
}
BENCHMARK(BM_FrameXteaChecksum);

// The frames are built before the timed loop, so only the receiving work is measured: copy in,
// read the length and checksum, verify, decipher.
void BM_DeframeXteaChecksum(benchmark::State& state)
{
    auto bodies = makeBodies();
    EncXTEA cipher;
    uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    cipher.setKey(key, 16);
    // The frames as they arrive: length, checksum, enciphered body.
    std::vector<std::vector<uint8_t>> frames;
    NetworkMessage out(NetworkMessage::WRITABLE);
    for (const auto& b : bodies) {
        out.reset();
        out.addBytes(b.data(), static_cast<int>(b.size()));
        out.addHeader();
        cipher.encrypt(out);
        out.addChecksum();
        // The finished frame begins at getHeaderStart(), not necessarily at the first byte of the
        // buffer, so the copy is taken from there.
        const uint8_t* p = out.getBuffer() + out.getHeaderStart();
        frames.emplace_back(p, p + out.getSize());
    }
    NetworkMessage in(NetworkMessage::READABLE);
    for (auto _ : state) {
        for (const auto& f : frames) {
            in.reset();
            // Each pass works on a fresh copy, so the stored frames stay enciphered for the next
            // iteration.
            memcpy(in.getBuffer(), f.data(), f.size());
            in.setSize(static_cast<int>(f.size()));
            // The length is read only to step over it. After the checksum is read too, the read
            // position stands at the first enciphered byte, where the sum starts.
            in.getU16();
            uint32_t sum = in.getU32();
            // The && means that a frame with a wrong checksum is not deciphered, and ok would then
            // be false.
            bool ok = adler32(in.getBuffer() + in.getReadPos(),
                              static_cast<size_t>(in.getSize() - in.getReadPos())) == sum &&
                      cipher.decrypt(in);
            benchmark::DoNotOptimize(ok);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MESSAGES * BODY);
}
BENCHMARK(BM_DeframeXteaChecksum);

}  // namespace
