#pragma once
// The version-7 model path's answer to how the render thread's scene reads
// a model submission: the record, its resolved model and its pose states
// are this path's, so it installs the reader before the first frame.
namespace tvk::quellmark::dash3d {

// Idempotent; the reader lives as long as the process.
void InstallModelSubmissionReaderHeptar();

}  // namespace tvk::quellmark::dash3d
