#pragma once
// Who manages the X screen the window is on, for every part of the window
// that acts otherwise where no manager does the work (a window on the root
// is framed by none, its full screen and its focus are its own). Window
// thread; `display` is the window's Display*. Off X each answers 0 or false.

namespace tvk::window {

// The client that manages the display's screen: the owner of its manager
// selection (WM_S<n>); 0 where there is none, or the manager takes none
// (twm).
unsigned long ManagerOf(void* display);

// Whether a manager holds the screen: some client has the root's
// redirection (every manager, twm too), so a window on the root is about
// to be framed, and a move of it waits for that manager.
bool ScreenRedirected(void* display);

// Whether the manager in charge lists `atom` (an EWMH name such as
// "_NET_FRAME_EXTENTS") among what it supports: one owns the manager
// selection (a manager that has ended owns it no more, and the list it
// leaves on the root tells nothing of one that takes none, twm) and the
// root's _NET_SUPPORTED names it.
bool ManagerSupports(void* display, const char* atom);

// Whether the root's _NET_SUPPORTED names `atom`, whoever left it there.
bool RootListsSupported(void* display, const char* atom);

// Whether the root has a _NET_SUPPORTED list at all.
bool RootListsAnySupported(void* display);

// Whether an EWMH manager is alive by its check window: the root's
// _NET_SUPPORTING_WM_CHECK names a child of the root that names itself
// (fluxbox owns no manager selection; a manager that ended took its check
// window with it, or left the property naming one gone).
bool ManagerCheckAlive(void* display);

}  // namespace tvk::window
