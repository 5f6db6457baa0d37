#pragma once
// Axis-aligned rectangle stored as origin and size (int, float and unsigned):
// screen areas, texture regions, layout and picking bounds. The right edge is
// x + width and the bottom edge y + height; sizes may be zero or negative.
#include <algorithm>

#include "math/geometry/point.h"
#include "math/vector/vector2.h"

namespace tvk::math {

template <class T>
struct Rect {
    T x = T(0);
    T y = T(0);
    T width = T(0);
    T height = T(0);

    static const Rect ZERO;

    constexpr Rect() = default;
    constexpr Rect(T x_, T y_, T w, T h) : x(x_), y(y_), width(w), height(h) {}

    void Set(T x_, T y_, T w, T h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    void SetX(T v) { x = v; }
    void SetY(T v) { y = v; }
    void SetWidth(T v) { width = v; }
    void SetHeight(T v) { height = v; }
    void SetRight(T r) { width = r - x; }
    void SetBottom(T b) { height = b - y; }
    void SetMinMax(T minX, T maxX, T minY, T maxY) { Set(minX, minY, maxX - minX, maxY - minY); }
    void SetUV(T uMin, T uMax, T vMin, T vMax) { Set(uMin, vMin, uMax - uMin, vMax - vMin); }

    T Right() const { return x + width; }
    T Bottom() const { return y + height; }
    T MaxX() const { return Right(); }
    T MaxY() const { return Bottom(); }
    T MaxU() const { return Right(); }
    T MaxV() const { return Bottom(); }
    T CentreX() const { return static_cast<T>(width * 0.5f + x); }
    T CentreY() const { return static_cast<T>(height * 0.5f + y); }
    bool Valid() const { return width != T(0) && height != T(0); }

    template <class U>
    Rect<U> ToType() const {
        return Rect<U>(static_cast<U>(x), static_cast<U>(y), static_cast<U>(width), static_cast<U>(height));
    }

    void Translate(T dx, T dy) {
        x += dx;
        y += dy;
    }
    // Each component truncated to the rectangle's type.
    void Translate(const Vector2T<float>& d) {
        x += static_cast<T>(d.x);
        y += static_cast<T>(d.y);
    }
    void Scale(float f) {
        x = static_cast<T>(x * f);
        y = static_cast<T>(y * f);
        width = static_cast<T>(width * f);
        height = static_cast<T>(height * f);
    }
    void Grow(T d) { Grow(d, d); }
    void Grow(T dx, T dy) {
        x -= dx;
        y -= dy;
        width += dx * 2;
        height += dy * 2;
    }
    void Shrink(T dx, T dy) {
        x += dx;
        y += dy;
        width -= dx * 2;
        height -= dy * 2;
    }
    Rect FlipHorizontally() const { return Rect(x + width, y, -width, height); }

    // All four edges count as inside.
    bool IsInside(T px, T py) const { return x <= px && px <= Right() && y <= py && py <= Bottom(); }
    bool IsInside(const Point<T>& p) const { return IsInside(p.x, p.y); }
    bool IsInside(const Vector2T<T>& p) const { return IsInside(p.x, p.y); }

    bool Contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
    }
    // Interiors overlap; rectangles that only touch do not intersect.
    bool Intersects(const Rect& o) const {
        return width > T(0) && height > T(0) && o.width > T(0) && o.height > T(0) && x < o.Right() &&
               o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    // Touching counts as excluded.
    bool Excludes(const Rect& o) const {
        return o.x >= Right() || o.y >= Bottom() || o.Right() <= x || o.Bottom() <= y;
    }
    // Width or height comes out negative when the two do not overlap.
    Rect Intersection(const Rect& o) const {
        const T l = std::max(x, o.x), t = std::max(y, o.y);
        const T r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        return Rect(l, t, r - l, b - t);
    }
    // Intersection with negative sizes raised to 0.
    void Clip(const Rect& o, Rect& out) const {
        const T l = std::max(x, o.x), t = std::max(y, o.y);
        const T r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        out = Rect(l, t, r > l ? r - l : T(0), b > t ? b - t : T(0));
    }
    void Union(const Rect& o) {
        const T r = std::max(Right(), o.Right()), b = std::max(Bottom(), o.Bottom());
        x = std::min(x, o.x);
        y = std::min(y, o.y);
        width = r - x;
        height = b - y;
    }
    void Union(T px, T py) { Union(Rect(px, py, T(0), T(0))); }

    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

template <class T>
inline const Rect<T> Rect<T>::ZERO{T(0), T(0), T(0), T(0)};

}  // namespace tvk::math
