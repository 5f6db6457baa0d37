#pragma once
// The process ends on one thread: its process thread. The exit handlers and
// static destructors an exit runs free what the process's other threads may
// be using still, so an exit begun on another thread touches freed memory
// (the client's usage text said on the app thread while the process thread
// was still starting that thread). A thread that decides the process must
// end hands its exit code to the process thread and waits there, doing
// nothing more, while the process thread ends the process. An immediate
// _exit, which runs no exit handler and frees nothing (the display's loss,
// display_connection.h), is no exit of this kind.
namespace tvk::process_end {

// On the process thread, before it starts another: `handOver` takes the code
// of an end decided on another thread, on that thread; it must only pass it
// on (the process thread ends the process later) and return.
void SetHandOver(void (*handOver)(int exitCode));
// Any thread: the process ends with `exitCode`. On the process thread, or
// without a hand-over (a program or a test that drives its objects
// without the process entry), exit() here; on any other thread the code is
// handed over and the calling thread waits for the end, for ever.
[[noreturn]] void End(int exitCode);

}  // namespace tvk::process_end
