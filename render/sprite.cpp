#include "render/sprite.h"

#include <GL/gl.h>
#include <SDL/SDL_rotozoom.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZUNT_OUTFIT_AVX2 1
#endif

#include "app/error_box.h"
#include "app/file_utils.h"
#include "app/logger.h"
#include "render/kept_sprite_file.h"
#include "render/outfit_palette.h"
#include "world/types/data_file_reader.h"

namespace {

constexpr int MAX_BLOCK_SIZE = 3444;
constexpr int MAX_RUN = 3076;
constexpr int CELL_PIXELS = 32 * 32;
constexpr size_t MAX_ZOOM_CACHES = 4;

uint64_t g_zoomBuilds = 0;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FileHolder = std::unique_ptr<FILE, FileCloser>;

// Opens a data file for reading; a missing one is logged with its kind ("Sprite", "Picture").
FileHolder openDataFile(const std::string& name, const char* kind)
{
    FileHolder file(zunt_fopen(name, "rb"));
    if (!file)
        logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] %s file %s not found\n", kind, name.c_str());
    return file;
}

SurfaceHolder makeSurface(int width, int height, uint32_t flags)
{
    return SurfaceHolder(SDL_CreateRGBSurface(flags, width, height, 32, SPRITE_RMASK, SPRITE_GMASK,
                                              SPRITE_BMASK, SPRITE_AMASK));
}

// The sprite files' colour key: pixels of this colour are transparent.
constexpr uint8_t KEY_RED = 255, KEY_GREEN = 0, KEY_BLUE = 255;

// What SDL_DisplayFormatAlpha made of a cleared sprite last, and on which display: its result
// depends on nothing but the display's pixel layout and whether the display lies in video
// memory. A sprite is decoded in these masks (at first the usual ARGB), so its conversion is a
// copy; with others the conversion gives the same pixels, only slower. On the same display a
// sprite so decoded is already what the conversion would make, and is not converted.
struct DisplayAlphaFormat {
    bool known = false;
    // The display's bytes per pixel, masks and video-memory flag.
    uint32_t display[6] = {};
    uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0xFF000000;
    uint32_t flags = 0;
    uint8_t alpha = 0;
};

DisplayAlphaFormat& displayAlphaFormat()
{
    static DisplayAlphaFormat format;
    return format;
}

bool sameDisplay(const DisplayAlphaFormat& known, const SDL_Surface* video)
{
    const SDL_PixelFormat* f = video->format;
    const uint32_t display[6] = {f->BytesPerPixel, f->Rmask, f->Gmask,
                                 f->Bmask,         f->Amask, video->flags & SDL_HWSURFACE};
    return std::equal(display, display + 6, known.display);
}

// Reads a block's size and its bytes, which block then points to: in the reader's window, or
// read into buffer (MAX_BLOCK_SIZE bytes). The first part of readSprBlock, with its messages.
// False on failure.
bool readSprBlockBytes(DataFileReader& in, uint8_t* buffer, const uint8_t*& block, uint16_t& size)
{
    size = in.u16();
    if (in.failed()) {
        printf("Error [readSprData] Sprite data is truncated\n");
        return false;
    }
    if (size > MAX_BLOCK_SIZE) {
        printf("Error [readSprData] Sprite size is invalid (%d)\n", size);
        return false;
    }
    block = in.view(buffer, size);
    if (!block) {
        printf("Error [readSprData] Sprite data is truncated\n");
        return false;
    }
    return true;
}

// Decodes the block's bytes (read by readSprBlockBytes): the rest of readSprBlock.
int decodeSprBlock(const uint8_t* block, uint16_t size, SDL_Surface* surface, int x0, int y0, bool clearKey)
{
    SurfaceLock lock(surface);
    if (!lock)
        return -1;
    const SDL_PixelFormat* f = surface->format;
    const bool fourBytes = f->BytesPerPixel == 4;
    // A cell wholly on a 32-bit surface takes its pixels without a check or a call each.
    const bool direct =
        fourBytes && surface->pixels && x0 >= 0 && y0 >= 0 && x0 + 32 <= surface->w && y0 + 32 <= surface->h;
    int pos = 0;
    uint16_t pixel = 0;
    bool coloured = false;
    const int end = static_cast<int>(size) - 1;
    while (pos < end) {
        int count = block[pos] | (block[pos + 1] << 8);
        pos += 2;
        if (count > MAX_RUN) {
            printf("Error [readSprData] Pixel chunk size is invalid (%d)\n", count);
            return -1;
        }
        if (coloured) {
            if (count * 3 > static_cast<int>(size) - pos) {
                printf("Error [readSprData] Sprite data is truncated\n");
                return -1;
            }
            if (direct) {
                // Pixels past the cell's 1024 are not written.
                const int inCell = std::max(0, std::min(count, CELL_PIXELS - static_cast<int>(pixel)));
                const int pitch = surface->pitch;
                const uint8_t rLoss = f->Rloss, gLoss = f->Gloss, bLoss = f->Bloss;
                const uint8_t rShift = f->Rshift, gShift = f->Gshift, bShift = f->Bshift;
                const uint32_t aMask = f->Amask;
                uint8_t* row = static_cast<uint8_t*>(surface->pixels) + (y0 + pixel / 32) * pitch + x0 * 4;
                int column = pixel % 32;
                const uint8_t* c = block + pos;
                // Row by row: within a row the pixels lie side by side.
                for (int left = inCell; left > 0;) {
                    const int run = std::min(left, 32 - column);
                    uint8_t* __restrict out = row + column * 4;
                    const uint8_t* __restrict in = c;
                    for (int i = 0; i < run; ++i) {
                        const uint8_t red = in[3 * i], green = in[3 * i + 1], blue = in[3 * i + 2];
                        const bool key = clearKey && red == KEY_RED && green == KEY_GREEN && blue == KEY_BLUE;
                        const uint32_t value = (static_cast<uint32_t>(red >> rLoss) << rShift) |
                                               (static_cast<uint32_t>(green >> gLoss) << gShift) |
                                               (static_cast<uint32_t>(blue >> bLoss) << bShift) | aMask;
                        const uint32_t written = key ? 0 : value;
                        memcpy(out + 4 * i, &written, 4);
                    }
                    c += 3 * run;
                    left -= run;
                    column += run;
                    if (column == 32) {
                        column = 0;
                        row += pitch;
                    }
                }
                pos += 3 * count;
                pixel = static_cast<uint16_t>(pixel + count);
                coloured = !coloured;
                continue;
            }
            for (int i = 0; i < count; ++i, pos += 3) {
                int n = pixel + i;
                if (n >= CELL_PIXELS)
                    continue;
                int x = x0 + (n % 32);
                int y = y0 + (n / 32);
                if (!surfaceHasPixel(surface, x, y)) {
                    printf("Warning: Trying to write a pixel out of boundaries - %d, %d on a %dx%d image\n",
                           x, y, surface->w, surface->h);
                    continue;
                }
                const uint8_t* c = block + pos;
                if (clearKey && c[0] == KEY_RED && c[1] == KEY_GREEN && c[2] == KEY_BLUE) {
                    writeSurfacePixel(surface, x, y, 0);
                    continue;
                }
                // SDL_MapRGB of a 32-bit format, opaque alpha included, without the call.
                uint32_t value = fourBytes
                                     ? (static_cast<uint32_t>(c[0] >> f->Rloss) << f->Rshift) |
                                           (static_cast<uint32_t>(c[1] >> f->Gloss) << f->Gshift) |
                                           (static_cast<uint32_t>(c[2] >> f->Bloss) << f->Bshift) | f->Amask
                                     : SDL_MapRGB(f, c[0], c[1], c[2]);
                writeSurfacePixel(surface, x, y, value);
            }
        }
        pixel = static_cast<uint16_t>(pixel + count);
        coloured = !coloured;
    }
    return 0;
}

// Decodes one block from the reader into the 32x32 cell at (x0, y0). The whole block is read
// first, so a short file fails at once; runs past the cell's 1024 pixels are not written. With
// clearKey a pixel of the key colour is written clear (0) instead.
int readSprBlock(DataFileReader& in, SDL_Surface* surface, int x0, int y0, bool clearKey = false)
{
    uint8_t buffer[MAX_BLOCK_SIZE];
    const uint8_t* block = nullptr;
    uint16_t size = 0;
    if (!readSprBlockBytes(in, buffer, block, size))
        return -1;
    return decodeSprBlock(block, size, surface, x0, y0, clearKey);
}

// The products c x (component / 255) of every component value c with one outfit palette colour,
// red, green and blue, 256 values each: computed once per colour in floating point and
// truncated, so a table look-up gives exactly what the multiplication gives. An index beyond the
// palette takes its last entry.
struct PaletteProducts {
    uint8_t products[OUTFIT_PALETTE_SIZE][3][256];
    bool made[OUTFIT_PALETTE_SIZE];
    // Whether every product of the colour equals c x P / 255 rounded down in integers (what the
    // vector colouring computes); checked as the products are made.
    bool integral[OUTFIT_PALETTE_SIZE];
};

PaletteProducts& paletteTables(int index)
{
    static PaletteProducts tables;
    if (!tables.made[index]) {
        const uint32_t p = OUTFIT_PALETTE[index];
        const uint32_t components[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        bool integral = true;
        for (int component = 0; component < 3; ++component) {
            const double factor = components[component] / 255.0;
            for (uint32_t c = 0; c < 256; ++c) {
                const uint8_t product = static_cast<uint8_t>(c * factor);
                tables.products[index][component][c] = product;
                integral = integral && product == c * components[component] / 255;
            }
        }
        tables.integral[index] = integral;
        tables.made[index] = true;
    }
    return tables;
}

int paletteIndex(int index)
{
    return std::clamp(index, 0, OUTFIT_PALETTE_SIZE - 1);
}

const uint8_t* paletteProducts(int index)
{
    index = paletteIndex(index);
    return &paletteTables(index).products[index][0][0];
}

// The outfit part a template colour marks (by which of red, green and blue are not 0): yellow
// head 0, red body 1, green legs 2, blue feet 3; -1 for every other colour.
int templatePart(bool red, bool green, bool blue)
{
    static const int parts[8] = {-1, 3, 2, -1, 1, -1, 0, -1};
    return parts[(red ? 4 : 0) | (green ? 2 : 0) | (blue ? 1 : 0)];
}

// Where red, green, blue and alpha sit in a 32-bit pixel whose components are whole bytes (the
// format of every loaded image), so they are read and written in place: what SDL_GetRGB and
// SDL_MapRGB give for such a format, without the calls. Alpha is -1 without an alpha byte.
struct ByteLayout {
    int r = 0, g = 0, b = 0, a = -1;
    bool valid = false;
};

ByteLayout byteLayout(const SDL_PixelFormat* f)
{
    ByteLayout layout;
    auto byteOf = [](uint32_t mask, int shift) {
        if (mask != 0xFFu << shift || shift % 8 != 0)
            return -2;
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
    };
    if (f->BytesPerPixel != 4 || f->palette)
        return layout;
    layout.r = byteOf(f->Rmask, f->Rshift);
    layout.g = byteOf(f->Gmask, f->Gshift);
    layout.b = byteOf(f->Bmask, f->Bshift);
    layout.a = f->Amask ? byteOf(f->Amask, f->Ashift) : -1;
    layout.valid = layout.r >= 0 && layout.g >= 0 && layout.b >= 0 && layout.a != -2;
    return layout;
}

// Outfit colouring of 32-bit pixels whose components are whole bytes, on whole pixels: the
// pixels of colorizeFromTemplate's byte path, copied and coloured in one pass.
struct OutfitColouring {
    // The template's red, green and blue masks.
    uint32_t templateMasks[3];
    // The image's component shifts, its alpha mask (a coloured pixel becomes opaque) and the
    // bits of a byte that is no component (kept).
    int shifts[3];
    uint32_t alphaMask;
    uint32_t keptMask;
    // Head, body, legs, feet: the palette products (paletteProducts).
    const uint8_t* products[4];
    // Whether the four colours' products are those of integer arithmetic (colourPixelsAvx2).
    bool integral;
    // For the vector form, by the code 4 x red + 2 x green + blue of a template pixel (1 where
    // the component is not 0, as templatePart reads it): the factor of every byte, the palette
    // colour at the image's component positions, 0 at its alpha and 255 in a byte that is no
    // component (255 in all four where the code marks no part: the pixel stays), and the bits
    // then set (the alpha of a coloured pixel). codeWeights holds each code's weight at the
    // template's component bytes.
    // (Sixteen factors, the upper eight a copy of the lower, fill a 512-bit table.)
    uint32_t codeFactors[16];
    uint32_t codeAlpha[8];
    uint32_t codeWeights;
    // Whether the vector forms may stream the pixels past the caches (into a store).
    bool stream;
};

OutfitColouring outfitColouring(const SDL_PixelFormat* image, const SDL_PixelFormat* templ,
                                const int parts[4])
{
    OutfitColouring k;
    k.templateMasks[0] = templ->Rmask;
    k.templateMasks[1] = templ->Gmask;
    k.templateMasks[2] = templ->Bmask;
    k.shifts[0] = image->Rshift;
    k.shifts[1] = image->Gshift;
    k.shifts[2] = image->Bshift;
    k.alphaMask = image->Amask;
    k.keptMask = ~(image->Rmask | image->Gmask | image->Bmask | image->Amask);
    k.integral = true;
    uint32_t factors[4];
    for (int part = 0; part < 4; ++part) {
        const PaletteProducts& tables = paletteTables(parts[part]);
        k.products[part] = &tables.products[parts[part]][0][0];
        k.integral = k.integral && tables.integral[parts[part]];
        const uint32_t p = OUTFIT_PALETTE[parts[part]];
        factors[part] = (((p >> 16) & 0xFF) << image->Rshift) | (((p >> 8) & 0xFF) << image->Gshift) |
                        ((p & 0xFF) << image->Bshift) | k.keptMask;
    }
    for (int code = 0; code < 8; ++code) {
        const int part = templatePart(code & 4, code & 2, code & 1);
        k.codeFactors[code] = k.codeFactors[code + 8] = part < 0 ? 0xFFFFFFFFu : factors[part];
        k.codeAlpha[code] = part < 0 ? 0 : k.alphaMask;
    }
    k.codeWeights = 4u << templ->Rshift | 2u << templ->Gshift | 1u << templ->Bshift;
    k.stream = false;
    return k;
}

inline uint32_t colourPixel(uint32_t pixel, uint32_t templ, const OutfitColouring& k)
{
    const int part = templatePart((templ & k.templateMasks[0]) != 0, (templ & k.templateMasks[1]) != 0,
                                  (templ & k.templateMasks[2]) != 0);
    if (part < 0)
        return pixel;
    const uint8_t* p = k.products[part];
    return (pixel & k.keptMask) | k.alphaMask |
           static_cast<uint32_t>(p[(pixel >> k.shifts[0]) & 0xFF]) << k.shifts[0] |
           static_cast<uint32_t>(p[256 + ((pixel >> k.shifts[1]) & 0xFF)]) << k.shifts[1] |
           static_cast<uint32_t>(p[512 + ((pixel >> k.shifts[2]) & 0xFF)]) << k.shifts[2];
}

#if defined(ZUNT_OUTFIT_AVX2)
// Eight pixels at a time, for the processors that have AVX2: each byte c of a pixel becomes
// c x F / 255 rounded down, computed as ((c x F + 1) x 257) >> 16 (the same for every product up
// to 255 x 255), with F the byte's factor for the pixel's template code (codeFactors; 255 gives
// c again), and then the code's alpha bits are set. Only for colours whose products pass the
// integer check, so the result is the products' to the bit. With k.stream, where `to` lies on a
// vector boundary, the pixels are streamed past the caches (the store they lie in fences them):
// a batch of copies is written once now and read much later, and would otherwise push out what
// the next copies need. Returns how many pixels it did (a multiple of 8).
__attribute__((target("avx2"))) inline void storePixels(uint8_t* at, __m256i pixels, bool stream)
{
    if (stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), pixels);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels);
}

__attribute__((target("avx2"))) int colourPixelsAvx2(uint8_t* to, const uint8_t* from, const uint8_t* templ,
                                                     int width, const OutfitColouring& k)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i allOnes = _mm256_set1_epi32(-1);
    const __m256i oneByte = _mm256_set1_epi8(1);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i by257 = _mm256_set1_epi16(257);
    const __m256i weights = _mm256_set1_epi32(static_cast<int>(k.codeWeights));
    const __m256i factors = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.codeFactors));
    const __m256i alphas = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.codeAlpha));
    const bool stream = k.stream && (reinterpret_cast<uintptr_t>(to) & 31) == 0;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(templ + x * 4));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x * 4));
        // Each template byte 1 where not 0, weighted and summed per pixel: the code.
        const __m256i code =
            _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_min_epu8(t, oneByte), weights), one);
        const __m256i factor = _mm256_permutevar8x32_epi32(factors, code);
        if (_mm256_testc_si256(factor, allOnes)) {
            // All eight stay as they are.
            storePixels(to + x * 4, p, stream);
            continue;
        }
        __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(factor, zero));
        __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(factor, zero));
        low = _mm256_mulhi_epu16(_mm256_add_epi16(low, one), by257);
        high = _mm256_mulhi_epu16(_mm256_add_epi16(high, one), by257);
        storePixels(
            to + x * 4,
            _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_permutevar8x32_epi32(alphas, code)),
            stream);
    }
    return x;
}

// Sixteen pixels at a time, for the processors that have AVX-512 (foundation and byte/word
// instructions): what colourPixelsAvx2 does, with the alpha bits set where the factor marks a
// part. Returns how many pixels it did (a multiple of 16).
__attribute__((target("avx512f,avx512bw"))) int colourPixelsAvx512(uint8_t* to, const uint8_t* from,
                                                                   const uint8_t* templ, int width,
                                                                   const OutfitColouring& k)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i allOnes = _mm512_set1_epi32(-1);
    const __m512i oneByte = _mm512_set1_epi8(1);
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i by257 = _mm512_set1_epi16(257);
    const __m512i weights = _mm512_set1_epi32(static_cast<int>(k.codeWeights));
    const __m512i factors = _mm512_loadu_si512(k.codeFactors);
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(k.alphaMask));
    const bool stream = k.stream && (reinterpret_cast<uintptr_t>(to) & 63) == 0;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i t = _mm512_loadu_si512(templ + x * 4);
        __m512i p = _mm512_loadu_si512(from + x * 4);
        const __m512i code =
            _mm512_madd_epi16(_mm512_maddubs_epi16(_mm512_min_epu8(t, oneByte), weights), one);
        const __m512i factor = _mm512_maskz_permutexvar_epi32(0xFFFF, code, factors);
        const __mmask16 marked = _mm512_cmpneq_epi32_mask(factor, allOnes);
        if (marked != 0) {
            __m512i low =
                _mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), _mm512_unpacklo_epi8(factor, zero));
            __m512i high =
                _mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), _mm512_unpackhi_epi8(factor, zero));
            low = _mm512_mulhi_epu16(_mm512_add_epi16(low, one), by257);
            high = _mm512_mulhi_epu16(_mm512_add_epi16(high, one), by257);
            p = _mm512_packus_epi16(low, high);
            p = _mm512_mask_or_epi32(p, marked, p, alpha);
        }
        if (stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(to + x * 4), p);
        else
            _mm512_storeu_si512(to + x * 4, p);
    }
    return x;
}

// The widest vectors the processor has and the system keeps, at most the widest allowed.
int g_colouringVectorBits = 512;

int colouringVectorBits()
{
    static const int have =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? 512
                               : __builtin_cpu_supports("avx2")                                        ? 256
                                                                                                       : 0);
    return std::min(have, g_colouringVectorBits);
}
#endif

// One row of `width` 4-byte pixels: to = from coloured by templ.
void colourRow(uint8_t* to, const uint8_t* from, const uint8_t* templ, int width, const OutfitColouring& k)
{
    int x = 0;
#if defined(ZUNT_OUTFIT_AVX2)
    const int bits = k.integral ? colouringVectorBits() : 0;
    if (bits >= 512)
        x = colourPixelsAvx512(to, from, templ, width, k);
    if (bits >= 256)
        x += colourPixelsAvx2(to + x * 4, from + x * 4, templ + x * 4, width - x, k);
#endif
    for (; x < width; ++x) {
        uint32_t pixel, t;
        memcpy(&pixel, from + x * 4, 4);
        memcpy(&t, templ + x * 4, 4);
        pixel = colourPixel(pixel, t, k);
        memcpy(to + x * 4, &pixel, 4);
    }
}

// Surfaces of images that lay in a store (SDL_PREALLOC), kept for the next copies of the same
// size and layout: a surface costs four allocations, more than copying its pixels. One is kept
// only in a plain state (no colour key, alpha, RLE encoding or lock), so nothing of its last image
// comes along.
class StoreSurfaces {
public:
    void give(SDL_Surface* s)
    {
        SDL_SetAlpha(s, 0, SDL_ALPHA_OPAQUE);
        SDL_SetColorKey(s, 0, 0);
        const uint32_t state = SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK | SDL_RLEACCEL;
        if (m_kept.size() >= MAX_KEPT || (s->flags & state) != 0 || s->locked != 0 || s->refcount != 1 ||
            s->format->palette) {
            SDL_FreeSurface(s);
            return;
        }
        s->pixels = nullptr;
        m_kept.push_back(s);
    }

    // A kept surface like `like` with its pixels at `pixels`, rows `pitch` apart; null when the
    // last one kept is not alike (it is freed then: sizes and layouts seldom change).
    SDL_Surface* take(void* pixels, const SDL_Surface* like, int pitch)
    {
        if (m_kept.empty())
            return nullptr;
        SDL_Surface* s = m_kept.back();
        m_kept.pop_back();
        // A batch of copies takes many in turn, and after its pixels they are seldom in the
        // nearest caches: the next but one is asked for now, and the format and blit map of the
        // next (asked for at the last take) too, so each has arrived by its own take.
        const size_t left = m_kept.size();
        if (left >= 2)
            __builtin_prefetch(m_kept[left - 2]);
        if (left >= 1) {
            __builtin_prefetch(m_kept[left - 1]->format);
            __builtin_prefetch(m_kept[left - 1]->map);
        }
        const SDL_PixelFormat* f = s->format;
        const SDL_PixelFormat* g = like->format;
        if (s->w != like->w || s->h != like->h || s->pitch != pitch || f->BitsPerPixel != g->BitsPerPixel ||
            f->Rmask != g->Rmask || f->Gmask != g->Gmask || f->Bmask != g->Bmask || f->Amask != g->Amask ||
            g->palette) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        s->pixels = pixels;
        SDL_SetClipRect(s, nullptr);
        return s;
    }

private:
    static constexpr size_t MAX_KEPT = 8192;
    std::vector<SDL_Surface*> m_kept;
};

// 32x32 surfaces of images gone, with their own pixels, kept for the next sprites loaded from a
// sprite file: a type's sprites go with its last item and are loaded again when one comes back,
// and a surface costs four allocations. One is kept only when nothing else holds it, put back to
// the state SDL_CreateRGBSurface makes (per-surface alpha opaque, no colour key, no RLE encoding,
// no blit mapping, the whole surface clipped); its pixels are the last image's until the next
// load writes every one.
class CellSurfaces {
public:
    void give(SDL_Surface* s)
    {
        const SDL_PixelFormat* f = s->format;
        const bool cell = s->w == 32 && s->h == 32 && s->pitch == 32 * 4 && f->BitsPerPixel == 32 &&
                          f->Amask != 0 && !f->palette && s->locked == 0 && s->refcount == 1 &&
                          (s->flags & (SDL_HWSURFACE | SDL_PREALLOC)) == 0;
        if (cell && m_kept.size() < m_limit) {
            // Through a colour key and back, so the blit mapping goes whatever the state (an RLE
            // encoding is decoded into pixels of its own again).
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
            SDL_SetColorKey(s, 0, 0);
            SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
            SDL_SetClipRect(s, nullptr);
            if (s->flags == SDL_SRCALPHA && s->pixels && f->alpha == SDL_ALPHA_OPAQUE && f->colorkey == 0 &&
                s->offset == 0) {
                m_kept.push_back(s);
                return;
            }
        }
        SDL_FreeSurface(s);
    }

    // What SDL_CreateRGBSurface (SDL_SWSURFACE | SDL_SRCALPHA, 32, 32, 32, masks) makes, from the
    // kept ones when the last is alike (it is freed when not: layouts seldom change).
    SDL_Surface* take(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    {
        // Where the display lies in video memory SDL may make the surface there.
        const SDL_Surface* video = SDL_GetVideoSurface();
        if (!m_kept.empty() && !(video && (video->flags & SDL_HWSURFACE))) {
            SDL_Surface* s = m_kept.back();
            m_kept.pop_back();
            const SDL_PixelFormat* f = s->format;
            if (f->Rmask == r && f->Gmask == g && f->Bmask == b && f->Amask == a)
                return s;
            SDL_FreeSurface(s);
        }
        return SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 32, 32, 32, r, g, b, a);
    }

    size_t kept() const { return m_kept.size(); }
    void limit(size_t surfaces)
    {
        m_limit = surfaces;
        while (m_kept.size() > m_limit) {
            SDL_FreeSurface(m_kept.back());
            m_kept.pop_back();
        }
    }

private:
    // 4 MiB of pixels at most.
    size_t m_limit = Sprite::KEPT_CELL_SURFACE_LIMIT;
    std::vector<SDL_Surface*> m_kept;
};

// Pixel memory of stores whose images are all gone, kept for the next stores it can hold: memory
// handed back to the system (as a large free block at the top of the heap is) and asked for again
// costs a page fault for every 4 KB, more than the copies written into it.
class StoreBlocks {
public:
    // A kept block of at least `bytes` (and not much more), its size in `size`; or null.
    uint8_t* take(size_t bytes, size_t& size)
    {
        size_t best = m_kept.size();
        for (size_t n = 0; n < m_kept.size(); ++n)
            if (m_kept[n].size >= bytes && m_kept[n].size - bytes <= bytes / 4 &&
                (best == m_kept.size() || m_kept[n].size < m_kept[best].size))
                best = n;
        if (best == m_kept.size())
            return nullptr;
        Block block = m_kept[best];
        m_kept[best] = m_kept.back();
        m_kept.pop_back();
        m_keptBytes -= block.size;
        size = block.size;
        return block.memory;
    }

    void give(uint8_t* memory, size_t size)
    {
        if (m_keptBytes + size > MAX_KEPT_BYTES) {
            operator delete[](memory, std::align_val_t(PIXEL_ALIGNMENT));
            return;
        }
        m_kept.push_back({memory, size});
        m_keptBytes += size;
    }

    static constexpr size_t PIXEL_ALIGNMENT = 64;

private:
    struct Block {
        uint8_t* memory;
        size_t size;
    };
    static constexpr size_t MAX_KEPT_BYTES = 32u << 20;
    std::vector<Block> m_kept;
    size_t m_keptBytes = 0;
};

// Sprite objects freed, by size, kept for the next sprites of that size: a creature makes and
// drops dozens at a time, which cost the general heap more in sorting its free blocks than a
// list of blocks of one size does. Kept blocks are out of bounds to the address checker.
class SpriteBlocks {
public:
    void* take(size_t size)
    {
        for (Kept& kept : m_kept) {
            if (kept.size != size || kept.blocks.empty())
                continue;
            void* block = kept.blocks.back();
            kept.blocks.pop_back();
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            // The next is written soon, by the next sprite of a batch.
            if (!kept.blocks.empty())
                __builtin_prefetch(kept.blocks.back(), 1);
            return block;
        }
        return ::operator new(size);
    }

    void give(void* block, size_t size)
    {
        Kept* kept = nullptr;
        for (Kept& k : m_kept)
            if (k.size == size || (k.size == 0 && !kept))
                kept = &k;
        if (!kept || kept->blocks.size() >= MAX_KEPT) {
            ::operator delete(block);
            return;
        }
        kept->size = size;
        kept->blocks.push_back(block);
        ASAN_POISON_MEMORY_REGION(block, size);
    }

private:
    // Sizes of the few sprite classes; blocks of each.
    static constexpr size_t SIZES = 4;
    static constexpr size_t MAX_KEPT = 8192;
    struct Kept {
        size_t size = 0;
        std::vector<void*> blocks;
    };
    Kept m_kept[SIZES];
};

// Both last for the whole run (never destroyed), so images freed as the program ends, after
// static objects are gone, still have them.
StoreSurfaces& storeSurfaces()
{
    static StoreSurfaces* surfaces = new StoreSurfaces();
    return *surfaces;
}

CellSurfaces& cellSurfaces()
{
    static CellSurfaces* surfaces = new CellSurfaces();
    return *surfaces;
}

StoreBlocks& storeBlocks()
{
    static StoreBlocks* blocks = new StoreBlocks();
    return *blocks;
}

SpriteBlocks& spriteBlocks()
{
    static SpriteBlocks* blocks = new SpriteBlocks();
    return *blocks;
}

// Compared in place: every sprite load asks.
bool kindIs(const std::string& name, const char* kind)
{
    const size_t dot = name.rfind('.');
    return name.compare(dot == std::string::npos ? 0 : dot + 1, std::string::npos, kind) == 0;
}

}  // namespace

int readSprData(FILE* file, SDL_Surface* surface, int x0, int y0)
{
    if (!file || !surface)
        return -1;
    DataFileReader in(file);
    return readSprBlock(in, surface, x0, y0);
}

size_t Sprite::keptCellSurfaces()
{
    return cellSurfaces().kept();
}

void Sprite::limitKeptCellSurfaces(size_t surfaces)
{
    cellSurfaces().limit(surfaces);
}

uint64_t Sprite::zoomBuildCount()
{
    return g_zoomBuilds;
}

void Sprite::limitColouringVectors(int bits)
{
#if defined(ZUNT_OUTFIT_AVX2)
    g_colouringVectorBits = bits;
#else
    (void)bits;
#endif
}

void* Sprite::operator new(size_t size)
{
    return spriteBlocks().take(size);
}

void Sprite::operator delete(void* memory, size_t size)
{
    if (memory)
        spriteBlocks().give(memory, size);
}

Sprite::Sprite(const std::string& fileName, int index) : m_fileName(fileName), m_index(index)
{
    loadSurfaceFromFile(fileName, index);
}

Sprite::Sprite(int width, int height, float red, float green, float blue, float alpha)
{
    char description[256];
    snprintf(description, sizeof description, "%d %d %g %g %g %g.blank", width, height, red, green, blue,
             alpha);
    m_fileName = description;
    m_index = 0;
    // A blank of no size has no image (the loader refuses it), so there is nothing to read back.
    if (width > 0 && height > 0)
        loadSurfaceFromFile(m_fileName, 0);
}

Sprite::~Sprite()
{
    releaseImage();
}

void Sprite::releaseImage()
{
    if (m_image && m_pixelMemory)
        storeSurfaces().give(m_image.release());
    else if (m_image)
        cellSurfaces().give(m_image.release());
    m_image.reset();
    m_pixelMemory.reset();
}

void Sprite::freeZoomCaches()
{
    m_zoomCaches.clear();
    m_zoomed = nullptr;
}

bool Sprite::loadSurfaceFromFile(const std::string& name, int index)
{
    if (kindIs(name, "bmp"))
        return loadBmp(name);
    if (kindIs(name, "spr"))
        return loadSpr(name, index);
    if (kindIs(name, "pic"))
        return loadPic(name, index);
    if (kindIs(name, "blank"))
        return loadBlank();
    return false;
}

bool Sprite::loadBmp(const std::string& name)
{
    SurfaceHolder image;
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (rw)
        image.reset(SDL_LoadBMP_RW(rw, 1));
    if (!image) {
        logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] SDL_LoadBMP failed on file: %s\n",
                  name.c_str());
        return false;
    }
    m_pixelFormat = GL_BGR;
    finishLoad(std::move(image), name, 0);
    return true;
}

bool Sprite::loadSpr(const std::string& name, int index)
{
    long keptSize = 0;
    uint64_t identity = 0;
    const int kept = keptSpriteFile(name, keptSize, &identity);
    FileHolder file = kept < 0 ? openDataFile(name, "Sprite") : nullptr;
    if (kept < 0 && !file)
        return false;
    if (index < 1) {
        if (index < 0)
            logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Invalid index %d\n", index);
        return false;
    }
    DataFileReader own = kept < 0 ? DataFileReader(file.get()) : DataFileReader(kept, keptSize);
    // Within a round the header, index and blocks come through the readers its loads share.
    DataFileReader* sharedIndex = keptSpriteIndexReader(kept);
    DataFileReader& head = sharedIndex ? *sharedIndex : own;
    head.seek(0);
    head.u32();
    int count = head.u16();
    if (index > count) {
        logPrintf(0, LOG_ERROR,
                  "[Sprite::loadSurfaceFromFile] Loading spr index %d while we have %d sprites in file.\n",
                  index, count);
        return false;
    }
    head.seek(6 + static_cast<long>(index - 1) * 4);
    uint32_t offset = head.u32();
    if (head.failed()) {
        logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Sprite file %s is truncated\n", name.c_str());
        return false;
    }

    // With a display the image is made in its alpha format, the transparent pixels clear, and the
    // conversion to it is a copy; without one the image keeps the key colour for its colour key.
    const bool display = SDL_GetVideoSurface() != nullptr;
    const DisplayAlphaFormat& masks = displayAlphaFormat();
    SurfaceHolder surface(display
                              ? cellSurfaces().take(masks.r, masks.g, masks.b, masks.a)
                              : cellSurfaces().take(SPRITE_RMASK, SPRITE_GMASK, SPRITE_BMASK, SPRITE_AMASK));
    if (!surface) {
        logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Cant create SDL Surface.\n");
        return false;
    }
    {
        SurfaceLock lock(surface.get());
        const uint32_t fill = display ? 0 : SDL_MapRGBA(surface->format, KEY_RED, KEY_GREEN, KEY_BLUE, 255);
        if (offset == 0) {
            SDL_FillRect(surface.get(), nullptr, fill);
        } else {
            uint8_t buffer[MAX_BLOCK_SIZE];
            const uint8_t* block = nullptr;
            uint16_t size = 0;
            // A block that the header's window holds to its end (or to the file's) is read from
            // it: a small file's sprites cost one read of the file each.
            DataFileReader* sharedBlocks = keptSpriteBlockReader(kept);
            const long blockBytes = std::min(keptSize - static_cast<long>(offset), 5L + MAX_BLOCK_SIZE);
            DataFileReader& in =
                sharedBlocks && !head.holds(static_cast<long>(offset), blockBytes) ? *sharedBlocks : head;
            bool ok = in.seek(static_cast<long>(offset)) && in.skip(3) &&
                      readSprBlockBytes(in, buffer, block, size);
            // A sprite of the kept file decoded lately from the same bytes, in the same layout,
            // takes the pixels decoded then.
            const SDL_PixelFormat* f = surface->format;
            const bool keepable = ok && kept >= 0 && f->BytesPerPixel == 4 && surface->pixels &&
                                  surface->w == 32 && surface->h == 32 && surface->pitch >= 32 * 4;
            const DecodedSpriteKey key{identity, index, {f->Rmask, f->Gmask, f->Bmask, f->Amask}, display};
            const uint32_t* decoded = keepable ? decodedSpritePixels(key, block, size) : nullptr;
            if (decoded) {
                // Rows without a gap between them (the usual pitch) go in one copy.
                if (surface->pitch == 32 * 4)
                    memcpy(surface->pixels, decoded, 32 * 32 * 4);
                else
                    for (int row = 0; row < 32; ++row)
                        memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                               decoded + row * 32, 32 * 4);
            } else if (ok) {
                SDL_FillRect(surface.get(), nullptr, fill);
                ok = decodeSprBlock(block, size, surface.get(), 0, 0, display) == 0;
                if (ok && keepable)
                    keepDecodedSprite(key, block, size, static_cast<const uint8_t*>(surface->pixels),
                                      surface->pitch);
            }
            if (!ok) {
                logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Problem in readSprData()\n");
                return false;
            }
        }
    }
    m_pixelFormat = GL_RGBA;
    finishLoad(std::move(surface), name, index, display);
    return true;
}

bool Sprite::loadPic(const std::string& name, int index)
{
    FileHolder file = openDataFile(name, "Picture");
    if (!file)
        return false;
    DataFileReader in(file.get());
    in.u32();
    int count = in.u16();
    if (index < 0 || index >= count)
        return false;

    int width = 0;
    int height = 0;
    for (int i = 0; !in.failed(); ++i) {
        width = in.u8();
        height = in.u8();
        in.skip(3);
        if (i == index)
            break;
        in.skip(static_cast<long>(width) * height * 4);
    }
    // The tile offsets must be in the file before the picture is allocated.
    if (in.failed() || in.remaining() < static_cast<long>(width) * height * 4) {
        logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Picture file %s is truncated\n", name.c_str());
        return false;
    }

    SurfaceHolder surface =
        width > 0 && height > 0 ? makeSurface(width * 32, height * 32, SDL_SWSURFACE) : nullptr;
    if (!surface) {
        logPrintf(0, LOG_ERROR, "Failed to create surface of size %dx%d\n", width * 32, height * 32);
        return false;
    }
    {
        SurfaceLock lock(surface.get());
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                uint32_t offset = in.u32();
                long back = in.tell();
                if (!in.seek(static_cast<long>(offset))) {
                    // The tile lies beyond the end of the file.
                    logPrintf(0, LOG_ERROR, "[Sprite::loadSurfaceFromFile] Picture file %s is truncated\n",
                              name.c_str());
                    return false;
                }
                if (readSprBlock(in, surface.get(), column * 32, row * 32) != 0 || !in.seek(back))
                    return false;
            }
        }
    }
    m_pixelFormat = GL_RGBA;
    finishLoad(std::move(surface), name, index);
    return true;
}

bool Sprite::loadBlank()
{
    int width = 0;
    int height = 0;
    double r = 0, g = 0, b = 0, a = 0;
    if (sscanf(m_fileName.c_str(), "%d %d %lg %lg %lg %lg", &width, &height, &r, &g, &b, &a) != 6)
        return false;
    if (width <= 0 || height <= 0)
        return false;
    SurfaceHolder surface = makeSurface(width, height, SDL_SWSURFACE);
    if (!surface)
        return false;
    auto low8 = [](double v) {
        return static_cast<uint8_t>(static_cast<long long>(std::isfinite(v) ? std::fmod(v, 1e15) : 0) & 0xFF);
    };
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, low8(r), low8(g), low8(b), 255));
    m_pixelFormat = GL_RGBA;
    std::string name = m_fileName;
    finishLoad(std::move(surface), name, 0);
    return true;
}

void Sprite::finishLoad(SurfaceHolder image, const std::string& name, int index, bool keyCleared)
{
    releaseImage();
    m_image = std::move(image);
    m_fileName = name;
    m_index = index;
    // Without a video surface (SDL video down, or no mode set yet) there is no display format:
    // SDL_DisplayFormatAlpha would dereference the missing video device.
    SDL_Surface* video = SDL_GetVideoSurface();
    // A keyed image converts its key colour to clear pixels; a cleared one needs no key, only
    // the same permission to be RLE encoded that the key gives the conversion.
    bool converted = false;
    if (!keyCleared) {
        SDL_SetColorKey(m_image.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(m_image->format, KEY_RED, KEY_GREEN, KEY_BLUE));
    } else {
        DisplayAlphaFormat& known = displayAlphaFormat();
        const SDL_PixelFormat* f = m_image->format;
        const bool asConverted = video && known.known && sameDisplay(known, video) && f->Rmask == known.r &&
                                 f->Gmask == known.g && f->Bmask == known.b && f->Amask == known.a;
        SDL_SetAlpha(m_image.get(), SDL_SRCALPHA | SDL_RLEACCEL, asConverted ? known.alpha : f->alpha);
        converted = asConverted && m_image->flags == known.flags;
    }
    if (!converted) {
        SurfaceHolder display(video ? SDL_DisplayFormatAlpha(m_image.get()) : nullptr);
        if (display) {
            const SDL_PixelFormat* f = display->format;
            if (keyCleared && f->BytesPerPixel == 4) {
                const SDL_PixelFormat* v = video->format;
                displayAlphaFormat() = DisplayAlphaFormat{
                    true,
                    {v->BytesPerPixel, v->Rmask, v->Gmask, v->Bmask, v->Amask, video->flags & SDL_HWSURFACE},
                    f->Rmask,
                    f->Gmask,
                    f->Bmask,
                    f->Amask,
                    display->flags,
                    f->alpha};
            }
            m_image = std::move(display);
        }
    }
    if (m_sheet)
        setEncoding(m_image.get());
    // The tinted copy is made when the sprite is first tinted (setColor): most sprites never
    // are. One loaded again while tinted gets its clear copy at once, as its drawing takes it.
    m_colored.reset();
    if (colourFactorsSet())
        m_colored = makeTintedCopy();
}

void Sprite::setEncoding(SDL_Surface* surface) const
{
    if (!surface)
        return;
    const uint32_t rle = m_sheet ? 0 : SDL_RLEACCEL;
    if (surface->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | rle, surface->format->colorkey);
    else if ((surface->flags & SDL_SRCALPHA) && surface->format->Amask)
        SDL_SetAlpha(surface, SDL_SRCALPHA | rle, surface->format->alpha);
}

SurfaceHolder Sprite::makeTintedCopy() const
{
    if (!m_image)
        return nullptr;
    const SDL_PixelFormat* f = m_image->format;
    SurfaceHolder copy(f->BitsPerPixel == 32 && f->Amask && !f->palette
                           ? SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, m_image->w, m_image->h, 32,
                                                  f->Rmask, f->Gmask, f->Bmask, f->Amask)
                           : makeSurface(m_image->w, m_image->h, SDL_SWSURFACE | SDL_SRCALPHA).release());
    if (!copy)
        return nullptr;
    SDL_FillRect(copy.get(), nullptr, 0);
    SDL_SetAlpha(copy.get(), SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    setEncoding(copy.get());
    return copy;
}

void Sprite::useAsSheet()
{
    m_sheet = true;
    setEncoding(m_image.get());
    setEncoding(m_colored.get());
    for (ZoomEntry& e : m_zoomCaches)
        setEncoding(e.surface.get());
}

Sprite* Sprite::newEmpty() const
{
    return nullptr;
}

// Each image in a store starts on a cache line (and so on a vector boundary).
PixelStore::PixelStore(size_t bytes) : m_size(bytes)
{
    if (bytes == 0)
        return;
    size_t size = bytes;
    uint8_t* memory = storeBlocks().take(bytes, size);
    if (!memory)
        memory = new (std::align_val_t(StoreBlocks::PIXEL_ALIGNMENT)) uint8_t[bytes];
    m_memory.reset(memory, [size](uint8_t* p) { storeBlocks().give(p, size); });
}

PixelStore::~PixelStore()
{
#if defined(ZUNT_OUTFIT_AVX2)
    if (m_used != 0)
        _mm_sfence();
#endif
}

uint8_t* PixelStore::take(size_t bytes)
{
    if (!m_memory || bytes > m_size - m_used)
        return nullptr;
    uint8_t* room = m_memory.get() + m_used;
    m_used += bytes;
    return room;
}

int PixelStore::pitchFor(const SDL_Surface* surface)
{
    return (surface->w * surface->format->BytesPerPixel + 3) & ~3;
}

size_t PixelStore::bytesFor(const SDL_Surface* image)
{
    if (!image || image->w <= 0 || image->h <= 0)
        return 0;
    return (static_cast<size_t>(pitchFor(image)) * image->h + 63) & ~static_cast<size_t>(63);
}

SurfaceHolder Sprite::startCopy(const Sprite& source, PixelStore* store)
{
    freeZoomCaches();
    releaseImage();
    m_colored.reset();
    m_red = m_green = m_blue = 1.0f;
    m_fileName = source.m_fileName;
    m_index = source.m_index;
    m_pixelFormat = source.m_pixelFormat;
    const SDL_Surface* from = source.m_image.get();
    if (!from)
        return nullptr;
    const SDL_PixelFormat* f = from->format;
    SurfaceHolder copy;
    const size_t bytes = PixelStore::bytesFor(from);
    // In the store the surface holds rows it does not free (SDL_PREALLOC); RLE encoding keeps
    // such rows, so they stay valid for the image's life.
    if (uint8_t* pixels = store && bytes ? store->take(bytes) : nullptr) {
        const int pitch = PixelStore::pitchFor(from);
        copy.reset(storeSurfaces().take(pixels, from, pitch));
        if (!copy)
            copy.reset(SDL_CreateRGBSurfaceFrom(pixels, from->w, from->h, f->BitsPerPixel, pitch, f->Rmask,
                                                f->Gmask, f->Bmask, f->Amask));
        if (copy)
            m_pixelMemory = store->memory();
    } else {
        copy.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, from->w, from->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                        f->Bmask, f->Amask));
    }
    if (copy && f->palette && copy->format->palette)
        SDL_SetPalette(copy.get(), SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
    return copy;
}

void Sprite::finishCopy(SurfaceHolder copy, const SDL_Surface* from)
{
    // The same blits as the source: its colour key, its alpha and whether it may be RLE-encoded.
    const SDL_PixelFormat* f = from->format;
    const uint32_t rle = (from->flags & SDL_RLEACCELOK) ? SDL_RLEACCEL : 0;
    if (from->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(copy.get(), SDL_SRCCOLORKEY | rle, f->colorkey);
    SDL_SetAlpha(copy.get(), (from->flags & SDL_SRCALPHA) | rle, f->alpha);
    m_image = std::move(copy);
}

void Sprite::copyImageFrom(const Sprite& source, PixelStore* store)
{
    SurfaceHolder copy = startCopy(source, store);
    SDL_Surface* from = source.m_image.get();
    if (!copy)
        return;
    {
        SurfaceLock fromLock(from);
        if (!fromLock) {
            m_pixelMemory.reset();
            return;
        }
        const size_t row = static_cast<size_t>(from->w) * from->format->BytesPerPixel;
        if (static_cast<size_t>(copy->pitch) == row && from->pitch == copy->pitch) {
            memcpy(copy->pixels, from->pixels, row * from->h);
            finishCopy(std::move(copy), from);
            return;
        }
        for (int y = 0; y < from->h; ++y) {
            uint8_t* to = static_cast<uint8_t*>(copy->pixels) + static_cast<size_t>(y) * copy->pitch;
            memcpy(to, static_cast<const uint8_t*>(from->pixels) + static_cast<size_t>(y) * from->pitch, row);
            // The padding of a row in a store, so no byte of the image is left unwritten.
            memset(to + row, 0, static_cast<size_t>(copy->pitch) - row);
        }
    }
    finishCopy(std::move(copy), from);
}

void Sprite::copyColouredFrom(const Sprite& source, Sprite* templateSprite, uint8_t head, uint8_t body,
                              uint8_t legs, uint8_t feet, PixelStore* store)
{
    SDL_Surface* image = source.m_image.get();
    SDL_Surface* templ = templateSprite ? templateSprite->m_image.get() : nullptr;
    const bool onePass = image && templ && &source != this && templateSprite != this &&
                         templ->w >= image->w && templ->h >= image->h && byteLayout(image->format).valid &&
                         byteLayout(templ->format).valid;
    if (!onePass) {
        copyImageFrom(source, store);
        colorizeFromTemplate(templateSprite, head, body, legs, feet);
        return;
    }

    SurfaceHolder copy = startCopy(source, store);
    if (!copy)
        return;
    {
        // Locks nest, so a sprite may be its own template.
        SurfaceLock imageLock(image);
        SurfaceLock templateLock(templ);
        if (!imageLock || !templateLock) {
            m_pixelMemory.reset();
            return;
        }
        const int parts[4] = {paletteIndex(head), paletteIndex(body), paletteIndex(legs), paletteIndex(feet)};
        OutfitColouring k = outfitColouring(copy->format, templ->format, parts);
        k.stream = m_pixelMemory != nullptr;
        // The type's sprites are seldom in the nearest caches: every line of both is asked for
        // at once, instead of each waited for in turn.
        prefetchPixels(image);
        prefetchPixels(templ);
        uint8_t* to = static_cast<uint8_t*>(copy->pixels);
        const uint8_t* from = static_cast<const uint8_t*>(image->pixels);
        const uint8_t* marks = static_cast<const uint8_t*>(templ->pixels);
        // Rows without padding, the same in all three, are one run of pixels.
        const int rowBytes = image->w * 4;
        if (copy->pitch == rowBytes && image->pitch == rowBytes && templ->pitch == rowBytes) {
            colourRow(to, from, marks, image->w * image->h, k);
        } else {
            for (int y = 0; y < image->h; ++y)
                colourRow(to + static_cast<size_t>(y) * copy->pitch,
                          from + static_cast<size_t>(y) * image->pitch,
                          marks + static_cast<size_t>(y) * templ->pitch, image->w, k);
        }
    }
    finishCopy(std::move(copy), image);
    rebuildTexture();
}

float Sprite::getWidth() const
{
    if (m_zoomed)
        return static_cast<float>(m_zoomed->w);
    return m_image ? static_cast<float>(m_image->w) : 0.0f;
}

float Sprite::getHeight() const
{
    if (m_zoomed)
        return static_cast<float>(m_zoomed->h);
    return m_image ? static_cast<float>(m_image->h) : 0.0f;
}

void Sprite::setColor(float red, float green, float blue)
{
    if (!m_image)
        return;
    red = std::min(red, 1.0f);
    green = std::min(green, 1.0f);
    blue = std::min(blue, 1.0f);
    if (red == m_red && green == m_green && blue == m_blue)
        return;
    // A copy (copyImageFrom) makes its tinted copy when it is first tinted.
    if (!m_colored) {
        m_colored = makeTintedCopy();
        if (!m_colored)
            return;
    }

    {
        SurfaceLock imageLock(m_image.get());
        SurfaceLock colouredLock(m_colored.get());
        if (!imageLock || !colouredLock)
            return;
        SDL_Surface* image = m_image.get();
        SDL_Surface* coloured = m_colored.get();
        auto scale = [](uint8_t c, float f) { return static_cast<uint8_t>(static_cast<int>(c * f) & 0xFF); };
        for (int x = 0; x < image->w; ++x) {
            for (int y = 0; y < image->h; ++y) {
                uint8_t r, g, b, a;
                SDL_GetRGBA(readSurfacePixel(image, x, y), image->format, &r, &g, &b, &a);
                if (a == 0)
                    continue;
                writeSurfacePixel(
                    coloured, x, y,
                    SDL_MapRGBA(coloured->format, scale(r, red), scale(g, green), scale(b, blue), a));
            }
        }
    }
    m_red = red;
    m_green = green;
    m_blue = blue;
    updateZoom(getWidth(), getHeight(), -1, true);
}

void Sprite::resetColor()
{
    setColor(1.0f, 1.0f, 1.0f);
}

void Sprite::applyOutfitColor(int index, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const uint8_t* p = paletteProducts(index);
    r = p[r];
    g = p[256 + g];
    b = p[512 + b];
}

void Sprite::colorizeFromTemplate(Sprite* templateSprite, uint8_t head, uint8_t body, uint8_t legs,
                                  uint8_t feet)
{
    if (!templateSprite) {
        printf("!templatespr\n");
        return;
    }
    SDL_Surface* t = templateSprite->m_image.get();
    if (!t)
        return;
    if (!m_image) {
        printf("!m_image\n");
        return;
    }
    {
        SDL_Surface* image = m_image.get();
        // Locks nest, so a sprite may be its own template.
        SurfaceLock templateLock(t);
        SurfaceLock imageLock(image);
        if (!templateLock || !imageLock)
            return;
        // Head, body, legs and feet, in the order of templatePart.
        const uint8_t* parts[4] = {paletteProducts(head), paletteProducts(body), paletteProducts(legs),
                                   paletteProducts(feet)};
        const int w = std::min(image->w, t->w);
        const int h = std::min(image->h, t->h);
        const SDL_PixelFormat* tf = t->format;
        const SDL_PixelFormat* f = image->format;
        const ByteLayout tl = byteLayout(tf);
        const ByteLayout il = byteLayout(f);
        if (tl.valid && il.valid) {
            for (int y = 0; y < h; ++y) {
                const uint8_t* tp = static_cast<const uint8_t*>(t->pixels) + y * t->pitch;
                uint8_t* ip = static_cast<uint8_t*>(image->pixels) + y * image->pitch;
                for (int x = 0; x < w; ++x, tp += 4, ip += 4) {
                    const int part = templatePart(tp[tl.r] != 0, tp[tl.g] != 0, tp[tl.b] != 0);
                    if (part < 0)
                        continue;
                    const uint8_t* p = parts[part];
                    ip[il.r] = p[ip[il.r]];
                    ip[il.g] = p[256 + ip[il.g]];
                    ip[il.b] = p[512 + ip[il.b]];
                    if (il.a >= 0)
                        ip[il.a] = 0xFF;
                }
            }
        } else {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint8_t tr, tg, tb, r, g, b;
                    SDL_GetRGB(readSurfacePixel(t, x, y), tf, &tr, &tg, &tb);
                    const int part = templatePart(tr, tg, tb);
                    if (part < 0)
                        continue;
                    SDL_GetRGB(readSurfacePixel(image, x, y), f, &r, &g, &b);
                    const uint8_t* p = parts[part];
                    writeSurfacePixel(image, x, y, SDL_MapRGB(f, p[r], p[256 + g], p[512 + b]));
                }
            }
        }
    }
    rebuildTexture();
}

void Sprite::rebuildTexture() {}

SDL_Surface* Sprite::getSurface()
{
    return m_image.get();
}

SDL_Surface* Sprite::lockSurface()
{
    if (m_image)
        SDL_LockSurface(m_image.get());
    return m_image.get();
}

void Sprite::unlockSurface()
{
    if (!m_image)
        return;
    SDL_UnlockSurface(m_image.get());
    // The scaled copies show the old pixels: the next scaled draw makes them anew, so a run of
    // pixel changes (a minimap's tile updates) costs no rescale each.
    freeZoomCaches();
    rebuildTexture();
}

uint32_t Sprite::getPixel(int x, int y, SDL_Surface* surface)
{
    SDL_Surface* s = surface ? surface : m_image.get();
    if (!s || !s->pixels)
        return 0;
    if (!surfaceHasPixel(s, x, y)) {
        logPrintf(0, LOG_WARNING, "Trying to read a pixel out of boundaries - %d, %d on a %dx%d image\n", x,
                  y, s->w, s->h);
        return 0;
    }
    return readSurfacePixel(s, x, y);
}

void Sprite::putPixel(int x, int y, uint32_t value, SDL_Surface* surface)
{
    SDL_Surface* s = surface ? surface : m_image.get();
    if (!s || !s->pixels)
        return;
    if (!surfaceHasPixel(s, x, y)) {
        logPrintf(0, LOG_WARNING, "Trying to write a pixel out of boundaries - %d, %d on a %dx%d image\n", x,
                  y, s->w, s->h);
        return;
    }
    writeSurfacePixel(s, x, y, value);
}

void Sprite::updateZoom(float width, float height, int smooth, bool force)
{
    if (m_zoomed && !force && std::fabs(m_zoomed->w - width) < 2 && std::fabs(m_zoomed->h - height) < 2)
        return;
    if (!m_image)
        return;
    SDL_Surface* source = colourFactorsSet() && m_colored ? m_colored.get() : m_image.get();
    if (smooth != -1)
        m_smooth = smooth != 0;

    if (force) {
        freeZoomCaches();
    } else {
        m_zoomed = nullptr;
        // A copy made earlier for this size serves again.
        for (const ZoomEntry& e : m_zoomCaches) {
            if (e.smooth == m_smooth && std::fabs(e.surface->w - width) < 2 &&
                std::fabs(e.surface->h - height) < 2) {
                m_zoomed = e.surface.get();
                return;
            }
        }
    }
    if (width == static_cast<float>(m_image->w) && height == static_cast<float>(m_image->h))
        return;
    if (width <= 0 || height <= 0 || source->w <= 0 || source->h <= 0)
        return;

    SurfaceHolder zoomed(
        zoomSurface(source, width / source->w, height / source->h, m_smooth ? SMOOTHING_ON : SMOOTHING_OFF));
    if (!zoomed)
        return;
    // A scaled copy is drawn whole (or, of a sheet, in pieces): encoded for the first.
    setEncoding(zoomed.get());
    ++g_zoomBuilds;
    if (m_zoomCaches.size() >= MAX_ZOOM_CACHES)
        m_zoomCaches.erase(m_zoomCaches.begin());
    m_zoomed = zoomed.get();
    m_zoomCaches.push_back({std::move(zoomed), m_smooth});
}

SDL_Cursor* Sprite::createCursor(int x, int y, int w, int h, int hotX, int hotY)
{
    uint8_t data[4 * 32] = {};
    uint8_t mask[4 * 32] = {};
    SDL_Surface* image = m_image.get();
    if (SurfaceLock lock{image}) {
        for (int i = 0; i < 32 && i < h; ++i) {
            for (int j = 0; j < 32 && j < w; ++j) {
                int px = x + j;
                int py = y + i;
                if (!surfaceHasPixel(image, px, py))
                    continue;
                uint8_t r, g, b, a;
                SDL_GetRGBA(readSurfacePixel(image, px, py), image->format, &r, &g, &b, &a);
                if (a == 0)
                    continue;
                uint8_t bit = static_cast<uint8_t>(0x80 >> (j % 8));
                mask[i * 4 + j / 8] |= bit;
                if (r == 0 && g == 0 && b == 0)
                    data[i * 4 + j / 8] |= bit;
            }
        }
    }
    return SDL_CreateCursor(data, mask, 32, 32, hotX, hotY);
}

void Sprite::setAsWindowIcon()
{
    if (!m_image) {
        std::string text = std::string("Did not find source image for setting the icon. Probably ") + "ZUNT" +
                           " did not find '" + m_fileName + "'.";
        show_error_box(text, "Error");
    }
    if (m_image)
        SDL_WM_SetIcon(m_image.get(), nullptr);
}
