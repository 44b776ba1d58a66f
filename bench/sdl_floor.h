#ifndef ZUNT_BENCH_SDL_FLOOR_H
#define ZUNT_BENCH_SDL_FLOOR_H

// The floor of a drawing benchmark on the SDL engine: the raw SDL calls that leave the same
// pixels, replayed. What a call made nothing of is left out (a blit or fill wholly outside the
// clip rectangle), and every blit comes from a copy of its surface in the form a fast
// implementation would draw it from: the display format with an alpha channel (a colour key made
// transparent), run-length encoded or not, whichever blits that surface's rectangles of the
// recording faster (a sprite drawn whole is faster encoded, a piece of a tall sheet is not). So
// a slow surface format in the code measured slows only the code, not its floor.

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "render/surface.h"

namespace sdl_floor {

// One SDL call that changes pixels or the clip rectangle.
struct SdlOp {
    enum Kind { BLIT, FILL, BOX, CLIP } kind;
    SDL_Surface* src = nullptr;
    SDL_Surface* dst = nullptr;
    bool hasSrcRect = false, hasDstRect = false;
    SDL_Rect srcRect{}, dstRect{};
    Uint32 colour = 0;
    Sint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Uint8 r = 0, g = 0, b = 0, a = 0;
};

// The SDL functions a replay calls (a program that wraps SDL's own passes the real ones).
struct SdlCalls {
    int (*blit)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*);
    int (*fill)(SDL_Surface*, SDL_Rect*, Uint32);
    SDL_bool (*clip)(SDL_Surface*, const SDL_Rect*);
    int (*box)(SDL_Surface*, Sint16, Sint16, Sint16, Sint16, Uint8, Uint8, Uint8, Uint8);
};

inline SdlCalls plainSdlCalls()
{
    return {SDL_UpperBlit, SDL_FillRect, SDL_SetClipRect, boxRGBA};
}

inline SdlOp blitOp(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, Sint16 x, Sint16 y)
{
    SdlOp op;
    op.kind = SdlOp::BLIT;
    op.src = src;
    op.dst = dst;
    op.hasSrcRect = op.hasDstRect = true;
    op.srcRect = from;
    op.dstRect.x = x;
    op.dstRect.y = y;
    return op;
}

// Replays the calls.
inline void replay(const std::vector<SdlOp>& ops, const SdlCalls& calls)
{
    for (const SdlOp& op : ops) {
        switch (op.kind) {
        case SdlOp::BLIT: {
            SDL_Rect s = op.srcRect, d = op.dstRect;
            calls.blit(op.src, op.hasSrcRect ? &s : nullptr, op.dst, op.hasDstRect ? &d : nullptr);
            break;
        }
        case SdlOp::FILL: {
            SDL_Rect d = op.dstRect;
            calls.fill(op.dst, op.hasDstRect ? &d : nullptr, op.colour);
            break;
        }
        case SdlOp::BOX: calls.box(op.dst, op.x1, op.y1, op.x2, op.y2, op.r, op.g, op.b, op.a); break;
        case SdlOp::CLIP: calls.clip(op.dst, op.hasDstRect ? &op.dstRect : nullptr); break;
        }
    }
}

// The calls with every blit from the substitute of its surface, when it has one.
inline std::vector<SdlOp> substituted(std::vector<SdlOp> ops, const std::map<SDL_Surface*, SDL_Surface*>& by)
{
    for (SdlOp& op : ops)
        if (op.kind == SdlOp::BLIT) {
            auto it = by.find(op.src);
            if (it != by.end())
                op.src = it->second;
        }
    return ops;
}

inline bool overlaps(const SDL_Rect& a, int x, int y, int w, int h)
{
    return w > 0 && h > 0 && x < a.x + a.w && y < a.y + a.h && x + w > a.x && y + h > a.y;
}

// The calls without the blits and fills that lie wholly outside the clip rectangle in force
// (each destination's clip as it is now, then as the recorded clip changes set it).
inline std::vector<SdlOp> withoutClippedAway(const std::vector<SdlOp>& ops)
{
    std::map<SDL_Surface*, SDL_Rect> clips;
    auto clipOf = [&](SDL_Surface* s) -> SDL_Rect& {
        auto it = clips.find(s);
        if (it == clips.end())
            it = clips.emplace(s, s->clip_rect).first;
        return it->second;
    };
    std::vector<SdlOp> kept;
    for (const SdlOp& op : ops) {
        switch (op.kind) {
        case SdlOp::CLIP: {
            SDL_Rect whole = {0, 0, static_cast<Uint16>(op.dst->w), static_cast<Uint16>(op.dst->h)};
            SDL_Rect& clip = clipOf(op.dst);
            clip = whole;
            if (op.hasDstRect) {
                const int x0 = std::max<int>(op.dstRect.x, 0), y0 = std::max<int>(op.dstRect.y, 0);
                const int x1 = std::min<int>(op.dstRect.x + op.dstRect.w, op.dst->w);
                const int y1 = std::min<int>(op.dstRect.y + op.dstRect.h, op.dst->h);
                clip = {static_cast<Sint16>(x0), static_cast<Sint16>(y0),
                        static_cast<Uint16>(std::max(0, x1 - x0)), static_cast<Uint16>(std::max(0, y1 - y0))};
            }
            break;
        }
        case SdlOp::BLIT: {
            const int w = op.hasSrcRect ? op.srcRect.w : op.src->w;
            const int h = op.hasSrcRect ? op.srcRect.h : op.src->h;
            const int x = op.hasDstRect ? op.dstRect.x : 0, y = op.hasDstRect ? op.dstRect.y : 0;
            if (!overlaps(clipOf(op.dst), x, y, w, h))
                continue;
            break;
        }
        case SdlOp::FILL:
            if (op.hasDstRect &&
                !overlaps(clipOf(op.dst), op.dstRect.x, op.dstRect.y, op.dstRect.w, op.dstRect.h))
                continue;
            break;
        case SdlOp::BOX: break;
        }
        kept.push_back(op);
    }
    return kept;
}

// A copy of the surface's pixels in the display format with an alpha channel, encoded or not.
inline SurfaceHolder displayCopy(SDL_Surface* s, bool encoded)
{
    SurfaceLock lock(s);
    if (!lock)
        return nullptr;
    const SDL_PixelFormat* f = s->format;
    SurfaceHolder plain(SDL_CreateRGBSurfaceFrom(s->pixels, s->w, s->h, f->BitsPerPixel, s->pitch, f->Rmask,
                                                 f->Gmask, f->Bmask, f->Amask));
    if (!plain)
        return nullptr;
    if (f->palette)
        SDL_SetPalette(plain.get(), SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
    if (s->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(plain.get(), SDL_SRCCOLORKEY, f->colorkey);
    if (s->flags & SDL_SRCALPHA)
        SDL_SetAlpha(plain.get(), SDL_SRCALPHA, f->alpha);
    else
        SDL_SetAlpha(plain.get(), 0, SDL_ALPHA_OPAQUE);
    SurfaceHolder copy(SDL_DisplayFormatAlpha(plain.get()));
    if (copy)
        SDL_SetAlpha(copy.get(), SDL_SRCALPHA | (encoded ? SDL_RLEACCEL : 0), SDL_ALPHA_OPAQUE);
    return copy;
}

// The surfaces of a floor: for every surface the calls blit from, its faster copy.
class FastSurfaces {
public:
    // Times each surface's blits of the recording from both copies (on the destinations, whose
    // pixels are left changed) and keeps the faster.
    FastSurfaces(const std::vector<SdlOp>& ops, const SdlCalls& calls)
    {
        using Clock = std::chrono::steady_clock;
        std::map<SDL_Surface*, int> blits;
        for (const SdlOp& op : ops)
            if (op.kind == SdlOp::BLIT)
                ++blits[op.src];
        for (const auto& [surface, count] : blits) {
            SurfaceHolder forms[2] = {displayCopy(surface, true), displayCopy(surface, false)};
            if (!forms[0] || !forms[1]) {
                m_failed = true;
                continue;
            }
            // Its blits and the clip changes they follow, from either copy.
            std::vector<SdlOp> own;
            for (const SdlOp& op : ops)
                if (op.kind == SdlOp::CLIP || (op.kind == SdlOp::BLIT && op.src == surface))
                    own.push_back(op);
            const std::vector<SdlOp> fromForm[2] = {substituted(own, {{surface, forms[0].get()}}),
                                                    substituted(own, {{surface, forms[1].get()}})};
            // Repeated to some 200 blits a round, so even a surface drawn once is timed.
            const int repeats = std::max(1, 200 / count);
            double best[2] = {1e30, 1e30};
            for (int round = 0; round < 6; ++round)
                for (int form = 0; form < 2; ++form) {
                    // The first round encodes and maps the copies; it is not counted.
                    const Clock::time_point t0 = Clock::now();
                    for (int r = 0; r < repeats; ++r)
                        replay(fromForm[form], calls);
                    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
                    if (round > 0)
                        best[form] = std::min(best[form], t);
                }
            const int faster = best[0] <= best[1] ? 0 : 1;
            m_encoded += faster == 0;
            m_substitutes[surface] = forms[faster].get();
            m_copies.push_back(std::move(forms[faster]));
        }
    }

    // The calls with each blit from the faster copy of its surface.
    std::vector<SdlOp> floorOf(const std::vector<SdlOp>& ops) const
    {
        return substituted(ops, m_substitutes);
    }
    // False when a surface could not be copied.
    bool ok() const { return !m_failed; }
    size_t surfaces() const { return m_copies.size(); }
    // How many of them the floor draws encoded.
    size_t encoded() const { return m_encoded; }

private:
    std::vector<SurfaceHolder> m_copies;
    std::map<SDL_Surface*, SDL_Surface*> m_substitutes;
    size_t m_encoded = 0;
    bool m_failed = false;
};

}  // namespace sdl_floor

#endif
