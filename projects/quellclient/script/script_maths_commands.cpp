// Commands 4000 to 4099: 32-bit integer arithmetic that wraps, random
// numbers, interpolation and scaling, single bits and bit ranges, the
// sine, cosine and angle of the 14-bit circle, and decimal parsing.
//
// Scripts come from the archive, so what would trap the processor (a zero
// divisor, the one quotient that overflows) is reported and answered with a
// fixed value instead.
#include <cmath>
#include <cstdint>
#include <limits>

#include "logger/logger.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "math/random/random.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

constexpr int32_t INT_MAX_VALUE = std::numeric_limits<int32_t>::max();
constexpr int32_t INT_MIN_VALUE = std::numeric_limits<int32_t>::min();
// 2 pi / 16384, and 16384 / 2 pi as stored in single precision.
constexpr double ANGLE_TO_RADIANS = 0.0003834951969714103;
constexpr double RADIANS_TO_ANGLE = 2607.594482421875;
constexpr int32_t ANGLE_MASK = 16383;
constexpr double TRIG_SCALE = 16384.0;

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The low (n mod 32) bits set; 0 for both 0 and 32.
int32_t GetBitMask(int32_t n) { return static_cast<int32_t>(~(0xFFFFFFFFu << (static_cast<uint32_t>(n) & 31u))); }

int32_t Bit(int32_t b) { return static_cast<int32_t>(1u << (static_cast<uint32_t>(b) & 31u)); }

// The bit counts of a range lo..hi, in the wrapping arithmetic of the other
// commands: a script's far-off bounds (any 32-bit value) come to the same
// bits modulo 32 as near ones, without a signed overflow.
int32_t RangeWidth(int32_t lo, int32_t hi) { return Wrap(int64_t(hi) - lo + 1); }
int32_t BitsAbove(int32_t hi) { return Wrap(31 - int64_t(hi)); }

int32_t ClearBitRange(int32_t a, int32_t lo, int32_t hi) {
    const uint32_t field = static_cast<uint32_t>(GetBitMask(RangeWidth(lo, hi))) << (static_cast<uint32_t>(lo) & 31u);
    return static_cast<int32_t>(static_cast<uint32_t>(a) & ~field);
}

// Doubles out of range, and not-a-number, give the processor's invalid
// conversion value.
int32_t TruncateToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN_VALUE;
    return static_cast<int32_t>(v);
}

int32_t Divide(int32_t a, int32_t b, const char* what) {
    if (b == 0) {
        LOG_ERROR("Attempted divide-by-0 in %s command", what);
        return INT_MAX_VALUE;
    }
    // The one quotient that does not fit wraps, as the rest of the family does.
    if (a == INT_MIN_VALUE && b == -1) return INT_MIN_VALUE;
    return a / b;
}

int32_t Power(int32_t a, int32_t b) {
    if (a == 0) return 0;
    return TruncateToInt(std::pow(static_cast<double>(a), static_cast<double>(b)));
}

int32_t Root(int32_t a, int32_t b) {
    if (a == 0) return 0;
    const double v = a;
    switch (b) {
        case 0: return INT_MAX_VALUE;
        case 1: return a;
        case 2: return TruncateToInt(std::sqrt(v));
        case 3: return TruncateToInt(std::cbrt(v));
        case 4: return TruncateToInt(std::sqrt(std::sqrt(v)));
        default: return TruncateToInt(std::pow(v, 1.0 / static_cast<double>(b)));
    }
}

int32_t Sin(int32_t a) { return TruncateToInt(std::sin(double(a & ANGLE_MASK) * ANGLE_TO_RADIANS) * TRIG_SCALE); }
int32_t Cos(int32_t a) { return TruncateToInt(std::cos(double(a & ANGLE_MASK) * ANGLE_TO_RADIANS) * TRIG_SCALE); }

int32_t Atan2(int32_t y, int32_t x) {
    const double angle = std::atan2(static_cast<double>(y), static_cast<double>(x)) * RADIANS_TO_ANGLE;
    return TruncateToInt(angle + (angle < 0 ? -0.5 : 0.5)) & ANGLE_MASK;
}

// The generator takes bounds below 65536 only; a script's bound outside that
// gives 0 rather than tripping its assertion.
int32_t Random(int32_t n) {
    if (n <= 0 || n >= 65536) {
        LOG_WARN("Random bound %d outside 1 to 65535", n);
        return 0;
    }
    return math::g_Rand.Rand(n);
}

int32_t PopCount(int32_t a) {
    uint32_t v = static_cast<uint32_t>(a);
    int32_t n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand4000To4099(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    // The three that replace the top value in place.
    if (number == 4032 || number == 4033 || number == 4035) {
        const int32_t a = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        if (number == 4032)
            PushInt(Sin(a));
        else if (number == 4033)
            PushInt(Cos(a));
        else
            PushInt(a < 0 ? Wrap(-static_cast<int64_t>(a)) : a);
        return DONE;
    }
    if (number == 4036) {
        const std::string text = PopString();
        if (m_errorCapture.IsRaised()) return STOPPED;
        using core::stringtools::general::StringTools;
        PushInt(StringTools::IsInt(text) ? StringTools::ParseInt(text) : -1);
        return DONE;
    }
    int32_t arity = 2;
    switch (number) {
        case 4004:
        case 4005:
        case 4025: arity = 1; break;
        case 4018:
        case 4027:
        case 4028:
        case 4029: arity = 3; break;
        case 4030: arity = 4; break;
        case 4006: arity = 5; break;
        case 4034: break;
        default:
            if (number > 4030 || (number >= 4019 && number <= 4024)) return UNKNOWN;
            break;
    }
    int32_t v[5] = {};
    for (int32_t i = arity - 1; i >= 0; --i) v[i] = PopInt();
    if (m_errorCapture.IsRaised()) return STOPPED;
    const int32_t a = v[0];
    const int32_t b = v[1];
    int32_t result = 0;
    switch (number) {
        case 4000: result = Wrap(int64_t(a) + b); break;
        case 4001: result = Wrap(int64_t(a) - b); break;
        case 4002: result = Wrap(int64_t(a) * b); break;
        case 4003: result = Divide(a, b, "divide"); break;
        case 4004: result = Random(a); break;
        case 4005: result = Random(Wrap(int64_t(a) + 1)); break;
        case 4006: {
            const int32_t y0 = v[0], y1 = v[1], x0 = v[2], x1 = v[3], x = v[4];
            const int32_t span = Wrap(int64_t(x1) - x0);
            if (span == 0) {
                LOG_ERROR("Attempted divide-by-0 in interpolate command");
                result = INT_MAX_VALUE;
                break;
            }
            const int32_t product = Wrap(int64_t(Wrap(int64_t(x) - x0)) * Wrap(int64_t(y1) - y0));
            result = Wrap(int64_t(y0) + Divide(product, span, "interpolate"));
            break;
        }
        case 4007: result = Wrap(int64_t(a) + Divide(Wrap(int64_t(a) * b), 100, "percent")); break;
        case 4008: result = a | Bit(b); break;
        case 4009: result = a & ~Bit(b); break;
        case 4010: result = (a & Bit(b)) != 0 ? 1 : 0; break;
        case 4011:
            if (b == 0) {
                LOG_ERROR("Attempted divide-by-0 in modulo command");
                result = INT_MAX_VALUE;
            } else {
                result = b == -1 ? 0 : a % b;
            }
            break;
        case 4012: result = Power(a, b); break;
        case 4013: result = Root(a, b); break;
        case 4014: result = a & b; break;
        case 4015: result = a | b; break;
        case 4016: result = a < b ? a : b; break;
        case 4017: result = a > b ? a : b; break;
        case 4018: {
            const int32_t c = v[2];
            if (b == 0) {
                LOG_ERROR("Attempted divide-by-0 in scale command");
                result = INT_MAX_VALUE;
            } else {
                // a * c fits 64 bits; only INT_MIN * INT_MIN / -1 could not,
                // and it does not reach here as a product of two int32s.
                result = Wrap((int64_t(a) * c) / b);
            }
            break;
        }
        case 4025: result = PopCount(a); break;
        case 4026: result = a ^ Bit(b); break;
        case 4027: {
            const int32_t lo = v[1], hi = v[2];
            result = static_cast<int32_t>(static_cast<uint32_t>(a) |
                                          (static_cast<uint32_t>(GetBitMask(RangeWidth(lo, hi))) << (uint32_t(lo) & 31u)));
            break;
        }
        case 4028: result = ClearBitRange(a, v[1], v[2]); break;
        case 4029: {
            const int32_t lo = v[1], hi = v[2];
            const uint32_t up = static_cast<uint32_t>(BitsAbove(hi)) & 31u;
            const uint32_t down = (static_cast<uint32_t>(BitsAbove(hi)) + static_cast<uint32_t>(lo)) & 31u;
            result = static_cast<int32_t>((static_cast<uint32_t>(a) << up) >> down);
            break;
        }
        case 4030: {
            const int32_t value = v[1], lo = v[2], hi = v[3];
            const int32_t field = GetBitMask(RangeWidth(lo, hi));
            // A value wider than the field is clamped; a negative one is cut
            // to the field, so it cannot reach the bits outside lo..hi.
            const int32_t clamped = value < 0 ? (value & field) : (value < field ? value : field);
            result = static_cast<int32_t>(static_cast<uint32_t>(ClearBitRange(a, lo, hi)) |
                                          (static_cast<uint32_t>(clamped) << (uint32_t(lo) & 31u)));
            break;
        }
        case 4034: result = Atan2(a, b); break;
        default: return UNKNOWN;
    }
    PushInt(result);
    return DONE;
}

}  // namespace tvk::quellmark
