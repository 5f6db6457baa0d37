#pragma once
// The session bus the process may reach, set once before its first thread.
//
// The video library connects to the user's session bus as its video and
// audio systems start (once a process: a failure is not tried again, and
// the audio thread's priority, asked of the desktop's real-time service
// over that bus, uses the same connection). With no bus address in the
// environment the bus library falls back, after the bus of the user's
// runtime folder, to launching one through the X display (dbus-launch): a
// bus of the process's own that no service listens on, whose launcher and
// daemon outlive the client, forked from a process whose other threads may
// hold the allocator's lock the child then waits on for ever, and whose
// launcher, when the display goes while it talks to it, holds the start
// 3 s (it stops its daemon, sleeps 3 s and only then exits).
//
// So a process without an address is given the runtime folder's bus as its
// address, the one the bus library would try first, once and before any
// other thread runs (the environment is not safe to change while another
// thread may read it). What the process itself uses a bus for (the
// folder chooser, the secret service) still goes by the address the user
// gave, AnnouncedAddress; the programs it starts (the desktop's page
// opener) get the environment as it was given, GivenEnvironment.
#include <vector>

namespace tvk::sessionbus {

// Sets the address when the environment has none. The first call does it
// (the client's process entry, a test's dummy video, the start-up
// benchmark's window), before any other thread; later calls, the video and
// audio starts' own, do nothing.
void KeepFromBeingLaunched();
// The session bus address the process was given; nullptr when none (unset,
// empty or the one KeepFromBeingLaunched set).
const char* AnnouncedAddress();
// The environment for a program the process starts, null-terminated: the
// process's own less the address KeepFromBeingLaunched set.
std::vector<char*> GivenEnvironment();

}  // namespace tvk::sessionbus
