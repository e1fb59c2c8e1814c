"""Drawing from code for the asset generators: PNG and BMP files, and the soft shapes and noise the
pictures are made of (coordinates 0..1, y down). Everything is deterministic, so every run writes
the same bytes.
"""
import math
import os
import struct
import zlib


# ---- Files ---------------------------------------------------------------------------------

def png_bytes(width, height, rgba):
    """rgba: a flat list of (r, g, b, a) tuples, rows from the top, components 0..255."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(rgba[y * width + x])
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bmp_bytes(width, height, rgba):
    """A 24-bit bottom-up BMP (alpha dropped)."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b, _ = rgba[y * width + x]
            row.extend((b, g, r))
        row.extend(b"\x00" * (stride - len(row)))
        pixels.extend(row)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def write(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def save(folder, name, width, height, shade):
    """shade(x, y) -> (r, g, b, a) as floats 0..1, sampled at pixel centres (x, y in 0..1)."""
    rgba = []
    for y in range(height):
        for x in range(width):
            c = shade((x + 0.5) / width, (y + 0.5) / height)
            rgba.append(tuple(max(0, min(255, int(round(v * 255)))) for v in c))
    data = bmp_bytes(width, height, rgba) if name.endswith(".bmp") else png_bytes(width, height, rgba)
    write(folder, name, data)


# ---- Shapes (coordinates 0..1, y down) -----------------------------------------------------

def smooth(edge0, edge1, v):
    if edge0 == edge1:
        return 1.0 if v >= edge1 else 0.0
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def disc(x, y, cx, cy, r, soft=0.02):
    return 1.0 - smooth(r - soft, r + soft, math.hypot(x - cx, y - cy))


def ring(x, y, cx, cy, r, width, soft=0.02):
    d = abs(math.hypot(x - cx, y - cy) - r)
    return 1.0 - smooth(width / 2 - soft, width / 2 + soft, d)


def box(x, y, x0, y0, x1, y1):
    return 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    d = math.hypot(x - (ax + t * dx), y - (ay + t * dy))
    return 1.0 - smooth(width / 2 - 0.02, width / 2 + 0.02, d)


def triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return 1.0 if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0) else 0.0


def hash01(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, cells, seed):
    gx, gy = x * cells, y * cells
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return hash01(i % cells, j % cells, seed)   # wraps, so the pictures tile
    top = at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx
    bottom = at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx
    return top * (1 - fy) + bottom * fy


def fractal(x, y, seed, octaves=4, cells=4):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amplitude * value_noise(x, y, cells << o, seed + o)
        norm += amplitude
        amplitude *= 0.5
    return total / norm


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def white(alpha):
    return (1.0, 1.0, 1.0, alpha)


def grey(level):
    return (level, level, level, 1.0)
