#include "render/sprite.h"

#include <SDL/SDL_rotozoom.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/error_box.h"
#include "app/file_utils.h"
#include "app/logger.h"
#include "render/data_file_reader.h"
#include "render/outfit_palette.h"

namespace {

constexpr int MAX_BLOCK_SIZE = 3444;
constexpr int MAX_RUN = 3076;
constexpr int CELL_PIXELS = 32 * 32;
constexpr uint32_t GL_RGBA_FORMAT = 0x1908;
constexpr uint32_t GL_BGR_FORMAT = 0x80E0;
constexpr size_t MAX_ZOOM_CACHES = 4;

uint64_t g_zoomBuilds = 0;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FileHolder = std::unique_ptr<FILE, FileCloser>;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfaceHolder = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Opens a data file for reading; a missing one is logged with its kind ("Sprite", "Picture").
FileHolder openDataFile(const std::string& name, const char* kind)
{
    FileHolder file(zunt_fopen(name, "rb"));
    if (!file)
        logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] %s file %s not found\n", kind, name.c_str());
    return file;
}

SDL_Surface* makeSurface(int width, int height, uint32_t flags)
{
    return SDL_CreateRGBSurface(flags, width, height, 32, SPRITE_RMASK, SPRITE_GMASK, SPRITE_BMASK,
                                SPRITE_AMASK);
}

void writeRawPixel(SDL_Surface* s, int x, int y, uint32_t value)
{
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: *p = static_cast<uint8_t>(value); break;
    case 2:
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        break;
    case 3:
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        break;
    default: memcpy(p, &value, 4); break;
    }
}

uint32_t readRawPixel(SDL_Surface* s, int x, int y)
{
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 3: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    }
}

// Decodes one block from the reader into the 32x32 cell at (x0, y0). The whole block is read
// first, so a short file fails at once; runs past the cell's 1024 pixels are not written.
int readSprBlock(DataFileReader& in, SDL_Surface* surface, int x0, int y0)
{
    uint16_t size = in.u16();
    if (in.failed()) {
        printf("Error [readSprData] Sprite data is truncated\n");
        return -1;
    }
    if (size > MAX_BLOCK_SIZE) {
        printf("Error [readSprData] Sprite size is invalid (%d)\n", size);
        return -1;
    }
    uint8_t block[MAX_BLOCK_SIZE];
    if (!in.read(block, size)) {
        printf("Error [readSprData] Sprite data is truncated\n");
        return -1;
    }

    SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    const bool fourBytes = f->BytesPerPixel == 4;
    int pos = 0;
    uint16_t pixel = 0;
    bool coloured = false;
    const int end = static_cast<int>(size) - 1;
    while (pos < end) {
        int count = block[pos] | (block[pos + 1] << 8);
        pos += 2;
        if (count > MAX_RUN) {
            printf("Error [readSprData] Pixel chunk size is invalid (%d)\n", count);
            SDL_UnlockSurface(surface);
            return -1;
        }
        if (coloured) {
            if (count * 3 > static_cast<int>(size) - pos) {
                printf("Error [readSprData] Sprite data is truncated\n");
                SDL_UnlockSurface(surface);
                return -1;
            }
            for (int i = 0; i < count; ++i, pos += 3) {
                int n = pixel + i;
                if (n >= CELL_PIXELS)
                    continue;
                int x = x0 + (n % 32);
                int y = y0 + (n / 32);
                if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
                    printf("Warning: Trying to write a pixel out of boundaries - %d, %d on a %dx%d image\n",
                           x, y, surface->w, surface->h);
                    continue;
                }
                const uint8_t* c = block + pos;
                if (fourBytes) {
                    // SDL_MapRGB for 32-bit formats: opaque alpha included.
                    uint32_t v = (static_cast<uint32_t>(c[0] >> f->Rloss) << f->Rshift) |
                                 (static_cast<uint32_t>(c[1] >> f->Gloss) << f->Gshift) |
                                 (static_cast<uint32_t>(c[2] >> f->Bloss) << f->Bshift) | f->Amask;
                    memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, &v, 4);
                } else {
                    writeRawPixel(surface, x, y, SDL_MapRGB(f, c[0], c[1], c[2]));
                }
            }
        }
        pixel = static_cast<uint16_t>(pixel + count);
        coloured = !coloured;
    }
    SDL_UnlockSurface(surface);
    return 0;
}

bool kindIs(const std::string& name, const char* kind)
{
    size_t dot = name.rfind('.');
    std::string k = dot == std::string::npos ? name : name.substr(dot + 1);
    return k == kind;
}

}  // namespace

int readSprData(FILE* file, SDL_Surface* surface, int x0, int y0)
{
    if (!file || !surface)
        return -1;
    DataFileReader in(file);
    return readSprBlock(in, surface, x0, y0);
}

uint64_t Sprite::zoomBuildCount()
{
    return g_zoomBuilds;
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
    loadSurfaceFromFile(m_fileName, 0);
}

Sprite::~Sprite()
{
    if (m_image)
        SDL_FreeSurface(m_image);
    if (m_colored)
        SDL_FreeSurface(m_colored);
    freeZoomCaches();
}

void Sprite::freeZoomCaches()
{
    for (ZoomEntry& e : m_zoomCaches)
        SDL_FreeSurface(e.surface);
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
    SDL_Surface* image = nullptr;
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (rw)
        image = SDL_LoadBMP_RW(rw, 1);
    if (!image) {
        logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] SDL_LoadBMP failed on file: %s\n", name.c_str());
        return false;
    }
    m_pixelFormat = GL_BGR_FORMAT;
    finishLoad(image, name, 0);
    return true;
}

bool Sprite::loadSpr(const std::string& name, int index)
{
    FileHolder file = openDataFile(name, "Sprite");
    if (!file)
        return false;
    if (index < 1) {
        if (index < 0)
            logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] Invalid index %d\n", index);
        return false;
    }
    DataFileReader in(file.get());
    in.u32();
    int count = in.u16();
    if (index > count) {
        logPrintf(0, -2,
                  "[Sprite::loadSurfaceFromFile] Loading spr index %d while we have %d sprites in file.\n",
                  index, count);
        return false;
    }
    in.seek(6 + static_cast<long>(index - 1) * 4);
    uint32_t offset = in.u32();
    if (in.failed()) {
        logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] Sprite file %s is truncated\n", name.c_str());
        return false;
    }

    SurfaceHolder surface(makeSurface(32, 32, SDL_SWSURFACE | SDL_SRCALPHA));
    if (!surface) {
        logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] Cant create SDL Surface.\n");
        return false;
    }
    SDL_LockSurface(surface.get());
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 0, 255, 255));
    if (offset != 0) {
        bool ok =
            in.seek(static_cast<long>(offset)) && in.skip(3) && readSprBlock(in, surface.get(), 0, 0) == 0;
        if (!ok) {
            logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] Problem in readSprData()\n");
            SDL_UnlockSurface(surface.get());
            return false;
        }
    }
    SDL_UnlockSurface(surface.get());
    m_pixelFormat = GL_RGBA_FORMAT;
    finishLoad(surface.release(), name, index);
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
        logPrintf(0, -2, "[Sprite::loadSurfaceFromFile] Picture file %s is truncated\n", name.c_str());
        return false;
    }

    SurfaceHolder surface(width > 0 && height > 0 ? makeSurface(width * 32, height * 32, SDL_SWSURFACE)
                                                  : nullptr);
    if (!surface) {
        logPrintf(0, -2, "Failed to create surface of size %dx%d\n", width * 32, height * 32);
        return false;
    }
    SDL_LockSurface(surface.get());
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            uint32_t offset = in.u32();
            long back = in.tell();
            bool ok = !in.failed() && in.seek(static_cast<long>(offset)) &&
                      readSprBlock(in, surface.get(), column * 32, row * 32) == 0 && in.seek(back);
            if (!ok) {
                SDL_UnlockSurface(surface.get());
                return false;
            }
        }
    }
    SDL_UnlockSurface(surface.get());
    m_pixelFormat = GL_RGBA_FORMAT;
    finishLoad(surface.release(), name, index);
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
    SDL_Surface* surface = makeSurface(width, height, SDL_SWSURFACE);
    if (!surface)
        return false;
    auto low8 = [](double v) {
        return static_cast<uint8_t>(static_cast<long long>(std::isfinite(v) ? std::fmod(v, 1e15) : 0) & 0xFF);
    };
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, low8(r), low8(g), low8(b), 255));
    m_pixelFormat = GL_RGBA_FORMAT;
    std::string name = m_fileName;
    finishLoad(surface, name, 0);
    return true;
}

void Sprite::finishLoad(SDL_Surface* image, const std::string& name, int index)
{
    if (m_image)
        SDL_FreeSurface(m_image);
    if (m_colored)
        SDL_FreeSurface(m_colored);
    m_image = image;
    m_fileName = name;
    m_index = index;
    m_colored = makeSurface(image->w, image->h, SDL_SWSURFACE | SDL_SRCALPHA);
    if (m_colored)
        SDL_FillRect(m_colored, nullptr, 0);
    SDL_SetColorKey(m_image, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(m_image->format, 255, 0, 255));
    // Without a video surface (SDL video down, or no mode set yet) there is no display format:
    // SDL_DisplayFormatAlpha would dereference the missing video device.
    SDL_Surface* converted = SDL_GetVideoSurface() ? SDL_DisplayFormatAlpha(m_image) : nullptr;
    if (converted) {
        SDL_FreeSurface(m_image);
        m_image = converted;
    }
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
    if (!m_image || !m_colored)
        return;
    red = std::min(red, 1.0f);
    green = std::min(green, 1.0f);
    blue = std::min(blue, 1.0f);
    if (red == m_red && green == m_green && blue == m_blue)
        return;

    SDL_LockSurface(m_image);
    SDL_LockSurface(m_colored);
    for (int x = 0; x < m_image->w; ++x) {
        for (int y = 0; y < m_image->h; ++y) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(readRawPixel(m_image, x, y), m_image->format, &r, &g, &b, &a);
            if (a == 0)
                continue;
            auto scale = [](uint8_t c, float f) {
                return static_cast<uint8_t>(static_cast<int>(c * f) & 0xFF);
            };
            writeRawPixel(m_colored, x, y,
                          SDL_MapRGBA(m_colored->format, scale(r, red), scale(g, green), scale(b, blue), a));
        }
    }
    SDL_UnlockSurface(m_colored);
    SDL_UnlockSurface(m_image);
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
    index = std::clamp(index, 0, OUTFIT_PALETTE_SIZE - 1);
    uint32_t p = OUTFIT_PALETTE[index];
    double pr = ((p >> 16) & 0xFF) / 255.0;
    double pg = ((p >> 8) & 0xFF) / 255.0;
    double pb = (p & 0xFF) / 255.0;
    r = static_cast<uint8_t>(r * pr);
    g = static_cast<uint8_t>(g * pg);
    b = static_cast<uint8_t>(b * pb);
}

void Sprite::colorizeFromTemplate(Sprite* templateSprite, uint8_t head, uint8_t body, uint8_t legs,
                                  uint8_t feet)
{
    if (!templateSprite) {
        printf("!templatespr\n");
        return;
    }
    SDL_Surface* t = templateSprite->m_image;
    if (!t)
        return;
    if (!m_image) {
        printf("!m_image\n");
        return;
    }
    SDL_LockSurface(t);
    if (t != m_image)
        SDL_LockSurface(m_image);
    for (int y = 0; y < m_image->h; ++y) {
        for (int x = 0; x < m_image->w; ++x) {
            if (x >= t->w || y >= t->h)
                continue;
            uint8_t tr, tg, tb, r, g, b;
            SDL_GetRGB(readRawPixel(t, x, y), t->format, &tr, &tg, &tb);
            SDL_GetRGB(readRawPixel(m_image, x, y), m_image->format, &r, &g, &b);
            int part;
            if (tr && tg && !tb)
                part = head;
            else if (tr && !tg && !tb)
                part = body;
            else if (!tr && tg && !tb)
                part = legs;
            else if (!tr && !tg && tb)
                part = feet;
            else
                continue;
            applyOutfitColor(part, r, g, b);
            writeRawPixel(m_image, x, y, SDL_MapRGB(m_image->format, r, g, b));
        }
    }
    if (t != m_image)
        SDL_UnlockSurface(m_image);
    SDL_UnlockSurface(t);
    rebuildTexture();
}

void Sprite::rebuildTexture() {}

SDL_Surface* Sprite::getSurface()
{
    return m_image;
}

SDL_Surface* Sprite::lockSurface()
{
    if (m_image)
        SDL_LockSurface(m_image);
    return m_image;
}

void Sprite::unlockSurface()
{
    if (!m_image)
        return;
    SDL_UnlockSurface(m_image);
    updateZoom(getWidth(), getHeight(), m_smooth, true);
    rebuildTexture();
}

uint32_t Sprite::getPixel(int x, int y, SDL_Surface* surface)
{
    SDL_Surface* s = surface ? surface : m_image;
    if (!s || !s->pixels)
        return 0;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
        logPrintf(0, -3, "Trying to read a pixel out of boundaries - %d, %d on a %dx%d image\n", x, y, s->w,
                  s->h);
        return 0;
    }
    return readRawPixel(s, x, y);
}

void Sprite::putPixel(int x, int y, uint32_t value, SDL_Surface* surface)
{
    SDL_Surface* s = surface ? surface : m_image;
    if (!s || !s->pixels)
        return;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
        logPrintf(0, -3, "Trying to write a pixel out of boundaries - %d, %d on a %dx%d image\n", x, y, s->w,
                  s->h);
        return;
    }
    writeRawPixel(s, x, y, value);
}

void Sprite::updateZoom(float width, float height, int smooth, bool force)
{
    if (m_zoomed && !force && std::fabs(m_zoomed->w - width) < 2 && std::fabs(m_zoomed->h - height) < 2)
        return;
    if (!m_image)
        return;
    SDL_Surface* source = colourFactorsSet() && m_colored ? m_colored : m_image;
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
                m_zoomed = e.surface;
                return;
            }
        }
    }
    if (width == static_cast<float>(m_image->w) && height == static_cast<float>(m_image->h))
        return;
    if (width <= 0 || height <= 0 || source->w <= 0 || source->h <= 0)
        return;

    SDL_Surface* zoomed =
        zoomSurface(source, width / source->w, height / source->h, m_smooth ? SMOOTHING_ON : SMOOTHING_OFF);
    if (!zoomed)
        return;
    ++g_zoomBuilds;
    if (m_zoomCaches.size() >= MAX_ZOOM_CACHES) {
        SDL_FreeSurface(m_zoomCaches.front().surface);
        m_zoomCaches.erase(m_zoomCaches.begin());
    }
    m_zoomCaches.push_back({zoomed, m_smooth});
    m_zoomed = zoomed;
}

SDL_Cursor* Sprite::createCursor(int x, int y, int w, int h, int hotX, int hotY)
{
    uint8_t data[4 * 32] = {};
    uint8_t mask[4 * 32] = {};
    if (m_image) {
        SDL_LockSurface(m_image);
        for (int i = 0; i < 32 && i < h; ++i) {
            for (int j = 0; j < 32 && j < w; ++j) {
                int px = x + j;
                int py = y + i;
                if (px < 0 || py < 0 || px >= m_image->w || py >= m_image->h)
                    continue;
                uint8_t r, g, b, a;
                SDL_GetRGBA(readRawPixel(m_image, px, py), m_image->format, &r, &g, &b, &a);
                if (a == 0)
                    continue;
                uint8_t bit = static_cast<uint8_t>(0x80 >> (j % 8));
                mask[i * 4 + j / 8] |= bit;
                if (r == 0 && g == 0 && b == 0)
                    data[i * 4 + j / 8] |= bit;
            }
        }
        SDL_UnlockSurface(m_image);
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
        SDL_WM_SetIcon(m_image, nullptr);
}
