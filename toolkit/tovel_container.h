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
//
// Placement: the rectangles are always those a placement of the whole tree from its root would
// give, but a change re-places only what it moves. A new size or a new child re-places that
// widget's own subtree; the whole tree is placed again only where it may be out of date: a root
// that has not been placed as a whole since it became one, or since the window skin (which sets
// every window's insets) changed. Geometry changes go through the setters: a field written
// directly takes effect when its widget is placed, or at the next change of it or below it.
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

    void SetVisible(bool visible)
    {
        if (visible == m_visible)
            return;
        m_visible = visible;
        if (m_parent)
            m_parent->ChildLayoutChanged(this);
    }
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

    // Whether SetPosition(x, y), then SetHeight(height) when setsHeight, then SetWidth(width) would
    // change nothing on this widget, which its tree has placed: a list leaves such an item alone
    // when it re-stacks. A class whose SetPosition, SetHeight or SetWidth does more than store and
    // place answers for what it does besides (or false).
    virtual bool IsPlacedAt(float x, float y, bool setsHeight, float height, float width);
    // Whether the rectangles are those a placement at (m_x, m_y) gives.
    bool HoldsItsPlacement();

    // Every change places the whole tree from its root and every re-stack places each item: the
    // placement the incremental one must equal, to check it against. Off in the program.
    static bool s_placeWholeTree;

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
    // What a list's stacking of the child depends on has changed: its position, size or visibility,
    // its parent, or whether it waits for removal here.
    virtual void ChildLayoutChanged(tovelContainer* child);

    // The placement's generation: it moves on whenever the window skin's edges differ from those
    // seen last, as every window's insets then do.
    static unsigned LayoutGeneration();
    // Whether this widget's whole tree is placed as a placement from its root would place it, and
    // the widget is reached by such a placement (no widget on its way to the root waits for
    // removal): then re-placing what a change moves is enough. The widget's own rectangles are
    // looked at only with self.
    bool IsInPlacedTree(bool self = true);
    bool IsPendingRemoval(tovelContainer* child) const;

private:
    tovelContainer(const tovelContainer&) = delete;
    tovelContainer& operator=(const tovelContainer&) = delete;

    bool IsInside(const tovelPoint& p) const;
    tovelPoint ToClient(const tovelPoint& p) const;
    // After a change of this widget's size (resized) or of its place among its parent's children:
    // re-places its subtree, or the whole tree where that may be out of date.
    void PlaceAfterChange(bool resized);
    // The rectangles a placement at (x, y) gives: under the parent's client area, or as a root.
    void PlacedRect(float x, float y, tovelRect& rect, tovelRect& clip);
    tovelRect ClipOf(float left, float top, float right, float bottom) const;
    void StopDrag();
    void Unlinked(tovelContainer* child);
    // Bookkeeping of the containers whose child list or removal queue may hold this widget, so that
    // its destruction leaves no pointer in any of them (not only in its current parent's).
    void AddHolder(tovelContainer* holder);
    void DropHolderUnlessListed(tovelContainer* holder);

    std::vector<tovelContainer*> m_holders;
    // At a root: the generation in which its whole tree was last placed; 0 for never.
    unsigned m_layoutStamp;
};

#endif
