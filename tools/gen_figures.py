#!/usr/bin/env python3
"""Draws the hockey figures of Ricochet Rink and writes their animations and templates.

    python3 tools/gen_figures.py [ASSET_DIR]        (default: assets)

Writes, under ASSET_DIR:
  Sprites/Figures/*.svg      the parts every figure shares (skates, stick, gloves, head skin,
                             eyes, tears, shadows, corner markers, the goalkeeper's pads, blocker,
                             catch glove and stick)
  Sprites/Kits/*.svg         every team's kits: sweater, print, helmets and helmet shadows
  Sprites/Logos/*.svg        the teams' badges the content lists name
  Animations/Figures/*.json  clips and the animator controllers of the skater, the goalkeeper,
                             the eyes and a tear
  Prefabs/Skater.json, Prefabs/Goalkeeper.json

The figures are seen from above, facing +y (up the rink). Sprites follow gen_art.py: 100 px per
world unit, pivot at the centre, only plain shapes, paths and gradients. Every part is its own
sprite so that the animator can turn the body, the stick and the head. The head's skin uses two
exact colours, #E8B48C for skin and #C27A5A for its outline: the skin swap recolours pixels by
their red channel (232 and 194), so no other pixel of a skin sprite may carry those reds.
Nothing is random, so every run writes identical bytes.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_art as art  # noqa: E402  (shared SVG helpers)

PPU = 100.0
DARK = art.DARK
SKIN = "#E8B48C"
SKIN_OUTLINE = "#C27A5A"
WHITE = "#f6f6f2"

# ================================================================ drawing in world units


class Pic:
    """A sprite of w x h world units; shapes are given in units with y up, (0, 0) the centre."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []

    def p(self, x, y):
        return (x * PPU + self.w * PPU / 2.0, self.h * PPU / 2.0 - y * PPU)

    def d(self, pts, closed=True):
        return art.poly_path([self.p(x, y) for x, y in pts]) if closed else \
            "M" + " L".join("%s %s" % (art.num(a), art.num(b)) for a, b in (self.p(x, y) for x, y in pts))

    @staticmethod
    def style(fill="none", stroke=None, width=0.0, opacity=None, cap=None, join="round"):
        s = 'fill="%s"' % fill
        if stroke:
            s += ' stroke="%s" stroke-width="%s" stroke-linejoin="%s"' % (stroke, art.num(width * PPU), join)
            if cap:
                s += ' stroke-linecap="%s"' % cap
        if opacity is not None:
            # Four places: the shadow recolouring reads exact alpha codes.
            s += ' opacity="%s"' % (("%.4f" % opacity).rstrip("0").rstrip("."))
        return s

    def ellipse(self, cx, cy, rx, ry, **st):
        x, y = self.p(cx, cy)
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            art.num(x), art.num(y), art.num(rx * PPU), art.num(ry * PPU), self.style(**st)))

    def poly(self, pts, **st):
        self.body.append('<path d="%s" %s/>' % (self.d(pts), self.style(**st)))

    def smooth(self, pts, **st):
        self.body.append('<path d="%s" %s/>' % (art.smooth_path([self.p(x, y) for x, y in pts]), self.style(**st)))

    def line(self, pts, **st):
        self.body.append('<path d="%s" %s/>' % (self.d(pts, closed=False), self.style(**st)))

    def render(self):
        return art.svg(int(round(self.w * PPU)), int(round(self.h * PPU)), self.defs, self.body)


def ellipse_pts(cx, cy, rx, ry, n=48, a0=0.0, a1=2 * math.pi):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / n), cy + ry * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + (0 if a1 - a0 >= 2 * math.pi else 1))]


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of polygon `subject` inside the convex, anticlockwise `clip`."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cut(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = list(subject)
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        pts, out = out, []
        for j in range(len(pts)):
            p, q = pts[j], pts[(j + 1) % len(pts)]
            if inside(q, a, b):
                if not inside(p, a, b):
                    out.append(cut(p, q, a, b))
                out.append(q)
            elif inside(p, a, b):
                out.append(cut(p, q, a, b))
        if not out:
            break
    return out


def rect_pts(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, t):
    return mix(c, "#000000", t)


def star(cx, cy, outer, inner, turn=90.0):
    return [(cx + (outer if i % 2 == 0 else inner) * math.cos(math.radians(turn + 36 * i)),
             cy + (outer if i % 2 == 0 else inner) * math.sin(math.radians(turn + 36 * i))) for i in range(10)]


def rotate(pts, deg, about=(0.0, 0.0)):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    ox, oy = about
    return [(ox + (x - ox) * c - (y - oy) * s, oy + (x - ox) * s + (y - oy) * c) for x, y in pts]


# ================================================================ the figure's layout (body frame)

BODY_RX, BODY_RY = 0.42, 0.24
SHOULDER = (0.34, 0.03)
ELBOW = (0.42, 0.2)
TOP_HAND = (0.25, 0.34)
SLEEVE_W = 0.15
# The stick, from the top hand (its node) to the heel of the blade and the toe.
STICK_DIR = math.radians(178.0)
SHAFT_LEN = 0.8
BOTTOM_HAND_AT = 0.44  # along the shaft
BLADE_LEN = 0.26
BLADE_TURN = -28.0  # degrees from the shaft
HEAD_AT = (0.0, 0.04)
EYES_AT = (0.0, 0.175)
EYE_DX = 0.05
PRINT_W, PRINT_H = 0.2, 0.16
PRINT_CENTRE = (0.22, -0.03)
# Where the skater's body sits in its node: the node stands just behind-right of the puck.
SKATER_BODY_AT = (0.125, -0.327)
KEEPER_SCALE = 1.12


def along(d):
    return (math.cos(STICK_DIR) * d, math.sin(STICK_DIR) * d)


def bottom_hand():
    x, y = along(BOTTOM_HAND_AT)
    return (TOP_HAND[0] + x, TOP_HAND[1] + y)


def sleeve_paths():
    bh = bottom_hand()
    left_shoulder = (-SHOULDER[0], SHOULDER[1])
    left_elbow = (-ELBOW[0], ELBOW[1] + 0.02)
    return [[SHOULDER, ELBOW, TOP_HAND], [left_shoulder, left_elbow, bh]]


# ================================================================ teams and kits

# name: (primary, secondary, accent, sweater pattern, emblem)
TEAMS = {
    "Grasshoppers": ("#3b9a3c", "#b9e04c", "#1d4a1f", "yoke", "grasshopper"),
    "Bumblebees": ("#f3c31c", "#1d1d1f", "#ffffff", "bee", "bee"),
    "Russia": ("#d62b20", "#1d4197", "#ffffff", "yoke", "tricolour"),
    "Canada": ("#d9071f", "#151515", "#ffffff", "band", "maple"),
    "Finland": ("#17408e", "#8fb5e9", "#ffffff", "stripes", "cross"),
    "Sweden": ("#0b5ba9", "#fecc02", "#ffffff", "yoke", "crowns"),
    "USA": ("#1c2b5e", "#c8112f", "#ffffff", "stars", "shield"),
    "Slovakia": ("#0c4fa3", "#ee1d26", "#ffffff", "band", "double cross"),
    "Czech": ("#d8151b", "#12467f", "#ffffff", "stripes", "wedge"),
    "Germany": ("#232323", "#dd0000", "#ffcc00", "band", "eagle"),
    "USSR_1972": ("#c9102f", "#ffffff", "#f5c400", "plain", "red star"),
    "Canada_1972": ("#e21c2d", "#ffffff", "#202020", "plain", "big maple"),
    "USA_1980": ("#0b3b8d", "#ffffff", "#c8112f", "stripes", "stars band"),
}


def kit_colours(team, kit):
    """(sweater, trim, second trim, helmet) of a kit."""
    p, s, a, _, _ = TEAMS[team]
    if kit == "Light":
        return WHITE, p, s if s.lower() not in ("#ffffff",) else a, p
    trim = s if s.lower() != "#ffffff" else WHITE
    second = a if a.lower() != "#ffffff" else WHITE
    helmet = p if team not in ("Bumblebees",) else s
    return p, trim, second, helmet


# ---------------------------------------------------------------- sweater


def body_outline():
    return ellipse_pts(0, 0, BODY_RX, BODY_RY, 64)


def sweater(team, kit):
    main, trim, second, _ = kit_colours(team, kit)
    pattern = TEAMS[team][3]
    pic = Pic(1.0, 0.9)
    sleeves = sleeve_paths()
    for path in sleeves:
        pic.line(path, stroke=DARK, width=SLEEVE_W + 0.03, cap="round")
    for path in sleeves:
        pic.line(path, stroke=main, width=SLEEVE_W, cap="round")
        # Two stripes round the forearm, the far one in the second colour.
        (x1, y1), (x2, y2) = path[1], path[2]
        for t0, t1, colour in ((0.42, 0.56, trim), (0.62, 0.72, second)):
            a = (x1 + (x2 - x1) * t0, y1 + (y2 - y1) * t0)
            b = (x1 + (x2 - x1) * t1, y1 + (y2 - y1) * t1)
            pic.line([a, b], stroke=colour, width=SLEEVE_W, cap="butt")
    body = body_outline()
    pic.poly(body, fill=main, stroke=DARK, width=0.03)
    if pattern == "yoke":
        pic.poly(clip_convex(rect_pts(-1, 0.05, 1, 1), body), fill=trim)
        pic.poly(clip_convex(rect_pts(-1, 0.02, 1, 0.05), body), fill=second)
    elif pattern == "band":
        pic.poly(clip_convex(rect_pts(-1, -0.16, 1, -0.06), body), fill=trim)
        pic.poly(clip_convex(rect_pts(-1, -0.06, 1, -0.03), body), fill=second)
    elif pattern == "bee":
        for y0 in (-0.2, -0.08, 0.04, 0.16):
            pic.poly(clip_convex(rect_pts(-1, y0, 1, y0 + 0.06), body), fill=trim)
    elif pattern == "stripes":
        for x0, colour in ((-0.3, trim), (-0.26, second), (0.26, second), (0.22, trim)):
            pic.poly(clip_convex(rect_pts(x0, -1, x0 + 0.04, 1), body), fill=colour)
    elif pattern == "stars":
        pic.poly(clip_convex(rect_pts(-1, 0.04, 1, 1), body), fill=trim)
        for x, y in ((-0.3, 0.06), (-0.25, -0.06), (0.3, -0.08)):
            pic.poly(star(x, y, 0.035, 0.015), fill=WHITE)
    # Collar at the front, mostly under the chin; a soft fold line across the back.
    pic.poly(clip_convex(ellipse_pts(0, 0.17, 0.13, 0.09, 32), body), fill=trim)
    pic.line([(-0.22, -0.17), (0.0, -0.2), (0.22, -0.17)], stroke=shade(main, 0.25), width=0.012, cap="round",
             opacity=0.6)
    pic.poly(body, stroke=DARK, width=0.03)
    return pic.render()


# ---------------------------------------------------------------- print (shoulder emblem)


def emblem(team, kit):
    return emblem_pic(team, kit).render()


def emblem_pic(team, kit):
    p, s, a, _, kind = TEAMS[team]
    main, trim, second, _ = kit_colours(team, kit)
    pic = Pic(PRINT_W, PRINT_H)
    hw, hh = PRINT_W / 2 - 0.012, PRINT_H / 2 - 0.012
    patch = WHITE if kit == "Dark" else p
    ink = p if kit == "Dark" else WHITE
    if kind in ("red star", "big maple"):
        patch, ink = (WHITE, p) if kit == "Dark" else (p, WHITE)
    shield = [(-hw, hh), (hw, hh), (hw, -hh * 0.2), (0, -hh), (-hw, -hh * 0.2)]
    if kind in ("tricolour", "shield", "double cross", "wedge", "eagle"):
        pic.poly(shield, fill=patch, stroke=DARK, width=0.012)
    else:
        pic.ellipse(0, 0, hw, hh, fill=patch, stroke=DARK, width=0.012)
    if kind == "grasshopper":
        body = rotate(ellipse_pts(0, 0, 0.055, 0.02, 20), 20)
        pic.poly(body, fill=ink)
        pic.line([(-0.01, 0.0), (-0.045, 0.04), (-0.065, -0.03)], stroke=ink, width=0.012, cap="round")
        pic.line([(0.04, 0.02), (0.06, 0.045)], stroke=ink, width=0.008, cap="round")
    elif kind == "bee":
        pic.ellipse(-0.02, 0.03, 0.03, 0.02, fill="#dff3ff")
        pic.ellipse(0.02, 0.03, 0.03, 0.02, fill="#dff3ff")
        pic.ellipse(0, -0.005, 0.05, 0.032, fill=p if kit == "Dark" else "#f3c31c")
        for x in (-0.02, 0.012):
            pic.poly(clip_convex(rect_pts(x, -1, x + 0.014, 1), ellipse_pts(0, -0.005, 0.05, 0.032, 24)), fill="#1d1d1f")
    elif kind == "tricolour":
        inner = [(x * 0.78, y * 0.78) for x, y in shield]
        for y0, y1, colour in ((0.02, 1, WHITE), (-0.018, 0.02, s), (-1, -0.018, p)):
            pic.poly(clip_convex(rect_pts(-1, y0, 1, y1), inner[::-1]), fill=colour)
    elif kind in ("maple", "big maple"):
        leaf = []
        for i in range(22):
            ang = math.radians(90 + i * 360.0 / 22)
            r = (0.055 if i % 2 == 0 else 0.03) * (1.1 if kind == "big maple" else 1.0)
            if i in (10, 11, 12):
                r = 0.02
            leaf.append((r * math.cos(ang), 0.005 + r * math.sin(ang)))
        pic.poly(leaf, fill=ink)
        pic.line([(0, -0.01), (0, -0.06)], stroke=ink, width=0.01)
    elif kind == "cross":
        pic.poly(clip_convex(rect_pts(-0.035, -1, -0.012, 1), ellipse_pts(0, 0, hw, hh, 32)), fill=ink)
        pic.poly(clip_convex(rect_pts(-1, -0.012, 1, 0.012), ellipse_pts(0, 0, hw, hh, 32)), fill=ink)
    elif kind == "crowns":
        for cx, cy in ((-0.03, 0.02), (0.03, 0.02), (0, -0.03)):
            crown = [(cx - 0.02, cy - 0.012), (cx + 0.02, cy - 0.012), (cx + 0.022, cy + 0.014), (cx + 0.01, cy + 0.002),
                     (cx, cy + 0.018), (cx - 0.01, cy + 0.002), (cx - 0.022, cy + 0.014)]
            pic.poly(crown, fill="#fecc02" if kit == "Dark" else WHITE)
    elif kind == "shield":
        inner = [(x * 0.72, y * 0.72 - 0.005) for x, y in shield]
        for i in range(4):
            y0 = -0.06 + i * 0.025
            pic.poly(clip_convex(rect_pts(-1, y0, 1, y0 + 0.0125), inner[::-1]), fill=s)
        pic.poly(clip_convex(rect_pts(-1, 0.01, 1, 1), inner[::-1]), fill=p if kit == "Light" else "#1c2b5e")
        pic.poly(star(0, 0.035, 0.018, 0.008), fill=WHITE)
    elif kind == "double cross":
        pic.poly(clip_convex(rect_pts(-1, -1, 1, -0.03), [(x * 0.8, y * 0.8) for x, y in shield][::-1]), fill=p)
        pic.poly(rect_pts(-0.008, -0.035, 0.008, 0.05), fill=WHITE if kit == "Light" else s)
        pic.poly(rect_pts(-0.03, 0.02, 0.03, 0.033), fill=WHITE if kit == "Light" else s)
        pic.poly(rect_pts(-0.022, -0.005, 0.022, 0.008), fill=WHITE if kit == "Light" else s)
    elif kind == "wedge":
        inner = [(x * 0.8, y * 0.8) for x, y in shield][::-1]
        pic.poly(clip_convex(rect_pts(-1, 0.0, 1, 1), inner), fill=WHITE)
        pic.poly(clip_convex(rect_pts(-1, -1, 1, 0.0), inner), fill=p)
        pic.poly(clip_convex([(-1, -1), (0.01, 0.0), (-1, 1)][::-1], inner), fill=s)
    elif kind == "eagle":
        wing = [(0, 0.03), (0.06, 0.045), (0.05, 0.0), (0.02, -0.01), (0.025, -0.05), (0, -0.03),
                (-0.025, -0.05), (-0.02, -0.01), (-0.05, 0.0), (-0.06, 0.045)]
        pic.poly(wing, fill="#232323" if kit == "Light" else "#ffcc00")
        pic.ellipse(0, 0.045, 0.013, 0.013, fill="#232323" if kit == "Light" else "#ffcc00")
    elif kind == "red star":
        pic.poly(star(0, 0.0, 0.058, 0.024), fill=ink, stroke="#f5c400", width=0.008)
    elif kind == "stars band":
        band = rotate(rect_pts(-0.12, -0.018, 0.12, 0.018), 30)
        pic.poly(clip_convex(band, ellipse_pts(0, 0, hw, hh, 32)), fill=a)
        for x, y in ((-0.035, -0.03), (0.04, 0.035)):
            pic.poly(star(x, y, 0.016, 0.007), fill=ink)
    return pic


# ---------------------------------------------------------------- logos


LOGO_SIZE = 1.0
LOGO_EMBLEM_SCALE = 4.0


def logo(team):
    """The team's badge: its emblem, large, inside a ring of the team's colours."""
    global PPU
    p, s, a, _, _ = TEAMS[team]
    saved = PPU
    PPU = saved * LOGO_EMBLEM_SCALE
    try:
        em = emblem_pic(team, "Dark")
    finally:
        PPU = saved
    pic = Pic(LOGO_SIZE, LOGO_SIZE)
    ring = s if s.lower() != "#ffffff" else a
    pic.ellipse(0, 0, 0.49, 0.49, fill=p, stroke=DARK, width=0.02)
    pic.ellipse(0, 0, 0.42, 0.42, fill=ring)
    pic.ellipse(0, 0, 0.37, 0.37, fill=WHITE)
    dx = (LOGO_SIZE - em.w * LOGO_EMBLEM_SCALE) * PPU / 2
    dy = (LOGO_SIZE - em.h * LOGO_EMBLEM_SCALE) * PPU / 2
    pic.body.append('<g transform="translate(%s %s)">' % (art.num(dx), art.num(dy)))
    pic.body.extend(em.body)
    pic.body.append("</g>")
    return pic.render()


def logo_records(root):
    """The sprite names the content lists give the teams' logos, with their teams (the flags
    under Sprites/Flags are drawn by hand)."""
    with open(os.path.join(root, "Settings", "DataLists.json"), encoding="utf-8") as f:
        lists = json.load(f)
    out = {}
    for r in lists.get("CommandLogos", []):
        out[r["Logo"]] = r["Command"]
    return out


# ---------------------------------------------------------------- helmets and shadows

HELMET_C = (0.0, -0.035)  # in the head's frame; the face shows in front of it
HELMET_R = (0.15, 0.15)
MASK_R = (0.165, 0.19)
MASK_OPEN = 0.05  # the mask's shell ends here; the cage covers the face in front


def helmet(team, kit, goalkeeper):
    main, trim, second, shell = kit_colours(team, kit)
    pic = Pic(0.42, 0.46)
    cx, cy = HELMET_C
    if goalkeeper:
        rx, ry = MASK_R
        whole = ellipse_pts(cx, cy + 0.02, rx, ry, 64)
        shell_pts = clip_convex(whole, rect_pts(-1, -1, 1, MASK_OPEN))
        pic.poly(shell_pts, fill=shell, stroke=DARK, width=0.022)
        # Painted flames down both sides of the mask.
        for side in (-1, 1):
            flame = [(side * 0.04, 0.04), (side * 0.13, 0.02), (side * 0.1, -0.04), (side * 0.15, -0.1),
                     (side * 0.05, -0.15), (side * 0.08, -0.06), (side * 0.03, -0.02)]
            pic.poly(clip_convex(flame if side < 0 else flame[::-1], shell_pts), fill=trim)
        pic.ellipse(cx, cy - 0.05, 0.045, 0.055, fill=second, opacity=0.9)
        # The cage over the face: the rim, two bars across and three along.
        front = ellipse_pts(cx, cy + 0.02, rx, ry, 24, math.radians(10), math.radians(170))
        pic.line(front, stroke=DARK, width=0.03, cap="round")
        pic.line(front, stroke="#d8dde3", width=0.016, cap="round")
        for y in (0.1, 0.15):
            half = rx * math.sqrt(max(0.0, 1 - ((y - cy - 0.02) / ry) ** 2)) - 0.01
            pic.line([(-half, y), (half, y)], stroke="#d8dde3", width=0.012, cap="round")
        for x in (-0.05, 0.05):
            pic.line([(x, MASK_OPEN), (x, 0.17)], stroke="#d8dde3", width=0.012, cap="round")
    else:
        rx, ry = HELMET_R
        shell_pts = ellipse_pts(cx, cy, rx, ry, 56)
        pic.poly(shell_pts, fill=shell, stroke=DARK, width=0.022)
        # A ridge stripe from the brow to the nape, vents either side, the brim at the front.
        pic.poly(clip_convex(rect_pts(-0.022, -1, 0.022, 1), shell_pts), fill=trim)
        for side in (-1, 1):
            pic.line([(side * 0.06, -0.05), (side * 0.07, -0.11)], stroke=shade(shell, 0.45), width=0.016, cap="round")
        pic.line(ellipse_pts(cx, cy, rx - 0.012, ry - 0.012, 20, math.radians(35), math.radians(145)),
                 stroke=shade(shell, 0.3), width=0.018, cap="round")
    # Light from the top left.
    pic.ellipse(cx - 0.05, cy + 0.03, 0.045, 0.03, fill="#ffffff", opacity=0.3)
    return pic.render()


def helmet_shadow(team, kit, goalkeeper):
    main, _, _, _ = kit_colours(team, kit)
    pic = Pic(0.46, 0.5)
    rx, ry = MASK_R if goalkeeper else HELMET_R
    pic.ellipse(HELMET_C[0] + 0.025, HELMET_C[1] - 0.04, rx + 0.01, ry,
                fill=shade(main if main != WHITE else "#c9d3de", 0.4), opacity=0.55)
    return pic.render()


# ---------------------------------------------------------------- shared parts


def body_shadow():
    pic = Pic(1.2, 0.9)
    pic.defs.append(art.radial("shade", 0.5, 0.5, 0.5, (0, "#0f1c2b", 0.7), (0.65, "#0f1c2b", 0.45), (1, "#0f1c2b", 0)))
    pic.ellipse(0.05, -0.05, 0.5, 0.34, fill="url(#shade)")
    return pic.render()


# Alpha codes the shadow recolouring reads (8-bit 40 and 60): light and dark shading.
LIGHT_SHADE, DARK_SHADE = 0.1588, 0.2369


def sweater_shadow():
    """Shading over the sweater, the sweater's size: in play it is rebuilt in a darker shade of
    the sweater it lies on (light zone on the side away from the light, dark along its edge)."""
    pic = Pic(1.0, 0.9)
    body = body_outline()
    pic.poly(clip_convex(rect_pts(0.1, -1, 0.27, 1), body), fill="#000000", opacity=LIGHT_SHADE)
    pic.poly(clip_convex(rect_pts(0.27, -1, 1, 1), body), fill="#000000", opacity=DARK_SHADE)
    pic.poly(clip_convex(rect_pts(-1, -1, 0.1, -0.14), body), fill="#000000", opacity=LIGHT_SHADE)
    return pic.render()


def skates():
    pic = Pic(0.7, 0.7)
    for side in (-1, 1):
        boot = rotate(ellipse_pts(side * 0.17, 0.02, 0.065, 0.2, 32), -side * 8, (side * 0.17, 0.02))
        blade = rotate([(side * 0.17, -0.22), (side * 0.17, 0.25)], -side * 8, (side * 0.17, 0.02))
        pic.line(blade, stroke="#c5ccd4", width=0.02, cap="round")
        pic.poly(boot, fill="#20232a", stroke=DARK, width=0.015)
        toe = rotate(ellipse_pts(side * 0.17, 0.16, 0.045, 0.04, 20), -side * 8, (side * 0.17, 0.02))
        pic.poly(toe, fill="#3a3f4a")
    return pic.render()


def stick_points():
    """Knob, heel and toe of the stick in its own frame (the top hand at the origin)."""
    knob = along(-0.07)
    heel = along(SHAFT_LEN)
    toe_dir = STICK_DIR + math.radians(BLADE_TURN)
    toe = (heel[0] + math.cos(toe_dir) * BLADE_LEN, heel[1] + math.sin(toe_dir) * BLADE_LEN)
    return knob, heel, toe


def bounds(pts, pad):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    x0, x1, y0, y1 = min(xs) - pad, max(xs) + pad, min(ys) - pad, max(ys) + pad
    return ((x0 + x1) / 2, (y0 + y1) / 2), (x1 - x0, y1 - y0)


def stick_frame():
    knob, heel, toe = stick_points()
    return bounds([knob, heel, toe, (0, 0)], 0.08)


def stick():
    (cx, cy), (w, h) = stick_frame()
    knob, heel, toe = stick_points()
    pic = Pic(round(w, 2), round(h, 2))
    m = lambda pts: [(x - cx, y - cy) for x, y in pts]  # noqa: E731
    pic.line(m([knob, heel]), stroke=DARK, width=0.06, cap="round")
    pic.line(m([knob, heel]), stroke="#c99a5b", width=0.04, cap="round")
    pic.line(m([along(0.05), along(SHAFT_LEN - 0.02)]), stroke="#e6c48f", width=0.012, cap="round")
    pic.line(m([knob, along(0.05)]), stroke="#1b1b1f", width=0.045, cap="round")
    mid = ((heel[0] + toe[0]) / 2, (heel[1] + toe[1]) / 2 - 0.015)
    pic.line(m([heel, mid, toe]), stroke=DARK, width=0.075, cap="round")
    pic.line(m([heel, mid, toe]), stroke="#1f2024", width=0.052, cap="round")
    pic.line(m([mid, toe]), stroke="#f1f1ee", width=0.02, cap="round", opacity=0.8)
    return pic.render()


def gloves():
    (cx, cy), (w, h) = stick_frame()
    pic = Pic(round(w, 2), round(h, 2))
    bh = along(BOTTOM_HAND_AT)
    for x, y in ((0.0, 0.0), bh):
        pic.ellipse(x - cx, y - cy, 0.075, 0.068, fill="#4a3526", stroke=DARK, width=0.018)
        pic.ellipse(x - cx - 0.015, y - cy + 0.015, 0.035, 0.025, fill="#6d513b")
    return pic.render()


def head_skin():
    # Only the two palette colours: skin and its outline.
    pic = Pic(0.42, 0.46)
    for side in (-1, 1):
        pic.ellipse(side * 0.14, 0.0, 0.03, 0.045, fill=SKIN, stroke=SKIN_OUTLINE, width=0.016)
    pic.ellipse(0, 0.07, 0.12, 0.125, fill=SKIN, stroke=SKIN_OUTLINE, width=0.018)
    pic.ellipse(0, 0.2, 0.032, 0.028, fill=SKIN, stroke=SKIN_OUTLINE, width=0.014)
    return pic.render()


def head_skin_shadow():
    pic = Pic(0.42, 0.46)
    pic.ellipse(0, 0.118, 0.105, 0.03, fill="#5b3421", opacity=0.3)
    return pic.render()


def eye():
    pic = Pic(0.1, 0.1)
    pic.ellipse(0, 0, 0.034, 0.03, fill="#ffffff", stroke=DARK, width=0.012)
    pic.ellipse(0, 0.008, 0.016, 0.016, fill="#1a1f2b")
    pic.ellipse(-0.006, 0.013, 0.005, 0.005, fill="#ffffff")
    return pic.render()


def tear():
    pic = Pic(0.08, 0.1)
    drop = [(0, -0.032)] + ellipse_pts(0, 0.01, 0.022, 0.024, 16, math.radians(-50), math.radians(230))
    pic.poly(drop, fill="#7cc6ff", stroke="#2f7fc4", width=0.008)
    pic.ellipse(-0.007, 0.014, 0.006, 0.008, fill="#ffffff", opacity=0.8)
    return pic.render()


def corner():
    # An L: the corner of a frame round the figure, at the sprite's bottom left.
    pic = Pic(0.26, 0.26)
    pts = [(-0.1, 0.06), (-0.1, -0.1), (0.06, -0.1)]
    pic.line(pts, stroke=DARK, width=0.05, cap="round", opacity=0.25)
    pic.line(pts, stroke="#ffffff", width=0.03, cap="round")
    return pic.render()


# ---------------------------------------------------------------- the goalkeeper's gear

PAD_X = 0.2
BLOCKER_HAND = TOP_HAND


def glove_hand():
    x, y = bottom_hand()
    return (x - 0.05, y)


def keeper_pads():
    pic = Pic(0.74, 1.36)
    for side in (-1, 1):
        x = side * PAD_X
        pad = [(x - 0.11, 0.02), (x + 0.11, 0.02), (x + 0.12, 0.48), (x + 0.08, 0.56), (x - 0.08, 0.56),
               (x - 0.12, 0.48)]
        pic.smooth(pad, fill=WHITE, stroke=DARK, width=0.02)
        for y in (0.3, 0.38, 0.46):
            pic.line([(x - 0.08, y), (x + 0.08, y)], stroke="#b9c2cc", width=0.014, cap="round")
        pic.line([(x, 0.06), (x, 0.52)], stroke="#2a5d9c", width=0.024, cap="round")
    return pic.render()


def keeper_stick_points():
    # From the blocker hand: the shaft down to the ice, the wide paddle, then the blade across.
    knob = (0.03, -0.05)
    paddle = (-0.07, 0.24)
    heel = (-0.16, 0.36)
    toe = (-0.5, 0.37)
    return knob, paddle, heel, toe


def keeper_stick_frame():
    return bounds(list(keeper_stick_points()) + [(0, 0), (0.16, 0)], 0.12)


def keeper_stick():
    (cx, cy), (w, h) = keeper_stick_frame()
    knob, paddle, heel, toe = keeper_stick_points()
    m = lambda pts: [(x - cx, y - cy) for x, y in pts]  # noqa: E731
    pic = Pic(round(w, 2), round(h, 2))
    pic.line(m([knob, paddle]), stroke=DARK, width=0.055, cap="round")
    pic.line(m([knob, paddle]), stroke="#c99a5b", width=0.035, cap="round")
    pic.line(m([paddle, heel]), stroke=DARK, width=0.1, cap="round")
    pic.line(m([paddle, heel]), stroke="#e9e9e4", width=0.078, cap="round")
    pic.line(m([heel, toe]), stroke=DARK, width=0.085, cap="round")
    pic.line(m([heel, toe]), stroke="#1f2024", width=0.062, cap="round")
    return pic.render()


def keeper_blocker():
    (cx, cy), (w, h) = keeper_stick_frame()
    pic = Pic(round(w, 2), round(h, 2))
    board = rotate(rect_pts(0.0, -0.12, 0.17, 0.1), -8)
    pic.poly([(x - cx, y - cy) for x, y in board], fill=WHITE, stroke=DARK, width=0.018)
    pic.poly([(x - cx, y - cy) for x, y in rotate(rect_pts(0.03, -0.08, 0.14, -0.04), -8)], fill="#2a5d9c")
    pic.ellipse(-cx, -cy, 0.065, 0.06, fill="#d9dde2", stroke=DARK, width=0.016)
    return pic.render()


def keeper_glove():
    pic = Pic(0.38, 0.38)
    pic.ellipse(0, 0.0, 0.14, 0.13, fill=WHITE, stroke=DARK, width=0.02)
    pic.ellipse(0.01, 0.025, 0.085, 0.07, fill="#c98f55")
    pic.line([(-0.08, 0.1), (0.0, 0.145), (0.08, 0.1)], stroke="#b9c2cc", width=0.02, cap="round")
    pic.ellipse(0.0, -0.08, 0.06, 0.032, fill="#2a5d9c")
    return pic.render()


# ================================================================ animation

SKATER_PARTS = ("body", "body_rot", "body_scale", "stick", "head")
KEEPER_PARTS = SKATER_PARTS + ("glove",)


def rest_pose(goalkeeper):
    pose = {"body": (0.0, 0.0) if goalkeeper else SKATER_BODY_AT, "body_rot": 0.0,
            "body_scale": KEEPER_SCALE if goalkeeper else 1.0, "stick": 0.0, "head": 0.0}
    if goalkeeper:
        pose["glove"] = 0.0
    return pose


def clip(keys, length, loop, goalkeeper):
    """keys: [(time, {part: value relative to rest})], every part keyed at every listed time."""
    rest = rest_pose(goalkeeper)
    parts = KEEPER_PARTS if goalkeeper else SKATER_PARTS
    tracks = {p: [] for p in parts}
    for t, change in keys:
        for p in parts:
            value = rest[p]
            d = change.get(p)
            if d is not None:
                if p == "body":
                    value = [round(rest[p][0] + d[0], 4), round(rest[p][1] + d[1], 4)]
                elif p == "body_scale":
                    value = round(rest[p] * d, 4)
                else:
                    value = round(rest[p] + d, 4)
            elif p == "body":
                value = [rest[p][0], rest[p][1]]
            tracks[p].append([round(t, 4), value])
    where = {"body": ("Body", "position"), "body_rot": ("Body", "rotation"), "body_scale": ("Body", "scale"),
             "stick": ("Body/Stick", "rotation"), "head": ("Body/Head", "rotation"), "glove": ("Body/Glove", "rotation")}
    return {"type": "AnimationClip", "Length": length, "Loop": loop,
            "Tracks": [{"Path": where[p][0], "Property": where[p][1], "Keys": tracks[p]} for p in parts]}


def wave(n, period, amp, part, length, phase=0.0):
    """Keys of a sine on one part over a clip, n keys per period."""
    out = []
    steps = int(round(length / period * n))
    for i in range(steps + 1):
        t = length * i / steps
        out.append((t, {part: amp * math.sin(2 * math.pi * t / period + phase)}))
    return out


def merge(*lists):
    by_time = {}
    for keys in lists:
        for t, change in keys:
            by_time.setdefault(round(t, 4), {}).update(change)
    return sorted(by_time.items())


# The body turns nearly all the way, so the stick's own turn (which takes the lower glove off its
# sleeve) stays small; the head turns back to keep the eyes on the puck.
BACKSWING_POSE = {"stick": 12.0, "body_rot": 46.0, "head": -34.0, "body": (-0.03, -0.05)}


def skater_clips():
    c = {}
    c["Stay"] = (1.0, False, [(0, {}), (0.5, {"body_scale": 1.015}), (1.0, {})])
    c["Stay 1"] = (2.0, False, [(0, {}), (0.35, {"head": 32}), (1.3, {"head": 32}), (1.7, {}), (2.0, {})])
    c["Stay 2"] = (2.0, False, [(0, {}), (0.35, {"head": -32}), (1.3, {"head": -32}), (1.7, {}), (2.0, {})])
    c["Stay 3"] = (1.6, False, [(0, {}), (0.15, {"stick": -12}), (0.3, {}), (0.45, {"stick": -12}), (0.6, {}),
                                (0.75, {"stick": -12}), (0.9, {}), (1.6, {})])
    c["Stay 4"] = (1.8, False, [(0, {}), (0.3, {"body_scale": 1.06, "head": 4}), (0.6, {}),
                                (0.9, {"body_scale": 1.06, "head": -4}), (1.2, {}), (1.8, {})])
    c["Stay 5"] = (2.2, False, [(0, {}), (0.4, {"body": (0, 0.05), "body_rot": 5, "stick": -8}),
                                (0.8, {"body": (0, 0.05), "body_rot": 5, "stick": 8}),
                                (1.2, {"body": (0, 0.05), "body_rot": 5, "stick": -8}), (1.7, {}), (2.2, {})])
    c["Stay 6"] = (2.0, False, [(0, {}), (0.3, {"head": 25, "body_rot": 5}), (0.8, {"head": 25, "body_rot": 5}),
                                (1.1, {"head": -25, "body_rot": -5}), (1.6, {"head": -25, "body_rot": -5}), (2.0, {})])
    c["Stay 7"] = (2.6, False, merge(wave(8, 2.6, 5, "head", 2.6),
                                     [(0, {}), (1.3, {"body_scale": 1.02}), (2.6, {})]))
    c["Backswing"] = (0.3, False, [(0, {}), (0.3, dict(BACKSWING_POSE))])
    c["Hit"] = (0.6, False, [(0, dict(BACKSWING_POSE)), (0.07, {"stick": -10, "body_rot": -26, "head": 12}),
                             (0.35, {"stick": -8, "body_rot": -22, "head": 8}), (0.6, {"stick": -2, "body_rot": -4})])
    c["Shuffling"] = (0.6, True, merge(wave(4, 0.6, 4, "body_rot", 0.6), wave(4, 0.6, -3, "head", 0.6),
                                       [(t, {"body": (0.04 * math.sin(2 * math.pi * t / 0.6), 0)})
                                        for t in (0, 0.15, 0.3, 0.45, 0.6)]))
    c["Hitted 1"] = (0.9, False, [(0, {}), (0.1, {"body": (0, -0.12), "body_rot": 15, "head": 20, "stick": 25}),
                                  (0.5, {"body": (0, -0.08), "body_rot": 8, "head": 10}), (0.9, {})])
    c["Hitted 2"] = (1.0, False, [(0, {}), (0.15, {"body_rot": 120}), (0.3, {"body_rot": 240}),
                                  (0.45, {"body_rot": 360}), (1.0, {"body_rot": 360})])
    c["Hitted 3"] = (1.6, False, [(0, {}), (0.15, {"body_rot": 70, "body_scale": 0.88, "body": (0.05, -0.1), "stick": 30}),
                                  (0.9, {"body_rot": 80, "body_scale": 0.86, "body": (0.05, -0.1), "stick": 30,
                                         "head": 15}),
                                  (1.3, {"body_rot": 20, "body_scale": 0.96}), (1.6, {})])
    c["Hitted 4"] = (0.9, False, [(0, {}), (0.1, {"body_rot": 12}), (0.25, {"body_rot": -12}), (0.4, {"body_rot": 9}),
                                  (0.55, {"body_rot": -6}), (0.7, {"body_rot": 3}), (0.9, {})])
    c["Hitted 5"] = (0.9, False, merge([(0, {}), (0.15, {"body_scale": 0.94}), (0.6, {"body_scale": 0.97}), (0.9, {})],
                                       [(t, {"head": 25 * math.sin(t * 28) * (1 - t / 0.9)})
                                        for t in (0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75)]))
    c["Victory"] = (0.8, True, [(0, {"stick": -70, "body_scale": 1.0}),
                                (0.2, {"stick": -80, "body_scale": 1.08, "head": 8}),
                                (0.4, {"stick": -70, "body_scale": 1.0}),
                                (0.6, {"stick": -80, "body_scale": 1.08, "head": -8}),
                                (0.8, {"stick": -70, "body_scale": 1.0})])
    c["Losing 1"] = (2.0, True, merge([(t, {"body_scale": 0.96, "stick": 20, "body": (0, -0.02)})
                                       for t in (0, 0.5, 1.0, 1.5, 2.0)],
                                      [(t, {"head": 15 * math.sin(2 * math.pi * t / 1.0)})
                                       for t in (0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0)]))
    c["Losing 2"] = (1.6, True, [(0, {"stick": 10, "body_scale": 0.97}),
                                 (0.2, {"stick": 32, "body_rot": -6, "body_scale": 0.95}),
                                 (0.35, {"stick": 10, "body_scale": 0.97}),
                                 (1.0, {"stick": 12, "body_rot": 4, "body_scale": 0.97, "head": -10}),
                                 (1.6, {"stick": 10, "body_scale": 0.97})])
    return c


def keeper_clips():
    c = {}
    c["Stay"] = (1.0, False, [(0, {}), (0.5, {"body_scale": 1.012}), (1.0, {})])
    c["Stay 1"] = (2.0, False, [(0, {}), (0.35, {"head": 30}), (1.3, {"head": 30}), (1.7, {}), (2.0, {})])
    c["Stay 2"] = (2.0, False, [(0, {}), (0.35, {"head": -30}), (1.3, {"head": -30}), (1.7, {}), (2.0, {})])
    c["Stay 3"] = (1.6, False, [(0, {}), (0.2, {"glove": 25}), (0.4, {}), (0.6, {"glove": 25}), (0.8, {}), (1.6, {})])
    c["Stay 4"] = (1.6, False, [(0, {}), (0.15, {"stick": 10}), (0.3, {}), (0.45, {"stick": 10}), (0.6, {}),
                                (1.6, {})])
    c["Stay 5"] = (2.0, False, [(0, {}), (0.4, {"body_scale": 0.95, "glove": 10}), (1.4, {"body_scale": 0.95, "glove": 10}),
                                (1.8, {}), (2.0, {})])
    c["Stay 6"] = (2.2, False, [(0, {}), (0.4, {"body": (-0.08, 0)}), (0.9, {"body": (-0.08, 0)}),
                                (1.3, {"body": (0.08, 0)}), (1.8, {"body": (0.08, 0)}), (2.2, {})])
    c["Stay 7"] = (2.6, False, merge(wave(8, 2.6, 4, "head", 2.6), [(0, {}), (1.3, {"body_scale": 1.02}), (2.6, {})]))
    c["Shuffling"] = (0.6, True, merge(wave(4, 0.6, 3, "body_rot", 0.6),
                                       [(t, {"body": (0.05 * math.sin(2 * math.pi * t / 0.6), 0)})
                                        for t in (0, 0.15, 0.3, 0.45, 0.6)]))
    c["Hitted 1"] = (0.9, False, [(0, {}), (0.1, {"body": (0, -0.1), "body_rot": 12, "head": 18, "glove": -20}),
                                  (0.5, {"body": (0, -0.06), "body_rot": 6, "head": 8}), (0.9, {})])
    c["Hitted 2"] = (1.0, False, [(0, {}), (0.15, {"body_rot": 120}), (0.3, {"body_rot": 240}),
                                  (0.45, {"body_rot": 360}), (1.0, {"body_rot": 360})])
    c["Hitted 4"] = (0.9, False, [(0, {}), (0.1, {"body_rot": 10}), (0.25, {"body_rot": -10}), (0.4, {"body_rot": 7}),
                                  (0.55, {"body_rot": -4}), (0.9, {})])
    c["Hitted 5"] = (0.9, False, merge([(0, {}), (0.15, {"body_scale": 0.94}), (0.6, {"body_scale": 0.97}), (0.9, {})],
                                       [(t, {"head": 22 * math.sin(t * 28) * (1 - t / 0.9)})
                                        for t in (0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75)]))
    c["Victory"] = (0.8, True, [(0, {"glove": -40, "stick": -20}),
                                (0.2, {"glove": -55, "stick": -30, "body_scale": 1.07, "head": 8}),
                                (0.4, {"glove": -40, "stick": -20}),
                                (0.6, {"glove": -55, "stick": -30, "body_scale": 1.07, "head": -8}),
                                (0.8, {"glove": -40, "stick": -20})])
    c["Losing 1"] = (2.0, True, merge([(t, {"body_scale": 0.96, "glove": 15, "stick": 12}) for t in (0, 1.0, 2.0)],
                                      [(t, {"head": 14 * math.sin(2 * math.pi * t / 1.0)})
                                       for t in (0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0)]))
    c["Losing 2"] = (1.6, True, [(0, {"stick": 8, "body_scale": 0.97}), (0.2, {"stick": 28, "body_scale": 0.95}),
                                 (0.35, {"stick": 8, "body_scale": 0.97}),
                                 (1.0, {"stick": 10, "body_rot": -4, "body_scale": 0.97, "head": 10}),
                                 (1.6, {"stick": 8, "body_scale": 0.97})])
    return c


PARAMETERS = [{"Name": n, "Kind": "Bool"} for n in
              ("IsGoalkeeper", "IsBackswing", "IsHit", "IsHitted", "IsStopStay", "IsVictory", "IsLosing",
               "IsShuffling")] + [{"Name": "AnimationVariant", "Kind": "Int"}, {"Name": "StayVariant", "Kind": "Int"}]
STAY_VARIANTS = 7
LOSING_VARIANTS = 2


def controller(name, clips, goalkeeper):
    ref = lambda clip_name: {"asset": "Animations/Figures/%s %s" % (name, clip_name)}  # noqa: E731
    hitted = [n for n in (1, 2, 3, 4, 5) if "Hitted %d" % n in clips]
    shot = "Backswing" in clips
    idle = ["Stay"] + ["Stay %d" % i for i in range(1, STAY_VARIANTS + 1)]
    states = [{"Name": "Stay", "Clip": ref("Stay"), "Behaviours": ["SetStayVariant"]}]
    states += [{"Name": "Stay %d" % i, "Clip": ref("Stay %d" % i)} for i in range(1, STAY_VARIANTS + 1)]
    if shot:
        states += [{"Name": "Backswing", "Clip": ref("Backswing")}, {"Name": "Hit", "Clip": ref("Hit")}]
    states += [{"Name": "Shuffling", "Clip": ref("Shuffling")},
               {"Name": "Hitted", "Behaviours": ["SetHittedVariant"]}]
    states += [{"Name": "Hitted %d" % n, "Clip": ref("Hitted %d" % n)} for n in hitted]
    states += [{"Name": "Victory", "Clip": ref("Victory")},
               {"Name": "Losing", "Behaviours": ["SetLosingVariant"]}]
    states += [{"Name": "Losing %d" % n, "Clip": ref("Losing %d" % n)} for n in range(1, LOSING_VARIANTS + 1)]

    t = [{"From": "*", "To": "Hitted", "Conditions": ["IsHitted", "IsStopStay"]}]
    # The stage's end reaches a figure wherever it is but in a hit by the puck, which plays out.
    for state in idle + (["Backswing", "Hit"] if shot else []) + ["Shuffling"]:
        t.append({"From": state, "To": "Victory", "Conditions": ["IsVictory"], "Duration": 0.15})
        t.append({"From": state, "To": "Losing", "Conditions": ["IsLosing"], "Duration": 0.15})
    for state in idle:
        if shot:
            t.append({"From": state, "To": "Backswing", "Conditions": ["IsBackswing"], "Duration": 0.06})
        t.append({"From": state, "To": "Shuffling", "Conditions": ["IsShuffling"], "Duration": 0.15})
    for i in range(1, STAY_VARIANTS + 1):
        t.append({"From": "Stay", "To": "Stay %d" % i, "Conditions": ["StayVariant == %d" % i], "ExitTime": 1,
                  "Duration": 0.15})
        t.append({"From": "Stay %d" % i, "To": "Stay", "ExitTime": 1, "Duration": 0.15})
    if shot:
        t.append({"From": "Backswing", "To": "Hit", "Conditions": ["IsHit", "!IsBackswing"]})
        t.append({"From": "Backswing", "To": "Stay", "Conditions": ["!IsBackswing", "!IsHit"], "Duration": 0.12})
        t.append({"From": "Hit", "To": "Stay", "ExitTime": 1, "Duration": 0.2})
    t.append({"From": "Shuffling", "To": "Stay", "Conditions": ["!IsShuffling"], "Duration": 0.15})
    for n in hitted:
        t.append({"From": "Hitted", "To": "Hitted %d" % n, "Conditions": ["AnimationVariant == %d" % n]})
        # A spin ends turned full circle, which is the rest pose: no cross-fade to unwind it.
        t.append({"From": "Hitted %d" % n, "To": "Stay", "ExitTime": 1})
    t.append({"From": "Hitted", "To": "Stay", "ExitTime": 1})  # a variant this figure lacks
    for n in range(1, LOSING_VARIANTS + 1):
        t.append({"From": "Losing", "To": "Losing %d" % n, "Conditions": ["AnimationVariant == %d" % n],
                  "Duration": 0.1})
    return {"type": "AnimatorController", "Parameters": PARAMETERS,
            "Layers": [{"Name": "Body", "Default": "Stay", "States": states, "Transitions": t}]}


BLINK_VARIANTS = 3


def eyes_clips():
    def eyes(keys, length, loop=False):
        tracks = []
        for side in ("Eye Left", "Eye Right"):
            tracks.append({"Path": side, "Property": "scale", "Keys": [[t, [1, round(s, 3)]] for t, s in keys]})
        return {"type": "AnimationClip", "Length": length, "Loop": loop, "Tracks": tracks}

    c = {"Open": eyes([(0, 1), (1.4, 1)], 1.4),
         "Blink 1": eyes([(0, 1), (0.06, 0.12), (0.14, 1), (2.0, 1)], 2.0),
         "Blink 2": eyes([(0, 1), (0.06, 0.12), (0.12, 1), (0.2, 0.12), (0.27, 1), (2.7, 1)], 2.7),
         "Blink 3": eyes([(0, 1), (0.2, 0.5), (0.7, 0.5), (0.85, 1), (1.5, 1)], 1.5)}
    cry = eyes([(0, 1), (0.15, 0.45)] + [(0.3 + 0.2 * i, 0.45 + (0.08 if i % 2 else 0)) for i in range(12)] +
               [(2.8, 0.6), (3.0, 1)], 3.0)
    for side, at in (("Tear Left", 0.25), ("Tear Right", 0.55)):
        cry["Tracks"].append({"Path": side, "Property": "active", "Keys": [[0, False], [at, True]]})
    c["Cry"] = cry
    return c


def eyes_controller():
    ref = lambda n: {"asset": "Animations/Figures/Eyes %s" % n}  # noqa: E731
    states = [{"Name": "Blink", "Behaviours": ["SetBlinkingVariant"]}, {"Name": "Open", "Clip": ref("Open")}]
    states += [{"Name": "Blink %d" % i, "Clip": ref("Blink %d" % i)} for i in range(1, BLINK_VARIANTS + 1)]
    states += [{"Name": "Cry", "Clip": ref("Cry")}]
    t = [{"From": "Open", "To": "Blink", "ExitTime": 1}]
    for i in range(1, BLINK_VARIANTS + 1):
        t.append({"From": "Blink", "To": "Blink %d" % i, "Conditions": ["BlinkingVariant == %d" % i]})
        t.append({"From": "Blink %d" % i, "To": "Blink", "ExitTime": 1})
    t.append({"From": "Cry", "To": "Open", "ExitTime": 1})
    return {"type": "AnimatorController", "Parameters": [{"Name": "BlinkingVariant", "Kind": "Int"}],
            "Layers": [{"Name": "Eyes", "Default": "Blink", "States": states, "Transitions": t}]}


def tear_clip():
    return {"type": "AnimationClip", "Length": 1.2, "Loop": False,
            "Tracks": [{"Path": "Drop", "Property": "position", "Keys": [[0, [0, 0]], [1.2, [0, 0.12]]]},
                       {"Path": "Drop", "Component": "SpriteRenderer", "Property": "Color",
                        "Keys": [[0, [1, 1, 1, 1]], [0.8, [1, 1, 1, 1]], [1.2, [1, 1, 1, 0]]]}]}


def tear_controller():
    # The tear runs once and takes its object with it.
    return {"type": "AnimatorController", "Parameters": [],
            "Layers": [{"Name": "Tear", "Default": "Drop",
                        "States": [{"Name": "Drop", "Clip": {"asset": "Animations/Figures/Tear Drop"},
                                    "Behaviours": ["OnNeedDestroy"]}, {"Name": "Gone"}],
                        "Transitions": [{"From": "Drop", "To": "Gone", "ExitTime": 1}]}]}


# ================================================================ templates

# The markers, the shadow, the skates and the stick lie on the ice under the puck (10); the rest is above it.
ORDER = {"Corner": 4, "Body Shadow": 5, "Skates": 6, "Pads": 6, "Stick": 7, "Sweater": 23, "Sweater Shadow": 23,
         "Print": 24,
         "Helmet Shadow": 25, "Head Skin": 26, "Head Skin Shadow": 27, "Helmet": 28, "Eye": 29, "Tear": 30,
         "Gloves": 31, "Blocker": 31, "Glove": 31}

DEFAULT_KIT = ("Grasshoppers", "Light")


def sprite(name, order, **extra):
    c = {"type": "SpriteRenderer", "Sprite": name, "OrderInLayer": order}
    c.update(extra)
    return c


def node(name, position=None, components=None, children=None, **extra):
    n = {"name": name}
    if position is not None:
        n["position"] = [round(position[0], 4), round(position[1], 4)]
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def kit_sprite(part):
    return "Kits/%s %s %s" % (DEFAULT_KIT[0], DEFAULT_KIT[1], part)


def head_node(goalkeeper):
    helmet = "Helmet Goalkeeper" if goalkeeper else "Helmet"
    shadow = "Helmet Shadow Goalkeeper" if goalkeeper else "Helmet Shadow"
    tears = [node("Tear %s" % side, (x, -0.01), [{"type": "Animator", "Controller": {"asset": "Animations/Figures/Tear"}}],
                  [node("Drop", (0, 0), [sprite("Figures/Tear", ORDER["Tear"])])], active=False)
             for side, x in (("Left", -EYE_DX), ("Right", EYE_DX))]
    eyes = node("Eyes", (EYES_AT[0] - HEAD_AT[0], EYES_AT[1] - HEAD_AT[1]),
                [{"type": "Animator", "Controller": {"asset": "Animations/Figures/Eyes"}}],
                [node("Eye Left", (-EYE_DX, 0), [sprite("Figures/Eye", ORDER["Eye"])]),
                 node("Eye Right", (EYE_DX, 0), [sprite("Figures/Eye", ORDER["Eye"])])] + tears)
    return node("Head", HEAD_AT, None, [
        node("Helmet Shadow", (0, 0), [sprite(kit_sprite(shadow), ORDER["Helmet Shadow"])]),
        node("Head Skin", (0, 0), [sprite("Figures/Head Skin", ORDER["Head Skin"]), {"type": "SkinController"}]),
        node("Head Skin Shadow", (0, 0), [sprite("Figures/Head Skin Shadow", ORDER["Head Skin Shadow"])]),
        node("Helmet", (0, 0), [sprite(kit_sprite(helmet), ORDER["Helmet"])]),
        eyes])


def corners_node(x0, y0, x1, y1):
    corners = []
    for name, x, y, rot in (("Bottom Left", x0, y0, 0), ("Bottom Right", x1, y0, 90), ("Top Right", x1, y1, 180),
                            ("Top Left", x0, y1, 270)):
        corners.append(node(name, (x, y), None, [node("Base", (0, 0), [sprite("Figures/Corner", ORDER["Corner"])])],
                            rotation=rot))
    return node("Base", (0, 0), None, [node("Corners", (0, 0), None, corners)])


def print_node():
    holder = (PRINT_CENTRE[0] + PRINT_W / 2, PRINT_CENTRE[1])
    return node("Print Holder", holder, None, [
        node("Print", (-PRINT_W, 0), [sprite(kit_sprite("Print"), ORDER["Print"], Pivot=[0, 0.5],
                                             Size=[PRINT_W, PRINT_H])])])


def player_component(root, goalkeeper):
    ref = lambda path: {"node": "%s/%s" % (root, path), "component": "SpriteRenderer"}  # noqa: E731
    return {"type": "Player", "CommandType": "Opponent" if goalkeeper else "Player", "IsGoalkeeper": goalkeeper,
            "Helmet": ref("Body/Head/Helmet"), "HelmetShadow": ref("Body/Head/Helmet Shadow"),
            "HeadSkinShadow": ref("Body/Head/Head Skin Shadow"), "Sweater": ref("Body/Sweater"),
            "BodyShadow": ref("Body/Body Shadow"), "Print": ref("Body/Sweater/Print Holder/Print"),
            "EyesAnimator": {"node": "%s/Body/Head/Eyes" % root, "component": "Animator"},
            "Head": "%s/Body/Head" % root, "StrengthToHitted": 3}


def sweater_node(root):
    # The shading takes the sweater's colour once the kit is on (ShadowColorController).
    shading = node("Sweater Shadow", (0, 0), [
        sprite("Figures/Sweater Shadow", ORDER["Sweater Shadow"]),
        {"type": "ShadowColorController", "SweaterRenderer": {"node": "%s/Body/Sweater" % root, "component": "SpriteRenderer"}}])
    return node("Sweater", (0, 0), [sprite(kit_sprite("Sweater"), ORDER["Sweater"])], [shading, print_node()])


def frame_child(name, frame, sprite_name, order):
    (cx, cy), _ = frame
    return node(name, (cx, cy), [sprite(sprite_name, order)])


# A figure on a stage mirrored top to bottom turns to face the other way.
FLIP = {"type": "MovementInfo", "FlipVertical": True}


def skater_prefab():
    body = SKATER_BODY_AT
    stick_node = node("Stick", TOP_HAND, None, [frame_child("Stick Art", stick_frame(), "Figures/Stick", ORDER["Stick"]),
                                                 frame_child("Gloves", stick_frame(), "Figures/Gloves", ORDER["Gloves"])])
    body_node = node("Body", body, None, [
        node("Body Shadow", (0, 0), [sprite("Figures/Body Shadow", ORDER["Body Shadow"], Color=[1, 1, 1, 0.5])]),
        node("Skates", (0, 0), [sprite("Figures/Skates", ORDER["Skates"])]),
        stick_node,
        sweater_node("Skater"),
        head_node(False)])
    base = corners_node(body[0] - 0.55, body[1] - 0.4, body[0] + 0.55, body[1] + 0.55)
    return node("Skater", None, [
        {"type": "Animator", "Controller": {"asset": "Animations/Figures/Skater"}},
        {"type": "CircleCollider2D", "Radius": 0.36, "Offset": [body[0], body[1]], "Bounciness": 0.5, "Friction": 0.1},
        FLIP, player_component("Skater", False)], [base, body_node])


def keeper_prefab():
    stick_node = node("Stick", BLOCKER_HAND, None, [
        frame_child("Stick Art", keeper_stick_frame(), "Figures/Goalkeeper Stick", ORDER["Stick"]),
        frame_child("Blocker", keeper_stick_frame(), "Figures/Goalkeeper Blocker", ORDER["Blocker"])])
    body_node = node("Body", (0, 0), None, [
        node("Body Shadow", (0, 0), [sprite("Figures/Body Shadow", ORDER["Body Shadow"], Color=[1, 1, 1, 0.5])]),
        node("Pads", (0, 0), [sprite("Figures/Goalkeeper Pads", ORDER["Pads"])]),
        stick_node,
        node("Glove", glove_hand(), [sprite("Figures/Goalkeeper Glove", ORDER["Glove"])]),
        sweater_node("Goalkeeper"),
        head_node(True)], scale=KEEPER_SCALE)
    base = corners_node(-0.62, -0.45, 0.62, 0.62)
    return node("Goalkeeper", None, [
        {"type": "Animator", "Controller": {"asset": "Animations/Figures/Goalkeeper"}},
        {"type": "CircleCollider2D", "Radius": 0.44, "Offset": [0, 0.04], "Bounciness": 0.5, "Friction": 0.1},
        FLIP, player_component("Goalkeeper", True)], [base, body_node])


# ================================================================ output


KIT_FIELDS = {"Sweater": "Sweater", "Print": "Print", "Helmet": "Helmet", "HelmetGoalkeeper": "Helmet Goalkeeper",
              "HelmetShadow": "Helmet Shadow", "HelmetShadowGoalkeeper": "Helmet Shadow Goalkeeper"}


def kit_records(root):
    """The kit records of the content lists: (team, kit, {part: sprite name}) for the sprites each names."""
    path = os.path.join(root, "Settings", "DataLists.json")
    with open(path, encoding="utf-8") as f:
        records = json.load(f).get("CommandData", [])
    out = []
    for r in records:
        names = {part: r[field] for field, part in KIT_FIELDS.items() if r.get(field)}
        out.append((r["Command"], r.get("FormType", "Light"), names))
    return out


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    content = os.path.join(here, "..", "assets")
    sprites = os.path.join(out, "Sprites")
    shared = {
        "Body Shadow": body_shadow(), "Skates": skates(), "Stick": stick(), "Gloves": gloves(),
        "Sweater Shadow": sweater_shadow(), "Head Skin": head_skin(), "Head Skin Shadow": head_skin_shadow(), "Eye": eye(), "Tear": tear(),
        "Corner": corner(), "Goalkeeper Pads": keeper_pads(), "Goalkeeper Stick": keeper_stick(),
        "Goalkeeper Blocker": keeper_blocker(), "Goalkeeper Glove": keeper_glove(),
    }
    for name, text in shared.items():
        write(os.path.join(sprites, "Figures", name + ".svg"), text)
    count = len(shared)
    for team, kit, names in kit_records(content):
        if team not in TEAMS:
            raise SystemExit("gen_figures: no colours for the team '%s' of Settings/DataLists.json" % team)
        draw = {"Sweater": lambda: sweater(team, kit), "Print": lambda: emblem(team, kit),
                "Helmet": lambda: helmet(team, kit, False), "Helmet Goalkeeper": lambda: helmet(team, kit, True),
                "Helmet Shadow": lambda: helmet_shadow(team, kit, False),
                "Helmet Shadow Goalkeeper": lambda: helmet_shadow(team, kit, True)}
        for part, name in sorted(names.items()):
            write(os.path.join(sprites, name + ".svg"), draw[part]())
            count += 1

    for name, team in sorted(logo_records(content).items()):
        if team not in TEAMS:
            raise SystemExit("gen_figures: no colours for the team '%s' of Settings/DataLists.json" % team)
        write(os.path.join(sprites, name + ".svg"), logo(team))
        count += 1

    anims = os.path.join(out, "Animations", "Figures")
    for name, clips, goalkeeper in (("Skater", skater_clips(), False), ("Goalkeeper", keeper_clips(), True)):
        for clip_name, (length, loop, keys) in clips.items():
            write(os.path.join(anims, "%s %s.json" % (name, clip_name)), dump(clip(keys, length, loop, goalkeeper)))
        write(os.path.join(anims, name + ".json"), dump(controller(name, clips, goalkeeper)))
    for clip_name, data in eyes_clips().items():
        write(os.path.join(anims, "Eyes %s.json" % clip_name), dump(data))
    write(os.path.join(anims, "Eyes.json"), dump(eyes_controller()))
    write(os.path.join(anims, "Tear Drop.json"), dump(tear_clip()))
    write(os.path.join(anims, "Tear.json"), dump(tear_controller()))

    write(os.path.join(out, "Prefabs", "Skater.json"), dump(skater_prefab()))
    write(os.path.join(out, "Prefabs", "Goalkeeper.json"), dump(keeper_prefab()))
    print("gen_figures: %d sprites, %d animation files, 2 templates" % (count, len(os.listdir(anims))))


if __name__ == "__main__":
    main()
