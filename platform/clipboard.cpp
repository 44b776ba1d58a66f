#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/windows1252.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Longest text taken from another program; anything beyond is left out.
const size_t MAX_PASTE_BYTES = size_t(16) << 20;
const int PASTE_WAIT_MS = 1000;
const int OWNER_READY_WAIT_MS = 3000;

bool haveDisplayName()
{
    const char* name = getenv("DISPLAY");
    return name != nullptr && *name != '\0';
}

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the next event on the connection, at most until the deadline.
bool nextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    for (;;) {
        if (XPending(display) > 0) {
            XNextEvent(display, &event);
            return true;
        }
        const int wait = millisecondsLeft(deadline);
        if (wait == 0)
            return false;
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, wait) < 0 && errno != EINTR)
            return false;
    }
}

// ---- the owner process -------------------------------------------------------------

int ignoreXError(Display*, XErrorEvent*)
{
    // A requestor that vanished mid-answer is not our concern.
    return 0;
}

int serverGone(Display*)
{
    _exit(0);
}

// A background process must not keep the caller's sockets, files or pipes open (a closed
// game connection would stay open, a reader of the caller's output would never see its
// end), so it keeps only the ready pipe and puts /dev/null on the standard streams.
int detachDescriptors(int readyFd)
{
    int ready = fcntl(readyFd, F_DUPFD_CLOEXEC, 3);
    if (ready < 0)
        return -1;
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    if (ready > 3)
        close_range(3, unsigned(ready - 1), 0);
    if (close_range(unsigned(ready + 1), ~0U, 0) != 0) {
        rlimit limit;
        int highest = 1024;
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            highest = limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
        for (int fd = 3; fd < highest; ++fd)
            if (fd != ready)
                close(fd);
    }
    return ready;
}

// A server timestamp for taking the selection: a zero-length property append reports
// the server's time in its PropertyNotify.
Time serverTime(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "ZUNT_TIMESTAMP", False);
    const unsigned char nothing = 0;
    XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(OWNER_READY_WAIT_MS);
    while (nextEvent(display, event, deadline))
        if (event.type == PropertyNotify && event.xproperty.window == window)
            return event.xproperty.time;
    return CurrentTime;
}

void answerRequest(Display* display, const XSelectionRequestEvent& request, Time ownedSince,
                   const std::string& utf8, const std::string& latin1)
{
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    // Old clients name no property: the target then doubles as the property.
    const Atom property = request.property != None ? request.property : request.target;

    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(display);
    const size_t maxBytes = size_t(maxRequest) * 4 - 64;

    bool answered = false;
    const bool tooEarly =
        request.time != CurrentTime && ownedSince != CurrentTime && request.time < ownedSince;
    if (!tooEarly) {
        if (request.target == targets) {
            const Atom list[3] = {targets, utf8String, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list), 3);
            answered = true;
        } else if ((request.target == utf8String || request.target == XA_STRING)) {
            const std::string& data = request.target == utf8String ? utf8 : latin1;
            if (data.size() <= maxBytes) {
                XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
                answered = true;
            }
        }
    }

    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = answered ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Runs in the background process: takes the selection, reports on the ready pipe, serves
// requests until another program owns the selection. Never returns.
[[noreturn]] void holdSelection(int readyFd, const std::string& utf8, const std::string& latin1)
{
    const int ready = detachDescriptors(readyFd);
    auto report = [&](char result) {
        if (ready >= 0) {
            ssize_t ignored = write(ready, &result, 1);
            (void)ignored;
            close(ready);
        }
    };

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        report('0');
        _exit(0);
    }
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(serverGone);

    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    const Time ownedSince = serverTime(display, window);
    XSetSelectionOwner(display, selection, window, ownedSince);
    if (XGetSelectionOwner(display, selection) != window) {
        report('0');
        _exit(0);
    }
    report('1');

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == selection)
            break;
        if (event.type == SelectionRequest && event.xselectionrequest.selection == selection)
            answerRequest(display, event.xselectionrequest, ownedSince, utf8, latin1);
    }
    XCloseDisplay(display);
    _exit(0);
}

// ---- asking the owner --------------------------------------------------------------

bool waitForSelection(Display* display, Window window, Clock::time_point deadline, XEvent& notify)
{
    while (nextEvent(display, notify, deadline))
        if (notify.type == SelectionNotify && notify.xselection.requestor == window)
            return true;
    return false;
}

// Reads the property and deletes it; appends at most the bytes still allowed. Returns the
// property's type, or None when it is missing or not 8-bit data.
Atom takeProperty(Display* display, Window window, Atom property, std::string& out)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long allowed = long((MAX_PASTE_BYTES - out.size() + 3) / 4);
    if (XGetWindowProperty(display, window, property, 0, allowed, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return None;
    if (format == 8 && data != nullptr) {
        const size_t room = MAX_PASTE_BYTES - out.size();
        out.append(reinterpret_cast<const char*>(data), count < room ? count : room);
    }
    if (data != nullptr)
        XFree(data);
    if (after > 0)
        XDeleteProperty(display, window, property);
    if (type != None && format != 8 && type != XInternAtom(display, "INCR", False))
        return None;
    return type;
}

// Asks the owner for the selection as the target; returns the type of the answer (None
// when refused or not answered in time) and its bytes.
Atom convertSelection(Display* display, Window window, Atom target, Clock::time_point deadline,
                      std::string& out)
{
    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    const Atom property = XInternAtom(display, "ZUNT_CLIPBOARD", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    out.clear();
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    XEvent notify;
    if (!waitForSelection(display, window, deadline, notify) || notify.xselection.property == None)
        return None;
    const Atom type = takeProperty(display, window, property, out);
    if (type != incr)
        return type;

    // Large texts come in pieces: each new value of the property is one piece, an empty
    // one ends the transfer.
    out.clear();
    Atom pieceType = None;
    XEvent event;
    while (nextEvent(display, event, deadline)) {
        if (event.type != PropertyNotify || event.xproperty.window != window ||
            event.xproperty.atom != property || event.xproperty.state != PropertyNewValue)
            continue;
        const size_t before = out.size();
        const Atom type2 = takeProperty(display, window, property, out);
        if (type2 == None)
            return None;
        pieceType = type2;
        if (out.size() == before)
            return pieceType;
        if (out.size() >= MAX_PASTE_BYTES)
            return pieceType;
    }
    return None;
}

}  // namespace

bool copyToClipboard(const std::string& text)
{
    if (!haveDisplayName())
        return false;
    const std::string utf8 = windows1252ToUtf8(text);
    const std::string latin1 = windows1252ToLatin1(text);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        // The owner runs as a grandchild, so it is never left behind as a zombie of ours.
        close(pipeFds[0]);
        setsid();
        if (fork() == 0)
            holdSelection(pipeFds[1], utf8, latin1);
        _exit(0);
    }
    close(pipeFds[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}

    char result = '0';
    pollfd fd = {pipeFds[0], POLLIN, 0};
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(OWNER_READY_WAIT_MS);
    for (;;) {
        const int got = poll(&fd, 1, millisecondsLeft(deadline));
        if (got > 0) {
            if (read(pipeFds[0], &result, 1) != 1)
                result = '0';
            break;
        }
        if (got == 0 || errno != EINTR || millisecondsLeft(deadline) == 0)
            break;
    }
    close(pipeFds[0]);
    return result == '1';
}

std::string pasteFromClipboard()
{
    if (!haveDisplayName())
        return std::string();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string();

    std::string text;
    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    if (XGetSelectionOwner(display, selection) != None) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window, PropertyChangeMask);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PASTE_WAIT_MS);
        const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
        std::string bytes;
        if (convertSelection(display, window, utf8String, deadline, bytes) == utf8String)
            text = utf8ToWindows1252(bytes);
        else if (convertSelection(display, window, XA_STRING, deadline, bytes) == XA_STRING)
            text = latin1ToWindows1252(bytes);
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return text;
}

}  // namespace platform
