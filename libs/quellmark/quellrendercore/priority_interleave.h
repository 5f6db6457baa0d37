#pragma once
// The classic draw order of a model's faces with priorities, shared by the
// model renderers of both threads. The faces are gathered per priority (0 to
// 11) far to near; priorities 0 to 9 are drawn in order, and the faces of
// priorities 10 and 11 (one sequence, 10 first, each far to near) are drawn
// in between: before priority 0 while the mean depth of priorities 1 and 2
// is nearer than the next of them, before 3 likewise for 3 and 4, before 5
// for 6 and 8; what is left comes last. A mean is 0 when its priorities
// have no faces.
namespace tvk {

// count[p]: faces of priority p; depthSum[p]: their summed depths (p < 10);
// faceAt(p, i): the i-th face of priority p; depthAt(p, i): the depth of
// the i-th face of priority 10 or 11; emit(face) draws it.
template <class FaceAt, class DepthAt, class Emit>
void InterleavePriorities(const int* count, const int* depthSum, FaceAt&& faceAt, DepthAt&& depthAt, Emit&& emit) {
    const auto average = [&](int p, int q) {
        const int n = count[p] + count[q];
        return n == 0 ? 0 : (depthSum[p] + depthSum[q]) / n;
    };
    const int avg12 = average(1, 2), avg34 = average(3, 4), avg68 = average(6, 8);
    const int specials = count[10] + count[11];
    int next = 0;
    const auto specialDepth = [&] {
        if (next < count[10]) return depthAt(10, next);
        if (next < specials) return depthAt(11, next - count[10]);
        return -1000;
    };
    const auto emitSpecial = [&] {
        emit(next < count[10] ? faceAt(10, next) : faceAt(11, next - count[10]));
        ++next;
    };
    for (int p = 0; p < 10; ++p) {
        if (p == 0 || p == 3 || p == 5) {
            const int mean = p == 0 ? avg12 : p == 3 ? avg34 : avg68;
            while (next < specials && mean < specialDepth()) emitSpecial();
        }
        for (int i = 0; i < count[p]; ++i) emit(faceAt(p, i));
    }
    while (next < specials) emitSpecial();
}

}  // namespace tvk
