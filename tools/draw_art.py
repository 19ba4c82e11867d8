#!/usr/bin/env python3
"""Draws the program's pictures and writes them under resources/.

    tools/draw_art.py [--out DIR] [--preview DIR]

Writes chrbits.bmp (the built-in character, Pel the perchling, on its ledge),
perchling.ico and perchling_secondary.ico (its head, for the tray) and draghand.cur
(the hand shown while the mascot can be dragged). Standard library only and fully
deterministic, so the committed files are exactly what this script writes.
--preview also writes enlarged PNG copies for looking at them.
"""
import argparse
import math
import os
import struct
import sys
import zlib

# --------------------------------------------------------------------------------------
# The built-in character's picture and the geometry its description promises.

CANVAS_W, CANVAS_H = 185, 130
BACKGROUND = (36, 0, 255)
# Inclusive pixel bounds; they match the description's ViewSize 5,3+75,74 and
# BaseSize 9,69+69,76, which are exclusive on the right and at the bottom.
VIEW_BOX = (5, 3, 74, 73)
BASE_BOX = (9, 69, 68, 75)

OUTLINE = (42, 30, 58)
WHITE = (255, 255, 255)
COLOURS = {
    "body": ((150, 212, 250), (98, 174, 234), (60, 120, 192)),
    "wing": ((98, 174, 234), (64, 126, 200), (44, 88, 158)),
    "tail": ((98, 174, 234), (64, 126, 200), (44, 88, 158)),
    "belly": ((255, 249, 232), (255, 238, 204), (234, 204, 156)),
    "cheek": ((255, 170, 186), (255, 142, 164), (236, 112, 140)),
    "beak": ((255, 214, 110), (255, 180, 60), (222, 130, 36)),
    "foot": ((255, 196, 110), (246, 156, 66), (206, 110, 40)),
    "branch": ((196, 140, 88), (152, 100, 58), (106, 68, 40)),
    "grain": ((236, 196, 142), (214, 168, 114), (176, 128, 80)),
    "leaf": ((150, 222, 110), (96, 186, 84), (56, 138, 70)),
}


def ellipse(cx, cy, rx, ry, angle=0.0):
    """Membership test of a (rotated) ellipse, sampled at pixel centres."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def rect(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def polygon(points):
    """Even-odd test of a polygon, sampled at pixel centres."""
    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        hit = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > py) != (y2 > py):
                if px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                    hit = not hit
        return hit

    return inside


def ball_tone(cx, cy, rx, ry, light=0.42, dark=-0.30):
    """Three tones of a ball lit from the upper left: 0 light, 1 base, 2 shade."""
    def tone(x, y):
        nx, ny = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        lit = -0.62 * nx - 0.78 * ny
        if lit > light and nx * nx + ny * ny > 0.15:
            return 0
        if lit < dark and nx * nx + ny * ny > 0.45:
            return 2
        return 1

    return tone


class Part:
    def __init__(self, material, shape, tone, outlined=True, box=None):
        self.material, self.shape, self.tone, self.outlined = material, shape, tone, outlined
        self.box = box or (0, 0, CANVAS_W - 1, CANVAS_H - 1)

    def pixels(self):
        left, top, right, bottom = self.box
        return {(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)
                if self.shape(x, y)}


def branch_tone(x, y):
    grain = {71: ((29, 33),), 72: ((18, 24), (40, 46), (55, 59)), 73: ((49, 52),)}
    if y == 70:
        return 0
    if y >= 74 or any(a <= x <= b for a, b in grain.get(y, ())):
        return 2
    return 1


# Each foot wraps three toes round the front of the branch; the branch shows between
# the toe tips.
FOOT = [
    "..oFo..",
    ".oFFFo.",
    "oFFFFFo",
    "oGoGoGo",
    "oGoGoGo",
    ".o.o.o.",
]
FEET_AT = ((30, 66), (44, 66))


def character_parts():
    """Pel: a round blue perchling with a cream belly, gripping a short branch."""
    cx, cy = 40.0, 43.0
    # The body rests right on the branch, so no pocket of background is left between.
    body = union(ellipse(cx, cy + 0.2, 25.5, 26.0),
                 ellipse(37.5, 17.0, 2.8, 6.0, -30),   # head tuft
                 ellipse(42.0, 16.0, 3.0, 7.0, 12))
    parts = [
        Part("tail", polygon([(22, 54), (8.5, 61), (6.2, 66.5), (10, 68.5), (26, 64)]),
             lambda x, y: 2 if y > 64 else 1),
        Part("branch", union(rect(12, 69, 65, 75), ellipse(12.5, 72.5, 3.6, 3.6),
                             ellipse(65.5, 72.5, 3.6, 3.6)),
             branch_tone),
        Part("grain", ellipse(11.5, 72.5, 2.0, 2.2), lambda x, y: 1 if (x, y) != (11, 72) else 2,
             outlined=True),
        Part("leaf", polygon([(62, 69.5), (64.5, 65), (69.5, 62.2), (73.2, 62.5), (71, 66.8), (66, 69.5)]),
             lambda x, y: 0 if x + y < 131 else (2 if x + y > 136 else 1)),
        Part("body", body, ball_tone(cx, cy, 25.5, 24.5)),
        Part("belly", ellipse(cx, 54.0, 17.0, 13.5), ball_tone(cx - 2, 50.0, 17.0, 13.5, 0.55, -0.10),
             outlined=False),
        Part("wing", ellipse(18.5, 48.0, 7.0, 13.5, 18), ball_tone(17.5, 45.0, 7.0, 13.5)),
        Part("wing", ellipse(61.5, 48.0, 7.0, 13.5, -18), ball_tone(60.5, 45.0, 7.0, 13.5)),
    ] + [
        Part("cheek", ellipse(24.5, 46.5, 3.6, 2.4), lambda x, y: 1, outlined=False),
        Part("cheek", ellipse(55.5, 46.5, 3.6, 2.4), lambda x, y: 1, outlined=False),
        Part("beak", polygon([(36.2, 42), (43.8, 42), (40, 47.6)]),
             lambda x, y: 0 if y <= 42 else (2 if x >= 41 else 1)),
    ]
    return parts


def eye_pixels(cx, top):
    """A tall dark eye with a big and a small catch light."""
    eye = set()
    rows = [(1, 3), (0, 4), (0, 4), (0, 4), (0, 4), (0, 4), (1, 3)]
    for dy, (a, b) in enumerate(rows):
        for dx in range(a, b + 1):
            eye.add((cx - 2 + dx, top + dy))
    shine = {(cx - 1, top + 1), (cx, top + 1), (cx - 1, top + 2), (cx, top + 2), (cx + 1, top + 4)}
    return eye, shine


def render_parts(parts, width, height, background):
    """Paints the parts in order; an outlined part draws its own edge dark."""
    image = [[background] * width for _ in range(height)]
    owner = [[None] * width for _ in range(height)]
    for number, part in enumerate(parts):
        pixels = {(x, y) for (x, y) in part.pixels() if 0 <= x < width and 0 <= y < height}
        for (x, y) in pixels:
            owner[y][x] = number
            edge = part.outlined and any((x + dx, y + dy) not in pixels
                                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            image[y][x] = OUTLINE if edge else COLOURS[part.material][part.tone(x, y)]
    return image, owner


def stamp(image, owner, pattern, left, top, colours):
    for dy, row in enumerate(pattern):
        for dx, ch in enumerate(row):
            if ch != ".":
                image[top + dy][left + dx] = colours[ch]
                owner[top + dy][left + dx] = -1


def outline_rim(image, owner):
    """The figure's own rim is always outlined, whichever part forms it."""
    height, width = len(image), len(image[0])
    for y in range(height):
        for x in range(width):
            if owner[y][x] is None:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < width and 0 <= ny < height) or owner[ny][nx] is None:
                    image[y][x] = OUTLINE


def draw_character():
    image, owner = render_parts(character_parts(), CANVAS_W, CANVAS_H, BACKGROUND)
    foot_colours = {"o": OUTLINE, "F": COLOURS["foot"][1], "G": COLOURS["foot"][0]}
    for left, top in FEET_AT:
        stamp(image, owner, FOOT, left, top, foot_colours)
    outline_rim(image, owner)
    for eye_x in (32, 48):
        eye, shine = eye_pixels(eye_x, 35)
        for (x, y) in eye:
            image[y][x] = OUTLINE
        for (x, y) in shine:
            image[y][x] = WHITE
    # The wings' feather tips.
    for wing_x, sign in ((18, 1), (62, -1)):
        for k in range(2):
            x = wing_x - sign * 2 + sign * 3 * k
            image[56 + k][x] = COLOURS["wing"][2]
            image[57 + k][x + sign] = COLOURS["wing"][2]
    return image


def check_character(image):
    """The picture must keep the description's geometry meaningful."""
    problems = []
    if len(image) != CANVAS_H or any(len(row) != CANVAS_W for row in image):
        problems.append("wrong size")
    figure = {(x, y) for y in range(CANVAS_H) for x in range(CANVAS_W) if image[y][x] != BACKGROUND}
    vl, vt, vr, vb = VIEW_BOX
    bl, bt, br, bb = BASE_BOX
    for (x, y) in figure:
        in_view = vl <= x <= vr and vt <= y <= vb
        in_base = bl <= x <= br and bt <= y <= bb
        if not (in_view or in_base):
            problems.append("pixel outside the allowed box at (%d, %d)" % (x, y))
            break
    for row in range(bt, bb + 1):
        if not any((x, row) in figure for x in range(bl, br + 1)):
            problems.append("ledge row %d is empty" % row)
    # Background reachable from the border; any other background pixel is a hole.
    seen, stack = set(), [(0, 0)]
    while stack:
        x, y = stack.pop()
        if (x, y) in seen or not (0 <= x < CANVAS_W and 0 <= y < CANVAS_H) or (x, y) in figure:
            continue
        seen.add((x, y))
        stack.extend(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
    holes = CANVAS_W * CANVAS_H - len(figure) - len(seen)
    if holes:
        problems.append("%d background pixels enclosed by the figure" % holes)
    return problems


# --------------------------------------------------------------------------------------
# The tray icons: Pel's head. 16 colours; index 0 is what transparent pixels carry.

ICON_PALETTE = [
    (0, 0, 0), OUTLINE, WHITE,
    COLOURS["body"][0], COLOURS["body"][1], COLOURS["body"][2],
    COLOURS["belly"][1], COLOURS["belly"][2], COLOURS["cheek"][1],
    COLOURS["beak"][1], COLOURS["beak"][2], COLOURS["wing"][1],
    COLOURS["wing"][2], COLOURS["leaf"][1], COLOURS["branch"][1], COLOURS["branch"][2],
]
ICON_KEYS = {".": 0, "o": 1, "w": 2, "L": 3, "B": 4, "S": 5, "c": 6, "d": 7, "k": 8,
             "y": 9, "Y": 10, "W": 11, "V": 12}

ICON_16 = [
    "......oo.o......",
    ".....oLooBo.....",
    "....ooLLoBoo....",
    "...oLLLLBBBBo...",
    "..oLLLBBBBBBBo..",
    ".oLLBBBBBBBBBSo.",
    ".oLBowBBBBowBSo.",
    "oLBBooBBBBooBBSo",
    "oLBBooByyBooBBSo",
    "oBkkBBBYYBBkkBSo",
    "oBBBBccccccBBSSo",
    "oSBBcccccccdBSSo",
    ".oSBcccccccdSSo.",
    ".oSSScccccdSSSo.",
    "..ooSSSSSSSSoo..",
    "....oooooooo....",
]

EYE_32 = [
    ".oo.",
    "owoo",
    "oooo",
    "oooo",
    ".oo.",
]


def draw_head_32():
    """Pel's head at 32 x 32, drawn with the same parts as the character."""
    transparent = (0, 0, 0)
    box = (0, 0, 31, 31)
    parts = [
        Part("body", union(ellipse(16.0, 17.0, 13.8, 13.4), ellipse(14.2, 4.6, 1.8, 3.4, -30),
                           ellipse(17.4, 4.0, 2.0, 4.0, 12)), ball_tone(16.0, 17.0, 13.8, 13.4), box=box),
        Part("belly", ellipse(16.0, 25.6, 8.6, 5.6), lambda x, y: 1 if y < 27 else 2,
             outlined=False, box=box),
        Part("cheek", ellipse(7.5, 20.5, 2.4, 1.5), lambda x, y: 1, outlined=False, box=box),
        Part("cheek", ellipse(24.5, 20.5, 2.4, 1.5), lambda x, y: 1, outlined=False, box=box),
        Part("beak", polygon([(12.6, 18.6), (19.4, 18.6), (16, 23.4)]),
             lambda x, y: 1 if x < 16 else 2, box=box),
    ]
    image, owner = render_parts(parts, 32, 32, transparent)
    outline_rim(image, owner)
    for left in (9, 19):
        stamp(image, owner, EYE_32, left, 14, {"o": OUTLINE, "w": WHITE})
    indices = []
    for y in range(32):
        row = []
        for x in range(32):
            row.append(0 if owner[y][x] is None else nearest_index(image[y][x]))
        indices.append(row)
    return indices


def nearest_index(colour):
    best = min(range(1, len(ICON_PALETTE)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(ICON_PALETTE[i], colour)))
    return best


def icon_indices(rows):
    return [[ICON_KEYS[ch] for ch in row] for row in rows]


def darker(colour, factor=0.62):
    return tuple(int(round(c * factor)) for c in colour)


# --------------------------------------------------------------------------------------
# The drag cursor: a white hand with a black outline, the index finger pointing to the
# upper left with its tip on the hot spot (2, 2).

HAND_HOTSPOT = (2, 2)


def draw_hand():
    """Returns 32 rows of '.', 'w' (white) and 'o' (black)."""
    # The hand is laid out pointing straight up in its own frame (u across, v along
    # the finger, v = 0 at the tip, thumb on the left) and leant over to the left onto
    # the cursor, so the fingertip lands on the hot spot.
    scale, lean = 0.8, math.radians(35)

    def capsule(u, v, u0, half, v_top, v_bottom):
        if abs(u - u0) > half or v > v_bottom:
            return False
        return v >= v_top + half or (u - u0) ** 2 + (v - v_top - half) ** 2 <= half * half

    def in_hand(u, v):
        u, v = u / scale, v / scale
        finger = capsule(u, v, 0.0, 2.7, 0.0, 18.0)
        curled = (capsule(u, v, 5.3, 2.5, 12.0, 20.0) or capsule(u, v, 10.0, 2.4, 13.0, 20.0)
                  or capsule(u, v, 14.2, 2.1, 14.8, 21.0))
        palm = -2.7 <= u <= 16.3 and 17.0 <= v <= 28.0
        heel = ((u - 6.8) / 9.5) ** 2 + ((v - 27.0) / 5.0) ** 2 <= 1.0 and v <= 31.0
        thumb = ((u + 3.6) * 0.8 + (v - 21.0) * 0.6) ** 2 / 5.2 ** 2 + (
            -(u + 3.6) * 0.6 + (v - 21.0) * 0.8) ** 2 / 2.5 ** 2 <= 1.0
        return finger or curled or palm or heel or thumb

    def frame(x, y):
        px, py = x + 0.5 - 1.2, y + 0.5 - 1.2
        return (px * math.cos(lean) - py * math.sin(lean), px * math.sin(lean) + py * math.cos(lean))

    inside = [[in_hand(*frame(x, y)) for x in range(32)] for y in range(32)]
    grid = []
    for y in range(32):
        row = []
        for x in range(32):
            if inside[y][x]:
                rim = any(not (0 <= x + dx < 32 and 0 <= y + dy < 32) or not inside[y + dy][x + dx]
                          for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                row.append("o" if rim else "w")
            else:
                row.append(".")
        grid.append(row)
    # Creases between the fingers and along the thumb.
    creases = ((2.7, 12.0, 19.5), (7.65, 13.0, 19.0), (12.1, 14.5, 19.5))
    for y in range(32):
        for x in range(32):
            u, v = frame(x, y)
            u, v = u / scale, v / scale
            if grid[y][x] == "w" and any(abs(u - cu) < 0.62 and v0 <= v <= v1 for cu, v0, v1 in creases):
                grid[y][x] = "o"
    return ["".join(r) for r in grid]


# --------------------------------------------------------------------------------------
# File encoders.

def row_bytes_padded(data):
    return data + b"\0" * (-len(data) % 4)


def bmp24(image):
    height, width = len(image), len(image[0])
    pixels = b"".join(row_bytes_padded(b"".join(bytes((b, g, r)) for (r, g, b) in image[y]))
                      for y in reversed(range(height)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def pack_bits(bits):
    out = bytearray()
    for i in range(0, len(bits), 8):
        chunk = bits[i:i + 8] + [0] * (8 - len(bits[i:i + 8]))
        out.append(sum(bit << (7 - k) for k, bit in enumerate(chunk)))
    return bytes(out)


def pack_nibbles(values):
    if len(values) % 2:
        values = values + [0]
    return bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2))


def icon_image(indices, palette):
    """One 4-bpp icon image: header, palette, colour pixels, AND mask."""
    size = len(indices)
    xor = b"".join(row_bytes_padded(pack_nibbles(indices[y])) for y in reversed(range(size)))
    mask = b"".join(row_bytes_padded(pack_bits([1 if v == 0 else 0 for v in indices[y]]))
                    for y in reversed(range(size)))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    colours = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return info + colours + xor + mask


def ico(images):
    """images: list of (indices, palette)."""
    blobs = [icon_image(ind, pal) for ind, pal in images]
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for (ind, _), blob in zip(images, blobs):
        size = len(ind)
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def cur(rows, hotspot):
    size = len(rows)
    xor = b"".join(row_bytes_padded(pack_bits([1 if ch == "w" else 0 for ch in rows[y]]))
                   for y in reversed(range(size)))
    mask = b"".join(row_bytes_padded(pack_bits([1 if ch == "." else 0 for ch in rows[y]]))
                    for y in reversed(range(size)))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    blob = info + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hotspot[0], hotspot[1], len(blob), 22)
    return header + entry + blob


def png(image, scale):
    height, width = len(image) * scale, len(image[0]) * scale
    raw = bytearray()
    for row in image:
        line = b"\0" + b"".join(bytes(px) * scale for px in row)
        raw += line * scale
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources"))
    parser.add_argument("--preview", help="also write enlarged PNG copies into this directory")
    args = parser.parse_args()

    character = draw_character()
    problems = check_character(character)
    if problems:
        print("chrbits.bmp: " + "; ".join(problems), file=sys.stderr)
        if not args.preview:
            sys.exit(1)
    for rows in (ICON_16,):
        if len(rows) != len(rows[0]) or any(len(r) != len(rows) for r in rows):
            sys.exit("icon rows have the wrong length")
    hand = draw_hand()
    if hand[HAND_HOTSPOT[1]][HAND_HOTSPOT[0]] == ".":
        sys.exit("draghand.cur: the hot spot is not on the finger")

    small, large = icon_indices(ICON_16), draw_head_32()
    dark_palette = [ICON_PALETTE[0]] + [darker(c) for c in ICON_PALETTE[1:]]
    outputs = {
        "chrbits.bmp": bmp24(character),
        "perchling.ico": ico([(large, ICON_PALETTE), (small, ICON_PALETTE)]),
        "perchling_secondary.ico": ico([(small, dark_palette)]),
        "draghand.cur": cur(hand, HAND_HOTSPOT),
    }
    os.makedirs(args.out, exist_ok=True)
    for name, data in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        def icon_rgb(indices, palette):
            return [[(200, 200, 200) if v == 0 else palette[v] for v in row] for row in indices]
        hand_rgb = [[{"w": WHITE, "o": (0, 0, 0), ".": (200, 200, 200)}[ch] for ch in row] for row in hand]
        previews = {
            "chrbits_1x.png": (character, 1), "chrbits_4x.png": (character, 4),
            "icon32.png": (icon_rgb(large, ICON_PALETTE), 8), "icon16.png": (icon_rgb(small, ICON_PALETTE), 8),
            "icon16_dark.png": (icon_rgb(small, dark_palette), 8), "hand.png": (hand_rgb, 8),
        }
        for name, (image, scale) in previews.items():
            with open(os.path.join(args.preview, name), "wb") as f:
                f.write(png(image, scale))


if __name__ == "__main__":
    main()
