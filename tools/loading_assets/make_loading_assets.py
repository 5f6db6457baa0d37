#!/usr/bin/env python3
"""Writes the loading screen's built-in pictures and font as C++ byte arrays.

The pictures are drawn here in code and stored as PNG; the font is DejaVu
Sans rasterised by cachegen with FreeType into a classic sprite file of 256
glyphs and its metrics. Run from the repository top, after building cachegen:
    python3 tools/loading_assets/make_loading_assets.py
"""
import math
import os
import struct
import subprocess
import tempfile
import zlib

OUT = "projects/quellclient/loading/qmrk_loading_assets.cpp"
CACHEGEN = os.environ.get("CACHEGEN", "build/tools/cachegen/cachegen")


def png(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


GOLD = (236, 196, 84)
CLEAR = (0, 0, 0, 0)


def stroke(width, height, x0, y0, x1, y1, thickness):
    """A gold line from (x0, y0) to (x1, y1) with soft edges."""
    def pixel(x, y):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        t = 0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        d = math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))
        a = max(0.0, min(1.0, thickness / 2 + 0.5 - d))
        return (*GOLD, int(a * 255)) if a > 0 else CLEAR
    return png(width, height, pixel)


def arc(width, height, cx, cy, radius, thickness):
    def pixel(x, y):
        d = abs(math.hypot(x - cx, y - cy) - radius)
        a = max(0.0, min(1.0, thickness / 2 + 0.5 - d))
        return (*GOLD, int(a * 255)) if a > 0 and y <= cy + 1 else CLEAR
    return png(width, height, pixel)


def error_mark(x, y):
    # A red cross in a dark disc.
    d = math.hypot(x - 34.5, y - 34.5)
    if d > 33:
        return CLEAR
    if abs(x - y) < 6 or abs(x + y - 69) < 6:
        return (220, 40, 30, 255)
    return (40, 10, 10, 230)


# The emblem's body, inside the outline the pieces trace (corners in the
# fill picture's own coordinates).
BODY = [(181, 0), (60, 229), (131, 241), (217, 229), (243, 219), (263, 123), (251, 23), (203, 7)]


def inside(x, y, polygon):
    hit = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def fill(x, y):
    if not inside(x + 0.5, y + 0.5, BODY):
        return CLEAR
    shade = int(60 + 80 * (1 - y / 254))
    return (shade, shade // 2, 20, 255)


def spin_background(x, y):
    d = math.hypot(x - 63.5, y - 63.5)
    # One quarter of a ring; the other three are this one flipped.
    return (30, 30, 36, 200) if 22 <= d <= 31 else CLEAR


def spin_dot(angle):
    cx = 32 + 26 * math.cos(angle)
    cy = 32 + 26 * math.sin(angle)

    def pixel(x, y):
        a = max(0.0, min(1.0, 4.5 - math.hypot(x - cx, y - cy)))
        return (250, 210, 110, int(a * 255)) if a > 0 else CLEAR
    return pixel


def font():
    """Sprite file and metrics of the loading text's font, from cachegen."""
    with tempfile.TemporaryDirectory() as folder:
        sprites = os.path.join(folder, "sprites")
        metrics = os.path.join(folder, "metrics")
        subprocess.run([CACHEGEN, "--font", "sans", "13", sprites, metrics], check=True)
        with open(sprites, "rb") as s, open(metrics, "rb") as m:
            return s.read(), m.read()


def array(name, data):
    lines = [f"const uint8_t {name}[] = {{"]
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 20]) + ",")
    lines.append("};")
    lines.append(f"const size_t {name}_size = sizeof({name});")
    return "\n".join(lines)


def main():
    font_sprite, font_metrics = font()
    groups = {
        "root_ns": [("x_imgdata", png(70, 70, error_mark))],
        "anim_ns": [
            ("bend1_imgdata", arc(25, 16, 12, 14, 10, 4)),
            ("ne32_imgdata", stroke(22, 32, 19, 2, 3, 30, 4)),
            ("bend2_imgdata", arc(30, 18, 15, 16, 12, 4)),
            ("bend2b_imgdata", arc(30, 18, 15, 17, 13, 3)),
            ("we32_imgdata", stroke(32, 6, 0, 3, 31, 3, 4)),
            ("fill_imgdata", png(284, 254, fill)),
        ],
        "spinner_ns": [
            ("SpinBg_imgdata", png(64, 64, spin_background)),
            ("Spin1_imgdata", png(64, 64, spin_dot(math.radians(195)))),
            ("Spin2_imgdata", png(64, 64, spin_dot(math.radians(225)))),
            ("Spin3_imgdata", png(64, 64, spin_dot(math.radians(255)))),
        ],
        "font_ns": [("font_sprite", font_sprite), ("font_metrics", font_metrics)],
    }
    parts = ["// Written by tools/loading_assets/make_loading_assets.py; do not edit.",
             '#include "quellclient/loading/qmrk_loading_assets.h"', "", "namespace tvk::qmrk_loading {"]
    for ns, items in groups.items():
        parts.append(f"namespace {ns} {{")
        for name, data in items:
            parts.append(array(name, data))
        parts.append(f"}}  // namespace {ns}")
    parts.append("}  // namespace tvk::qmrk_loading")
    with open(OUT, "w") as f:
        f.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
