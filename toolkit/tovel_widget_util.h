#ifndef ZUNT_TOOLKIT_TOVEL_WIDGET_UTIL_H
#define ZUNT_TOOLKIT_TOVEL_WIDGET_UTIL_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_point.h"
#include "toolkit/tovel_rect.h"

// Small helpers shared by the widget classes.

// A point on the rectangle's edge is outside.
inline bool tovelInsideStrict(const tovelRect& r, const tovelPoint& p)
{
    return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

// A point on the rectangle's edge is inside.
inline bool tovelInsideInclusive(const tovelRect& r, const tovelPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

inline bool tovelIsMouseEvent(int type)
{
    return type == TOVEL_MOUSECLICK || type == TOVEL_MOUSEDOWN || type == TOVEL_MOUSEUP ||
           type == TOVEL_MOUSEMOVE;
}

// A text colour whose four parts are equal (the default white) asks for the global colour of the kind.
inline bool tovelIsPlainTextColor(const tovelColor& c)
{
    return c.r == c.g && c.g == c.b && c.b == c.a;
}

// Calls the widget's OnPaint, when set, with its client rectangle and the visible part of it.
inline void tovelCallOnPaint(tovelContainer* w)
{
    if (!w->m_onPaint)
        return;
    const tovelRect& r = w->m_rect;
    const tovelRect& clip = w->m_clipRect;
    tovelRect client(r.left + w->m_leftInset, r.right, r.top + w->m_topInset, r.bottom);
    tovelRect visible(clip.left > client.left ? clip.left : client.left, clip.right,
                      clip.top > client.top ? clip.top : client.top, clip.bottom);
    w->m_onPaint(&client, &visible, w);
}

#endif
