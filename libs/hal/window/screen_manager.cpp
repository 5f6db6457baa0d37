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
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name, False));
}

bool ScreenRedirected(void* display) {
    auto* x = static_cast<Display*>(display);
    XWindowAttributes root;
    return XGetWindowAttributes(x, DefaultRootWindow(x), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool ManagerSupports(void* display, const char* atom) {
    auto* x = static_cast<Display*>(display);
    if (ManagerOf(x) == 0) return false;
    const ::Window root = DefaultRootWindow(x);
    const Atom wanted = XInternAtom(x, atom, True);
    const Atom supported = XInternAtom(x, "_NET_SUPPORTED", True);
    if (wanted == None || supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    if (XGetWindowProperty(x, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        listed = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    return listed;
}

#else

unsigned long ManagerOf(void*) { return 0; }
bool ScreenRedirected(void*) { return false; }
bool ManagerSupports(void*, const char*) { return false; }

#endif

}  // namespace tvk::window
