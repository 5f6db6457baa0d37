#include "TriangleShared.vs.inc"

// Bit 0 of the flags marks a face outside the model's tint range.
flat out float vTintExempt;

void main()
{
    float flagsAndOpacity = aColour.y;
    vTintExempt = mod(flagsAndOpacity, 2.0);
    if (vTintExempt == 0.0)
    {
        flagsAndOpacity += 1.0;
    }
    TriangleVertex(aColour.x / 65535.0, flagsAndOpacity / 65535.0);
}
