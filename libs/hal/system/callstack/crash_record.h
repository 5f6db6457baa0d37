#pragma once
// The crash record: a small text file the signal handler writes with
// async-signal-safe calls only, and that the next start reads back. Frames
// are stored relative to their module so that they resolve in a later run.
//
//   TVK-CRASH-RECORD 1
//   signal <number>
//   thread <id> <name>
//   frame <hex offset> <module path, empty for the program itself>
//   end
#include <cstdint>
#include <string>
#include <vector>

#include "hal/system/callstack/callstack.h"

namespace tvk::callstack::crash_record {

// Async-signal-safe: formats into a stack buffer and writes to fd.
void Write(int fd, int sig, uint64_t threadID, const char* threadName, const Callstack& stack);

struct Frame {
    uint64_t offset = 0;
    std::string module;
};

struct Record {
    int signal = 0;
    uint64_t threadID = 0;
    std::string threadName;
    std::vector<Frame> frames;
};

// Parses a record; false for text that is not a complete record.
bool Parse(const std::string& text, Record& out);
// The record's frames as addresses of this run: each module that is loaded
// now gives its current load address; frames of other modules are dropped.
Callstack ToCallstack(const Record& record);

}  // namespace tvk::callstack::crash_record
