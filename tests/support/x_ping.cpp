// x_ping WINDOW [TIMEOUT_MS]: measures whether a toolkit window answers, as
// a person would notice it: a drag-and-drop "position" message needs the
// program's own event loop to send its "status" reply. Prints the round
// trip in milliseconds; exit status 0 when answered, 1 on time-out, 2 on
// wrong use. (The X server alone answers xdotool's queries, even for a
// program that hangs.)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void send(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: x_ping WINDOW [TIMEOUT_MS]\n", stderr);
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long timeout_ms = argc > 2 ? std::atol(argv[2]) : 5000;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fputs("x_ping: no display\n", stderr);
        return 2;
    }
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom enter = XInternAtom(d, "XdndEnter", False);
    const Atom position = XInternAtom(d, "XdndPosition", False);
    const Atom status = XInternAtom(d, "XdndStatus", False);
    const Atom leave = XInternAtom(d, "XdndLeave", False);
    const Atom copy = XInternAtom(d, "XdndActionCopy", False);
    const Atom text = XInternAtom(d, "text/plain", False);

    const auto start = std::chrono::steady_clock::now();
    send(d, target, enter, long(source), 5L << 24, long(text), 0, 0);
    send(d, target, position, long(source), 0, (10L << 16) | 10L, CurrentTime, long(copy));
    XFlush(d);
    int answered = 0;
    while (!answered) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == status)
                answered = 1;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (answered || waited > std::chrono::milliseconds(timeout_ms))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    send(d, target, leave, long(source), 0, 0, 0, 0);
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    if (!answered) {
        std::printf("no answer after %.0f ms\n", ms);
        return 1;
    }
    std::printf("%.0f\n", ms);
    return 0;
}
