// What each animation target drives in a component: the scalar targets bind
// one field plainly; size, position and colour bind an apply function that
// writes several fields (size also asks the component to lay out again).
#include <cmath>

#include "graphics/marrow7/gui/animations/gui_animation_instance.h"
#include "ui/components/component.h"

namespace tvk::ui {

namespace {

using graphics::GUIAnimationOutput;
using graphics::GUIAnimationRGB;
using IntPair = math::Vector2T<int>;
using FloatPair = math::Vector2T<float>;

// Converting NaN or an out-of-range double to int is undefined, so both are caught first. NaN
// needs its own test because it compares false with either bound and would reach the cast.
int32_t Saturate(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    return v < double(INT32_MIN) ? INT32_MIN : (v > double(INT32_MAX) ? INT32_MAX : int32_t(v));
}

// The difference is taken in double, so it cannot overflow. The step is truncated rather than the
// sum, which rounds towards a in both directions: from 10 to 20 at 0.25 the step 2.5 becomes 2 and
// gives 12, and from 20 to 10 it gives 18.
int32_t LerpInt(int32_t a, int32_t b, float t) { return Saturate(double(a) + std::trunc(double(float(double(b) - a) * t))); }

IntPair LerpPair(const IntPair& a, const IntPair& b, float t) { return {LerpInt(a.x, b.x, t), LerpInt(a.y, b.y, t)}; }

// Null when the variant holds another type. The callers test for that and leave the component
// unchanged.
template <class T>
const T* As(const GUIAnimationOutput& v) {
    const T* p = std::get_if<T>(&v);
    TVK_ASSERT_MSG(p != nullptr, "animation keyframes of type %d do not suit the target", int(v.index()));
    return p;
}

// Size and position: which pair of fields, and whether to lay out after.
template <bool SIZE>
void SetPair(Component& c, const IntPair& v) {
    if constexpr (SIZE) {
        c.SetCurrentWidth(v.x);
        c.SetCurrentHeight(v.y);
        // Called after both fields are written, so an override sees the complete new size. The
        // setters above do not mark the layout dirty themselves.
        c.OnResizeAnimation();
    } else {
        c.SetCurrentX(v.x);
        c.SetCurrentY(v.y);
    }
}

// Needs no state: each call overwrites the pair, including changes made to it elsewhere since the
// last call.
template <bool SIZE>
void PairAbsolute(GUIAnimationOutput*, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                  Component& c) {
    const IntPair* a = As<IntPair>(from);
    const IntPair* b = As<IntPair>(to);
    if (a != nullptr && b != nullptr) SetPair<SIZE>(c, LerpPair(*a, *b, t));
}

// The state holds the offset applied so far, and each call adds only the difference, so movement
// from other sources survives. Animating 0 to 10 on an x of 100, t = 0.5 gives offset 5 and x 105;
// at t = 1 the offset is 10, the difference 5 and x 110.
template <bool SIZE>
void PairRelative(GUIAnimationOutput* state, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                  Component& c) {
    const IntPair* a = As<IntPair>(from);
    const IntPair* b = As<IntPair>(to);
    const IntPair* last = As<IntPair>(*state);
    if (a == nullptr || b == nullptr || last == nullptr) return;
    const IntPair v = LerpPair(*a, *b, t);
    const IntPair current = SIZE ? IntPair(c.GetCurrentWidth(), c.GetCurrentHeight())
                                 : IntPair(c.GetCurrentX(), c.GetCurrentY());
    // Must be computed before the state is overwritten, because last points into it. The sum is
    // done in double, so it saturates instead of overflowing.
    const IntPair moved(Saturate(double(current.x) + v.x - last->x), Saturate(double(current.y) + v.y - last->y));
    *state = GUIAnimationOutput(v);
    SetPair<SIZE>(c, moved);
}

// The keyframes are float factors, while the state is the integer pair captured at binding. The
// state is never updated, so factors do not compound: a base of 200 with factors 1 to 1.5 gives
// 250 at t = 0.5, however many calls came before.
template <bool SIZE>
void PairMultiply(GUIAnimationOutput* state, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                  Component& c) {
    const FloatPair* a = As<FloatPair>(from);
    const FloatPair* b = As<FloatPair>(to);
    const IntPair* base = As<IntPair>(*state);
    if (a == nullptr || b == nullptr || base == nullptr) return;
    const FloatPair f(a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t);
    SetPair<SIZE>(c, IntPair(Saturate(double(float(base->x) * f.x)), Saturate(double(float(base->y) * f.y))));
}

void ColourAbsolute(GUIAnimationOutput*, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                    Component& c) {
    const GUIAnimationRGB* a = As<GUIAnimationRGB>(from);
    const GUIAnimationRGB* b = As<GUIAnimationRGB>(to);
    if (a != nullptr && b != nullptr) c.SetRGB(a->Lerp(*b, t).AsUint());
}

// The colour counterpart of PairRelative: the state remembers the last interpolated colour, and
// only the change since then is added to the current one.
void ColourRelative(GUIAnimationOutput* state, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                    Component& c) {
    const GUIAnimationRGB* a = As<GUIAnimationRGB>(from);
    const GUIAnimationRGB* b = As<GUIAnimationRGB>(to);
    const GUIAnimationRGB* last = As<GUIAnimationRGB>(*state);
    if (a == nullptr || b == nullptr || last == nullptr) return;
    const GUIAnimationRGB v = a->Lerp(*b, t);
    // Taken before the state is replaced, since last points into it.
    const GUIAnimationRGB d = v.Delta(*last);
    *state = GUIAnimationOutput(v);
    c.SetRGB(d.EvalAdd(c.GetRGB()));
}

// Scales the packed colour stored at binding, not the current one, so repeated calls do not
// compound. The state must hold a uint32_t here, unlike in the other two colour functions.
void ColourMultiply(GUIAnimationOutput* state, const GUIAnimationOutput& from, const GUIAnimationOutput& to, float t,
                    Component& c) {
    const GUIAnimationRGB* a = As<GUIAnimationRGB>(from);
    const GUIAnimationRGB* b = As<GUIAnimationRGB>(to);
    const uint32_t* base = As<uint32_t>(*state);
    if (a != nullptr && b != nullptr && base != nullptr) c.SetRGB(a->LerpFactors(*b, t).EvalMultiply(*base));
}

// The initial state must hold the type that the chosen function reads back through As, or that
// function writes nothing. ABSOLUTE passes a pair only to fill the argument.
template <bool SIZE>
void BindPair(graphics::GUIAnimationInstance& instance, Component& c) {
    using Mode = graphics::GUIAnimationTargetMode;
    switch (instance.GetTargetMode()) {
        case Mode::ABSOLUTE: instance.BindIndirect(GUIAnimationOutput(IntPair()), &PairAbsolute<SIZE>); break;
        case Mode::RELATIVE: instance.BindIndirect(GUIAnimationOutput(IntPair()), &PairRelative<SIZE>); break;
        // The base is the geometry at this moment, so the component must have been laid out before
        // a multiplying animation is bound.
        default: {
            const IntPair base = SIZE ? IntPair(c.GetCurrentWidth(), c.GetCurrentHeight())
                                      : IntPair(c.GetCurrentX(), c.GetCurrentY());
            instance.BindIndirect(GUIAnimationOutput(base), &PairMultiply<SIZE>);
            break;
        }
    }
}

}  // namespace

// The targets are the computed m_current fields, not the layout data, so a later UpdateCurrentSize
// or UpdateCurrentPosition replaces the animated geometry.
bool Component::BindAnimation(graphics::GUIAnimationInstance& instance) {
    using Target = graphics::GUIAnimationTarget;
    using Mode = graphics::GUIAnimationTargetMode;
    switch (instance.GetTarget()) {
        case Target::SIZE: BindPair<true>(instance, *this); return true;
        case Target::POSITION: BindPair<false>(instance, *this); return true;
        // The scalar targets hand over the address of the member itself, so the component must
        // stay alive while the instance uses it. They bypass SetPair and with it the
        // OnResizeAnimation call made there.
        case Target::SIZE_X: instance.Bind<int>(&m_currentWidth); return true;
        case Target::SIZE_Y: instance.Bind<int>(&m_currentHeight); return true;
        case Target::POSITION_X: instance.Bind<int>(&m_currentX); return true;
        case Target::POSITION_Y: instance.Bind<int>(&m_currentY); return true;
        case Target::RGB:
            switch (instance.GetTargetMode()) {
                case Mode::ABSOLUTE: instance.BindIndirect(GUIAnimationOutput(GUIAnimationRGB()), &ColourAbsolute); break;
                case Mode::RELATIVE: instance.BindIndirect(GUIAnimationOutput(GUIAnimationRGB()), &ColourRelative); break;
                // The cast selects the uint32_t alternative that ColourMultiply expects, and the
                // value is the colour at the time of binding.
                default: instance.BindIndirect(GUIAnimationOutput(uint32_t(m_rgb)), &ColourMultiply); break;
            }
            return true;
        case Target::ALPHA: instance.Bind<unsigned char>(&m_alpha); return true;
        case Target::_COUNT: break;
    }
    return false;
}

}  // namespace tvk::ui
