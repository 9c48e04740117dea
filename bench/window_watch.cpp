// bench-window-watch TITLE SECONDS: waits for a top-level window named TITLE to be mapped, then
// pings it the way a window manager does, and prints two lines of wall-clock seconds:
//
//   mapped  WHEN   the window was mapped
//   idle    WHEN   its program answered the ping, so its main loop had come round to events
//
// "ready" on standard output says that the watch is on and the program may be started.
// Exits 1 when SECONDS pass first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

double now()
{
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    return static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) / 1e9;
}

std::string name_of(Display* display, Window window)
{
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

// The protocol message a window manager sends; the client sends it back to the root window.
void ping(Display* display, Window window, Atom protocols, Atom ping_atom)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(ping_atom);
    message.xclient.data.l[1] = CurrentTime;
    message.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

bool is_pong(const XEvent& event, Atom protocols, Atom ping_atom, Window window)
{
    return event.type == ClientMessage && event.xclient.message_type == protocols &&
           static_cast<Atom>(event.xclient.data.l[0]) == ping_atom &&
           static_cast<Window>(event.xclient.data.l[2]) == window;
}

// The next event, or none when the deadline passes first.
std::optional<XEvent> next_event(Display* display, double deadline)
{
    while (!XPending(display)) {
        const double left = deadline - now();
        if (left <= 0)
            return std::nullopt;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left * 1000) + 1);
    }
    XEvent event;
    XNextEvent(display, &event);
    return event;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-window-watch TITLE SECONDS\n");
        return 2;
    }
    const std::string title = argv[1];
    const double deadline = now() + std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench-window-watch: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping_atom = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    Window shown = None;
    while (const auto event = next_event(display, deadline)) {
        if (shown == None && event->type == MapNotify &&
            name_of(display, event->xmap.window) == title) {
            shown = event->xmap.window;
            std::printf("mapped %.6f\n", now());
            ping(display, shown, protocols, ping_atom);
        } else if (shown != None && is_pong(*event, protocols, ping_atom, shown)) {
            std::printf("idle %.6f\n", now());
            return 0;
        }
    }
    std::fprintf(stderr, "bench-window-watch: no answer from \"%s\" in time\n", title.c_str());
    return 1;
}
