#ifndef ZUNT_RENDER_SPRITE_H
#define ZUNT_RENDER_SPRITE_H

#include <SDL/SDL.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/surface.h"

class PixelStore;

// A drawable image: a 32x32 sprite of a ".spr" file, a picture of a ".pic" file, a Windows
// bitmap (".bmp") or a blank image in one colour (".blank" description). The engines derive
// their own drawing classes (SpriteSDL, SpriteGL); outside the engines sprites come from
// Engine::createSprite and Engine::createBlankSprite.
class Sprite {
public:
    // Loads picture or sprite `index` of `fileName`; without an image on failure.
    Sprite(const std::string& fileName, int index);
    // A width x height image filled with the opaque colour (components 0..255; alpha unused).
    Sprite(int width, int height, float red, float green, float blue, float alpha);
    virtual ~Sprite();

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Sprites are made and dropped by the dozen (a creature's copies): freed blocks are kept for
    // the next sprites of the same size.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // Size of the zoom cache when there is one, else of the image; 0 without an image.
    virtual float getWidth() const;
    virtual float getHeight() const;
    virtual void blit(float dx, float dy, float sx, float sy, float w, float h) = 0;
    virtual void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw,
                             float dh) = 0;
    // Colour factors 0..1 (kept at most 1.0); builds the tinted copy.
    virtual void setColor(float red, float green, float blue);
    virtual void resetColor();
    // Colours the image with the outfit palette, deciding each pixel by the template's pixel.
    virtual void colorizeFromTemplate(Sprite* templateSprite, uint8_t head, uint8_t body, uint8_t legs,
                                      uint8_t feet);
    virtual void rebuildTexture();
    virtual SDL_Surface* getSurface();
    virtual SDL_Surface* lockSurface();
    // Unlocks the image; the scaled copies are made anew at the next scaled draw.
    virtual void unlockSurface();

    // Loads m_image by the kind of the name (text after its last "."); true on success.
    bool loadSurfaceFromFile(const std::string& name, int index);

    // Raw pixel access; the caller locks the surface. Null means m_image.
    uint32_t getPixel(int x, int y, SDL_Surface* surface = nullptr);
    void putPixel(int x, int y, uint32_t value, SDL_Surface* surface = nullptr);

    // Multiplies r, g, b by the palette colour; an index beyond the palette takes its last entry.
    static void applyOutfitColor(int index, uint8_t& r, uint8_t& g, uint8_t& b);

    // Makes or selects the zoom cache for a drawing size. smooth -1 keeps m_smooth.
    void updateZoom(float width, float height, int smooth, bool force);

    // Replaces the image by a copy of the source's (size, pixel format and blit flags) and takes
    // its file name and index, as a load of the same sprite would; the colour factors and the zoom
    // caches start afresh, and the tinted copy is made by the first setColor that needs it (so a
    // creature's many copies, which are not tinted, cost one surface each). A source without image
    // leaves none.
    // With a store, the copy's pixels are taken from it while it has room.
    void copyImageFrom(const Sprite& source, PixelStore* store = nullptr);

    // A copy of the source's image coloured from the template: the pixels, blit flags, name and
    // index that copyImageFrom followed by colorizeFromTemplate give, then rebuildTexture. Where
    // both images are 32 bits a pixel with whole-byte components (the display format), the
    // copy is coloured as it is made, in one pass; elsewhere the two steps run as they are.
    void copyColouredFrom(const Sprite& source, Sprite* templateSprite, uint8_t head, uint8_t body,
                          uint8_t legs, uint8_t feet, PixelStore* store = nullptr);

    // A new sprite of this sprite's own class without an image, to hold a copy; null when the
    // class makes none (the caller then asks the engine for a blank one).
    virtual Sprite* newEmpty() const;

    SDL_Cursor* createCursor(int x, int y, int w, int h, int hotX, int hotY);
    void setAsWindowIcon();

    // A sheet that small pieces are cut from (glyphs, skin parts, icons): its surfaces are kept
    // without run-length encoding, under which every piece first walks the encoded rows above it
    // and the runs left of it; a sprite drawn whole is faster encoded. Applies to the surfaces it
    // has and to those it makes from now on.
    void useAsSheet();
    bool isSheet() const { return m_sheet; }

    bool hasImage() const { return m_image != nullptr; }
    const std::string& getFileName() const { return m_fileName; }
    int getIndex() const { return m_index; }

    // Surfaces of images gone kept for the next sprites of a sprite file, and their limit (0 keeps
    // none). Tests watch and set it.
    static constexpr size_t KEPT_CELL_SURFACE_LIMIT = 1024;
    static size_t keptCellSurfaces();
    static void limitKeptCellSurfaces(size_t surfaces);
    // Scaled copies made so far by all sprites (benchmarks and tests watch it).
    static uint64_t zoomBuildCount();
    // The widest vectors copyColouredFrom colours with: 512, 256 or 0 bits (plain code); at most
    // what the processor has, which is the default. Tests run each width.
    static void limitColouringVectors(int bits);

protected:
    // No image, factors 1: the start of a copy (newEmpty).
    Sprite() = default;

    std::string m_fileName;
    int m_index = 0;
    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
    // The memory the image's pixels lie in when a store gave them (see PixelStore); declared
    // before the image, so the image goes first.
    std::shared_ptr<uint8_t[]> m_pixelMemory;
    SurfaceHolder m_image;
    // The zoom cache in use (one of m_zoomCaches), or null.
    SDL_Surface* m_zoomed = nullptr;
    SurfaceHolder m_colored;
    bool m_smooth = false;
    // See useAsSheet.
    bool m_sheet = false;
    // The OpenGL format the image is uploaded in: GL_RGBA, GL_BGR after a bitmap, 0 before a load.
    uint32_t m_pixelFormat = 0;

    // Scaled copies by size, so a sprite drawn at a few sizes in one frame keeps each one.
    struct ZoomEntry {
        SurfaceHolder surface;
        bool smooth;
    };
    std::vector<ZoomEntry> m_zoomCaches;

    void freeZoomCaches();
    // Lets SDL run-length encode a surface with an alpha channel or a colour key for its blits,
    // unless this sprite is a sheet (then an encoding it has is dropped).
    void setEncoding(SDL_Surface* surface) const;
    // An empty tinted copy for the image: in the image's own format when that has an alpha
    // channel in 32 bits (the display format, which blits to the window without conversion),
    // else in the loaders' 32-bit layout.
    SurfaceHolder makeTintedCopy() const;
    bool colourFactorsSet() const { return m_red != 1.0f || m_green != 1.0f || m_blue != 1.0f; }

private:
    bool loadSpr(const std::string& name, int index);
    bool loadPic(const std::string& name, int index);
    bool loadBmp(const std::string& name);
    bool loadBlank();
    // keyCleared: the image's transparent pixels are clear already, where others carry the
    // sprite files' key colour.
    void finishLoad(SurfaceHolder image, const std::string& name, int index, bool keyCleared = false);
    // Drops the image; one whose pixels lay in a store leaves its surface for later copies.
    void releaseImage();
    // Clears the image and its caches and takes the source's name, index and upload format; an
    // empty image like the source's (in the store when it has room), or null.
    SurfaceHolder startCopy(const Sprite& source, PixelStore* store);
    // Makes the copy the image, with the source's colour key, alpha and RLE permission.
    void finishCopy(SurfaceHolder copy, const SDL_Surface* from);
};

// Pixel memory that several images share: a creature's copies of its type's sprites take their
// pixels from one allocation instead of one each. An image placed in a store keeps the store's
// memory for as long as it lives. Copies may be written past the caches, in an order other
// processors see late: the store fences them when it goes, before they can be handed to another
// thread (the thread that wrote them sees them at once).
class PixelStore {
public:
    explicit PixelStore(size_t bytes);
    ~PixelStore();
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
    // Room for that many bytes, or null when the store has too little left.
    uint8_t* take(size_t bytes);
    const std::shared_ptr<uint8_t[]>& memory() const { return m_memory; }

    // Row length in bytes of a copy of the surface in a store: whole pixels, a multiple of 4.
    static int pitchFor(const SDL_Surface* surface);
    // The bytes a copy of the image takes in a store (whole cache lines); 0 without an image.
    static size_t bytesFor(const SDL_Surface* image);

private:
    std::shared_ptr<uint8_t[]> m_memory;
    size_t m_size = 0;
    size_t m_used = 0;
};

// Decodes one pixel-run block at the file's position into the 32x32 cell at (x0, y0) of the
// surface. 0 on success, -1 on failure (bad size, bad run, short read); the caller frees.
int readSprData(FILE* file, SDL_Surface* surface, int x0, int y0);

// The 32-bit layout of loaded images: bytes R, G, B, A in memory.
constexpr uint32_t SPRITE_RMASK = 0x000000FF;
constexpr uint32_t SPRITE_GMASK = 0x0000FF00;
constexpr uint32_t SPRITE_BMASK = 0x00FF0000;
constexpr uint32_t SPRITE_AMASK = 0xFF000000;

#endif
