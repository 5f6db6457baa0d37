#include "TriangleShared.vs.inc"

void main()
{
    TriangleVertex(aColour.x, aColour.y);
}
