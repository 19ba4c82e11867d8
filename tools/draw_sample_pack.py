#!/usr/bin/env python3
"""Draws the sample character pack's pictures and writes them under samples/.

    tools/draw_sample_pack.py [--out DIR] [--preview DIR]

Writes
  pel_blink.png  Pel, the built-in perchling, drawn again with smooth anti-aliased
                 edges on a transparent background: 16 frames of 80 x 80 side by side,
                 eyes open in thirteen, then half shut, shut and half shut again (a
                 blink every two seconds at 125 ms a frame)
  pel_hop.png    Pel's actions, drawn the same way, each a strip of 80 x 80 frames side
                 by side. Hop, 6 frames: crouch, spring with the wings up, wings down,
                 wings up, land, settle (about 80 ms a frame, under half a second)
  pel_move.png   a flutter while the window under him moves, 4 frames: the wings
                 beating, the body steady and leaning a little (about 70 ms)
  pel_drag.png   a wriggle while dragged, 4 frames: lifted off the branch, swaying from
                 side to side, eyes screwed up, feet kicking (about 110 ms)
  pel_click.png  a chirp when clicked, 4 frames: the head tilted, the beak opening and
                 a note rising (about 120 ms, played once)
  pel_sleep.png  asleep, 4 frames: eyes shut, head drawn down into the body, breathing
                 slowly in and out, a "z" drifting up (about 600 ms)
  sora.bmp       Sora, a green perchling, colour-keyed on magenta (24-bit BMP)
  momo.bmp       Momo, a pink perchling, colour-keyed on magenta, for the sample module

All keep the built-in character's geometry (BaseSize 9,69+69,76, ViewSize 5,3+75,74,
DefCorner 2), so they sit on a window exactly where Pel does: in every frame the
branch stays on the base line and the feet on it, except where the motion lifts him,
and nothing leaves the two boxes (the script refuses to write a frame that does, or
an empty one). Standard library only and fully deterministic, so the committed files
are exactly what this script writes. --preview also writes enlarged PNG copies on a
grey checkerboard.
"""
import argparse
import concurrent.futures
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
    # The mouth and the little signs appear only in Pel's action strips.
    "pel": dict(draw_art.COLOURS, mouth=((214, 84, 102), (176, 52, 76), (132, 36, 60)),
                note=((255, 236, 150), (255, 200, 80), (230, 150, 40)),
                z=((236, 246, 255), (206, 228, 252), (160, 196, 236))),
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


# --- Poses ------------------------------------------------------------------------------
# A pose moves Pel's parts by affine maps, each taking the part's resting coordinates to
# the frame's. The resting pose maps nothing, so the still pictures and the blink stay
# exactly as they were.

IDENTITY = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)


def then(first, second):
    """The map doing first, then second."""
    a, b, c, d, e, f = second
    p, q, r, s, t, u = first
    return (a * p + b * s, a * q + b * t, a * r + b * u + c,
            d * p + e * s, d * q + e * t, d * r + e * u + f)


def moved(dx, dy):
    return (1.0, 0.0, dx, 0.0, 1.0, dy)


def turned(degrees, px, py):
    """A turn about (px, py); positive turns clockwise on the screen."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return then(then(moved(-px, -py), (c, -s, 0.0, s, c, 0.0)), moved(px, py))


def scaled(sx, sy, px, py):
    return then(then(moved(-px, -py), (sx, 0.0, 0.0, 0.0, sy, 0.0)), moved(px, py))


def inverse(m):
    a, b, c, d, e, f = m
    det = a * e - b * d
    return (e / det, -b / det, (b * f - c * e) / det, -d / det, a / det, (c * d - a * f) / det)


def warp(test, m):
    """A point test (or tone) of a part drawn through the map m."""
    if m == IDENTITY:
        return test
    a, b, c, d, e, f = inverse(m)
    return lambda x, y: test(a * x + b * y + c, d * x + e * y + f)


SQUEEZED = "squeezed"


class Pose:
    """Where Pel's parts are in one frame.

    dx, dy     the whole bird moved (dy < 0 lifts it off the branch)
    lean       the whole bird turned about pivot, degrees clockwise
    sx, sy     the bird stretched about the middle of its feet (sy < 1 crouches)
    wings      how far each wing is raised from its shoulder, degrees (left, right)
    reach      the wings' length, less than 1 while a beat turns them edge on
    tail       the tail turned about its root, degrees (negative lowers it)
    face_dy    eyes, cheeks, beak and crest lowered into the body
    tilt       the head tilted about the middle of the face, degrees
    shut       the eyelids, 0 open to 1 closed, or SQUEEZED
    beak       how far the beak is open, 0 to 1
    feet       None: standing on the branch; else the toes hang from the body, turned by
               these degrees (left foot, right foot)
    marks      little signs drawn beside the bird: ("note" | "z", x, y, size)
    """
    def __init__(self, dx=0.0, dy=0.0, lean=0.0, pivot=(40.0, 70.0), sx=1.0, sy=1.0,
                 wings=(0.0, 0.0), reach=1.0, tail=0.0, face_dy=0.0, tilt=0.0, shut=0.0, beak=0.0,
                 feet=None, marks=()):
        self.dx, self.dy, self.lean, self.pivot, self.sx, self.sy = dx, dy, lean, pivot, sx, sy
        self.wings, self.reach, self.tail, self.face_dy, self.tilt = wings, reach, tail, face_dy, tilt
        self.shut, self.beak, self.feet, self.marks = shut, beak, feet, marks

    def bird(self):
        m = IDENTITY
        if (self.sx, self.sy) != (1.0, 1.0):
            m = scaled(self.sx, self.sy, 40.0, 70.0)
        if self.lean:
            m = then(m, turned(self.lean, *self.pivot))
        if self.dx or self.dy:
            m = then(m, moved(self.dx, self.dy))
        return m

    def face(self):
        m = IDENTITY
        if self.tilt:
            m = turned(self.tilt, 40.0, 42.0)
        if self.face_dy:
            m = then(m, moved(0.0, self.face_dy))
        return then(m, self.bird())


REST = Pose()


def note(x, y, size):
    """A quaver whose head is at (x, y): a tilted head, a stem and a flag."""
    k = size
    return union(ellipse(x, y, 2.8 * k, 2.1 * k, -22),
                 capsule(x + 2.1 * k, y - 0.6 * k, x + 2.1 * k, y - 8.5 * k, 1.2),
                 polygon([(x + 1.0 * k, y - 9.6 * k), (x + 3.2 * k, y - 9.6 * k), (x + 6.4 * k, y - 5.4 * k),
                          (x + 5.2 * k, y - 4.4 * k), (x + 3.0 * k, y - 6.4 * k)]))


def letter_z(x, y, size):
    """A "z" whose top left corner is (x, y)."""
    k, r = size, 1.45
    w, h = 6.0 * k, 6.5 * k
    return union(capsule(x, y, x + w, y, r), capsule(x + w, y, x, y + h, r),
                 capsule(x, y + h, x + w, y + h, r))


def figure_shapes(pose=REST):
    """Pel's parts as draw_art lays them out, as continuous shapes, moved into the pose."""
    cx, cy = 40.0, 43.0
    bird, face = pose.bird(), pose.face()
    ball = warp(ellipse(cx, cy + 0.2, 25.5, 26.0), bird)
    crest = warp(union(ellipse(37.5, 17.0, 2.8, 6.0, -30), ellipse(42.0, 16.0, 3.0, 7.0, 12)), face)
    body = union(ball, crest)
    branch = union(lambda x, y: 12.5 <= x <= 65.5 and 69.2 <= y <= 75.8,
                   ellipse(12.5, 72.5, 3.4, 3.3), ellipse(65.5, 72.5, 3.4, 3.3))
    toes = []
    for foot, left in enumerate((30.0, 44.0)):
        if pose.feet is None:
            for k in range(3):
                toes.append(capsule(left + 1.0 + 2.5 * k, 66.6, left + 1.0 + 2.5 * k, 70.8, 1.15))
        else:
            # Off the branch the toes hang a little longer, turned at the ankle.
            ankle = then(turned(pose.feet[foot], left + 3.5, 66.0), bird)
            for k in range(3):
                x = left + 1.0 + 2.5 * k
                toes.append(warp(capsule(x, 66.6, x + (k - 1) * 1.3, 72.4, 1.35), ankle))
    feet_map = IDENTITY if pose.feet is None else bird

    def wing(degrees, shoulder_x):
        if not degrees and pose.reach == 1.0:
            return bird
        beat = then(scaled(1.0, pose.reach, shoulder_x, 37.5), turned(degrees, shoulder_x, 37.5))
        return then(beat, bird)
    wing_left, wing_right = wing(pose.wings[0], 23.0), wing(-pose.wings[1], 57.0)
    tail = then(turned(pose.tail, 24.0, 59.0), bird) if pose.tail else bird
    if pose.beak == 0.0:
        beaks = [Shape("beak", warp(polygon([(36.2, 42), (43.8, 42), (40, 47.6)]), face),
                       warp(lambda x, y: 0.2 if y < 42.8 else (1.6 if x > 40.6 else 1.0), face))]
    else:
        # Open: the upper half lifts a little, the lower drops, and the mouth shows.
        o = pose.beak
        upper = polygon([(35.2, 42 - 0.9 * o), (44.8, 42 - 0.9 * o), (40, 45.8 - 0.4 * o)])
        lower = polygon([(36.6, 45.6 + 1.2 * o), (43.4, 45.6 + 1.2 * o), (40, 48.2 + 2.2 * o)])
        beaks = [Shape("mouth", warp(ellipse(40.0, 45.2 + 0.9 * o, 2.7, 0.8 + 1.7 * o), face), flat(1.0),
                       outlined=False),
                 Shape("beak", warp(upper, face),
                       warp(lambda x, y: 0.2 if y < 42.6 - 0.9 * o else (1.6 if x > 40.6 else 1.0), face)),
                 Shape("beak", warp(lower, face), warp(lambda x, y: 1.6 if x > 40.6 else 1.0, face))]
    marks = []
    for kind, x, y, size in pose.marks:
        if kind == "note":
            marks.append(Shape("note", note(x, y, size), lambda u, v: 0.3 if v < y - 1 else 1.0))
        else:
            marks.append(Shape("z", letter_z(x, y, size), flat(0.5)))
    return [
        Shape("tail", warp(polygon([(22, 54), (8.5, 61), (6.2, 66.5), (10, 68.5), (26, 64)]), tail),
              warp(lambda x, y: 1.0 + max(0.0, min(1.0, (y - 60) / 8)), tail)),
        Shape("branch", branch, lambda x, y: 0.3 if y < 70.6 else (1.7 if y > 74.2 else 1.0)),
        Shape("grain", ellipse(11.5, 72.5, 1.9, 2.1), flat(1.2)),
        Shape("leaf", polygon([(62, 69.5), (64.5, 65), (69.5, 62.2), (73.2, 62.5), (71, 66.8), (66, 69.5)]),
              lambda x, y: max(0.0, min(2.0, (x + y - 127) / 6))),
        Shape("body", body, warp(smooth_ball(cx, cy, 25.5, 24.5), bird)),
        Shape("belly", warp(ellipse(cx, 54.0, 17.0, 13.5), bird),
              warp(smooth_ball(cx - 2, 50.0, 17.0, 13.5), bird), outlined=False),
        Shape("wing", warp(ellipse(18.5, 48.0, 7.0, 13.5, 18), wing_left),
              warp(smooth_ball(17.5, 45.0, 7.0, 13.5), wing_left)),
        Shape("wing", warp(ellipse(61.5, 48.0, 7.0, 13.5, -18), wing_right),
              warp(smooth_ball(60.5, 45.0, 7.0, 13.5), wing_right)),
        Shape("cheek", warp(ellipse(24.5, 46.5, 3.6, 2.4), face), flat(1.0), outlined=False),
        Shape("cheek", warp(ellipse(55.5, 46.5, 3.6, 2.4), face), flat(1.0), outlined=False),
    ] + beaks + [
        Shape("foot", union(*toes), warp(lambda x, y: 0.6 if y < 68 else 1.0, feet_map)),
    ] + marks


def eye_colour(x, y, cx, shut):
    """The eye's colour at a point, or None outside it: dark with two catch lights
    while open; a lid of body colour closing from above, and a dark lash line."""
    top, bottom = 35.0, 42.0
    if shut == SQUEEZED:
        # Screwed up tight: a ">" and a "<" pointing at the beak.
        tip, back = (cx + 2.6, cx - 1.6) if cx < 40 else (cx - 1.6, cx + 2.6)
        squeeze = union(capsule(back, 36.2, tip, 38.6, 0.75), capsule(tip, 38.6, back, 41.0, 0.75))
        return "lash" if squeeze(x, y) else None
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
    same for every palette and every frame of one pose, so it is worked out once."""
    def __init__(self, pose=REST):
        self.pose = pose
        self.shapes = figure_shapes(pose)
        self.to_face = inverse(pose.face())
        self.to_bird = inverse(pose.bird())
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


def render(layout, palette, shut=None):
    """Per pixel the mean colour of its covered samples and the covered share, so the
    edges fade smoothly into the background."""
    n = SUBSAMPLES
    shut = layout.pose.shut if shut is None else shut
    body_tone = warp(smooth_ball(40.0, 43.0, 25.5, 24.5), layout.pose.bird())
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
    shape = layout.shapes[index]
    if shape.material in ("body", "belly"):
        # The eyes are painted onto the head wherever the face has moved.
        a, b, c, d, e, f = layout.to_face
        fx, fy = a * x + b * y + c, d * x + e * y + f
        for eye_x in (32.0, 48.0):
            part = eye_colour(fx, fy, eye_x, shut)
            if part == "eye" or part == "lash":
                return draw_art.OUTLINE
            if part == "shine":
                return draw_art.WHITE
            if part == "lid":
                return shaded(palette["body"], body_tone(x, y))
    return shaded(palette.get(shape.material, palette["body"]), shape.tone(x, y))


# --- Pel's action strips ----------------------------------------------------------------
# Frame by frame: what each strip shows, in the order it plays. The branch stays on the
# base line throughout; the bird leaves it only where the motion lifts it.

def flap(wings, **kw):
    return Pose(wings=(wings, wings), **kw)


ACTIONS = (
    # A hop: crouch, spring with the wings up, beat them down, up again, land, settle.
    ("pel_hop.png", (
        flap(12, sx=1.06, sy=0.88, face_dy=1.0, tail=-10),
        flap(122, dy=-4.0, sy=1.03, feet=(8, -8)),
        flap(-12, dy=-5.0, tail=-8, feet=(0, 0)),
        flap(124, dy=-4.5, sy=1.02, feet=(6, -6)),
        flap(40, reach=0.5, sx=1.03, sy=0.93, tail=-6),
        flap(8, sx=1.02, sy=0.97, face_dy=0.5, tail=-4),
    )),
    # A flutter while the window it stands on moves: the body stays, leaning a little
    # against the motion, while the wings beat.
    ("pel_move.png", (
        flap(120, reach=0.92, lean=-3.0),
        flap(70, reach=0.55, lean=-3.0),
        flap(6, lean=-3.0, tail=-4),
        flap(70, reach=0.55, lean=-3.0),
    )),
    # A wriggle while it is dragged: lifted off the branch, the body sways from side to
    # side, the feet kick and the tail swings.
    ("pel_drag.png", (
        Pose(dx=-1.0, dy=-5.0, lean=-8.0, pivot=(40.0, 30.0), wings=(34, 8), reach=0.8, feet=(-28, 12),
             shut=SQUEEZED, beak=0.45),
        Pose(dy=-5.5, wings=(20, 20), reach=0.8, tail=-8, feet=(14, -14), shut=SQUEEZED, beak=0.45),
        Pose(dx=1.0, dy=-5.0, lean=8.0, pivot=(40.0, 30.0), wings=(8, 34), reach=0.8, tail=-24,
             feet=(-12, 28), shut=SQUEEZED, beak=0.45),
        Pose(dy=-5.5, wings=(20, 20), reach=0.8, tail=-8, feet=(-14, 14), shut=SQUEEZED, beak=0.45),
    )),
    # A chirp when clicked: the head tilts, the beak opens and a note rises.
    ("pel_click.png", (
        Pose(tilt=-7.0, beak=0.5, sy=1.02),
        Pose(tilt=-12.0, beak=1.0, sy=1.04, marks=(("note", 60.0, 20.0, 1.05),)),
        Pose(tilt=-12.0, beak=0.7, sy=1.03, marks=(("note", 62.5, 17.0, 1.25),)),
        Pose(tilt=-5.0, sy=1.01, marks=(("note", 65.0, 16.0, 1.15),)),
    )),
    # Asleep: eyes shut, head drawn down into the body, breathing slowly in and out,
    # with a small "z" drifting up.
    ("pel_sleep.png", (
        Pose(sx=1.03, sy=0.92, face_dy=4.5, shut=1.0, tail=-4, marks=(("z", 57.0, 17.0, 0.8),)),
        Pose(sx=1.03, sy=0.94, face_dy=4.0, shut=1.0, tail=-4, marks=(("z", 59.5, 11.5, 1.0),)),
        Pose(sx=1.03, sy=0.95, face_dy=3.8, shut=1.0, tail=-4, marks=(("z", 62.5, 6.0, 1.2),)),
        Pose(sx=1.03, sy=0.93, face_dy=4.2, shut=1.0, tail=-4,
             marks=(("z", 57.0, 17.0, 0.8), ("z", 63.5, 5.0, 1.1))),
    )),
)


def action_frame(job):
    """One frame of an action strip; a job of its own so the frames draw in parallel."""
    strip, frame = job
    return render(Layout(ACTIONS[strip][1][frame]), PALETTES["pel"])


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


def check_frame(pixels, name):
    """A frame of an action strip: not empty, and inside the boxes like the rest."""
    if not any(p[3] for row in pixels for p in row):
        return ["%s: an empty frame" % name]
    return check_geometry(pixels, name)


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

    jobs = [(strip, frame) for strip, (_, poses) in enumerate(ACTIONS) for frame in range(len(poses))]
    # The frames are independent, so they are drawn side by side; the result is the
    # same however they are shared out.
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        drawn = pool.map(action_frame, jobs)
        layout = Layout()
        frames = [render(layout, PALETTES["pel"], shut) for shut in BLINK]
        sora = render(layout, PALETTES["sora"], 0.0)
        momo = render(layout, PALETTES["momo"], 0.0)
        drawn = list(drawn)
    problems = []
    for name, picture in (("pel_blink.png", frames[0]), ("sora.bmp", sora), ("momo.bmp", momo)):
        problems += check_geometry(picture, name)
    strips = {}
    for (strip, frame), pixels in zip(jobs, drawn):
        name = ACTIONS[strip][0]
        problems += check_frame(pixels, "%s frame %d" % (name, frame + 1))
        strips.setdefault(name, []).append(pixels)

    blink = side_by_side(frames)
    pictures = {"pel_blink.png": blink}
    pictures.update((name, side_by_side(strip)) for name, strip in strips.items())
    if args.preview:
        # Written even when a frame is out of bounds, to see what is wrong.
        os.makedirs(args.preview, exist_ok=True)
        previews = dict(pictures, **{"sora.bmp": sora, "momo.bmp": momo})
        for name, picture in previews.items():
            with open(os.path.join(args.preview, name.split(".")[0] + "_4x.png"), "wb") as f:
                f.write(png_rgba(checkerboard(picture, 4)))
    if problems:
        sys.exit("\n".join(problems))
    outputs = {name: png_rgba(picture) for name, picture in pictures.items()}
    outputs["sora.bmp"] = draw_art.bmp24(keyed(sora))
    outputs["momo.bmp"] = draw_art.bmp24(keyed(momo))
    os.makedirs(args.out, exist_ok=True)
    for name, data in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)

if __name__ == "__main__":
    main()
