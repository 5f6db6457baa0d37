/*
 * Tells who manages the X screen by asking the server afresh on each call, with no answer kept
 * between calls. Three independent signs are read: the owner of a selection, the event masks on
 * the root, and properties on the root or on the window one of them names. ManagerSupports joins
 * the first sign with the root's list, while ManagerCheckAlive needs no selection owner.
 */
#include "hal/window/screen_manager.h"

#include <algorithm>
#include <cstdio>

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tvk::window {

#if TVK_HAVE_X11

unsigned long ManagerOf(void* display) {
    auto* x = static_cast<Display*>(display);
    char name[16];
    // Screen 0 gives "WM_S0". The buffer fits the longest int: 4 letters, 11 characters and the
    // NUL make 16.
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name, False));
}

bool ScreenRedirected(void* display) {
    auto* x = static_cast<Display*>(display);
    XWindowAttributes root;
    // all_event_masks joins the selections of all clients, and X grants this redirection to one
    // client at a time. On a failed call root stays unset, so the result is tested first.
    return XGetWindowAttributes(x, DefaultRootWindow(x), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool ManagerSupports(void* display, const char* atom) {
    return ManagerOf(display) != 0 && RootListsSupported(display, atom);
}

namespace {

// Whether the root has a _NET_SUPPORTED list (`any`), or one naming `wanted`.
bool RootLists(Display* x, Atom wanted, bool any) {
    const ::Window root = DefaultRootWindow(x);
    // True creates no atom: None means no client ever interned the name, so no window can carry
    // the property.
    const Atom supported = XInternAtom(x, "_NET_SUPPORTED", True);
    if ((!any && wanted == None) || supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    if (XGetWindowProperty(x, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        // Xlib returns format 32 items as C longs, 8 bytes each on 64-bit Linux, so a 32-bit
        // element type would misread the list.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        listed = any || std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    // Outside the check above, since Xlib can allocate data for a property of another type too.
    if (data != nullptr) XFree(data);
    return listed;
}

}  // namespace

bool RootListsSupported(void* display, const char* atom) {
    auto* x = static_cast<Display*>(display);
    return RootLists(x, XInternAtom(x, atom, True), false);
}

bool RootListsAnySupported(void* display) { return RootLists(static_cast<Display*>(display), None, true); }

namespace {

// The window `property` of `window` names, 0 without one.
::Window WindowNamedBy(Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = reinterpret_cast<const ::Window*>(data)[0];
    if (data != nullptr) XFree(data);
    return named;
}

}  // namespace

bool ManagerCheckAlive(void* display) {
    auto* x = static_cast<Display*>(display);
    const ::Window root = DefaultRootWindow(x);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const ::Window named = WindowNamedBy(x, root, check);
    if (named == 0) return false;
    // Looked for among the root's children, not read blindly: a window
    // gone would be a refused request.
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool alive = false;
    if (XQueryTree(x, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
        alive = std::find(children, children + count, named) != children + count;
        XFree(children);
    }
    // An id can be reused after its window goes, so being a child of the root is not enough: the
    // window must also name itself.
    return alive && WindowNamedBy(x, named, check) == named;
}

#else

unsigned long ManagerOf(void*) { return 0; }
bool ScreenRedirected(void*) { return false; }
bool ManagerSupports(void*, const char*) { return false; }
bool RootListsSupported(void*, const char*) { return false; }
bool RootListsAnySupported(void*) { return false; }
bool ManagerCheckAlive(void*) { return false; }

#endif

}  // namespace tvk::window
