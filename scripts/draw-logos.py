#!/usr/bin/env python3
"""Draws the application's two logos into the resource bundle, without any imaging library:
QELAppIcon.png (a rounded square with a level meter) and QELRecLogo.png (the studio's record mark).
Run it again after changing a shape; the PNGs are committed."""
import math
import os
import struct
import zlib

SS = 4  # samples per pixel side, for smooth edges


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 at a point in pixel units; averaged over SS x SS samples."""
    pixels = bytearray(width * height * 4)
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            i = (py * width + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes(round(min(1, c / n / a) * 255) for c in acc[:3]) + bytes([round(a * 255)])
    return pixels


def rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= right and top <= y <= bottom


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def app_icon(size=256):
    s = size / 256
    top, bottom = (0x3A / 255, 0x1F / 255, 0x4D / 255), (0x13 / 255, 0x0B / 255, 0x19 / 255)
    orange = (0xFB / 255, 0xA9 / 255, 0x18 / 255)
    bars = [(64, 150), (100, 96), (136, 60), (172, 118)]  # left edge, top of each bar

    def shade(x, y):
        if not rounded_rect(x, y, 12 * s, 12 * s, 244 * s, 244 * s, 52 * s):
            return (0, 0, 0, 0)
        for left, bar_top in bars:
            if rounded_rect(x, y, left * s, bar_top * s, (left + 24) * s, 196 * s, 8 * s):
                return (*mix(orange, (1, 0.85, 0.55), (196 - y / s) / 200), 1)
        return (*mix(top, bottom, y / size), 1)

    return render(size, size, shade)


def rec_logo(width=480, height=160):
    s = height / 160
    ink = (0x96 / 255, 0x53 / 255, 0x00 / 255)
    red = (0xE0 / 255, 0x2A / 255, 0x2A / 255)

    def shade(x, y):
        cx, cy = 80 * s, 80 * s
        d = math.hypot(x - cx, y - cy)
        if d <= 34 * s:
            return (*red, 1)
        if 50 * s <= d <= 62 * s:
            return (*ink, 1)
        # Three waveform strokes after the mark: the studio's "rec" in lines, not letters.
        for i, (amplitude, phase) in enumerate([(26, 0.0), (18, 1.2), (10, 2.4)]):
            if 160 * s <= x <= 460 * s:
                wave = cy + amplitude * s * math.sin((x / s - 160) / 300 * 4 * math.pi + phase) * (
                    math.sin((x / s - 160) / 300 * math.pi))
                if abs(y - wave) <= (5 - i) * s:
                    return (*mix(ink, red, i / 3), 1 - 0.2 * i)
        return (0, 0, 0, 0)

    return render(width, height, shade)


if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "QELOrrelin_Orrelin.bundle")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "QELAppIcon.png"), 256, 256, app_icon())
    write_png(os.path.join(folder, "QELRecLogo.png"), 480, 160, rec_logo())
