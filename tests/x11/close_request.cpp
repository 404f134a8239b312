/*
 * Opens a connection to the X server named by the environment, looks only among the direct
 * children of the root window for a viewable window whose name bytes and size match exactly, and
 * sends the first such window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. The display
 * is closed on every path once it has opened, and the result is true only when XSendEvent accepted
 * the event.
 */
#include "tests/x11/close_request.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

bool SendDeleteRequest(const char* name, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  Window root = 0, parent = 0, *children = nullptr, target = 0;
  unsigned n = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
  for (unsigned i = 0; i < n && !target; ++i) {
    // The name's bytes as they are: SDL sets it as UTF-8, which XFetchName does not return.
    XTextProperty title{};
    XWindowAttributes a;
    if (XGetWMName(d, children[i], &title) && title.value && title.nitems == std::strlen(name) &&
        std::memcmp(title.value, name, title.nitems) == 0 &&
        XGetWindowAttributes(d, children[i], &a) && a.width == width && a.height == height &&
        a.map_state == IsViewable)
      target = children[i];
    // Freed on every pass, matched or not, as XGetWMName allocates the value it returns.
    if (title.value) XFree(title.value);
  }
  if (children) XFree(children);
  bool sent = false;
  if (target) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(d, target, False, NoEventMask, &e) != 0;
    XFlush(d);
  }
  XCloseDisplay(d);
  return sent;
}
