#ifndef ZUNT_TOOLKIT_TOVEL_CONTAINER_H
#define ZUNT_TOOLKIT_TOVEL_CONTAINER_H

#include <string>
#include <vector>

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_point.h"
#include "toolkit/tovel_rect.h"

class tovelContainer;

// Event types; the data of a mouse event is a tovelPoint* in absolute coordinates, the data of a
// key event points at the typed character. Types 4 and 5 are accepted and ignored.
enum {
    TOVEL_MOUSECLICK = 0,
    TOVEL_MOUSEDOWN = 1,
    TOVEL_MOUSEUP = 2,
    TOVEL_KEYPRESS = 3,
    TOVEL_MOUSEMOVE = 6
};

// position is in the sender's client coordinates (scroll offset included).
typedef void (*tovelMouseCallback)(tovelPoint* position, tovelContainer* sender);
// rect is the client area, clipped its visible part.
typedef void (*tovelPaintCallback)(tovelRect* rect, tovelRect* clipped, tovelContainer* sender);

// The base widget: a rectangle with a parent, ordered children (the last is topmost), a position
// relative to the parent's client area and absolute/clip rectangles computed from the tree.
// A widget owns neither its parent nor its children. Children leave through RemoveChildLater,
// which takes effect at the parent's next PaintChildren or ApplyPendingRemovals.
class tovelContainer {
public:
    tovelContainer();
    virtual ~tovelContainer();

    virtual void Paint();
    virtual bool HandleEvent(int type, void* data, void* caller, void* extra);
    virtual void AddChild(tovelContainer* child);
    virtual void RemoveChildLater(tovelContainer* child);
    virtual void SetHeight(float height);
    virtual void SetWidth(float width);
    virtual void SetPosition(float x, float y);
    virtual void SetPosition(tovelPoint p);
    virtual void SetContentSize(float width, float height);
    virtual void ScrollToBottom();
    virtual void TakeFocus(tovelContainer* child);
    virtual void RecomputeBounds();
    virtual void UpdateInsets();
    virtual void SetUserData(void* data);
    virtual void* GetUserData();
    virtual void SetFocusable(bool focusable);
    virtual bool IsFocusable();
    virtual tovelPoint* GetScrollOffset();
    virtual float GetLeftInset();
    virtual float GetRightInset();
    virtual float GetTopInset();
    virtual float GetBottomInset();
    virtual void BeginChildDrag(tovelContainer* child, tovelPoint* grab);
    virtual void EndChildDrag();

    // Entry of the screen modes: HandleEvent(type, data, caller, null). A mouse-down is recorded as
    // the last press before any widget sees it; a mouse-up also ends a drag that the event did not reach.
    bool SendEvent(int type, void* data, void* caller = nullptr);
    bool DispatchEvent(int type, void* data, void* caller, void* extra);
    void ApplyPendingRemovals();
    void ApplyClipping();
    void PaintChildren();

    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() { return m_visible; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() { return m_enabled; }
    float GetWidth() { return m_width; }
    float GetHeight() { return m_height; }
    void GetSize(tovelPoint* out);
    float GetX() { return m_x; }
    float GetY() { return m_y; }
    void GetPosition(float* x, float* y);
    tovelContainer* GetParent() { return m_parent; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    std::string GetCaption() { return m_caption; }
    void SetFont(const std::string& name, int size);
    void SetTextColor(tovelColor colour) { m_textColor = colour; }
    void SetTextColor(double r, double g, double b, double a);
    void SetOnClick(tovelMouseCallback callback) { m_onClick = callback; }
    void SetOnMouseDown(tovelMouseCallback callback) { m_onMouseDown = callback; }
    void SetOnMouseUp(tovelMouseCallback callback) { m_onMouseUp = callback; }
    void SetOnPaint(tovelPaintCallback callback) { m_onPaint = callback; }
    void SetTabNext(tovelContainer* next) { m_tabNext = next; }
    tovelContainer* GetTabNext() { return m_tabNext; }
    void SetTabPrevious(tovelContainer* previous) { m_tabPrevious = previous; }
    void ResetTransform();
    void ScreenToWidget(tovelPoint* point);
    void SetRect(float left, float top, float right, float bottom);

    // True when this widget or one of its ancestors waits in its parent's removal queue.
    bool IsQueuedForRemoval();

    float m_height;
    float m_width;
    float m_x;
    float m_y;
    tovelRect m_rect;
    tovelRect m_clipRect;
    float m_leftInset;
    float m_topInset;
    char m_kind[50];
    bool m_visible;
    bool m_enabled;
    std::vector<tovelContainer*> m_children;
    tovelContainer* m_parent;
    int m_guid;
    float m_modelView[16];
    tovelMouseCallback m_onClick;
    tovelMouseCallback m_onMouseDown;
    tovelMouseCallback m_onMouseUp;
    tovelPaintCallback m_onPaint;
    std::string m_caption;
    tovelColor m_textColor;
    bool m_focusable;
    std::vector<tovelContainer*> m_pendingRemovals;
    float m_contentWidth;
    float m_contentHeight;
    tovelPoint m_scrollOffset;
    tovelContainer* m_tabNext;
    tovelContainer* m_tabPrevious;
    std::string m_fontName;
    int m_fontSize;
    void* m_userData;
    tovelContainer* m_draggedChild;
    tovelPoint m_grabOffset;
    bool m_beingDragged;
    bool m_draggable;

protected:
    // A widget this container still lists is being destroyed (the container's lists have already
    // dropped it); a list drops it from its items too.
    virtual void ForgetDestroyedChild(tovelContainer* child);

private:
    tovelContainer(const tovelContainer&) = delete;
    tovelContainer& operator=(const tovelContainer&) = delete;

    bool IsInside(const tovelPoint& p) const;
    tovelPoint ToClient(const tovelPoint& p) const;
    bool IsPendingRemoval(tovelContainer* child) const;
    void StopDrag();
    void Unlinked(tovelContainer* child);
    // Bookkeeping of the containers whose child list or removal queue may hold this widget, so that
    // its destruction leaves no pointer in any of them (not only in its current parent's).
    void AddHolder(tovelContainer* holder);
    void DropHolderUnlessListed(tovelContainer* holder);

    std::vector<tovelContainer*> m_holders;
};

#endif
