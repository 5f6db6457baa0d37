#pragma once
// Scan-line fill of closed polygons through a canvas's horizontal lines.
// The edge list and the scan state are module state: one polygon is filled
// at a time in the whole process. points holds (x, y) pairs.
#include <cstdint>

#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics::polygon {

void SimpleFill(const Array<int32_t>& points, int32_t colour, Pix2D& canvas);
void SimpleFill(const Array<int32_t>& points, int start, int length, int32_t colour, Pix2D& canvas);
void TransFill(const Array<int32_t>& points, int32_t colour, int alpha, Pix2D& canvas);
void TransFill(const Array<int32_t>& points, int start, int length, int32_t colour, int alpha, Pix2D& canvas);

// The steps the fills are made of.
void Init();
// Adds the closed loop of length / 2 vertices from points[start]; edges
// with equal end rows are dropped.
void AddLoop(const Array<int32_t>& points, int start, int length);
void InitScanLines(const Pix2D& canvas);
// The next span [m_scanX1, m_scanX2) on row m_scanY; false when done.
bool GetScanLine(const Pix2D& canvas);

extern int32_t m_scanY;
extern int32_t m_scanX1;
extern int32_t m_scanX2;

}  // namespace tvk::quellmark::graphics::polygon
