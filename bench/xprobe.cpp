// What the X server shows after a key press, timed for the benchmark scripts: from the press
// (sent through XTEST, as xdotool sends keys) to the first and to the last drawing on a window
// (seen through X DAMAGE), all on this program's own clock.
//
//   xprobe key WINDOW KEY   KEY pressed while WINDOW has the focus; prints
//                           "<µs to the first drawing on WINDOW> <µs to the last one before a pause>"
//   xprobe open KEY         KEY opens a window; the same two figures for the first window mapped
//                           after the press, then its id
//   xprobe idle WINDOW      returns once WINDOW has not been drawn on for a pause
//
// KEY is a key name as xdotool takes it ("BackSpace", "0", "f", "alt+x"); the time runs from the
// press of its last key. Options: --pause MS (default 150): the drawing has settled after this
// long without any; --timeout MS (default 10000): exit 1 when nothing settles by then.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long Micros(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// Windows vanish while we watch them (menus, dialogs): their errors are not ours.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "xprobe: %s\n", why.c_str());
    std::exit(1);
}

std::vector<KeyCode> KeyCodes(Display* dpy, const std::string& keys) {
    std::vector<KeyCode> codes;
    std::size_t from = 0;
    for (;;) {
        const std::size_t plus = keys.find('+', from);
        std::string name = keys.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        if (name == "alt")
            name = "Alt_L";
        else if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0)
            Fail("unknown key " + name);
        codes.push_back(code);
        if (plus == std::string::npos)
            return codes;
        from = plus + 1;
    }
}

struct Watch {
    Display* dpy = nullptr;
    int damageBase = 0;
    std::set<Window> watched; // drawing counts on these
    bool newWindows = false;  // open: the first window mapped from now on is watched
    std::set<Window> damaged; // have a damage object
    Clock::time_point first{}, last{};
    Window drawn = 0;

    void Track(Window w) {
        if (damaged.insert(w).second)
            XDamageCreate(dpy, w, XDamageReportRawRectangles);
    }

    // Plain top-level windows only: menus and tooltips are override-redirect.
    void TrackTopLevels() {
        Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, root, &root, &parent, &children, &n))
            return;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && !a.override_redirect)
                Track(children[i]);
        }
        if (children)
            XFree(children);
    }

    void Handle(const XEvent& e, Clock::time_point now) {
        if (e.type == CreateNotify && !e.xcreatewindow.override_redirect) {
            Track(e.xcreatewindow.window);
        } else if (e.type == MapNotify && newWindows && !e.xmap.override_redirect && watched.empty()) {
            Track(e.xmap.window);
            watched.insert(e.xmap.window);
        } else if (e.type == damageBase + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            if (!watched.count(d.drawable))
                return;
            if (first == Clock::time_point{}) {
                first = now;
                drawn = d.drawable;
            }
            last = now;
        }
    }

    // Reads events until the drawing pauses (true) or the time is up (false). Without
    // `needDrawing`, a pause from `since` on with no drawing at all ends it too.
    bool Run(Clock::time_point since, int pauseMs, int timeoutMs, bool needDrawing) {
        const auto pause = std::chrono::milliseconds(pauseMs);
        const auto deadline = since + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
                Handle(e, Clock::now());
            }
            const auto now = Clock::now();
            const bool any = first != Clock::time_point{};
            const auto quietSince = any ? last : since;
            if ((any || !needDrawing) && now - quietSince >= pause)
                return true;
            if (now >= deadline)
                return false;
            auto wait = std::min(deadline, (any || !needDrawing) ? quietSince + pause : deadline) - now;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(Micros(wait) / 1000) + 1);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    int pauseMs = 150, timeoutMs = 10000;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--pause" || a == "--timeout") && i + 1 < argc)
            (a == "--pause" ? pauseMs : timeoutMs) = std::atoi(argv[++i]);
        else
            args.push_back(a);
    }
    const std::string mode = args.empty() ? "" : args[0];
    if (!((mode == "key" && args.size() == 3) || (mode == "open" && args.size() == 2) ||
          (mode == "idle" && args.size() == 2)) ||
        pauseMs <= 0 || timeoutMs <= 0) {
        std::fprintf(stderr, "usage: xprobe key WINDOW KEY | open KEY | idle WINDOW  [--pause MS] "
                             "[--timeout MS]\n");
        return 2;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        Fail("cannot open the display");
    XSetErrorHandler(IgnoreErrors);
    Watch watch;
    watch.dpy = dpy;
    int damageError = 0, major = 0, minor = 0, xtestEvent = 0, xtestError = 0;
    if (!XDamageQueryExtension(dpy, &watch.damageBase, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor))
        Fail("the X server lacks DAMAGE or XTEST");

    if (mode == "open") {
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        watch.TrackTopLevels();
        watch.newWindows = true;
    } else {
        const Window w = std::strtoul(args[1].c_str(), nullptr, 0);
        if (w == 0)
            Fail("no window " + args[1]);
        watch.Track(w);
        watch.watched.insert(w);
    }
    XSync(dpy, False);
    while (XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
    }

    if (mode == "idle")
        return watch.Run(Clock::now(), pauseMs, timeoutMs, false) ? 0 : 1;

    const std::vector<KeyCode> keys = KeyCodes(dpy, args.back());
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        XTestFakeKeyEvent(dpy, keys[i], True, CurrentTime);
    XSync(dpy, False);
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(dpy, keys.back(), True, CurrentTime);
    XTestFakeKeyEvent(dpy, keys.back(), False, CurrentTime);
    for (std::size_t i = keys.size() - 1; i-- > 0;)
        XTestFakeKeyEvent(dpy, keys[i], False, CurrentTime);
    XFlush(dpy);

    if (!watch.Run(pressed, pauseMs, timeoutMs, true))
        Fail(mode == "open" ? "no window opened and drawn" : "the window was not drawn on");
    std::printf("%lld %lld", Micros(watch.first - pressed), Micros(watch.last - pressed));
    if (mode == "open")
        std::printf(" 0x%lx", watch.drawn);
    std::printf("\n");
    XCloseDisplay(dpy);
    return 0;
}
