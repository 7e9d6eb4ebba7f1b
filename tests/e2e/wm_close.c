/* Asks the top-level windows of one process to close, the way a window manager's close button
 * does: a WM_DELETE_WINDOW client message. Usage: wm_close PID. Exit 0 when a window was asked. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int owned_by(Display* display, Window window, Atom pid_atom, unsigned long pid) {
    Atom type;
    int format;
    unsigned long count, rest;
    unsigned char* data = NULL;
    int match = 0;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &rest, &data) == Success &&
        data != NULL && count == 1) {
        match = *(unsigned long*)data == pid;
    }
    if (data != NULL) XFree(data);
    return match;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const unsigned long pid = strtoul(argv[1], NULL, 10);
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) return 2;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    int asked = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; i++) {
        if (!owned_by(display, children[i], pid_atom, pid)) continue;
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)delete_window;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, children[i], False, NoEventMask, &event);
        asked = 1;
    }
    if (children != NULL) XFree(children);
    XCloseDisplay(display);
    return asked ? 0 : 1;
}
