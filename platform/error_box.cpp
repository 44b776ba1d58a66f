/*
 * Reports an error on standard error and, where a desktop is available, in a dialog drawn directly
 * with Xlib. showErrorBox writes the text first, then opens a display connection of its own and
 * lends it to an ErrorBoxWindow. The constructor measures the text, fixes the layout and maps the
 * window; run then blocks on events, and draw repaints the whole box from the stored layout and
 * the pressed state. The window object has to go before the connection closes, because its
 * destructor still frees resources through it.
 */
#include "platform/error_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/windows1252.h"

namespace platform {

namespace {

const int MARGIN = 16;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 26;
const int MIN_WIDTH = 200;
const int ICON_SIZE = 32;
// The text starts right of the icon with a margin on both sides of it: 16 + 32 + 16 = 64.
const int TEXT_LEFT = MARGIN + ICON_SIZE + MARGIN;

// Decides from the environment alone, before any connection is tried, so a run with the dummy
// video driver does not block on a box even when a display is set.
bool boxWanted()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && strcmp(driver, "dummy") == 0)
        return false;
    const char* display = getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// The text's lines in the box font's encoding (Latin-1); tabs become spaces, carriage
// returns and trailing empty lines are dropped.
std::vector<std::string> splitLines(const std::string& text)
{
    // Starting with one empty line keeps back() valid from the first character on, also for an
    // empty text.
    std::vector<std::string> lines(1);
    for (char c : windows1252ToLatin1(text)) {
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\t')
            lines.back() += "    ";
        else if (c != '\r')
            lines.back() += c;
    }
    // At least one line stays: "a\n\n" is split into "a" and two empty lines and ends as just "a".
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Owns the window, graphics context and font, but only borrows the display. The size is fixed at
// construction, so drawing and hit testing share the same coordinates.
class ErrorBoxWindow {
public:
    ErrorBoxWindow(Display* display, const std::string& text, const std::string& caption)
        : m_display(display), m_lines(splitLines(text))
    {
        const int screen = DefaultScreen(display);
        m_font = XLoadQueryFont(display, "fixed");
        // When "fixed" cannot be loaded, the metrics of the default context's font are used for
        // measuring. That structure does not carry a loaded font's id, so m_font stays null and
        // the new context keeps its default font.
        m_fontInfo =
            m_font != nullptr ? m_font : XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
        m_lineHeight = m_fontInfo != nullptr ? m_fontInfo->ascent + m_fontInfo->descent : 14;

        int textWidth = 0;
        for (const std::string& line : m_lines)
            textWidth = std::max(textWidth, measure(line));
        // A 300 pixel text gives 64 + 300 + 16 = 380; a 100 pixel text gives 180 and is raised to
        // 200. The screen limit comes last and therefore wins.
        m_width = std::max(MIN_WIDTH, TEXT_LEFT + textWidth + MARGIN);
        m_width = std::min(m_width, DisplayWidth(display, screen));
        // The icon sets the least height: one 13 pixel line still counts as 32, for a box of 16 +
        // 32 + 16 + 26 + 16 = 106.
        const int textHeight = std::max(ICON_SIZE, int(m_lines.size()) * m_lineHeight);
        m_height = MARGIN + textHeight + MARGIN + BUTTON_HEIGHT + MARGIN;
        m_height = std::min(m_height, DisplayHeight(display, screen));
        m_buttonX = (m_width - BUTTON_WIDTH) / 2;
        // Measured up from the limited height, so the button stays at the bottom edge even when
        // the text is taller than the screen.
        m_buttonY = m_height - MARGIN - BUTTON_HEIGHT;

        const int x = (DisplayWidth(display, screen) - m_width) / 2;
        const int y = (DisplayHeight(display, screen) - m_height) / 2;
        m_window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, unsigned(m_width),
                                       unsigned(m_height), 1, BlackPixel(display, screen),
                                       WhitePixel(display, screen));
        m_gc = XCreateGC(display, m_window, 0, nullptr);
        XSetForeground(display, m_gc, BlackPixel(display, screen));
        if (m_font != nullptr)
            XSetFont(display, m_gc, m_font->fid);
        XColor red, exact;
        m_iconPixel = XAllocNamedColor(display, DefaultColormap(display, screen), "red3", &red, &exact)
                          ? red.pixel
                          : BlackPixel(display, screen);

        setTitle(caption);
        XSizeHints* hints = XAllocSizeHints();
        if (hints != nullptr) {
            // Equal minimum and maximum sizes ask the window manager not to resize the box, as the
            // layout is never computed again.
            hints->flags = PPosition | PMinSize | PMaxSize;
            hints->x = x;
            hints->y = y;
            hints->min_width = hints->max_width = m_width;
            hints->min_height = hints->max_height = m_height;
            XSetWMNormalHints(display, m_window, hints);
            XFree(hints);
        }
        Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // Xlib takes format 32 data as an array of longs, which is what an Atom is, so its address
        // can be passed as it stands.
        XChangeProperty(display, m_window, windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dialog), 1);
        Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        Atom stateFlags[2] = {XInternAtom(display, "_NET_WM_STATE_MODAL", False),
                              XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
        // Written before mapping: the window manager reads the initial state from this property
        // when the window is mapped.
        XChangeProperty(display, m_window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(stateFlags), 2);
        // With this protocol set, closing the window arrives as a ClientMessage that run can
        // handle, instead of the window manager cutting the connection.
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, m_window, &m_deleteWindow, 1);

        // Selected before mapping, or the first MapNotify and Expose could be missed and the box
        // would stay blank.
        XSelectInput(display, m_window,
                     ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XMapRaised(display, m_window);
    }

    ~ErrorBoxWindow()
    {
        XFreeGC(m_display, m_gc);
        XDestroyWindow(m_display, m_window);
        // A loaded font is unloaded together with its metrics; the fallback owns metrics only, so
        // just those are freed.
        if (m_font != nullptr)
            XFreeFont(m_display, m_font);
        else if (m_fontInfo != nullptr)
            XFreeFontInfo(nullptr, m_fontInfo, 1);
        XFlush(m_display);
    }

    ErrorBoxWindow(const ErrorBoxWindow&) = delete;
    ErrorBoxWindow& operator=(const ErrorBoxWindow&) = delete;

    // Handles events until the box is dismissed.
    void run()
    {
        for (;;) {
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case MapNotify:
                // Without a window manager nobody else gives the box the keyboard.
                XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
                break;
            case Expose:
                // Exposed areas come as a series with a falling count; drawing at zero repaints
                // once for the whole series.
                if (event.xexpose.count == 0)
                    draw();
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y)) {
                    m_pressed = true;
                    draw();
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    // The box closes only when press and release both hit the button. Releasing
                    // elsewhere cancels the press and redraws the button as unpressed.
                    const bool wasPressed = m_pressed;
                    m_pressed = false;
                    if (wasPressed && onButton(event.xbutton.x, event.xbutton.y))
                        return;
                    draw();
                }
                break;
            case KeyPress: {
                // Index 0 is the key's unshifted symbol, so held modifiers make no difference.
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                    return;
                break;
            }
            case ClientMessage:
                if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == m_deleteWindow)
                    return;
                break;
            default: break;
            }
        }
    }

private:
    // Width in pixels; without metrics each character is taken as 7 wide.
    int measure(const std::string& line) const
    {
        if (m_fontInfo == nullptr)
            return int(line.size()) * 7;
        return XTextWidth(m_fontInfo, line.data(), int(line.size()));
    }

    // A red disc with a white cross.
    void drawErrorIcon(unsigned long white)
    {
        XSetForeground(m_display, m_gc, m_iconPixel);
        // Arc angles are in 64ths of a degree, so this is the full circle.
        XFillArc(m_display, m_window, m_gc, MARGIN, MARGIN, ICON_SIZE, ICON_SIZE, 0, 360 * 64);
        XSetForeground(m_display, m_gc, white);
        XSetLineAttributes(m_display, m_gc, 3, LineSolid, CapRound, JoinRound);
        // The cross runs between 26 and 38 on both axes, 10 pixels inside the disc's bounding
        // square.
        const int a = MARGIN + 10;
        const int b = MARGIN + ICON_SIZE - 10;
        XDrawLine(m_display, m_window, m_gc, a, a, b, b);
        XDrawLine(m_display, m_window, m_gc, a, b, b, a);
        // The context is shared with the rest of draw, so line style and colour are put back.
        XSetLineAttributes(m_display, m_gc, 0, LineSolid, CapButt, JoinMiter);
        XSetForeground(m_display, m_gc, BlackPixel(m_display, DefaultScreen(m_display)));
    }

    bool onButton(int x, int y) const
    {
        return x >= m_buttonX && x < m_buttonX + BUTTON_WIDTH && y >= m_buttonY &&
               y < m_buttonY + BUTTON_HEIGHT;
    }

    // Sets the title twice: Latin-1 for the classic name property and UTF-8 for window managers
    // that read _NET_WM_NAME.
    void setTitle(const std::string& caption)
    {
        const std::string latin1 = windows1252ToLatin1(caption);
        XStoreName(m_display, m_window, latin1.c_str());
        const std::string utf8 = windows1252ToUtf8(caption);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    }

    void draw()
    {
        // Clearing first removes the filled button of a previous pressed state, which an outline
        // alone would leave behind.
        XClearWindow(m_display, m_window);
        const int ascent = m_fontInfo != nullptr ? m_fontInfo->ascent : 11;
        // XDrawString takes the baseline, not the top, hence the added ascent.
        int y = MARGIN + ascent;
        for (const std::string& line : m_lines) {
            XDrawString(m_display, m_window, m_gc, TEXT_LEFT, y, line.data(), int(line.size()));
            y += m_lineHeight;
        }
        const unsigned long black = BlackPixel(m_display, DefaultScreen(m_display));
        const unsigned long white = WhitePixel(m_display, DefaultScreen(m_display));
        drawErrorIcon(white);
        // An outline covers one pixel more than the size given, so the minus one makes it match
        // the filled shape.
        if (m_pressed)
            XFillRectangle(m_display, m_window, m_gc, m_buttonX, m_buttonY, BUTTON_WIDTH, BUTTON_HEIGHT);
        else
            XDrawRectangle(m_display, m_window, m_gc, m_buttonX, m_buttonY, BUTTON_WIDTH - 1,
                           BUTTON_HEIGHT - 1);
        const char label[] = "Ok";
        const int labelX = m_buttonX + (BUTTON_WIDTH - measure(label)) / 2;
        const int labelY = m_buttonY + (BUTTON_HEIGHT + ascent) / 2 - 1;
        // The label is inverted on the filled button; black is restored afterwards because the
        // next draw starts with the text lines.
        XSetForeground(m_display, m_gc, m_pressed ? white : black);
        XDrawString(m_display, m_window, m_gc, labelX, labelY, label, 2);
        XSetForeground(m_display, m_gc, black);
        XFlush(m_display);
    }

    Display* m_display;
    std::vector<std::string> m_lines;
    XFontStruct* m_font = nullptr;
    // Same as m_font when that loaded, otherwise separate metrics or null; the code that measures
    // checks for null.
    XFontStruct* m_fontInfo = nullptr;
    int m_lineHeight = 14;
    int m_width = 0;
    int m_height = 0;
    int m_buttonX = 0;
    int m_buttonY = 0;
    Window m_window = 0;
    GC m_gc = nullptr;
    Atom m_deleteWindow = None;
    bool m_pressed = false;
    unsigned long m_iconPixel = 0;
};

}  // namespace

void showErrorBox(const std::string& text, const std::string& caption)
{
    // The log's lines so far are out before the box blocks (or the exit that may follow it).
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    fflush(stderr);
    if (!boxWanted())
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    {
        ErrorBoxWindow box(display, text, caption);
        box.run();
    }
    XCloseDisplay(display);
}

}  // namespace platform
