#ifndef ZUNT_TOOLKIT_TOVEL_GLOBAL_STATE_H
#define ZUNT_TOOLKIT_TOVEL_GLOBAL_STATE_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_point.h"
#include "toolkit/tovel_rect.h"

class tovelContainer;
class tovelSkinRect;

typedef void (*tovelPaintRectHook)(float left, float right, float top, float bottom, tovelColor* colour);
typedef void (*tovelClipHook)(float left, float right, float top, float bottom);

// The toolkit's process-wide drawing state. There is one state for the process, so every member is
// static and reachable as tovelGlobalState::m_name; the engine, the skin and the modes write them.
// The one object (tovelGlobalStateObject) seeds the runtime's random generator at start-up.
class tovelGlobalState {
public:
    tovelGlobalState();
    ~tovelGlobalState();

    static inline tovelColor m_windowTitleBarColor{0, 0, 1, 1};
    static inline tovelColor m_windowTitleColor{1, 1, 1, 1};
    static inline tovelSkinRect* m_windowSkin = nullptr;
    static inline tovelSkinRect* m_buttonSkin = nullptr;
    static inline tovelSkinRect* m_buttonPressedSkin = nullptr;
    static inline tovelSkinRect* m_textboxSkin = nullptr;
    // up, up pressed, down, down pressed, left, left pressed, right, right pressed, track, thumb
    static inline tovelSkinRect* m_scrollbarSkins[10] = {};
    static inline tovelColor m_buttonTextColor{1, 1, 1, 1};
    static inline tovelColor m_buttonHighlightTextColor{1, 1, 1, 1};
    static inline tovelColor m_panelTextColor{1, 1, 1, 1};
    static inline tovelColor m_textboxTextColor{1, 1, 1, 1};
    static inline float m_screenWidth = 0;
    static inline float m_screenHeight = 0;
    static inline tovelPoint m_lastMouseDown{0, 0};
    static inline int m_clipMode = 0;  // 0 none, 1 scissor, 2 stencil
    static inline tovelContainer* m_focusedObject = nullptr;
    static inline bool m_useTranslate = true;
    static inline tovelPoint m_translation{0, 0};
    static inline bool m_drawPartialChildren = true;
    static inline bool m_focusFrame = false;
    static inline bool m_glColors = true;
    static inline tovelPaintRectHook m_paintRectHook = nullptr;
    static inline tovelPaintRectHook m_paintFrameHook = nullptr;
    static inline tovelClipHook m_clipHook = nullptr;
    // The widget whose child is being dragged, so that any mouse-up can end the drag.
    static inline tovelContainer* m_dragParent = nullptr;
    // Mouse-ups sent into a tree so far, so that a press can tell that its release went elsewhere.
    static inline unsigned m_mouseUpCount = 0;

    static void PaintRect(float left, float right, float top, float bottom, tovelColor* colour);
    static void PaintRect(tovelRect* rect, tovelColor* colour);
    static void PaintRect(float left, float right, float top, float bottom);
    static void PaintFrame(float left, float right, float top, float bottom, tovelColor* colour);
    static void SetColor(float r, float g, float b, float a);
    static void Translate(float x, float y, float z);
};

extern tovelGlobalState tovelGlobalStateObject;

#endif
