# Typed serialisation over a byte stream. Header-only; tested over the real
# byte packet in libs/bytepacking.
