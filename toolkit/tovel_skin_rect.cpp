/*
 * Paints a frame of any size from nine parts: corners drawn once, edges repeated along one
 * direction and a centre repeated along both. A part's source is an image, a texture name or a
 * callback that does the binding, and the setters record it together with the part's size. Paint
 * asks Present which parts exist and uses their sizes to find where the neighbouring parts begin
 * and end. It draws from the origin, so callers such as tovelPanel move the global translation to
 * the right place first.
 */
#include "toolkit/tovel_skin_rect.h"

#include <algorithm>

#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_image.h"

tovelSkinRect::tovelSkinRect()
{
    for (int i = 0; i < PARTS; ++i)
        m_image[i] = nullptr;
}

// The images are held by plain pointers and not deleted here, so they must outlive every Paint
// that uses them.
tovelSkinRect::~tovelSkinRect() {}

void tovelSkinRect::SetImage(int part, tovelImage* image)
{
    m_image[part] = image;
    // The size is copied now, so a later change in the image's size is not noticed until it is set
    // again. Null keeps the last recorded size.
    if (image) {
        m_texture[part].width = image->GetWidth();
        m_texture[part].height = image->GetHeight();
    }
}

void tovelSkinRect::SetTexture(int part, uint32_t texture, tovelPoint* size)
{
    // The callback and the image are cleared because both would otherwise win over the texture
    // name when the part is bound or drawn.
    m_bind[part].function = nullptr;
    m_image[part] = nullptr;
    m_texture[part].name = texture;
    // Without a size the previous one stays. Edges and the centre need a size above zero in their
    // tiling direction, or Paint leaves them out.
    if (size) {
        m_texture[part].width = size->x;
        m_texture[part].height = size->y;
    }
}

void tovelSkinRect::SetBind(int part, tovelSkinBindCallback function, void* userData, tovelPoint* size)
{
    // DrawPiece prefers an image, so one left here would be painted in place of what the callback
    // binds.
    m_image[part] = nullptr;
    m_bind[part].function = function;
    m_bind[part].userData = userData;
    if (size) {
        m_texture[part].width = size->x;
        m_texture[part].height = size->y;
    }
}

// Generates three overloads per part, one for each kind of source, so that callers name a part and
// need no index.
#define TOVEL_SKIN_SETTERS(Name, Part)                                                                       \
    void tovelSkinRect::Set##Name(tovelImage* image)                                                         \
    {                                                                                                        \
        SetImage(Part, image);                                                                               \
    }                                                                                                        \
    void tovelSkinRect::Set##Name(uint32_t texture, tovelPoint* size)                                        \
    {                                                                                                        \
        SetTexture(Part, texture, size);                                                                     \
    }                                                                                                        \
    void tovelSkinRect::Set##Name(tovelSkinBindCallback function, void* userData, tovelPoint* size)          \
    {                                                                                                        \
        SetBind(Part, function, userData, size);                                                             \
    }

TOVEL_SKIN_SETTERS(TopLeft, TOP_LEFT)
TOVEL_SKIN_SETTERS(TopRight, TOP_RIGHT)
TOVEL_SKIN_SETTERS(BottomLeft, BOTTOM_LEFT)
TOVEL_SKIN_SETTERS(BottomRight, BOTTOM_RIGHT)
TOVEL_SKIN_SETTERS(Top, TOP)
TOVEL_SKIN_SETTERS(Bottom, BOTTOM)
TOVEL_SKIN_SETTERS(Left, LEFT)
TOVEL_SKIN_SETTERS(Right, RIGHT)
TOVEL_SKIN_SETTERS(Center, CENTER)

#undef TOVEL_SKIN_SETTERS

tovelPoint tovelSkinRect::GetTopSize()
{
    return tovelPoint(m_texture[TOP].width, m_texture[TOP].height);
}

tovelPoint tovelSkinRect::GetBottomSize()
{
    return tovelPoint(m_texture[BOTTOM].width, m_texture[BOTTOM].height);
}

tovelPoint tovelSkinRect::GetLeftSize()
{
    return tovelPoint(m_texture[LEFT].width, m_texture[LEFT].height);
}

tovelPoint tovelSkinRect::GetRightSize()
{
    return tovelPoint(m_texture[RIGHT].width, m_texture[RIGHT].height);
}

tovelPoint tovelSkinRect::GetCenterSize()
{
    return tovelPoint(m_texture[CENTER].width, m_texture[CENTER].height);
}

// One source is enough; the size plays no role here.
bool tovelSkinRect::Present(int part) const
{
    return m_texture[part].name != 0 || m_bind[part].function != nullptr || m_image[part] != nullptr;
}

float tovelSkinRect::ExtW(int part) const
{
    // A size can outlive its source, for example after an image is set to null. Such a part counts
    // as 0 here, so its neighbours fill the space, while the size getters still return the
    // recorded numbers.
    return Present(part) ? m_texture[part].width : 0;
}

float tovelSkinRect::ExtH(int part) const
{
    return Present(part) ? m_texture[part].height : 0;
}

void tovelSkinRect::BindPart(int part)
{
    // The callback comes first and replaces the toolkit's own binding; it receives this skin and
    // the user data it was registered with.
    if (m_bind[part].function) {
        m_bind[part].function(this, m_bind[part].userData);
        return;
    }
    // An image needs no binding here, since DrawPiece lets it paint itself.
    if (m_image[part])
        return;
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (gl && gl->bindTexture2D)
        gl->bindTexture2D(m_texture[part].name);
}

void tovelSkinRect::DrawPiece(int part, float left, float right, float top, float bottom)
{
    if (m_image[part]) {
        m_image[part]->Paint(left, top, right - left, bottom - top);
        return;
    }
    // Images add the toolkit translation themselves; plain rectangles get it here.
    tovelColor white(1, 1, 1, 1);
    const tovelPoint& t = tovelGlobalState::m_translation;
    tovelGlobalState::PaintRect(left + t.x, right + t.x, top + t.y, bottom + t.y, &white);
}

void tovelSkinRect::Paint(tovelPoint* size)
{
    // The size is read without a check, so it must not be null.
    const float W = size->x;
    const float H = size->y;
    bool textured = false;
    // Texture names alone decide this; images and callbacks do not switch texturing on here.
    for (int i = 0; i < PARTS; ++i)
        textured = textured || m_texture[i].name != 0;
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (textured && gl) {
        if (gl->enableTexture2D)
            gl->enableTexture2D(true);
        if (gl->color4f)
            gl->color4f(1, 1, 1, 1);
    }

    // A part that does not advance along its tiling direction is skipped, or its loop would not end.
    const Texture& ctr = m_texture[CENTER];
    if (Present(CENTER) && ctr.width > 0 && ctr.height > 0) {
        // Bound once for all the tiles, since nothing else is bound inside the loops.
        BindPart(CENTER);
        const float right = W - ExtW(RIGHT);
        const float bottom = H - ExtH(BOTTOM);
        // With W 100, side parts 10 wide and a centre 30 wide, the tiles run 10 to 40, 40 to 70
        // and 70 to 90, the last one narrowed to stop at the right part. If the side parts leave
        // no room, the loop does not run.
        for (float x = ExtW(LEFT); x < right; x += ctr.width) {
            for (float y = ExtH(TOP); y < bottom; y += ctr.height)
                DrawPiece(CENTER, x, std::min(x + ctr.width, right), y, std::min(y + ctr.height, bottom));
        }
    }
    const Texture& top = m_texture[TOP];
    if (Present(TOP) && top.width > 0) {
        BindPart(TOP);
        // The edge runs between its own two corners, whose widths may differ from those of the
        // left and right parts that bound the centre.
        const float right = W - ExtW(TOP_RIGHT);
        for (float x = ExtW(TOP_LEFT); x < right; x += top.width)
            DrawPiece(TOP, x, std::min(x + top.width, right), 0, top.height);
    }
    const Texture& bot = m_texture[BOTTOM];
    if (Present(BOTTOM) && bot.width > 0) {
        BindPart(BOTTOM);
        const float right = W - ExtW(BOTTOM_RIGHT);
        // Placed up from H, so the bottom edge keeps its full height whatever the frame's size.
        for (float x = ExtW(BOTTOM_LEFT); x < right; x += bot.width)
            DrawPiece(BOTTOM, x, std::min(x + bot.width, right), H - bot.height, H);
    }
    const Texture& lft = m_texture[LEFT];
    if (Present(LEFT) && lft.height > 0) {
        BindPart(LEFT);
        const float bottom = H - ExtH(BOTTOM_LEFT);
        // With H 50, corners 8 high and a part 20 high, the pieces run 8 to 28 and 28 to 42.
        for (float y = ExtH(TOP_LEFT); y < bottom; y += lft.height)
            DrawPiece(LEFT, 0, lft.width, y, std::min(y + lft.height, bottom));
    }
    const Texture& rgt = m_texture[RIGHT];
    if (Present(RIGHT) && rgt.height > 0) {
        BindPart(RIGHT);
        const float bottom = H - ExtH(BOTTOM_RIGHT);
        for (float y = ExtH(TOP_RIGHT); y < bottom; y += rgt.height)
            DrawPiece(RIGHT, W - rgt.width, W, y, std::min(y + rgt.height, bottom));
    }

    // Corners: the top-left one unit wider, the bottom-right one unit narrower than their size.
    if (Present(TOP_LEFT)) {
        if (!m_image[TOP_LEFT])
            BindPart(TOP_LEFT);
        const Texture& p = m_texture[TOP_LEFT];
        // The corners come after the edges, so the extra unit lies over the start of the top edge.
        DrawPiece(TOP_LEFT, 0, p.width + 1, 0, p.height);
    }
    if (Present(TOP_RIGHT)) {
        if (!m_image[TOP_RIGHT])
            BindPart(TOP_RIGHT);
        const Texture& p = m_texture[TOP_RIGHT];
        DrawPiece(TOP_RIGHT, W - p.width, W, 0, p.height);
    }
    if (Present(BOTTOM_LEFT)) {
        if (!m_image[BOTTOM_LEFT])
            BindPart(BOTTOM_LEFT);
        const Texture& p = m_texture[BOTTOM_LEFT];
        DrawPiece(BOTTOM_LEFT, 0, p.width, H - p.height, H);
    }
    if (Present(BOTTOM_RIGHT)) {
        if (!m_image[BOTTOM_RIGHT])
            BindPart(BOTTOM_RIGHT);
        const Texture& p = m_texture[BOTTOM_RIGHT];
        DrawPiece(BOTTOM_RIGHT, W - p.width, W - 1, H - p.height, H);
    }

    // Texturing goes off again under the same conditions that turned it on, so that plain
    // rectangles painted later are not textured.
    if (textured && gl && gl->enableTexture2D)
        gl->enableTexture2D(false);
}
