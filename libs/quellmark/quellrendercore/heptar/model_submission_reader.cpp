/*
 * Keeps a process-wide borrowed pointer to the installed reader, atomic so that it can be set and
 * read on different threads.
 */
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"

#include <atomic>

#include "core/assert.h"

namespace tvk::quellmark::heptar {

namespace {
std::atomic<const ModelSubmissionReader*> g_reader{nullptr};
}

void ModelSubmissionReader::Install(const ModelSubmissionReader* reader) { g_reader = reader; }

const ModelSubmissionReader& ModelSubmissionReader::Get() {
    // Loaded once, so the check and the return use the same pointer.
    const ModelSubmissionReader* reader = g_reader.load();
    TVK_ASSERT_MSG(reader != nullptr, "The version-7 model path has installed no submission reader.");
    return *reader;
}

bool ModelSubmissionReader::IsInstalled() { return g_reader.load() != nullptr; }

}  // namespace tvk::quellmark::heptar
