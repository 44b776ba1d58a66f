/*
 * Keeps a tree of rectangular widgets placed, routes mouse and key events through it and paints
 * it. SetPosition derives a widget's absolute and clip rectangles from its parent's and then
 * descends, so a parent has to be placed before its children; hit testing and painting read the
 * stored rectangles. Size changes and new children go through PlaceAfterChange, which re-places
 * one subtree if the root's stamp matches the layout generation, and otherwise the whole tree.
 * DispatchEvent offers mouse events to children from the topmost down, but sends keys straight to
 * the globally focused widget. Focus and drag state are global, so the destructor has to clear
 * them.
 */
#include "toolkit/tovel_container.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_skin_rect.h"

namespace {

void setIdentity(float* m)
{
    // Indices 0, 5, 10 and 15 are the diagonal, in row-major and column-major order alike.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Inverse of a column-major 4x4 matrix by Gauss-Jordan elimination; false when singular.
bool invert(const float* in, double* out)
{
    // The left half starts as the input and the right half as the identity; the row steps that
    // turn the left into the identity turn the right into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Reading in[c * 4 + r] turns column-major storage into a[row][column], so the x
            // translation in[12] lands in a[0][3].
            a[r][c] = in[c * 4 + r];
            a[r][c + 4] = (r == c) ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry of the column as pivot avoids dividing by a zero that
        // a row swap can get rid of, and limits rounding error.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        }
        // Only an exact zero counts as singular; a nearly singular matrix still yields a result,
        // with large entries.
        if (a[pivot][c] == 0.0)
            return false;
        if (pivot != c) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        }
        // The divisor is copied first because the loop overwrites a[c][c] with 1 when k reaches c.
        // The factor f below is copied for the same reason.
        double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = a[r][c + 4];
    }
    return true;
}

// The widgets one key event has been delivered to so far, while that delivery runs. A widget that
// hands the key on (a panel after moving the focus on Tab, a window to its title) reaches each widget
// at most once, so delivery ends also where the hand-ons form a cycle.
std::vector<tovelContainer*> g_keyRecipients;
// Nesting depth of key deliveries. Only the outermost one clears the recipient list, so nested
// hand-ons share it.
int g_keyDepth = 0;

// The window skin's edges that the window insets are made of, as seen last.
struct InsetKey {
    const tovelSkinRect* skin = nullptr;
    float left = 0, top = 0, bottom = 0;
};
InsetKey g_insetKey;
// Starts at 1 so that a stamp of 0, meaning never placed, does not match it.
unsigned g_layoutGeneration = 1;

// The same bits: a change of sign of a zero is a change too.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isAncestorOrSelf(tovelContainer* ancestor, tovelContainer* widget)
{
    for (tovelContainer* w = widget; w; w = w->m_parent) {
        if (w == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// A new widget is a root at (0, 0), 32 by 32, with rectangles already set but a stamp of 0, so its
// first size change places it as a whole. The kind text matters beyond display: DispatchEvent
// compares it with "Container" to decide whether an unhandled click is swallowed.
tovelContainer::tovelContainer()
    : m_height(32), m_width(32), m_x(0), m_y(0), m_leftInset(0), m_topInset(0), m_visible(true),
      m_enabled(true), m_parent(nullptr), m_guid(std::rand()), m_onClick(nullptr), m_onMouseDown(nullptr),
      m_onMouseUp(nullptr), m_onPaint(nullptr), m_textColor(1, 1, 1, 1), m_focusable(false),
      m_contentWidth(0), m_contentHeight(0), m_tabNext(nullptr), m_tabPrevious(nullptr), m_fontName("system"),
      m_fontSize(10), m_userData(nullptr), m_draggedChild(nullptr), m_beingDragged(false), m_draggable(false),
      m_layoutStamp(0)
{
    std::memset(m_kind, 0, sizeof(m_kind));
    std::strcpy(m_kind, "Container");
    setIdentity(m_modelView);
    SetRect(m_x, m_y, m_x + m_width, m_y + m_height);
}

tovelContainer::~tovelContainer()
{
    if (tovelGlobalState::m_focusedObject == this)
        tovelGlobalState::m_focusedObject = nullptr;
    if (tovelGlobalState::m_dragParent == this)
        tovelGlobalState::m_dragParent = nullptr;
    // A key handler may destroy a widget while the delivery still runs; a stale entry could later
    // be mistaken for a new widget at the same address.
    g_keyRecipients.erase(std::remove(g_keyRecipients.begin(), g_keyRecipients.end(), this),
                          g_keyRecipients.end());

    // Leave no pointer to this widget in any container that still lists or queues it: its parent and
    // any earlier parent whose removal of it has not taken effect yet.
    std::vector<tovelContainer*> holders;
    // The list is taken over into a local one, so the loop does not depend on m_holders while the
    // holders are being updated.
    holders.swap(m_holders);
    for (tovelContainer* p : holders) {
        p->m_children.erase(std::remove(p->m_children.begin(), p->m_children.end(), this),
                            p->m_children.end());
        p->m_pendingRemovals.erase(
            std::remove(p->m_pendingRemovals.begin(), p->m_pendingRemovals.end(), this),
            p->m_pendingRemovals.end());
        if (p->m_draggedChild == this)
            p->StopDrag();
        // The derived parts of this widget are already destroyed here, so an override should use
        // the pointer only to find and drop its entries, not to call virtual methods.
        p->ForgetDestroyedChild(this);
    }
    m_parent = nullptr;
    // Children are not deleted, but must not point back at this widget.
    for (std::vector<tovelContainer*>* list : {&m_children, &m_pendingRemovals}) {
        for (tovelContainer* child : *list) {
            if (!child)
                continue;
            child->m_holders.erase(std::remove(child->m_holders.begin(), child->m_holders.end(), this),
                                   child->m_holders.end());
            if (child->m_parent == this) {
                child->m_parent = nullptr;
                // The child is now a root whose rectangles were computed under this widget; the
                // zero stamp makes its next change place its whole tree.
                child->m_layoutStamp = 0;
                child->m_beingDragged = false;
            }
        }
    }
}

void tovelContainer::ForgetDestroyedChild(tovelContainer*) {}

void tovelContainer::ChildLayoutChanged(tovelContainer*) {}

bool tovelContainer::s_placeWholeTree = false;

// Skin changes are noticed by polling: each call compares the current edges with those seen last.
// If the left edge goes from 4 to 6, the generation goes from 1 to 2 and roots stamped 1 count as
// out of date until they are placed again.
unsigned tovelContainer::LayoutGeneration()
{
    InsetKey key;
    if (tovelSkinRect* skin = tovelGlobalState::m_windowSkin) {
        key.skin = skin;
        key.left = skin->GetLeftSize().x;
        key.top = skin->GetTopSize().y;
        key.bottom = skin->GetBottomSize().y;
    }
    if (key.skin != g_insetKey.skin || !sameFloat(key.left, g_insetKey.left) ||
        !sameFloat(key.top, g_insetKey.top) || !sameFloat(key.bottom, g_insetKey.bottom)) {
        g_insetKey = key;
        ++g_layoutGeneration;
    }
    return g_layoutGeneration;
}

// Climbs to the root and fails at the first widget whose rectangles no longer match its fields or
// that waits for removal. Only the root's stamp is compared, since a placement from the root
// covers what lies below it.
bool tovelContainer::IsInPlacedTree(bool self)
{
    const unsigned generation = LayoutGeneration();
    tovelContainer* w = this;
    for (;; w = w->m_parent) {
        // A field of the way up written directly: it takes effect with a placement of the tree.
        if ((self || w != this) && !w->HoldsItsPlacement())
            return false;
        if (!w->m_parent)
            break;
        if (w->m_parent->IsPendingRemoval(w))
            return false;
    }
    return w->m_layoutStamp == generation;
}

void tovelContainer::PlaceAfterChange(bool resized)
{
    // Where the tree may be out of date, or the widget is one a placement from the root does not
    // reach, the whole tree is placed from its root, as that leaves it.
    if (s_placeWholeTree || !IsInPlacedTree(false)) {
        tovelContainer* root = this;
        while (root->m_parent)
            root = root->m_parent;
        // The root keeps its position; the call is made for its side effects, which are refreshing
        // the insets, stamping the generation and descending through the children.
        root->SetPosition(root->m_x, root->m_y);
        return;
    }
    // Only this widget's own rectangles and those below it depend on what changed.
    if (resized || !HoldsItsPlacement())
        SetPosition(m_x, m_y);
}

bool tovelContainer::IsPlacedAt(float x, float y, bool setsHeight, float height, float width)
{
    return sameFloat(m_x, x) && sameFloat(m_y, y) && (!setsHeight || sameFloat(m_height, height)) &&
           sameFloat(m_width, width);
}

// A holder is entered once even if it both lists and queues this widget, so DropHolderUnlessListed
// may drop it only when neither list contains the widget any more.
void tovelContainer::AddHolder(tovelContainer* holder)
{
    if (std::find(m_holders.begin(), m_holders.end(), holder) == m_holders.end())
        m_holders.push_back(holder);
}

void tovelContainer::DropHolderUnlessListed(tovelContainer* holder)
{
    if (std::find(holder->m_children.begin(), holder->m_children.end(), this) != holder->m_children.end() ||
        holder->IsPendingRemoval(this))
        return;
    m_holders.erase(std::remove(m_holders.begin(), m_holders.end(), holder), m_holders.end());
}

void tovelContainer::Paint()
{
    if (!m_visible)
        return;
    ApplyClipping();
    PaintChildren();
}

// A hidden or disabled widget also shuts its children off from mouse events, as they are reached
// only through this dispatch.
bool tovelContainer::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible || !m_enabled)
        return false;
    return DispatchEvent(type, data, caller, extra);
}

bool tovelContainer::SendEvent(int type, void* data, void* caller)
{
    // Every press entering the tree is the reference of the next click, also one that a widget takes
    // before the dispatch would record it.
    if (type == TOVEL_MOUSEDOWN && data)
        tovelGlobalState::m_lastMouseDown = *static_cast<tovelPoint*>(data);
    bool consumed = HandleEvent(type, data, caller, nullptr);
    if (type == TOVEL_MOUSEUP) {
        // Counted after the handlers have run, so during a mouse-up they still see the previous
        // count.
        ++tovelGlobalState::m_mouseUpCount;
        // Any mouse-up ends a drag, also one released where the dragging widget never saw it.
        tovelContainer* dragParent = tovelGlobalState::m_dragParent;
        if (dragParent && dragParent->m_draggedChild)
            dragParent->EndChildDrag();
        tovelGlobalState::m_dragParent = nullptr;
    }
    return consumed;
}

bool tovelContainer::IsInside(const tovelPoint& p) const
{
    // All four comparisons are strict: with a clip rectangle of 0 to 32, x = 0 and x = 32 are
    // outside. An empty or inverted rectangle contains no point.
    return p.x > m_clipRect.left && p.x < m_clipRect.right && p.y > m_clipRect.top && p.y < m_clipRect.bottom;
}

// Removes the widget's origin and inset and adds the scroll offset: x = 50 with left edge 10,
// inset 4 and scroll 20 gives 50 - 10 - 4 + 20 = 56.
tovelPoint tovelContainer::ToClient(const tovelPoint& p) const
{
    return tovelPoint(p.x - m_rect.left - m_leftInset + m_scrollOffset.x,
                      p.y - m_rect.top - m_topInset + m_scrollOffset.y);
}

bool tovelContainer::IsPendingRemoval(tovelContainer* child) const
{
    return std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), child) != m_pendingRemovals.end();
}

bool tovelContainer::IsQueuedForRemoval()
{
    for (tovelContainer* w = this; w->m_parent; w = w->m_parent) {
        if (w->m_parent->IsPendingRemoval(w))
            return true;
    }
    return false;
}

bool tovelContainer::DispatchEvent(int type, void* data, void* caller, void* extra)
{
    if (type > 6) {
        std::printf("Unhandled event\n");
        return false;
    }
    if (type == 4 || type == 5)
        return false;

    if (type == TOVEL_KEYPRESS) {
        tovelContainer* focused = tovelGlobalState::m_focusedObject;
        // If this widget has the focus itself, the key has already arrived and sending it again
        // would recurse. A focused widget in a subtree queued for removal gets no more keys.
        if (!focused || focused == this || focused->IsQueuedForRemoval())
            return false;
        if (std::find(g_keyRecipients.begin(), g_keyRecipients.end(), focused) != g_keyRecipients.end())
            return false;
        g_keyRecipients.push_back(focused);
        ++g_keyDepth;
        // The handler may move the focus and dispatch the key again; such nested calls extend the
        // same recipient list, which is why it is cleared only when the depth is back at 0.
        bool consumed = focused->HandleEvent(TOVEL_KEYPRESS, data, caller, extra);
        if (--g_keyDepth == 0)
            g_keyRecipients.clear();
        return consumed;
    }

    if (type < 0 || !data)
        return false;
    // Copied, so the steps below keep the original coordinates even if a child's handler writes
    // through data.
    tovelPoint point = *static_cast<tovelPoint*>(data);

    // The drag is followed before the inside test, so the child keeps moving when the pointer
    // leaves this widget. A child at x = 20 pressed at 50 has a grab offset of 30; a move to 70
    // puts it at 40. The event then goes on to normal dispatch.
    if ((type == TOVEL_MOUSEMOVE || type == TOVEL_MOUSEUP) && m_draggedChild) {
        tovelContainer* child = m_draggedChild;
        child->SetPosition(point.x - child->m_grabOffset.x, point.y - child->m_grabOffset.y);
        if (type == TOVEL_MOUSEUP)
            EndChildDrag();
    }

    // A child's clip rectangle never reaches beyond its parent's, so a point outside here cannot
    // hit a child and the descent is skipped.
    bool inside = IsInside(point);
    if (inside) {
        // Children queued for removal take no more events; indices are rechecked because a child's
        // handler may change the list before it reports the event consumed.
        for (size_t i = m_children.size(); i > 0; --i) {
            // If a handler shrinks the list from 5 entries to 2 without consuming the event, the
            // indices above 2 are passed over instead of read.
            if (i > m_children.size())
                continue;
            tovelContainer* child = m_children[i - 1];
            if (!child || IsPendingRemoval(child))
                continue;
            if (child->HandleEvent(type, data, caller, extra))
                return true;
        }
    }

    switch (type) {
    case TOVEL_MOUSEDOWN: {
        tovelGlobalState::m_lastMouseDown = point;
        // A widget that is not focusable leaves the press unconsumed, so the widgets beneath it
        // still get their turn.
        if (!m_focusable || !inside)
            return false;
        if (m_draggable) {
            if (!m_parent)
                return false;
            // The absolute pointer minus the parent-relative position: subtracting this from a
            // later pointer gives a parent-relative position again, as long as the parent stays
            // put.
            tovelPoint grab(point.x - m_x, point.y - m_y);
            m_parent->BeginChildDrag(this, &grab);
        }
        if (m_onMouseDown) {
            tovelPoint client = ToClient(point);
            m_onMouseDown(&client, this);
        }
        // Comes after the drag start, which focuses the parent, and after the callback, so the
        // focus ends up here. It may reorder the parent's child list while the parent is looping
        // over it; returning true ends that loop.
        TakeFocus(nullptr);
        return true;
    }
    case TOVEL_MOUSEUP: {
        const tovelPoint& last = tovelGlobalState::m_lastMouseDown;
        // Less than 3 units of travel on each axis makes a click: a press at (100, 100) released
        // at (102, 99) is one, released at (103, 100) is not. The click restarts at HandleEvent,
        // so overrides and children see it as an event of its own, and m_onMouseUp is not called.
        if (std::fabs(point.x - last.x) < 3.0f && std::fabs(point.y - last.y) < 3.0f)
            return HandleEvent(TOVEL_MOUSECLICK, data, caller, extra);
        if (inside && m_onMouseUp) {
            tovelPoint client = ToClient(point);
            m_onMouseUp(&client, this);
            return true;
        }
        return false;
    }
    case TOVEL_MOUSECLICK: {
        if (!inside)
            return false;
        if (m_onClick) {
            tovelPoint client = ToClient(point);
            m_onClick(&client, this);
            return true;
        }
        // Without a callback, a widget of another kind still swallows the click, while a plain
        // container lets it through to what lies behind it.
        return std::strcmp(m_kind, "Container") != 0;
    }
    default: return false;
    }
}

void tovelContainer::AddChild(tovelContainer* child)
{
    // The previous parent is told, but its list keeps the child until a removal there takes
    // effect; m_holders keeps track of both containers meanwhile.
    tovelContainer* previous = child->m_parent;
    child->m_parent = this;
    child->AddHolder(this);
    setIdentity(child->m_modelView);
    m_children.push_back(child);
    if (previous && previous != this)
        previous->ChildLayoutChanged(child);
    // Nothing but the new child's subtree has moved.
    child->PlaceAfterChange(true);
}

// Only queues: the child stays in m_children, so loops over the list are not disturbed, while
// events and placement skip it from now on. A null child is accepted and dropped when the queue is
// worked off.
void tovelContainer::RemoveChildLater(tovelContainer* child)
{
    m_pendingRemovals.push_back(child);
    if (child) {
        child->AddHolder(this);
        ChildLayoutChanged(child);
    }
}

void tovelContainer::Unlinked(tovelContainer* child)
{
    if (m_draggedChild == child)
        StopDrag();
    // A child added to another parent before its removal here took effect stays in the tree.
    if (child->m_parent != this)
        return;
    // Focus anywhere in the removed subtree is cleared, otherwise keys would keep going to a
    // widget that is no longer in this tree.
    if (tovelGlobalState::m_focusedObject && isAncestorOrSelf(child, tovelGlobalState::m_focusedObject))
        tovelGlobalState::m_focusedObject = nullptr;
    child->m_parent = nullptr;
    // A root of its own now, whose rectangles were made under this parent.
    child->m_layoutStamp = 0;
    ChildLayoutChanged(child);
}

void tovelContainer::ApplyPendingRemovals()
{
    while (!m_pendingRemovals.empty()) {
        tovelContainer* child = m_pendingRemovals.front();
        bool removed = false;
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // A child listed several times is taken out completely by one queue entry.
        while (it != m_children.end()) {
            m_children.erase(it);
            removed = true;
            it = std::find(m_children.begin(), m_children.end(), child);
        }
        // The queue entry goes before Unlinked runs, so the layout notification no longer finds
        // this entry pending.
        m_pendingRemovals.erase(m_pendingRemovals.begin());
        // A child may be queued and still listed again later; unlink once it is gone for good.
        if (removed && child && std::find(m_children.begin(), m_children.end(), child) == m_children.end())
            Unlinked(child);
        // For a child queued twice, the first pass unlinks it but keeps the holder because of the
        // second entry; the second pass finds nothing to remove and drops the holder.
        if (child)
            child->DropHolderUnlessListed(this);
    }
}

void tovelContainer::SetHeight(float height)
{
    // Compared before storing. The parent hears only of real changes, but placement is checked
    // even for an equal value, so rectangles that are out of date get refreshed.
    const bool resized = !sameFloat(height, m_height);
    m_height = height;
    if (resized && m_parent)
        m_parent->ChildLayoutChanged(this);
    PlaceAfterChange(resized);
}

void tovelContainer::SetWidth(float width)
{
    const bool resized = !sameFloat(width, m_width);
    m_width = width;
    if (resized && m_parent)
        m_parent->ChildLayoutChanged(this);
    PlaceAfterChange(resized);
}

void tovelContainer::PlacedRect(float x, float y, tovelRect& rect, tovelRect& clip)
{
    if (!m_parent) {
        rect = tovelRect(x, x + m_width, y, y + m_height);
    } else {
        tovelContainer* p = m_parent;
        // The parent's rectangle must be current here. With parent edge 10, inset 4, scroll 20 and
        // x = 30, the left edge is 10 + 4 - 20 + 30 = 24.
        float left = p->m_rect.left + p->m_leftInset - p->m_scrollOffset.x + x;
        float top = p->m_rect.top + p->m_topInset - p->m_scrollOffset.y + y;
        // Under a parent, m_width is the client width and the insets are added outside it: width
        // 100 with inset 4 spans 108. A root's rectangle leaves its insets out.
        float right = left + m_width + 2 * m_leftInset;
        float bottom = top + m_height + m_topInset + GetBottomInset();
        rect = tovelRect(left, right, top, bottom);
    }
    clip = ClipOf(rect.left, rect.top, rect.right, rect.bottom);
}

// Intersects with the parent's clip rectangle; a root is cut only at 0 on the left and top.
// Without overlap the result is inverted rather than emptied: a child at 120 to 150 under a clip
// of 0 to 100 gets left 120 and right 100, which PaintChildren skips.
tovelRect tovelContainer::ClipOf(float left, float top, float right, float bottom) const
{
    tovelRect clip;
    if (m_parent) {
        const tovelRect& pc = m_parent->m_clipRect;
        clip.right = right < pc.right ? right : pc.right;
        clip.bottom = bottom < pc.bottom ? bottom : pc.bottom;
        clip.left = left > pc.left ? left : pc.left;
        clip.top = top > pc.top ? top : pc.top;
    } else {
        clip.right = right;
        clip.bottom = bottom;
        clip.left = left > 0 ? left : 0;
        clip.top = top > 0 ? top : 0;
    }
    return clip;
}

bool tovelContainer::HoldsItsPlacement()
{
    tovelRect rect, clip;
    PlacedRect(m_x, m_y, rect, clip);
    // Compares bits and uses the insets as stored, without refreshing them, so a changed skin
    // shows up through the generation and not here.
    return std::memcmp(&rect, &m_rect, sizeof rect) == 0 && std::memcmp(&clip, &m_clipRect, sizeof clip) == 0;
}

void tovelContainer::SetPosition(float x, float y)
{
    // Must come first, since the rectangles of this widget and of its children are built from the
    // insets.
    UpdateInsets();
    // Without a parent the whole tree is placed from here.
    if (!m_parent)
        m_layoutStamp = LayoutGeneration();
    tovelRect rect, clip;
    PlacedRect(x, y, rect, clip);
    m_rect = rect;
    m_clipRect = clip;
    const bool moved = !sameFloat(x, m_x) || !sameFloat(y, m_y);
    m_x = x;
    m_y = y;
    for (size_t i = 0; i < m_children.size(); ++i) {
        tovelContainer* child = m_children[i];
        if (!child || IsPendingRemoval(child))
            continue;
        // Children are passed their own coordinates, so their moved flag stays false and a
        // placement sets off no layout notifications by itself. The call is virtual, so a derived
        // class can add its own work.
        child->SetPosition(child->m_x, child->m_y);
    }
    if (moved && m_parent)
        m_parent->ChildLayoutChanged(this);
}

void tovelContainer::SetPosition(tovelPoint p)
{
    SetPosition(p.x, p.y);
}

void tovelContainer::SetContentSize(float width, float height)
{
    m_contentWidth = width;
    m_contentHeight = height;
}

void tovelContainer::ScrollToBottom() {}

// Raises the child to the end of the list, which is topmost, if it is focusable, then repeats this
// up to the root. The focus is set after the recursion, so the widget the call started at
// overwrites what its ancestors stored.
void tovelContainer::TakeFocus(tovelContainer* child)
{
    if (child && child->m_focusable && !m_children.empty()) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        if (it != m_children.end()) {
            m_children.erase(it);
            m_children.push_back(child);
        }
    }
    if (m_parent)
        m_parent->TakeFocus(this);
    tovelGlobalState::m_focusedObject = this;
}

void tovelContainer::RecomputeBounds()
{
    if (m_parent)
        m_parent->RecomputeBounds();
    else
        SetPosition(m_x, m_y);
}

// Hook for classes with a frame; SetPosition calls it before computing rectangles. Here the insets
// keep their values.
void tovelContainer::UpdateInsets() {}

void tovelContainer::SetUserData(void* data)
{
    m_userData = data;
}

void* tovelContainer::GetUserData()
{
    return m_userData;
}

void tovelContainer::SetFocusable(bool focusable)
{
    m_focusable = focusable;
}

bool tovelContainer::IsFocusable()
{
    return m_focusable;
}

// Hands out the live field: a scroll offset written through it reaches the children's rectangles
// only when they are placed again.
tovelPoint* tovelContainer::GetScrollOffset()
{
    return &m_scrollOffset;
}

float tovelContainer::GetLeftInset()
{
    return m_leftInset;
}

float tovelContainer::GetRightInset()
{
    return m_leftInset;
}

float tovelContainer::GetTopInset()
{
    return m_topInset;
}

// Used by PlacedRect, so an override changes the widget's outer height. The outer width comes from
// m_leftInset twice and does not consult GetRightInset.
float tovelContainer::GetBottomInset()
{
    return m_topInset;
}

// Only one drag runs at a time across the program: a drag in another container is stopped, and a
// different child of this one loses its flag, before the new drag is recorded. The grab point is
// copied, so the caller may pass a local.
void tovelContainer::BeginChildDrag(tovelContainer* child, tovelPoint* grab)
{
    TakeFocus(nullptr);
    tovelContainer* previous = tovelGlobalState::m_dragParent;
    if (previous && previous != this && previous->m_draggedChild)
        previous->StopDrag();
    if (m_draggedChild && m_draggedChild != child)
        m_draggedChild->m_beingDragged = false;
    m_draggedChild = child;
    child->m_grabOffset = *grab;
    child->m_beingDragged = true;
    tovelGlobalState::m_dragParent = this;
}

void tovelContainer::EndChildDrag()
{
    if (!m_draggedChild) {
        std::printf("Warning: stopping dragging child without child being dragged\n");
        return;
    }
    StopDrag();
}

// Unlike EndChildDrag it accepts that nothing is being dragged, which suits the clean-up paths.
// The global pointer is cleared only if it names this container, so another container's drag
// survives.
void tovelContainer::StopDrag()
{
    if (m_draggedChild)
        m_draggedChild->m_beingDragged = false;
    m_draggedChild = nullptr;
    if (tovelGlobalState::m_dragParent == this)
        tovelGlobalState::m_dragParent = nullptr;
}

void tovelContainer::ApplyClipping()
{
    // An installed hook replaces both built-in modes. With no hook and a mode other than 1 or 2,
    // nothing is clipped here.
    if (tovelGlobalState::m_clipHook) {
        tovelGlobalState::m_clipHook(m_clipRect.left, m_clipRect.right, m_clipRect.top, m_clipRect.bottom);
        return;
    }
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (tovelGlobalState::m_clipMode == 1) {
        int left = static_cast<int>(m_clipRect.left);
        int right = static_cast<int>(m_clipRect.right);
        int top = static_cast<int>(m_clipRect.top);
        int bottom = static_cast<int>(m_clipRect.bottom);
        int screenHeight = static_cast<int>(tovelGlobalState::m_screenHeight);
        // OpenGL counts scissor rows from the bottom: on a screen 600 high, top 100 and bottom 150
        // become y = 450 and height 50.
        if (gl && gl->scissor)
            gl->scissor(left, screenHeight - bottom, right - left, bottom - top);
    } else if (tovelGlobalState::m_clipMode == 2) {
        if (gl && gl->stencilClipBegin)
            gl->stencilClipBegin(m_modelView);
        // The rectangle drawn between begin and end is the shape of the stencil clip.
        tovelGlobalState::PaintRect(m_clipRect.left, m_clipRect.right, m_clipRect.top, m_clipRect.bottom);
        if (gl && gl->stencilClipEnd)
            gl->stencilClipEnd();
    }
}

void tovelContainer::PaintChildren()
{
    // Done before the loop, so no child that is already unlinked gets painted, and before the
    // early return, so the queue empties even if the last child goes.
    ApplyPendingRemovals();
    if (m_children.empty())
        return;
    // Computed once, so the closing translation undoes exactly this one even if a child's Paint
    // moves or scrolls this widget.
    float dx = m_x + m_leftInset - m_scrollOffset.x;
    float dy = m_y + m_topInset - m_scrollOffset.y;
    tovelGlobalState::Translate(dx, dy, 0);
    for (size_t i = 0; i < m_children.size(); ++i) {
        tovelContainer* child = m_children[i];
        if (!child)
            continue;
        // With partial children off, a child crossing an edge is left out entirely: at width 100
        // and scroll 20 the view is 20 to 120, so a child at 90 with width 40 ends at 130 and is
        // skipped.
        if (!tovelGlobalState::m_drawPartialChildren) {
            if (child->m_x + child->m_width > m_width + m_scrollOffset.x ||
                child->m_y + child->m_height > m_height + m_scrollOffset.y || child->m_x < m_scrollOffset.x ||
                child->m_y < m_scrollOffset.y)
                continue;
        }
        const tovelRect& clip = child->m_clipRect;
        if (clip.top >= clip.bottom || clip.left >= clip.right)
            continue;
        // The previous sibling left its own clip active, so it is replaced before each child
        // paints.
        child->ApplyClipping();
        child->Paint();
    }
    tovelGlobalState::Translate(-dx, -dy, 0);
}

void tovelContainer::GetSize(tovelPoint* out)
{
    out->x = m_width;
    out->y = m_height;
}

void tovelContainer::GetPosition(float* x, float* y)
{
    *x = m_x;
    *y = m_y;
}

void tovelContainer::SetFont(const std::string& name, int size)
{
    m_fontName = name;
    m_fontSize = size;
}

void tovelContainer::SetTextColor(double r, double g, double b, double a)
{
    m_textColor = tovelColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                             static_cast<float>(a));
}

void tovelContainer::ResetTransform()
{
    setIdentity(m_modelView);
}

void tovelContainer::ScreenToWidget(tovelPoint* point)
{
    double inv[16];
    // With a singular matrix the point is left unchanged, and the caller is not told.
    if (!invert(m_modelView, inv))
        return;
    double x = point->x, y = point->y;
    // Treats the point as (x, y, 0, 1), so the z column is not needed. For a matrix that only
    // shifts x by 30, inv[12] is -30 and x = 50 becomes 20.
    double ox = inv[0] * x + inv[4] * y + inv[12];
    double oy = inv[1] * x + inv[5] * y + inv[13];
    double ow = inv[3] * x + inv[7] * y + inv[15];
    if (ow != 0.0 && ow != 1.0) {
        ox /= ow;
        oy /= ow;
    }
    // Rounds toward zero, so 12.7 becomes 12 and -3.6 becomes -3.
    point->x = std::trunc(static_cast<float>(ox));
    point->y = std::trunc(static_cast<float>(oy));
}

// Sets only the rectangles, not m_x, m_y or the size, so the next placement overwrites them. The
// arguments run left, top, right, bottom, while tovelRect takes left, right, top, bottom.
void tovelContainer::SetRect(float left, float top, float right, float bottom)
{
    m_rect = tovelRect(left, right, top, bottom);
    m_clipRect = ClipOf(left, top, right, bottom);
}
