#pragma once
// The pass kinds live with the materials, which keep an effect list per pass.
#include "graphics/marrow7/materials/render_pass_type.h"
