#!/usr/bin/env python3
"""Draws the sample character pack's pictures and writes them under samples/.

    tools/draw_sample_pack.py [--out DIR] [--preview DIR]

Writes
  pel_blink.png  Pel, the built-in perchling, drawn again with smooth anti-aliased
                 edges on a transparent background: 16 frames of 80 x 80 side by side,
                 eyes open in thirteen, then half shut, shut and half shut again (a
                 blink every two seconds at 125 ms a frame)
  sora.bmp       Sora, a green perchling, colour-keyed on magenta (24-bit BMP)
  momo.bmp       Momo, a pink perchling, colour-keyed on magenta, for the sample module

All three keep the built-in character's geometry (BaseSize 9,69+69,76, ViewSize
5,3+75,74, DefCorner 2), so they sit on a window exactly where Pel does. Standard
library only and fully deterministic, so the committed files are exactly what this
script writes. --preview also writes enlarged PNG copies on a grey checkerboard.
"""
import argparse
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draw_art  # noqa: E402  the built-in character's shapes and colours

FRAME_W, FRAME_H = 80, 80
FRAME_COUNT = 16
# Per frame: how far the eyelids are shut, 0 open to 1 closed.
BLINK = (0.0,) * 13 + (0.55, 1.0, 0.55)
# Samples a pixel side; 4 x 4 gives 17 levels of coverage, plenty for an 80-pixel figure.
SUBSAMPLES = 4
KEY = (255, 0, 255)
OUTLINE_WIDTH = 1.1

PALETTES = {
    "pel": dict(draw_art.COLOURS),
    "sora": dict(draw_art.COLOURS, body=((196, 238, 140), (142, 206, 92), (86, 150, 62)),
                 wing=((142, 206, 92), (98, 164, 70), (64, 118, 52)),
                 tail=((142, 206, 92), (98, 164, 70), (64, 118, 52))),
    "momo": dict(draw_art.COLOURS, body=((255, 206, 222), (246, 160, 190), (210, 110, 150)),
                 wing=((246, 160, 190), (222, 118, 160), (176, 80, 128)),
                 tail=((246, 160, 190), (222, 118, 160), (176, 80, 128)),
                 cheek=((255, 120, 140), (240, 96, 120), (210, 72, 100))),
}


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth_ball(cx, cy, rx, ry):
    """A tone from 0 (lit, upper left) over 1 to 2 (shade), varying smoothly."""
    def tone(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        lit = -0.62 * nx - 0.78 * ny
        return max(0.0, min(2.0, 1.0 - lit * 1.6))
    return tone


def flat(value):
    return lambda x, y: value


def shaded(colours, tone):
    """The colour at a tone between the palette's three."""
    light, base, shade = colours
    return mix(light, base, tone) if tone <= 1.0 else mix(base, shade, tone - 1.0)


class Shape:
    """A part: a point test in continuous coordinates, a tone and whether it is outlined."""
    def __init__(self, material, inside, tone, outlined=True):
        self.material, self.inside, self.tone, self.outlined = material, inside, tone, outlined


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def capsule(x0, y0, x1, y1, radius):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= radius * radius
    return inside


def figure_shapes():
    """Pel's parts as draw_art lays them out, as continuous shapes."""
    cx, cy = 40.0, 43.0
    body = union(ellipse(cx, cy + 0.2, 25.5, 26.0), ellipse(37.5, 17.0, 2.8, 6.0, -30),
                 ellipse(42.0, 16.0, 3.0, 7.0, 12))
    branch = union(lambda x, y: 12.5 <= x <= 65.5 and 69.2 <= y <= 75.8,
                   ellipse(12.5, 72.5, 3.4, 3.3), ellipse(65.5, 72.5, 3.4, 3.3))
    toes = []
    for left in (30.0, 44.0):
        for k in range(3):
            toes.append(capsule(left + 1.0 + 2.5 * k, 66.6, left + 1.0 + 2.5 * k, 70.8, 1.15))
    return [
        Shape("tail", polygon([(22, 54), (8.5, 61), (6.2, 66.5), (10, 68.5), (26, 64)]),
              lambda x, y: 1.0 + max(0.0, min(1.0, (y - 60) / 8))),
        Shape("branch", branch, lambda x, y: 0.3 if y < 70.6 else (1.7 if y > 74.2 else 1.0)),
        Shape("grain", ellipse(11.5, 72.5, 1.9, 2.1), flat(1.2)),
        Shape("leaf", polygon([(62, 69.5), (64.5, 65), (69.5, 62.2), (73.2, 62.5), (71, 66.8), (66, 69.5)]),
              lambda x, y: max(0.0, min(2.0, (x + y - 127) / 6))),
        Shape("body", body, smooth_ball(cx, cy, 25.5, 24.5)),
        Shape("belly", ellipse(cx, 54.0, 17.0, 13.5), smooth_ball(cx - 2, 50.0, 17.0, 13.5), outlined=False),
        Shape("wing", ellipse(18.5, 48.0, 7.0, 13.5, 18), smooth_ball(17.5, 45.0, 7.0, 13.5)),
        Shape("wing", ellipse(61.5, 48.0, 7.0, 13.5, -18), smooth_ball(60.5, 45.0, 7.0, 13.5)),
        Shape("cheek", ellipse(24.5, 46.5, 3.6, 2.4), flat(1.0), outlined=False),
        Shape("cheek", ellipse(55.5, 46.5, 3.6, 2.4), flat(1.0), outlined=False),
        Shape("beak", polygon([(36.2, 42), (43.8, 42), (40, 47.6)]),
              lambda x, y: 0.2 if y < 42.8 else (1.6 if x > 40.6 else 1.0)),
        Shape("foot", union(*toes), lambda x, y: 0.6 if y < 68 else 1.0),
    ]


def eye_colour(x, y, cx, shut):
    """The eye's colour at a point, or None outside it: dark with two catch lights
    while open; a lid of body colour closing from above, and a dark lash line."""
    top, bottom = 35.0, 42.0
    if not ellipse(cx + 0.5, 38.5, 2.6, 3.6)(x, y) and shut < 1.0:
        return None
    lid = top + (bottom - top) * shut
    if shut >= 1.0:
        # Closed: a soft downward arc.
        arc_y = 39.2 + 1.3 * (1 - ((x - cx - 0.5) / 3.0) ** 2)
        if abs(x - cx - 0.5) <= 3.0 and abs(y - arc_y) <= 0.65:
            return "lash"
        return None
    if y < lid:
        return "lid"
    if abs(y - lid) <= 0.6 and shut > 0:
        return "lash"
    if shut == 0 and (ellipse(cx - 0.2, 37.0, 1.0, 1.2)(x, y) or ellipse(cx + 1.6, 40.2, 0.55, 0.55)(x, y)):
        return "shine"
    return "eye"


class Layout:
    """Which part is on top at every sample point and which samples are outline; the
    same for every palette and frame, so it is worked out once."""
    def __init__(self):
        self.shapes = figure_shapes()
        n = SUBSAMPLES
        self.width, self.height = FRAME_W * n, FRAME_H * n
        self.points = [[((sx + 0.5) / n, (sy + 0.5) / n) for sx in range(self.width)]
                       for sy in range(self.height)]
        self.top = [[self.top_part(x, y) for (x, y) in row] for row in self.points]
        rim_reach = int(round(OUTLINE_WIDTH * n))
        self.outline = [[self.is_outline(sx, sy, rim_reach) for sx in range(self.width)]
                        for sy in range(self.height)]

    def top_part(self, x, y):
        for index in range(len(self.shapes) - 1, -1, -1):
            if self.shapes[index].inside(x, y):
                return index
        return -1

    def covered(self, sx, sy):
        return 0 <= sx < self.width and 0 <= sy < self.height and self.top[sy][sx] >= 0

    def is_outline(self, sx, sy, reach):
        index = self.top[sy][sx]
        if index < 0:
            return False
        # The figure's own rim is outlined whatever part forms it ...
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
            step = reach if dx == 0 or dy == 0 else max(1, int(round(reach * 0.7)))
            if not self.covered(sx + dx * step, sy + dy * step):
                return True
        # ... and an outlined part draws its own edge over what lies below it.
        shape = self.shapes[index]
        if not shape.outlined:
            return False
        x, y = self.points[sy][sx]
        edge = OUTLINE_WIDTH * 0.8
        return any(not shape.inside(x + dx, y + dy)
                   for dx, dy in ((edge, 0), (-edge, 0), (0, edge), (0, -edge)))


def render(layout, palette, shut):
    """Per pixel the mean colour of its covered samples and the covered share, so the
    edges fade smoothly into the background."""
    n = SUBSAMPLES
    body_tone = smooth_ball(40.0, 43.0, 25.5, 24.5)
    pixels = []
    for py in range(FRAME_H):
        row = []
        for px in range(FRAME_W):
            total, covered = [0.0, 0.0, 0.0], 0
            for sy in range(py * n, py * n + n):
                for sx in range(px * n, px * n + n):
                    index = layout.top[sy][sx]
                    if index < 0:
                        continue
                    x, y = layout.points[sy][sx]
                    colour = sample_colour(layout, palette, index, sx, sy, x, y, shut, body_tone)
                    covered += 1
                    for c in range(3):
                        total[c] += colour[c]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(t / covered)) for t in total) +
                           (int(round(255 * covered / (n * n))),))
        pixels.append(row)
    return pixels


def sample_colour(layout, palette, index, sx, sy, x, y, shut, body_tone):
    if layout.outline[sy][sx]:
        return draw_art.OUTLINE
    for eye_x in (32.0, 48.0):
        part = eye_colour(x, y, eye_x, shut)
        if part == "eye" or part == "lash":
            return draw_art.OUTLINE
        if part == "shine":
            return draw_art.WHITE
        if part == "lid":
            return shaded(palette["body"], body_tone(x, y))
    shape = layout.shapes[index]
    return shaded(palette.get(shape.material, palette["body"]), shape.tone(x, y))


def keyed(pixels):
    """Hard edges for a colour-keyed picture: a pixel at least half covered keeps its
    colour, the rest become the key."""
    return [[p[:3] if p[3] >= 128 else KEY for p in row] for row in pixels]


def check_geometry(pixels, name):
    """The figure must stay inside the built-in character's view or base box."""
    vl, vt, vr, vb = draw_art.VIEW_BOX
    bl, bt, br, bb = draw_art.BASE_BOX
    for y, row in enumerate(pixels):
        for x, p in enumerate(row):
            if p[3] and not (vl <= x <= vr and vt <= y <= vb) and not (bl <= x <= br and bt <= y <= bb):
                return ["%s: a pixel outside the character's boxes at (%d, %d)" % (name, x, y)]
    return []


# --- File encoders ----------------------------------------------------------------------

def png_rgba(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def side_by_side(frames):
    return [sum((frame[y] for frame in frames), []) for y in range(len(frames[0]))]


def checkerboard(rows, scale):
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, (r, g, b, a) in enumerate(row):
            ground = 200 if ((x // 4) + (y // 4)) % 2 else 150
            line.append(tuple(int(round(c * a / 255 + ground * (1 - a / 255))) for c in (r, g, b)) + (255,))
        for _ in range(scale):
            out.append([p for p in line for _ in range(scale)])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "samples"))
    parser.add_argument("--preview", help="also write enlarged copies into this directory")
    args = parser.parse_args()

    layout = Layout()
    frames = [render(layout, PALETTES["pel"], shut) for shut in BLINK]
    sora = render(layout, PALETTES["sora"], 0.0)
    momo = render(layout, PALETTES["momo"], 0.0)
    problems = []
    for name, picture in (("pel_blink.png", frames[0]), ("sora.bmp", sora), ("momo.bmp", momo)):
        problems += check_geometry(picture, name)
    if problems:
        sys.exit("\n".join(problems))

    blink = side_by_side(frames)
    outputs = {
        "pel_blink.png": png_rgba(blink),
        "sora.bmp": draw_art.bmp24(keyed(sora)),
        "momo.bmp": draw_art.bmp24(keyed(momo)),
    }
    os.makedirs(args.out, exist_ok=True)
    for name, data in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, picture in (("pel_blink_4x.png", blink), ("sora_4x.png", sora), ("momo_4x.png", momo)):
            with open(os.path.join(args.preview, name), "wb") as f:
                f.write(png_rgba(checkerboard(picture, 4)))


if __name__ == "__main__":
    main()
