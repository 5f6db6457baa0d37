/*
 * Stores a crash as lines of text and turns that text back into a Callstack for the current
 * process. Write records each frame as a module name and an offset from the module's load address,
 * because modules may be loaded elsewhere in the next run. Parse checks the text strictly and
 * fills a Record; ToCallstack then finds each module by name and adds its present load address.
 * Write and Parse must agree on the line formats, so change them together.
 */
#include "hal/system/callstack/crash_record.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tvk::callstack::crash_record {

namespace {

// A fixed buffer with the formatting the handler needs, nothing that
// allocates, locks or reads the locale.
struct Writer {
    // Appending stops silently when this is full. A record cut that way has no end line, and Parse
    // refuses it.
    char text[16384];
    size_t size = 0;

    void Text(const char* s) {
        while (s != nullptr && *s != '\0' && size < sizeof text) {
            text[size++] = *s++;
        }
    }
    // Digits come out lowest first and are then copied in reverse: 0x1A3 is collected as 3, a, 1
    // and written as "1a3". The do loop makes 0 print as "0". A 64-bit value needs at most 16
    // digits.
    void Hex(uint64_t value) {
        char digits[17];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (n > 0 && size < sizeof text) {
            text[size++] = digits[--n];
        }
    }
    // The same method in base 10, where the largest 64-bit value has 20 digits.
    void Decimal(uint64_t value) {
        char digits[21];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0 && size < sizeof text) {
            text[size++] = digits[--n];
        }
    }
    void Line(const char* s) {
        // Module paths and names stay on their line.
        while (s != nullptr && *s != '\0' && size < sizeof text) {
            const char ch = *s++;
            text[size++] = ch == '\n' || ch == '\r' ? ' ' : ch;
        }
    }
    void Flush(int fd) const {
        size_t done = 0;
        while (done < size) {
            // write may take only part of the data, so the loop goes on from where it stopped. An
            // error ends it, as nothing more can be done here.
            const ssize_t n = ::write(fd, text + done, size - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }
};

// Moves p past the number on success. Without digits it returns false and leaves p where it was.
bool ParseUnsigned(const char*& p, int base, uint64_t& out) {
    char* end = nullptr;
    out = strtoull(p, &end, base);
    if (end == p) {
        return false;
    }
    p = end;
    return true;
}

}  // namespace

void Write(int fd, int sig, uint64_t threadID, const char* threadName, const Callstack& stack) {
    Writer w;
    w.Text("TVK-CRASH-RECORD 1\nsignal ");
    w.Decimal(static_cast<uint64_t>(sig));
    w.Text("\nthread ");
    w.Decimal(threadID);
    w.Text(" ");
    w.Line(threadName);
    w.Text("\n");
    for (uint64_t i = 0; i < stack.GetFrameCount(); ++i) {
        const uint64_t frame = stack.GetFrameAddress(static_cast<int>(i));
        // _dl_find_object takes no lock and does not allocate.
        dl_find_object found;
        // These values stand when no loaded module holds the address: the absolute address and
        // "?", which ToCallstack leaves out.
        uint64_t offset = frame;
        const char* module = "?";
        if (_dl_find_object(reinterpret_cast<void*>(frame), &found) == 0 && found.dlfo_link_map != nullptr) {
            // Frame 0x7f0000001234 in a module loaded at 0x7f0000000000 is written as "frame 1234"
            // and the module's name. The main program usually has an empty name here.
            offset = frame - static_cast<uint64_t>(found.dlfo_link_map->l_addr);
            module = found.dlfo_link_map->l_name != nullptr ? found.dlfo_link_map->l_name : "";
        }
        w.Text("frame ");
        w.Hex(offset);
        w.Text(" ");
        w.Line(module);
        w.Text("\n");
    }
    w.Text("end\n");
    w.Flush(fd);
}

// Succeeds only on a header, known lines and an end line after a signal line. On failure, out may
// hold the fields read so far.
bool Parse(const std::string& text, Record& out) {
    out = Record();
    bool header = false;
    bool sawSignal = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            return false;  // cut short: the handler did not finish
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const char* p = line.c_str();
        if (!header) {
            if (line != "TVK-CRASH-RECORD 1") {
                return false;
            }
            header = true;
        } else if (line.rfind("signal ", 0) == 0) {
            p += 7;
            uint64_t sig = 0;
            if (!ParseUnsigned(p, 10, sig) || sig > 128) {
                return false;
            }
            out.signal = static_cast<int>(sig);
            sawSignal = true;
        } else if (line.rfind("thread ", 0) == 0) {
            p += 7;
            if (!ParseUnsigned(p, 10, out.threadID)) {
                return false;
            }
            // The rest of the line is the name, spaces included.
            out.threadName = *p == ' ' ? p + 1 : p;
        } else if (line.rfind("frame ", 0) == 0) {
            p += 6;
            Frame frame;
            // The space is required even when the module name after it is empty.
            if (!ParseUnsigned(p, 16, frame.offset) || *p != ' ') {
                return false;
            }
            frame.module = p + 1;
            // Frames past the limit are still checked but not kept, since a Callstack could not
            // hold them.
            if (out.frames.size() < Callstack::MAX_FRAMES) {
                out.frames.push_back(frame);
            }
        } else if (line == "end") {
            return sawSignal;
        } else {
            return false;
        }
    }
    return false;
}

namespace {
struct ModuleSearch {
    const char* name;
    bool found;
    uint64_t base;
};

// Compares full names exactly. Returning 1 ends the search at the first match; 0 moves on to the
// next module.
int FindModule(dl_phdr_info* info, size_t, void* p) {
    ModuleSearch* search = static_cast<ModuleSearch*>(p);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (strcmp(name, search->name) == 0) {
        search->found = true;
        search->base = static_cast<uint64_t>(info->dlpi_addr);
        return 1;
    }
    return 0;
}
}  // namespace

// Offset 0x1234 in a module now loaded at 0x7e0000000000 becomes 0x7e0000001234. Frames whose
// module is not loaded in this run are dropped, so the stack can be shorter than the recorded one.
Callstack ToCallstack(const Record& record) {
    std::vector<uint64_t> frames;
    for (const Frame& frame : record.frames) {
        if (frame.module == "?") {
            continue;
        }
        ModuleSearch search{frame.module.c_str(), false, 0};
        dl_iterate_phdr(&FindModule, &search);
        if (search.found && frame.offset + search.base != 0) {
            frames.push_back(frame.offset + search.base);
        }
    }
    Callstack stack;
    // SetFrames copies the addresses, so the local vector may go away afterwards.
    stack.SetFrames(frames.data(), frames.size());
    return stack;
}

}  // namespace tvk::callstack::crash_record
