/*
 * Holds one process-wide probe pointer, null until SetFrameProbe stores one; it is never deleted
 * here.
 */
#include "quellmark/quellrendercore/frame_probe.h"

namespace tvk::quellmark {

namespace {
FrameProbe* g_frameProbe = nullptr;
}  // namespace

void SetFrameProbe(FrameProbe* probe) { g_frameProbe = probe; }

FrameProbe* GetFrameProbe() { return g_frameProbe; }

}  // namespace tvk::quellmark
