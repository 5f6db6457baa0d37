/*
 * Classifies location shapes through one table indexed by shape number, with a bounds check ahead
 * of both lookups.
 */
#include "quellmark/vd2lib/constants/loc_shape.h"

namespace tvk::quellmark::constants {

namespace {
bool InTable(int32_t shape) { return shape >= 0 && shape < static_cast<int32_t>(LocShapeID::NUM_SHAPES); }
}  // namespace

// Rows follow the order of LocShapeID. Layer and kind are independent: shape 9, the diagonal wall,
// is of the wall kind but sits on layer 2 with the centre pieces and roofs, so neither can be
// derived from the other.
const LocShapeProperties LocShape::m_shapes[static_cast<int>(LocShapeID::NUM_SHAPES)] = {
    {0, KIND_WALL},         {0, KIND_WALL},         {0, KIND_WALL},           {0, KIND_WALL},
    {1, KIND_WALL_DECOR},   {1, KIND_WALL_DECOR},   {1, KIND_WALL_DECOR},     {1, KIND_WALL_DECOR},
    {1, KIND_WALL_DECOR},   {2, KIND_WALL},         {2, KIND_CENTRE_PIECE},   {2, KIND_CENTRE_PIECE},
    {2, KIND_ROOF},         {2, KIND_ROOF},         {2, KIND_ROOF},           {2, KIND_ROOF},
    {2, KIND_ROOF},         {2, KIND_ROOF},         {2, KIND_ROOF_EDGE},      {2, KIND_ROOF_EDGE},
    {2, KIND_ROOF_EDGE},    {2, KIND_ROOF_EDGE},    {3, KIND_GROUND_DECOR},
};

int LocShape::ToLayer(int32_t shape) { return InTable(shape) ? m_shapes[shape].m_layer : -1; }

bool LocShape::IsKind(int32_t shape, uint8_t kind) { return InTable(shape) && m_shapes[shape].m_kind == kind; }

}  // namespace tvk::quellmark::constants
