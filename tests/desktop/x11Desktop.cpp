/*
 * Queries an X screen through Xlib and drives it with XTest events, over one connection that the
 * constructor opens and the destructor closes. That connection is the only state held: each query
 * asks the server anew, so two calls in a row can see different desktops. Window properties arrive
 * through cardinals() or title(), and the window manager's client list read that way is matched
 * with the server's window tree to tell which managed window is on top or holds the keyboard. Keys
 * and clicks end in settle(), which gives the program time to react. Apart from connected(), the
 * methods need an open display.
 */
#include "x11Desktop.h"

// Before Xlib, whose macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <utility>

namespace {

// Windows come and go between the moment they are listed and the moment
// they are asked about; such a request fails, which the queries take as "no
// answer" instead of letting Xlib end the test.
int ignoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value; the caller learns of the failure from the request's own return
    // status.
    return 0;
}

// Between two keys a person lifts a finger: the program gets the time to
// handle one before the next arrives.
constexpr unsigned long keyGapMilliseconds = 60;

} // namespace

X11Desktop::X11Desktop()
    : display_(XOpenDisplay(nullptr))
{
    if (!display_) {
        // ADD_FAILURE does not end the test, so the object lives on with a null display; a test
        // has to check connected() before it goes on.
        ADD_FAILURE() << "no X display (DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") << ")";
        return;
    }
    // The handler belongs to the process, not to this connection, and it stays in place after the
    // destructor.
    XSetErrorHandler(ignoreError);
}

X11Desktop::~X11Desktop()
{
    if (display_)
        XCloseDisplay(display_);
}

unsigned long X11Desktop::atom(const char* name) const
{
    return XInternAtom(display_, name, False);
}

// Reads a property made of 32-bit items. A missing property, one of another type and a window
// already gone all give an empty vector, so callers need no separate error path.
std::vector<unsigned long> X11Desktop::cardinals(Window window, const char* property, unsigned long type) const
{
    std::vector<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            display_, window, atom(property), 0, 4096, False, type, &actualType, &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const long*>(data);
        for (unsigned long index = 0; index < count; ++index)
            values.push_back(static_cast<unsigned long>(items[index]));
    }
    // Freed here and not in the branch above, since Xlib may also hand over data that the format
    // check turned down.
    if (data)
        XFree(data);
    return values;
}

bool X11Desktop::windowManagerRuns() const
{
    const std::vector<unsigned long> check
        = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    // The property on the root window can outlive the manager that set it. The window it names
    // must therefore still answer with a title; a window that is gone gives an empty one.
    return !check.empty() && check.front() != 0 && !windowManagerName().empty();
}

std::string X11Desktop::windowManagerName() const
{
    const std::vector<unsigned long> check
        = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.empty() ? std::string() : title(check.front());
}

std::vector<X11Desktop::Window> X11Desktop::managed() const
{
    return cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW);
}

std::vector<X11Desktop::Window> X11Desktop::topLevels() const
{
    std::vector<Window> windows;
    ::Window rootReturn = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parent, &children, &childCount) && children)
        windows.assign(children, children + childCount);
    if (children)
        XFree(children);
    return windows;
}

// Gives 0 when the window is gone and also for the root, which has no parent; both end the loops
// that climb the tree.
X11Desktop::Window X11Desktop::parentOf(Window window) const
{
    ::Window rootReturn = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &childCount))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

std::vector<X11Desktop::Window> X11Desktop::stacking() const
{
    // Not the window manager's own list (_NET_CLIENT_LIST_STACKING), which
    // xfwm4 leaves unpublished until it first restacks two windows: the X
    // server's stacking of the top-level windows is what that list reports,
    // and what the cashier sees. A managed window stands where the top-level
    // window holding it (its frame) stands; one whose frame is not on the
    // screen covers nothing.
    const ::Window root = DefaultRootWindow(display_);
    std::vector<std::pair<Window, Window>> framed; // top-level window, managed window
    for (Window client : managed()) {
        Window ancestor = client;
        // Climbs to the child of the root that holds the client. With a client C in a decoration D
        // in a frame F, the ancestor goes C, D, F and stops because F's parent is the root. A
        // client without a frame is its own ancestor.
        for (Window parent = parentOf(ancestor); parent && parent != root; parent = parentOf(ancestor))
            ancestor = parent;
        framed.emplace_back(ancestor, client);
    }
    std::vector<Window> order;
    for (Window topLevel : topLevels()) {
        XWindowAttributes attributes {};
        // The server lists unmapped top-level windows too; only viewable ones count, so a client
        // whose frame is unmapped is left out.
        if (!XGetWindowAttributes(display_, topLevel, &attributes) || attributes.map_state != IsViewable)
            continue;
        for (const auto& [frame, client] : framed) {
            if (frame == topLevel)
                order.push_back(client);
        }
    }
    return order;
}

X11Desktop::Window X11Desktop::inputFocus() const
{
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // None and PointerRoot are special values of the focus, not windows, so neither may reach a
    // caller as an id.
    return focus == None || focus == PointerRoot ? 0 : focus;
}

X11Desktop::Window X11Desktop::keyboardWindow() const
{
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return 0;
    // Keys go to the focused window or one inside it; the managed window is
    // the first of its ancestors that the window manager lists.
    const std::vector<Window> clients = managed();
    const ::Window root = DefaultRootWindow(display_);
    for (Window current = focus; current && current != root; current = parentOf(current)) {
        if (std::find(clients.begin(), clients.end(), current) != clients.end())
            return current;
    }
    return 0;
}

std::string X11Desktop::title(Window window) const
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 4-byte units, so 1024 reads at most 4096 bytes of the title.
    if (XGetWindowProperty(display_, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &actualType,
            &format, &count, &remaining, &data)
            == Success
        && data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    // Falls back to the older WM_NAME property for windows that set no UTF-8 title.
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display_, window, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

long X11Desktop::processId(Window window) const
{
    const std::vector<unsigned long> pid = cardinals(window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<long>(pid.front());
}

std::vector<std::string> X11Desktop::states(Window window) const
{
    std::vector<std::string> names;
    for (unsigned long state : cardinals(window, "_NET_WM_STATE", XA_ATOM)) {
        if (char* name = XGetAtomName(display_, state)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

bool X11Desktop::hasState(Window window, const std::string& state) const
{
    const std::vector<std::string> all = states(window);
    return std::find(all.begin(), all.end(), state) != all.end();
}

QRect X11Desktop::area(Window window) const
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return {};
    int x = 0;
    int y = 0;
    ::Window child = None;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QRect X11Desktop::frame(Window window) const
{
    const QRect inside = area(window);
    // Extents of 1, 1, 24, 1 around an area at 60,60 of 1000x640 give a frame at 59,36 of
    // 1002x665. Without four values the window counts as having no frame.
    const std::vector<unsigned long> extents = cardinals(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() != 4)
        return inside;
    // left, right, top, bottom
    return inside.adjusted(-static_cast<int>(extents[0]), -static_cast<int>(extents[2]), static_cast<int>(extents[1]),
        static_cast<int>(extents[3]));
}

QRect X11Desktop::screen() const
{
    const int number = DefaultScreen(display_);
    return QRect(0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number));
}

void X11Desktop::settle() const
{
    // Sends the buffered events and waits until the server has processed them; otherwise they
    // could still sit in Xlib's buffer while the pause runs out.
    XSync(display_, False);
    // 60 ms become 60,000,000 ns. The nanosecond field must stay below one second, so the gap has
    // to stay under 1000 ms.
    struct timespec gap = { 0, static_cast<long>(keyGapMilliseconds * 1000000) };
    nanosleep(&gap, nullptr);
}

void X11Desktop::pressKey(const std::string& keyName) const
{
    const KeySym symbol = XStringToKeysym(keyName.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    // Zero stands for both an unknown name and a key that the current keyboard mapping lacks.
    if (code == 0) {
        ADD_FAILURE() << "no key for " << keyName;
        return;
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    settle();
}

void X11Desktop::typeText(const std::string& text) const
{
    // A single character is its own X key name only for letters and digits; a blank is named
    // "space", so pressKey() would report a failure for it.
    for (char character : text)
        pressKey(std::string(1, character));
}

void X11Desktop::click(QPoint point) const
{
    // The pointer moves first, because a button event carries no position and lands wherever the
    // pointer is. The -1 means the screen the pointer is already on.
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    settle();
}

QImage X11Desktop::picture() const
{
    const QRect whole = screen();
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(whole.width()),
        static_cast<unsigned>(whole.height()), AllPlanes, ZPixmap);
    if (!shot)
        return {};
    QImage image;
    if (shot->bits_per_pixel == 32) {
        // The screen's 24-bit depth comes as 32-bit pixels, blue first.
        image = QImage(reinterpret_cast<const uchar*>(shot->data), shot->width, shot->height, shot->bytes_per_line,
            QImage::Format_RGB32)
                    .copy();
    }
    // Frees the pixels along with the structure. The QImage built over them only borrows them,
    // hence the deep copy taken before this; other pixel sizes leave the image null.
    XDestroyImage(shot);
    return image;
}

std::string X11Desktop::describe() const
{
    std::ostringstream lines;
    // Read once before the loop, so that all lines are compared with the same holder; 0 matches no
    // listed window.
    const Window keyboard = keyboardWindow();
    for (Window window : stacking()) {
        const QRect place = frame(window);
        lines << (window == keyboard ? "  * " : "    ") << '"' << title(window) << "\" pid " << processId(window)
              << " at " << place.x() << ',' << place.y() << ' ' << place.width() << 'x' << place.height();
        // Drops the common 14-character prefix: "_NET_WM_STATE_ABOVE" is shown as "ABOVE".
        for (const std::string& state : states(window))
            lines << ' ' << state.substr(std::string("_NET_WM_STATE_").size());
        lines << '\n';
    }
    lines << "(bottom to top; * holds the keyboard" << (keyboard ? "" : ", and no managed window does") << ")\n";
    return lines.str();
}
