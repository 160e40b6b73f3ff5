#!/usr/bin/env python3
"""Draws the sprites of Ricochet Rink as SVG files.

    python3 tools/gen_art.py [OUTPUT_DIR]         (default: assets/Sprites)

100 SVG px = 1 world unit; every sprite's pivot is its centre. The markup is
kept to what SDL2_image's built-in rasteriser understands: plain shapes,
paths, linear and radial gradients with their <defs> first; no text,
filters, clip paths, masks or external references. Where something has to
stay inside a shape (net mesh, hatching) it is clipped here, in Python.
Random details come from seeded generators, so each run writes identical
bytes.
"""

import math
import os
import random
import sys

# Palette shared by several sprites.
DARK = "#252b36"
BOARD_WHITE = "#fbfaf3"
BOARD_YELLOW = "#f0c23b"
RED = "#d3242c"
BLUE = "#2b5fb8"
UI_DARK = "#173a63"


def num(x):
    s = "%.2f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def el(tag, **attrs):
    parts = [tag]
    for k, v in attrs.items():
        if isinstance(v, float):
            v = num(v)
        parts.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), v))
    return "<%s/>" % " ".join(parts)


def stops(*items):
    """(offset, colour[, opacity]) -> <stop> elements."""
    out = []
    for it in items:
        off, col = it[0], it[1]
        op = it[2] if len(it) > 2 else 1.0
        out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (num(off), col, num(op)))
    return "".join(out)


def pct(x):
    # Bounding-box gradient coordinates are written as percentages: the
    # rasteriser in SDL2_image takes a bare 0.5 as half a pixel.
    return num(100.0 * x) + "%"


def linear(gid, x1, y1, x2, y2, *items):
    """Gradient across the shape's bounding box, coordinates in 0..1."""
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        gid, pct(x1), pct(y1), pct(x2), pct(y2), stops(*items))


def radial(gid, cx, cy, r, *items):
    """Radial gradient in the shape's bounding box, coordinates in 0..1."""
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
        gid, pct(cx), pct(cy), pct(r), stops(*items))


def svg(w, h, defs, body):
    head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h)
    parts = [head]
    if defs:
        parts.append("<defs>")
        parts.extend(defs)
        parts.append("</defs>")
    parts.extend(body)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def poly_path(points):
    return "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points) + " Z"


def smooth_path(points):
    """Closed curve through the midpoints of a polygon, each corner used as a
    quadratic control point: a soft, blobby outline."""
    n = len(points)
    mids = [((points[i][0] + points[(i + 1) % n][0]) / 2, (points[i][1] + points[(i + 1) % n][1]) / 2) for i in range(n)]
    d = ["M%s %s" % (num(mids[-1][0]), num(mids[-1][1]))]
    for i in range(n):
        d.append("Q%s %s %s %s" % (num(points[i][0]), num(points[i][1]), num(mids[i][0]), num(mids[i][1])))
    return " ".join(d) + " Z"


def jagged_ring(rng, cx, cy, r, jitter, count, phase=0.0):
    pts = []
    for i in range(count):
        a = phase + 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / count
        rr = r + rng.uniform(-jitter, jitter)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ================================================================ rink

def rink(W=900, H=1600, corner=100.0, goal_lines=(138.0,), both_creases=False, seed=1):
    """The rink from above: boards 25 px thick round the ice, markings laid out from the centre.
    goal_lines are the tops of the 4 px goal lines measured from the top and (mirrored) the
    bottom edge; the crease sits in front of the top goal, or of both."""
    rng = random.Random(seed)
    cx0, cy0 = W / 2.0, H / 2.0
    defs = [
        linear("ice", 0, 0, 0, 1, (0, "#f3f8fc"), (0.5, "#e4f0f9"), (1, "#f1f7fc")),
        radial("sheen", 0.5, 0.5, 0.5, (0, "#ffffff", 0.55), (1, "#ffffff", 0)),
    ]
    b = []
    # Boards: dark outline, white top, yellow kick plate, dark edge at the ice.
    for inset, colour in ((0, DARK), (3, BOARD_WHITE), (15, BOARD_YELLOW), (23, DARK)):
        b.append(el("rect", x=float(inset), y=float(inset), width=float(W - 2 * inset), height=float(H - 2 * inset),
                    rx=float(corner - inset), fill=colour))
    b.append(el("rect", x=25.0, y=25.0, width=float(W - 50), height=float(H - 50), rx=corner - 25.0, fill="url(#ice)"))
    b.append(el("ellipse", cx=cx0, cy=cy0, rx=cx0 - 70.0, ry=cy0 - 110.0, fill="url(#sheen)"))

    # Markings, painted under the ice surface (scratches go over them).
    b.append(el("rect", x=25.0, y=cy0 - 6.0, width=float(W - 50), height=12.0, fill=RED))
    for y in (cy0 - 246.0, cy0 + 234.0):
        b.append(el("rect", x=25.0, y=y, width=float(W - 50), height=12.0, fill=BLUE))
    for top in goal_lines:
        for y in (top, H - top - 4.0):
            b.append(el("rect", x=25.0, y=y, width=float(W - 50), height=4.0, fill=RED))
    # Goal crease in front of the goal (on the goal line's middle).
    for top in goal_lines:
        y = top + 2.0
        b.append('<path d="M%s %s A100 100 0 0 0 %s %s Z" fill="#8cc2ee" fill-opacity="0.75" stroke="%s" stroke-width="3"/>' % (
            num(cx0 - 100), num(y), num(cx0 + 100), num(y), RED))
        if both_creases:
            y = H - top - 2.0
            b.append('<path d="M%s %s A100 100 0 0 1 %s %s Z" fill="#8cc2ee" fill-opacity="0.75" stroke="%s" stroke-width="3"/>' % (
                num(cx0 - 100), num(y), num(cx0 + 100), num(y), RED))
    b.append(el("circle", cx=cx0, cy=cy0, r=110.0, fill="none", stroke=BLUE, stroke_width=4.0))
    b.append(el("circle", cx=cx0, cy=cy0, r=8.0, fill=BLUE))
    for cy in (cy0 - 470.0, cy0 + 470.0):
        for cx in (cx0 - 215.0, cx0 + 215.0):
            b.append(el("circle", cx=cx, cy=cy, r=110.0, fill="none", stroke=RED, stroke_width=4.0))
            b.append(el("circle", cx=cx, cy=cy, r=11.0, fill=RED))
            for side in (-1, 1):
                x0 = cx + side * 110.0
                for dy in (-22.0, 22.0):
                    b.append(el("line", x1=x0, y1=cy + dy, x2=x0 + side * 18.0, y2=cy + dy, stroke=RED, stroke_width=4.0))
    for cy in (cy0 - 150.0, cy0 + 150.0):
        for cx in (cx0 - 215.0, cx0 + 215.0):
            b.append(el("circle", cx=cx, cy=cy, r=9.0, fill=RED))

    # Ice texture: skate scratches, faint blue-grey and white.
    def inside(x, y):
        # Within the ice, 40 px clear of the boards and of the rounded corners.
        cx = min(max(x, 100.0), W - 100.0)
        cy = min(max(y, 100.0), H - 100.0)
        return math.hypot(x - cx, y - cy) <= 35.0

    count = 0
    while count < 140:
        x, y = rng.uniform(60, W - 60), rng.uniform(60, H - 60)
        ang = rng.uniform(0, math.pi)
        ln = rng.uniform(30, 160)
        x2, y2 = x + ln * math.cos(ang), y + ln * math.sin(ang)
        bend = rng.uniform(-0.25, 0.25) * ln
        qx, qy = (x + x2) / 2 - bend * math.sin(ang), (y + y2) / 2 + bend * math.cos(ang)
        if not (inside(x, y) and inside(x2, y2) and inside(qx, qy)):
            continue
        white = count % 3 == 0
        b.append('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s" stroke-linecap="round"/>' % (
            num(x), num(y), num(qx), num(qy), num(x2), num(y2),
            "#ffffff" if white else "#aec7da", num(rng.uniform(1.0, 2.4)),
            num(rng.uniform(0.5, 0.8) if white else rng.uniform(0.18, 0.35))))
        count += 1
    # A little shade where the ice meets the boards gives the rink depth.
    b.append(el("rect", x=28.0, y=28.0, width=float(W - 56), height=float(H - 56), rx=corner - 28.0, fill="none",
                stroke="#7ea3c0", stroke_width=6.0, stroke_opacity=0.3))
    return svg(W, H, defs, b)


def stage_rink():
    # The rink of the stages: the ice is exactly the 9 x 16 units the stage boards enclose, the
    # boards are drawn just outside it, and the goal lines run through the goal posts, 1.6 units
    # in from either end, so a mirrored stage finds its markings where its goal is.
    return rink(W=950, H=1650, corner=60.0, goal_lines=(183.0,), both_creases=True, seed=3)


def board(horizontal):
    # Symmetric across its thickness and uniform along its length, so pieces
    # tile end to end and can face either way.
    L, T = 100, 25
    bands = [(0, 2, DARK), (2, 7, BOARD_WHITE), (9, 7, BOARD_YELLOW), (16, 7, BOARD_WHITE), (23, 2, DARK)]
    body = []
    for off, size, colour in bands:
        if horizontal:
            body.append(el("rect", x=0.0, y=float(off), width=float(L), height=float(size), fill=colour))
        else:
            body.append(el("rect", x=float(off), y=0.0, width=float(size), height=float(L), fill=colour))
    # Faint shine on the top rail.
    if horizontal:
        body.append(el("rect", x=0.0, y=3.0, width=float(L), height=2.0, fill="#ffffff", opacity=0.8))
    else:
        body.append(el("rect", x=3.0, y=0.0, width=2.0, height=float(L), fill="#ffffff", opacity=0.8))
    return svg(L, T, [], body) if horizontal else svg(T, L, [], body)


def goal():
    # Seen from above, mouth facing down (+y): the posts sit on the goal
    # line at the bottom edge, the net bulges up behind them.
    W, H = 180, 80
    left, right, front, back, rad = 9.0, 171.0, 71.0, 6.0, 24.0
    net = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
        num(left), num(front), num(left), num(back + rad), num(rad), num(rad), num(left + rad), num(back),
        num(right - rad), num(back), num(rad), num(rad), num(right), num(back + rad), num(right), num(front))
    defs = [linear("netshade", 0, 0, 0, 1, (0, "#ffffff", 0.95), (1, "#e6edf3", 0.9))]
    b = ['<path d="%s" fill="url(#netshade)"/>' % net]
    # Mesh, clipped to the net outline pulled in by 3 px.
    l, r, t, f, rr = left + 3, right - 3, back + 3, front, rad - 3
    ccy = back + rad

    def x_span(y):
        if y >= ccy:
            return l, r
        dx = math.sqrt(max(0.0, rr * rr - (ccy - y) ** 2))
        return l + rr - dx, r - rr + dx

    def y_top(x):
        if l + rr <= x <= r - rr:
            return t
        cx = l + rr if x < l + rr else r - rr
        dy = math.sqrt(max(0.0, rr * rr - (x - cx) ** 2))
        return ccy - dy

    mesh = []
    step = 9.0
    x = l + step
    while x < r - 1:
        mesh.append("M%s %s V%s" % (num(x), num(y_top(x)), num(f)))
        x += step
    y = t + step
    while y < f - 1:
        x0, x1 = x_span(y)
        mesh.append("M%s %s H%s" % (num(x0), num(y), num(x1)))
        y += step
    b.append('<path d="%s" fill="none" stroke="#a9b6c2" stroke-width="1.2"/>' % " ".join(mesh))
    # Frame: base tube round the back, crossbar over the goal line, posts.
    frame = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        num(left), num(front), num(left), num(back + rad), num(rad), num(rad), num(left + rad), num(back),
        num(right - rad), num(back), num(rad), num(rad), num(right), num(back + rad), num(right), num(front))
    b.append('<path d="%s" fill="none" stroke="#a3161d" stroke-width="5" stroke-linejoin="round"/>' % frame)
    b.append('<path d="%s" fill="none" stroke="#e2474e" stroke-width="1.5" stroke-linejoin="round"/>' % frame)
    b.append(el("line", x1=left, y1=front, x2=right, y2=front, stroke="#a3161d", stroke_width=8.0, stroke_linecap="round"))
    b.append(el("line", x1=left, y1=front - 1.5, x2=right, y2=front - 1.5, stroke="#ef5a60", stroke_width=2.5, stroke_linecap="round"))
    for cx in (left, right):
        b.append(el("circle", cx=cx, cy=front, r=8.0, fill="#b81c24", stroke="#7d0f14", stroke_width=1.5))
        b.append(el("circle", cx=cx - 2.0, cy=front - 2.0, r=3.0, fill="#ff8a8f", opacity=0.8))
    return svg(W, H, defs, b)


def puck():
    defs = [radial("puck", 0.4, 0.38, 0.7, (0, "#3d4248"), (0.55, "#1a1c1f"), (1, "#09090a"))]
    b = [
        el("circle", cx=25.0, cy=25.0, r=24.0, fill="url(#puck)", stroke="#000000", stroke_width=1.0),
        el("circle", cx=25.0, cy=25.0, r=20.5, fill="none", stroke="#4a4f56", stroke_width=1.2, opacity=0.8),
        # Rim catching the light on the upper left.
        '<path d="M6.5 21 A19 19 0 0 1 21 6.5" fill="none" stroke="#b3bac2" stroke-width="2" stroke-linecap="round" stroke-opacity="0.7"/>',
    ]
    return svg(50, 50, defs, b)


def joystick_base():
    # Dark and translucent: it has to read on white ice without hiding it.
    defs = [radial("base", 0.5, 0.5, 0.5, (0, "#1d3348", 0.12), (0.8, "#1d3348", 0.26), (1, "#1d3348", 0.34))]
    b = [
        el("circle", cx=150.0, cy=150.0, r=148.0, fill="url(#base)", stroke="#13212f", stroke_width=2.0, stroke_opacity=0.45),
        el("circle", cx=150.0, cy=150.0, r=138.0, fill="none", stroke="#ffffff", stroke_width=6.0, stroke_opacity=0.7),
        el("circle", cx=150.0, cy=150.0, r=62.0, fill="none", stroke="#ffffff", stroke_width=3.0, stroke_opacity=0.35),
    ]
    for k in range(4):
        a = math.radians(90 * k)
        tip, base, half = 124.0, 106.0, 10.0
        c, s = math.cos(a), math.sin(a)
        pts = [(150 + tip * c, 150 + tip * s),
               (150 + base * c - half * s, 150 + base * s + half * c),
               (150 + base * c + half * s, 150 + base * s - half * c)]
        b.append('<path d="%s" fill="#ffffff" fill-opacity="0.5"/>' % poly_path(pts))
    return svg(300, 300, defs, b)


def joystick_knob():
    defs = [
        radial("knob", 0.42, 0.38, 0.62, (0, "#7cc8ff"), (0.55, "#2f83d6"), (1, "#174a84")),
        radial("knobhi", 0.5, 0.5, 0.5, (0, "#ffffff", 0.7), (1, "#ffffff", 0)),
    ]
    b = [
        el("circle", cx=60.0, cy=60.0, r=58.0, fill="#0f2c4d"),
        el("circle", cx=60.0, cy=60.0, r=54.5, fill="url(#knob)"),
        el("circle", cx=60.0, cy=60.0, r=40.0, fill="none", stroke="#0f2c4d", stroke_width=2.0, stroke_opacity=0.25),
        el("ellipse", cx=44.0, cy=38.0, rx=26.0, ry=17.0, fill="url(#knobhi)", transform="rotate(-35 44 38)"),
    ]
    return svg(120, 120, defs, b)


def trail_dot():
    defs = [radial("glow", 0.5, 0.5, 0.5, (0, "#ffffff", 1), (0.45, "#ffffff", 0.75), (1, "#ffffff", 0))]
    return svg(15, 15, defs, [el("circle", cx=7.5, cy=7.5, r=7.5, fill="url(#glow)")])


def path_dot():
    # Navy rim so the dot shows on white ice, white core so it stays bright.
    b = [
        el("circle", cx=6.0, cy=6.0, r=5.6, fill="#1f4d7a", fill_opacity=0.85),
        el("circle", cx=6.0, cy=6.0, r=3.0, fill="#ffffff", fill_opacity=0.95),
    ]
    return svg(12, 12, [], b)


def stop_zone():
    rng = random.Random(7)
    S = 200
    # Ragged rounded square: points round a rounded-square outline, pushed
    # in and out a little.
    half, corner = 92.0, 30.0
    pts = []
    count = 56
    for i in range(count):
        a = 2 * math.pi * i / count
        c, s = math.cos(a), math.sin(a)
        # Distance to a rounded square along this direction, by bisection.
        lo, hi = 0.0, 200.0
        for _ in range(40):
            mid = (lo + hi) / 2
            x, y = abs(mid * c), abs(mid * s)
            qx, qy = max(x - (half - corner), 0.0), max(y - (half - corner), 0.0)
            if math.hypot(qx, qy) <= corner:
                lo = mid
            else:
                hi = mid
        rr = lo + rng.uniform(-5.0, 3.0)
        pts.append((100 + rr * c, 100 + rr * s))
    defs = [radial("snow", 0.5, 0.5, 0.6, (0, "#ffffff", 0.7), (1, "#e8f1f7", 0.5))]
    b = ['<path d="%s" fill="url(#snow)" stroke="#b9cfdf" stroke-width="2.5" stroke-opacity="0.8"/>' % smooth_path(pts)]
    # Hatching at 45 degrees, clipped to a square well inside the outline.
    lo, hi, step = 20.0, 180.0, 13.0
    lines = []
    c = 2 * lo + step
    while c < 2 * hi - 1:
        x0, x1 = max(lo, c - hi), min(hi, c - lo)
        lines.append("M%s %s L%s %s" % (num(x0), num(c - x0), num(x1), num(c - x1)))
        c += step
    b.append('<path d="%s" fill="none" stroke="#8eaac0" stroke-width="2" stroke-opacity="0.5" stroke-linecap="round"/>' % " ".join(lines))
    # Snow lumps.
    for k in range(46):
        r = rng.uniform(1.5, 4.5)
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0, 78) ** 1.0
        x, y = 100 + d * math.cos(a), 100 + d * math.sin(a)
        colour = "#ffffff" if k % 3 else "#d5e3ee"
        b.append(el("circle", cx=x, cy=y, r=r, fill=colour, fill_opacity=0.9))
    return svg(S, S, defs, b)


def ice_hole():
    rng = random.Random(11)
    defs = [radial("water", 0.45, 0.42, 0.6, (0, "#2d6f9c"), (0.55, "#123d62"), (1, "#051628"))]
    rim = jagged_ring(rng, 60, 60, 53.0, 3.5, 26)
    crushed = jagged_ring(rng, 60, 60, 46.0, 4.0, 22, 0.1)
    water = jagged_ring(rng, 60, 60, 38.0, 4.0, 18, 0.2)
    b = [
        '<path d="%s" fill="#f3faff" stroke="#a8cbe2" stroke-width="2" stroke-linejoin="round"/>' % poly_path(rim),
        '<path d="%s" fill="#cde5f4" stroke="#9fc4dd" stroke-width="1.5" stroke-linejoin="round"/>' % poly_path(crushed),
    ]
    # Cracks running out from the hole into the sound ice.
    for k in range(8):
        a = 2 * math.pi * (k + rng.uniform(-0.3, 0.3)) / 8
        r0, r1 = 40.0, rng.uniform(48.0, 51.0)
        mid = (r0 + r1) / 2
        kink = rng.uniform(-0.12, 0.12)
        p = [(60 + r0 * math.cos(a), 60 + r0 * math.sin(a)),
             (60 + mid * math.cos(a + kink), 60 + mid * math.sin(a + kink)),
             (60 + r1 * math.cos(a - kink), 60 + r1 * math.sin(a - kink))]
        b.append('<path d="M%s %s L%s %s L%s %s" fill="none" stroke="#7fa7c4" stroke-width="1.4" stroke-linecap="round"/>' % (
            num(p[0][0]), num(p[0][1]), num(p[1][0]), num(p[1][1]), num(p[2][0]), num(p[2][1])))
    b.append('<path d="%s" fill="url(#water)" stroke="#0b2a46" stroke-width="2" stroke-linejoin="round"/>' % poly_path(water))
    # Ripples and a glint on the water.
    b.append(el("ellipse", cx=60.0, cy=62.0, rx=22.0, ry=15.0, fill="none", stroke="#ffffff", stroke_width=1.5, stroke_opacity=0.18))
    b.append(el("ellipse", cx=60.0, cy=62.0, rx=12.0, ry=8.0, fill="none", stroke="#ffffff", stroke_width=1.2, stroke_opacity=0.22))
    b.append('<path d="M40 46 Q48 36 60 35" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" stroke-opacity="0.35"/>')
    return svg(120, 120, defs, b)


def button():
    defs = [
        linear("btn", 0, 0, 0, 1, (0, "#63b8f7"), (1, "#2673c9")),
        linear("gloss", 0, 0, 0, 1, (0, "#ffffff", 0.45), (1, "#ffffff", 0.05)),
    ]
    b = [
        el("rect", x=0.0, y=0.0, width=400.0, height=120.0, rx=40.0, fill=UI_DARK),
        el("rect", x=5.0, y=5.0, width=390.0, height=110.0, rx=35.0, fill="url(#btn)"),
        el("rect", x=18.0, y=11.0, width=364.0, height=46.0, rx=23.0, fill="url(#gloss)"),
        el("rect", x=5.0, y=98.0, width=390.0, height=4.0, fill="#1d5aa0", opacity=0.5),
    ]
    return svg(400, 120, defs, b)


def button_danger():
    # The look of a choice that cannot be undone (reset progress): the button in red.
    defs = [
        linear("dbtn", 0, 0, 0, 1, (0, "#f77a6b"), (1, "#c2261d")),
        linear("dgloss", 0, 0, 0, 1, (0, "#ffffff", 0.4), (1, "#ffffff", 0.05)),
    ]
    b = [
        el("rect", x=0.0, y=0.0, width=400.0, height=120.0, rx=40.0, fill="#5c1410"),
        el("rect", x=5.0, y=5.0, width=390.0, height=110.0, rx=35.0, fill="url(#dbtn)"),
        el("rect", x=18.0, y=11.0, width=364.0, height=46.0, rx=23.0, fill="url(#dgloss)"),
        el("rect", x=5.0, y=98.0, width=390.0, height=4.0, fill="#8e1a13", opacity=0.5),
    ]
    return svg(400, 120, defs, b)


def menu_vignette():
    # Laid over the arena behind the menus, 32 x 18 units (any window shape): the ice and the
    # stands darkened towards the edges, and dimmed all over so the menus read on them.
    W, H = 3200, 1800
    defs = [radial("vig", 0.5, 0.45, 0.62, (0, "#10202f", 0.5), (0.55, "#10202f", 0.62), (1, "#0b1622", 0.94))]
    return svg(W, H, defs, [el("rect", x=0.0, y=0.0, width=float(W), height=float(H), fill="url(#vig)")])


def title_emblem():
    # The main menu's title plate, 9.6 x 3.6 units: two crossed sticks and a puck behind a
    # banner the game's name is set on.
    W, H = 960, 360
    defs = [
        linear("ban", 0, 0, 0, 1, (0, "#24518a"), (1, "#112a4a")),
        linear("shaft", 0, 0, 1, 0, (0, "#c98a4b"), (1, "#8a5523")),
        radial("pk", 0.4, 0.35, 0.7, (0, "#4a4f5c"), (1, "#111318")),
    ]
    b = []
    for sign in (-1, 1):
        # A stick from a top corner down across the middle, its blade turned up at the bottom.
        x0, x1 = 480 - sign * 330, 480 + sign * 250
        b.append('<path d="M%s 24 L%s 300 L%s 318 L%s 42 Z" fill="url(#shaft)" stroke="%s" stroke-width="4"/>' % (
            num(x0 - 12), num(x1 - 12), num(x1 + 12), num(x0 + 12), DARK))
        b.append('<path d="M%s 292 Q%s 330 %s 322 L%s 300 Q%s 306 %s 286 Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
            num(x1 - 14), num(x1 + sign * 10), num(x1 + sign * 70), num(x1 + sign * 70), num(x1 + sign * 20),
            num(x1 + 14), DARK, DARK))
    b.append(el("ellipse", cx=480.0, cy=300.0, rx=70.0, ry=34.0, fill="url(#pk)", stroke=DARK, stroke_width=4.0))
    b.append(el("ellipse", cx=480.0, cy=290.0, rx=70.0, ry=30.0, fill="#2a2e37"))
    # The banner: a ribbon with folded ends.
    for sign in (-1, 1):
        xe = 480 + sign * 470
        xi = 480 + sign * 400
        b.append('<path d="M%s 120 L%s 120 L%s 170 L%s 220 L%s 220 Z" fill="#0d2038" stroke="%s" stroke-width="4"/>' % (
            num(xi), num(xe), num(xe - sign * 40), num(xe), num(xi), DARK))
    b.append(el("rect", x=70.0, y=92.0, width=820.0, height=150.0, rx=18.0, fill="url(#ban)", stroke=BOARD_YELLOW,
                stroke_width=6.0))
    b.append(el("rect", x=86.0, y=104.0, width=788.0, height=10.0, rx=5.0, fill="#ffffff", opacity=0.18))
    return svg(W, H, defs, b)


def pause_button():
    defs = [
        linear("pbtn", 0, 0, 0, 1, (0, "#63b8f7"), (1, "#2673c9")),
        linear("pgloss", 0, 0, 0, 1, (0, "#ffffff", 0.45), (1, "#ffffff", 0)),
    ]
    b = [
        el("circle", cx=50.0, cy=50.0, r=49.0, fill=UI_DARK),
        el("circle", cx=50.0, cy=50.0, r=45.0, fill="url(#pbtn)"),
        el("ellipse", cx=50.0, cy=31.0, rx=33.0, ry=20.0, fill="url(#pgloss)"),
        el("rect", x=33.0, y=29.0, width=12.0, height=42.0, rx=3.0, fill="#ffffff"),
        el("rect", x=55.0, y=29.0, width=12.0, height=42.0, rx=3.0, fill="#ffffff"),
    ]
    return svg(100, 100, defs, b)


def star(filled):
    pts = star_points(50.0, 54.0, 46.0, 19.5)
    if filled:
        defs = [linear("gold", 0, 0, 0, 1, (0, "#fff07a"), (0.5, "#f7bd12"), (1, "#e08600"))]
        hi = star_points(44.0, 45.0, 22.0, 9.5)
        b = [
            '<path d="%s" fill="url(#gold)" stroke="#9a5a00" stroke-width="3" stroke-linejoin="round"/>' % poly_path(pts),
            '<path d="%s" fill="#ffffff" fill-opacity="0.35"/>' % poly_path(hi),
        ]
        return svg(100, 100, defs, b)
    b = ['<path d="%s" fill="#2a2f3a" fill-opacity="0.3" stroke="#c7a34c" stroke-width="4" stroke-linejoin="round"/>' % poly_path(pts)]
    return svg(100, 100, [], b)


# ================================================================ obstacles

GLASS_EDGE = "#6f9fc4"
STEEL_DARK = "#3a414b"


def glass_frame_ends(b, w, h):
    # Steel clamps at both ends hold the pane (whole or broken) in place.
    for x in (0.0, w - 14.0):
        b.append(el("rect", x=x, y=0.0, width=14.0, height=h, rx=3.0, fill=STEEL_DARK))
        b.append(el("rect", x=x + 3.0, y=3.0, width=8.0, height=h - 6.0, rx=2.0, fill="#7d8794"))


def glass():
    w, h = 200, 24
    defs = [linear("pane", 0, 0, 0, 1, (0, "#dff3ff", 0.75), (0.5, "#9fd2f2", 0.55), (1, "#6fb3de", 0.7))]
    b = [el("rect", x=10.0, y=4.0, width=180.0, height=16.0, fill="url(#pane)", stroke=GLASS_EDGE, stroke_width=1.5)]
    # Glints across the pane.
    for x in (40.0, 52.0, 120.0):
        b.append('<path d="M%s 18 L%s 6" stroke="#ffffff" stroke-width="3" stroke-opacity="0.8" stroke-linecap="round"/>' % (num(x), num(x + 8)))
    glass_frame_ends(b, w, h)
    return svg(w, h, defs, b)


def glass_crashed():
    rng = random.Random(23)
    w, h = 200, 24
    b = []
    # Jagged stubs of glass left in the clamps.
    for side in (0, 1):
        x0 = 12.0 if side == 0 else 188.0
        sign = 1 if side == 0 else -1
        pts = [(x0, 4.0)]
        for k in range(5):
            pts.append((x0 + sign * rng.uniform(8.0, 26.0), 4.0 + 16.0 * (k + 0.5) / 5))
        pts.append((x0, 20.0))
        b.append('<path d="%s" fill="#bfe3f8" fill-opacity="0.75" stroke="%s" stroke-width="1.2"/>' % (poly_path(pts), GLASS_EDGE))
    glass_frame_ends(b, w, h)
    return svg(w, h, [], b)


def glass_shards():
    rng = random.Random(29)
    w, h = 240, 90
    b = []
    for k in range(26):
        cx, cy = rng.uniform(15, w - 15), rng.uniform(12, h - 12)
        r = rng.uniform(4.0, 10.0)
        a0 = rng.uniform(0, 2 * math.pi)
        pts = [(cx + r * math.cos(a0 + t), cy + r * math.sin(a0 + t)) for t in (0.0, 2.2 + rng.uniform(-0.4, 0.4), 4.1 + rng.uniform(-0.4, 0.4))]
        b.append('<path d="%s" fill="#cdeaff" fill-opacity="0.8" stroke="%s" stroke-width="1"/>' % (poly_path(pts), GLASS_EDGE))
    return svg(w, h, [], b)


def glass_bonus_mark():
    # A small gold sparkle on the pane that hides the bonus.
    pts = star_points(20.0, 21.0, 18.0, 6.0)
    b = ['<path d="%s" fill="#ffd23a" fill-opacity="0.9" stroke="#b07800" stroke-width="1.5" stroke-linejoin="round"/>' % poly_path(pts)]
    return svg(40, 40, [], b)


def bonus():
    defs = [radial("coin", 0.4, 0.35, 0.7, (0, "#fff6b0"), (0.5, "#f6c21a"), (1, "#c07a00"))]
    pts = star_points(40.0, 42.0, 24.0, 10.0)
    b = [
        el("circle", cx=40.0, cy=40.0, r=38.0, fill="url(#coin)", stroke="#8a5200", stroke_width=3.0),
        el("circle", cx=40.0, cy=40.0, r=31.0, fill="none", stroke="#fff3b0", stroke_width=2.0, stroke_opacity=0.7),
        '<path d="%s" fill="#ffffff" fill-opacity="0.85" stroke="#b07800" stroke-width="1.5" stroke-linejoin="round"/>' % poly_path(pts),
    ]
    return svg(80, 80, defs, b)


def pin_up():
    # Seen from above: a steel post with a red cap and its shadow on the ice.
    defs = [radial("pincap", 0.38, 0.35, 0.7, (0, "#ff8a80"), (0.5, RED), (1, "#7d0f14"))]
    b = [
        el("circle", cx=28.0, cy=28.0, r=21.0, fill="#0b1a2a", fill_opacity=0.25),
        el("circle", cx=25.0, cy=25.0, r=21.0, fill="#8a939e", stroke=STEEL_DARK, stroke_width=2.0),
        el("circle", cx=25.0, cy=25.0, r=15.0, fill="url(#pincap)", stroke="#5a0a0e", stroke_width=1.5),
        el("ellipse", cx=20.0, cy=19.0, rx=6.0, ry=4.0, fill="#ffffff", fill_opacity=0.55, transform="rotate(-35 20 19)"),
    ]
    return svg(50, 50, defs, b)


def pin_down():
    # The socket left in the ice when the pin has sunk: a steel ring round a dark hole.
    b = [
        el("circle", cx=25.0, cy=25.0, r=22.0, fill="#c7d3dd", stroke="#7d8794", stroke_width=2.0),
        el("circle", cx=25.0, cy=25.0, r=15.0, fill="#3a414b", stroke=STEEL_DARK, stroke_width=1.5),
        el("circle", cx=25.0, cy=25.0, r=9.0, fill="#1b2027"),
    ]
    return svg(50, 50, [], b)


def semafor():
    defs = [linear("housing", 0, 0, 0, 1, (0, "#4a5360"), (1, "#20252c"))]
    b = [
        el("rect", x=2.0, y=2.0, width=56.0, height=56.0, rx=12.0, fill="url(#housing)", stroke="#101317", stroke_width=2.0),
        el("circle", cx=30.0, cy=30.0, r=20.0, fill="#101317"),
        # Yellow and black edge stripes: a switch to hit.
        el("rect", x=6.0, y=50.0, width=48.0, height=5.0, rx=2.0, fill=BOARD_YELLOW),
    ]
    return svg(60, 60, defs, b)


def semafor_light(core, mid, rim):
    defs = [radial("lamp", 0.42, 0.4, 0.6, (0, core), (0.55, mid), (1, rim))]
    b = [
        el("circle", cx=20.0, cy=20.0, r=18.0, fill="url(#lamp)"),
        el("ellipse", cx=15.0, cy=13.0, rx=6.0, ry=4.0, fill="#ffffff", fill_opacity=0.6, transform="rotate(-30 15 13)"),
    ]
    return svg(40, 40, defs, b)


def teleport():
    # A swirl of rings in violet; the notch on the rim marks the mouth's own direction (+x).
    defs = [radial("portal", 0.5, 0.5, 0.5, (0, "#ffffff"), (0.25, "#c9a8ff"), (0.7, "#6a2fc9"), (1, "#2c0f63"))]
    b = [el("circle", cx=50.0, cy=50.0, r=46.0, fill="url(#portal)", stroke="#1c0842", stroke_width=3.0)]
    for k, r in enumerate((36.0, 26.0, 16.0)):
        a0 = 0.7 * k
        x0, y0 = 50 + r * math.cos(a0), 50 + r * math.sin(a0)
        x1, y1 = 50 + r * math.cos(a0 + 4.2), 50 + r * math.sin(a0 + 4.2)
        b.append('<path d="M%s %s A%s %s 0 1 1 %s %s" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.55" stroke-linecap="round"/>' % (
            num(x0), num(y0), num(r), num(r), num(x1), num(y1)))
    b.append('<path d="M90 42 L99 50 L90 58 Z" fill="#ffe066" stroke="#1c0842" stroke-width="1.5"/>')
    return svg(100, 100, defs, b)


def iron_gate():
    # The leaf, hinge at its left end (the node's origin sits there in the template).
    w, h = 200, 30
    defs = [linear("iron", 0, 0, 0, 1, (0, "#6b737d"), (0.5, "#3b424b"), (1, "#23282e"))]
    b = [el("rect", x=0.0, y=3.0, width=w, height=24.0, rx=5.0, fill="url(#iron)", stroke="#15181c", stroke_width=2.0)]
    for x in range(20, w, 30):
        b.append(el("rect", x=float(x), y=6.0, width=5.0, height=18.0, rx=2.0, fill="#1b1f24", fill_opacity=0.7))
    for x in (10.0, w - 10.0):
        for y in (9.0, 21.0):
            b.append(el("circle", cx=x, cy=y, r=2.5, fill="#a9b2bc"))
    return svg(w, h, defs, b)


def iron_gate_hinge():
    defs = [radial("hinge", 0.38, 0.35, 0.7, (0, "#c2cad3"), (0.6, "#5d6671"), (1, "#23282e"))]
    b = [
        el("circle", cx=25.0, cy=25.0, r=22.0, fill="url(#hinge)", stroke="#15181c", stroke_width=2.0),
        el("circle", cx=25.0, cy=25.0, r=7.0, fill="#23282e"),
    ]
    return svg(50, 50, defs, b)
# ================================================================ the arena round the rink

STEP_DARK = "#27303f"
STEP_LIGHT = "#2f3a4c"
SEAT = "#31527a"
AISLE = "#4a5568"
SHIRTS = ["#d3242c", "#2b5fb8", "#f0c23b", "#fbfaf3", "#3b9a3c", "#1d1d1f", "#e07a2e", "#7b4fb0", "#c9d6e6"]
SKIN = ["#e8b48c", "#c98e66", "#8d5a3b", "#f1c9a5"]
HATS = ["#1d1d1f", "#d3242c", "#2b5fb8", "#fbfaf3"]


def crowd_rows(b, rng, length, rows, row_depth, across):
    """Rows of seats with their spectators. `across` False: rows run down the picture (side
    stands, the rink to the right); True: rows run across it (end stands, the rink below)."""
    for r in range(rows):
        off = r * row_depth

        def rect(u, v, du, dv, fill):
            # u along the row, v across it (away from the rink)
            if across:
                b.append(el("rect", x=float(u), y=float(v), width=float(du), height=float(dv), fill=fill))
            else:
                b.append(el("rect", x=float(v), y=float(u), width=float(dv), height=float(du), fill=fill))

        def dot(u, v, rx, ry, fill):
            if across:
                b.append(el("ellipse", cx=float(u), cy=float(v), rx=float(rx), ry=float(ry), fill=fill))
            else:
                b.append(el("ellipse", cx=float(v), cy=float(u), rx=float(ry), ry=float(rx), fill=fill))

        rect(0, off, length, row_depth, STEP_DARK if r % 2 == 0 else STEP_LIGHT)
        rect(0, off + row_depth - 12, length, 8, SEAT)
        u = rng.uniform(10, 30)
        while u < length - 20:
            if rng.random() < 0.12:  # an empty seat
                rect(u - 14, off + row_depth - 28, 28, 18, SEAT)
            else:
                dot(u, off + row_depth - 22, 17, 11, rng.choice(SHIRTS))
                head = rng.choice(HATS) if rng.random() < 0.25 else rng.choice(SKIN)
                dot(u + rng.uniform(-2, 2), off + row_depth - 30, 9, 9, head)
            u += rng.uniform(40, 50)


def stands():
    # Side stands, 6 x 6 units, the rink to their right (drawn flipped on the right side); an
    # aisle of steps across the top joins the tiles into sections.
    rng = random.Random(11)
    W = H = 600
    b = [el("rect", x=0.0, y=0.0, width=float(W), height=float(H), fill=STEP_DARK)]
    crowd_rows(b, rng, H, 8, 75, across=False)
    b.append(el("rect", x=0.0, y=0.0, width=float(W), height=34.0, fill=AISLE))
    for x in range(0, W, 75):
        b.append(el("rect", x=float(x), y=16.0, width=75.0, height=3.0, fill=STEP_DARK))
    # The rink-side rows face the rink: draw the rows from the right edge outwards.
    return svg(W, H, [], ['<g transform="translate(%d 0) scale(-1 1)">' % W] + b + ["</g>"])


def stands_end():
    # End stands, 10.1 x 3 units, the rink below them (turned over for the near end).
    rng = random.Random(12)
    W, H = 1010, 300
    b = [el("rect", x=0.0, y=0.0, width=float(W), height=float(H), fill=STEP_DARK)]
    crowd_rows(b, rng, W, 4, 75, across=True)
    for x in (250.0, 740.0):
        b.append(el("rect", x=x, y=0.0, width=28.0, height=float(H), fill=AISLE))
    return svg(W, H, [], ['<g transform="translate(0 %d) scale(1 -1)">' % H] + b + ["</g>"])


def arena_glass(horizontal):
    # The glass on the boards' outside: a pale strip with its bright edge towards the ice.
    W, H = (1010, 30) if horizontal else (30, 1710)
    b = [el("rect", x=0.0, y=0.0, width=float(W), height=float(H), fill="#9fb7c9")]
    if horizontal:
        b.append(el("rect", x=0.0, y=float(H - 8), width=float(W), height=8.0, fill="#e9f3fa"))
        b.append(el("rect", x=0.0, y=0.0, width=float(W), height=4.0, fill=DARK))
    else:
        b.append(el("rect", x=0.0, y=0.0, width=8.0, height=float(H), fill="#e9f3fa"))
        b.append(el("rect", x=float(W - 4), y=0.0, width=4.0, height=float(H), fill=DARK))
    return svg(W, H, [], b)


def ad_panel():
    # The frame of an advertising board beside the rink; the logo or flag goes over it.
    W, H = 160, 120
    b = [el("rect", x=0.0, y=0.0, width=float(W), height=float(H), rx=10.0, fill=DARK),
         el("rect", x=6.0, y=6.0, width=float(W - 12), height=float(H - 12), rx=6.0, fill=BOARD_WHITE)]
    return svg(W, H, [], b)


def sweep_cover():
    # The random-angle joystick's mark on the rink: a ring with the sweep's two ends, drawn
    # both ways since either side may be the one the stage shoots at.
    defs = [radial("sweep", 0.5, 0.5, 0.5, (0, "#ff9f1c", 0), (0.7, "#ff9f1c", 0.18), (1, "#ff9f1c", 0.45))]
    b = [el("circle", cx=100.0, cy=100.0, r=96.0, fill="url(#sweep)", stroke="#b85d00", stroke_width=3.0, stroke_opacity=0.7)]
    for side in (0, 180):
        for edge in (-30, 30):
            a = math.radians(side + edge)
            b.append(el("line", x1=num(100 + 60 * math.cos(a)), y1=num(100 + 60 * math.sin(a)),
                        x2=num(100 + 94 * math.cos(a)), y2=num(100 + 94 * math.sin(a)),
                        stroke="#b85d00", stroke_width=4.0, stroke_linecap="round", stroke_opacity=0.8))
        a0, a1 = math.radians(side - 30), math.radians(side + 30)
        b.append('<path d="M%s %s A80 80 0 0 1 %s %s" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.8" stroke-dasharray="8 7"/>' % (
            num(100 + 80 * math.cos(a0)), num(100 + 80 * math.sin(a0)), num(100 + 80 * math.cos(a1)), num(100 + 80 * math.sin(a1))))
    return svg(200, 200, defs, b)


def dial_base():
    # A spinner's stick: a ring with arrows round it, so it reads as "turn me".
    defs = [radial("dial", 0.5, 0.5, 0.5, (0, "#1d3348", 0.08), (0.8, "#1d3348", 0.22), (1, "#1d3348", 0.32))]
    b = [
        el("circle", cx=150.0, cy=150.0, r=148.0, fill="url(#dial)", stroke="#13212f", stroke_width=2.0, stroke_opacity=0.45),
        el("circle", cx=150.0, cy=150.0, r=120.0, fill="none", stroke="#ffffff", stroke_width=8.0, stroke_opacity=0.6,
           stroke_dasharray="120 68.5"),
    ]
    for k in range(3):
        a = math.radians(120 * k + 58)
        c, s = math.cos(a), math.sin(a)
        tip = (150 + 120 * c - 22 * s, 150 + 120 * s + 22 * c)
        pts = [tip, (150 + 104 * c, 150 + 104 * s), (150 + 136 * c, 150 + 136 * s)]
        b.append('<path d="%s" fill="#ffffff" fill-opacity="0.75"/>' % poly_path(pts))
    return svg(300, 300, defs, b)


def turntable():
    # The disc a spinning figure stands on.
    defs = [radial("table", 0.45, 0.4, 0.7, (0, "#eaf2fa"), (0.7, "#b9cad9"), (1, "#7e93a6"))]
    b = [el("circle", cx=75.0, cy=75.0, r=72.0, fill="url(#table)", stroke="#4d6173", stroke_width=4.0)]
    for k in range(8):
        a = math.radians(45 * k)
        b.append(el("line", x1=num(75 + 40 * math.cos(a)), y1=num(75 + 40 * math.sin(a)),
                    x2=num(75 + 64 * math.cos(a)), y2=num(75 + 64 * math.sin(a)),
                    stroke="#4d6173", stroke_width=3.0, stroke_opacity=0.5))
    b.append(el("circle", cx=75.0, cy=75.0, r=10.0, fill="#4d6173"))
    return svg(150, 150, defs, b)


def rotor_bar():
    # A turning barrier: a padded beam on a hub at its centre (300 x 36 px: 3 x 0.36 units).
    w, h = 300, 36
    defs = [linear("beam", 0, 0, 0, 1, (0, "#ff6b5b"), (0.5, "#d62f1f"), (1, "#8f160b"))]
    b = [el("rect", x=2.0, y=4.0, width=w - 4.0, height=h - 8.0, rx=14.0, fill="url(#beam)", stroke="#4a0a04", stroke_width=3.0)]
    for x in range(30, w - 20, 40):
        b.append(el("rect", x=float(x), y=8.0, width=12.0, height=h - 16.0, rx=3.0, fill="#ffffff", fill_opacity=0.55))
    b.append(el("circle", cx=w / 2, cy=h / 2, r=15.0, fill="#3b424b", stroke="#15181c", stroke_width=3.0))
    b.append(el("circle", cx=w / 2, cy=h / 2, r=5.0, fill="#a9b2bc"))
    return svg(w, h, defs, b)


def cone(body, rim):
    # A training cone from above: the base square, the cone's rings and its tip.
    b = [
        el("rect", x=4.0, y=4.0, width=52.0, height=52.0, rx=8.0, fill=rim, stroke="#1b1f24", stroke_width=2.0),
        el("circle", cx=30.0, cy=30.0, r=21.0, fill=body, stroke="#1b1f24", stroke_width=2.0),
        el("circle", cx=30.0, cy=30.0, r=13.0, fill="#ffffff", fill_opacity=0.85),
        el("circle", cx=30.0, cy=30.0, r=7.0, fill=body),
    ]
    return svg(60, 60, [], b)


def tire_stack():
    defs = [radial("tire", 0.5, 0.5, 0.5, (0, "#5a6068"), (0.55, "#202327"), (1, "#0b0c0e"))]
    b = [
        el("circle", cx=40.0, cy=40.0, r=38.0, fill="url(#tire)", stroke="#000000", stroke_width=2.0),
        el("circle", cx=40.0, cy=40.0, r=18.0, fill="#d9e2ea", stroke="#000000", stroke_width=2.0),
        el("circle", cx=40.0, cy=40.0, r=28.0, fill="none", stroke="#ffd23f", stroke_width=3.0, stroke_dasharray="10 8"),
    ]
    return svg(80, 80, defs, b)


SPRITES = [
    ("Rink", rink),
    ("Stage Rink", stage_rink),
    ("Board Horizontal", lambda: board(True)),
    ("Board Vertical", lambda: board(False)),
    ("Goal", goal),
    ("Puck", puck),
    ("Joystick Base", joystick_base),
    ("Joystick Knob", joystick_knob),
    ("Trail Dot", trail_dot),
    ("Path Dot", path_dot),
    ("Stop Zone", stop_zone),
    ("Ice Hole", ice_hole),
    ("Button", button),
    ("Button Danger", button_danger),
    ("Menu Vignette", menu_vignette),
    ("Title Emblem", title_emblem),
    ("Pause Button", pause_button),
    ("Star", lambda: star(True)),
    ("Star Empty", lambda: star(False)),
    ("Glass", glass),
    ("Glass Crashed", glass_crashed),
    ("Glass Shards", glass_shards),
    ("Glass Bonus Mark", glass_bonus_mark),
    ("Bonus", bonus),
    ("Pin Up", pin_up),
    ("Pin Down", pin_down),
    ("Semafor", semafor),
    ("Semafor Red", lambda: semafor_light("#ffd0c8", "#ff3b2f", "#7a0c06")),
    ("Semafor Green", lambda: semafor_light("#dcffd0", "#35d04a", "#0b5a17")),
    ("Teleport", teleport),
    ("Iron Gate", iron_gate),
    ("Iron Gate Hinge", iron_gate_hinge),
    ("Stands", stands),
    ("Stands End", stands_end),
    ("Glass Side", lambda: arena_glass(False)),
    ("Glass End", lambda: arena_glass(True)),
    ("Ad Panel", ad_panel),
    ("Sweep Cover", sweep_cover),
    ("Dial Base", dial_base),
    ("Turntable", turntable),
    ("Rotor Bar", rotor_bar),
    ("Cone", lambda: cone("#ff7a1a", "#ffb066")),
    ("Cone Blue", lambda: cone("#2f83d6", "#8cc4ff")),
    ("Cone Club", lambda: cone("#2bb24c", "#ffd23f")),
    ("Tire Stack", tire_stack),
]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "Sprites")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SPRITES:
        text = make()
        with open(os.path.join(out_dir, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("%-17s %6d bytes" % (name, len(text)))


if __name__ == "__main__":
    main(sys.argv)
