#include "world/minimap.h"

#include <vector>

#include "app/globals.h"
#include "render/engine.h"
#include "render/sprite.h"

namespace {

// One column (or row) of areas on the screen: where it starts (sx, negative when the area
// begins left of the rectangle), where its drawing starts, and the source and drawn lengths.
struct Span {
    int start;
    int dst;
    int src;
    int srcLength;
    int dstLength;
};

// The areas across one axis of the rectangle; every float-to-int conversion truncates.
std::vector<Span> spansOf(int origin, int extent, float zoom)
{
    const int side = MinimapArea::SIDE;
    const int step = static_cast<int>(zoom * side);
    const int l = origin >= 0 ? (origin & 0xFF) : origin;
    std::vector<Span> spans;
    for (int s = static_cast<int>(static_cast<float>(-l) * zoom); s < extent; s += step) {
        Span span;
        span.start = s;
        if (s < 0) {
            span.dst = 0;
            span.src = static_cast<int>(static_cast<float>(-s) / zoom);
            span.srcLength = side - span.src;
            span.dstLength = static_cast<int>(static_cast<float>(span.srcLength) * zoom);
        } else {
            span.dst = s;
            span.src = 0;
            span.srcLength = side;
            span.dstLength = step;
        }
        if (span.dst + span.dstLength > extent) {
            span.dstLength = extent - span.dst;
            span.srcLength = static_cast<int>(static_cast<float>(span.dstLength) / zoom);
        }
        spans.push_back(span);
    }
    return spans;
}

// The map coordinate of a span's first tile. Left of the map's edge the first span is the area
// at 0; a coordinate truncated to -1 there (odd edges at zoom 0.5) would name the area at the
// far end of the map.
uint32_t areaCoordinate(const Span& span, int origin, float zoom)
{
    const int c = static_cast<int>(static_cast<float>(span.start) / zoom) + origin;
    return c < 0 ? 0u : static_cast<uint32_t>(c);
}

}  // namespace

Minimap::Minimap() {}

Minimap::~Minimap()
{
    m_lastArea = nullptr;
    for (Recent& recent : m_recent)
        recent = Recent();
    for (AreaMap::iterator it = m_areas.begin(); it != m_areas.end(); ++it)
        it->second.reset();
    m_areas.clear();
}

void Minimap::zoomIn()
{
    if (m_zoom < 8)
        m_zoom *= 2;
}

void Minimap::zoomOut()
{
    if (m_zoom > 0.5f)
        m_zoom *= 0.5f;
}

MinimapArea* Minimap::findArea(uint32_t key, uint32_t x, uint32_t y, uint32_t z)
{
    Recent& recent = m_recent[recentSlot(key)];
    if (!recent.area || recent.key != key) {
        std::unique_ptr<MinimapArea>& area = m_areas[key];
        if (!area)
            area.reset(new MinimapArea(x, y, z));
        recent.key = key;
        recent.area = area.get();
    }
    m_lastArea = recent.area;
    m_lastKey = key;
    return m_lastArea;
}

void Minimap::render(int x, int y, int width, int height, const Position& centre)
{
    Engine* engine = currentEngine;
    if (!engine)
        return;
    engine->drawRectangle(float(x), float(y), float(width), float(height), 0, 0, 0, 255);

    const float zoom = m_zoom;
    const int left = static_cast<int>(centre.x) - static_cast<int>(static_cast<float>(width / 2) / zoom);
    const int top = static_cast<int>(centre.y) - static_cast<int>(static_cast<float>(height / 2) / zoom);
    const std::vector<Span> columns = spansOf(left, width, zoom);
    const std::vector<Span> rows = spansOf(top, height, zoom);
    for (const Span& column : columns) {
        for (const Span& row : rows) {
            MinimapArea* area =
                getArea(areaCoordinate(column, left, zoom), areaCoordinate(row, top, zoom), centre.z);
            if (Sprite* sprite = area->getSprite())
                sprite->stretchBlit(float(x + column.dst), float(y + row.dst), float(column.src),
                                    float(row.src), float(column.srcLength), float(row.srcLength),
                                    float(column.dstLength), float(row.dstLength));
        }
    }

    engine->drawRectangle(float(x + width / 2 - 1), float(y + height / 2 - 1), 3, 3, 255, 255, 255, 255);
}
