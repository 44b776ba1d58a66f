#ifndef ZUNT_TOOLKIT_TOVEL_SKIN_RECT_H
#define ZUNT_TOOLKIT_TOVEL_SKIN_RECT_H

#include <cstdint>

#include "toolkit/tovel_point.h"

class tovelImage;
class tovelSkinRect;

// Binds the texture of a part before the part is drawn.
typedef void (*tovelSkinBindCallback)(tovelSkinRect* painter, void* userData);

// Nine-part painter: four corners drawn once, four edges repeated between the corners and a centre
// repeated over the inside. Each part takes its picture from an image, a texture name or a bind
// callback; the source set last is the one drawn. Images are not owned.
class tovelSkinRect {
public:
    tovelSkinRect();
    ~tovelSkinRect();

    void SetTopLeft(tovelImage* image);
    void SetTopLeft(uint32_t texture, tovelPoint* size);
    void SetTopLeft(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetTopRight(tovelImage* image);
    void SetTopRight(uint32_t texture, tovelPoint* size);
    void SetTopRight(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetBottomLeft(tovelImage* image);
    void SetBottomLeft(uint32_t texture, tovelPoint* size);
    void SetBottomLeft(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetBottomRight(tovelImage* image);
    void SetBottomRight(uint32_t texture, tovelPoint* size);
    void SetBottomRight(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetTop(tovelImage* image);
    void SetTop(uint32_t texture, tovelPoint* size);
    void SetTop(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetBottom(tovelImage* image);
    void SetBottom(uint32_t texture, tovelPoint* size);
    void SetBottom(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetLeft(tovelImage* image);
    void SetLeft(uint32_t texture, tovelPoint* size);
    void SetLeft(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetRight(tovelImage* image);
    void SetRight(uint32_t texture, tovelPoint* size);
    void SetRight(tovelSkinBindCallback function, void* userData, tovelPoint* size);
    void SetCenter(tovelImage* image);
    void SetCenter(uint32_t texture, tovelPoint* size);
    void SetCenter(tovelSkinBindCallback function, void* userData, tovelPoint* size);

    tovelPoint GetTopSize();
    tovelPoint GetBottomSize();
    tovelPoint GetLeftSize();
    tovelPoint GetRightSize();
    tovelPoint GetCenterSize();

    // Draws into (0, 0)..(size.x, size.y) of the current drawing origin.
    void Paint(tovelPoint* size);

    // Part indices, in storage order.
    enum { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, TOP, LEFT, RIGHT, BOTTOM, CENTER, PARTS };

    struct Texture {
        uint32_t name = 0;
        float width = 0;
        float height = 0;
    };
    struct Bind {
        tovelSkinBindCallback function = nullptr;
        void* userData = nullptr;
    };

    Texture m_texture[PARTS];
    Bind m_bind[PARTS];
    tovelImage* m_image[PARTS];

private:
    void SetImage(int part, tovelImage* image);
    void SetTexture(int part, uint32_t texture, tovelPoint* size);
    void SetBind(int part, tovelSkinBindCallback function, void* userData, tovelPoint* size);
    bool Present(int part) const;
    float ExtW(int part) const;
    float ExtH(int part) const;
    void BindPart(int part);
    void DrawPiece(int part, float left, float right, float top, float bottom);
};

#endif
