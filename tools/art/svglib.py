"""Small helpers for writing the Smoulder sprites as plain, readable SVG.

Only what SDL_image's SVG renderer draws is used: paths, basic shapes, strokes, opacity,
transforms and linear/radial gradients in % or userSpaceOnUse. No <text>, no filters,
no <use>, no clip paths. Letters come from the stroke alphabet below.
"""
import math
import random


def f(v):
    """Compact number formatting."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{f(v)}"')
    return " ".join(out)


def el(tag, **kw):
    return f"<{tag} {attrs(**kw)}/>"


def g(children, **kw):
    a = attrs(**kw)
    inner = "\n".join(c for c in children if c)
    return f"<g{(' ' + a) if a else ''}>\n{inner}\n</g>"


class Doc:
    """One SVG file: collects gradients (defs) and body elements."""

    def __init__(self, name, w, h, note=""):
        self.name, self.w, self.h, self.note = name, w, h, note
        self.defs, self.body = [], []
        self._n = 0

    def _id(self, kind):
        self._n += 1
        return f"{kind}{self._n}"

    def lin(self, stops, x1="0%", y1="0%", x2="0%", y2="100%", user=False, **kw):
        gid = self._id("l")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        extra = (" " + attrs(**kw)) if kw else ""
        s = "".join(_stop(*st) for st in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{units}{extra}>{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx="50%", cy="50%", r="50%", fx=None, fy=None, user=False, **kw):
        gid = self._id("r")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        fxy = ""
        if fx is not None:
            fxy = f' fx="{f(fx)}" fy="{f(fy)}"'
        extra = (" " + attrs(**kw)) if kw else ""
        s = "".join(_stop(*st) for st in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{fxy}{units}{extra}>{s}</radialGradient>')
        return f"url(#{gid})"

    def add(self, *items):
        for it in items:
            if it:
                self.body.append(it)

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        parts = [head]
        if self.note:
            parts.append(f"<!-- {self.note} -->")
        if self.defs:
            parts.append("<defs>\n" + "\n".join(self.defs) + "\n</defs>")
        parts.extend(self.body)
        parts.append("</svg>\n")
        return "\n".join(parts)


def _stop(offset, color, opacity=1.0):
    op = "" if opacity >= 1.0 else f' stop-opacity="{f(float(opacity))}"'
    return f'<stop offset="{f(float(offset))}%" stop-color="{color}"{op}/>'


# ---------------------------------------------------------------------------------------------
# Geometry helpers

def arc(cx, cy, rx, ry, a0, a1, move=True):
    """Elliptical arc from angle a0 to a1 (degrees, y down; increasing = clockwise on screen)."""
    def pt(a):
        r = math.radians(a)
        return cx + rx * math.cos(r), cy + ry * math.sin(r)
    sx, sy = pt(a0)
    ex, ey = pt(a1)
    span = abs(a1 - a0)
    sweep = 1 if a1 > a0 else 0
    if span >= 359.9:
        mx, my = pt((a0 + a1) / 2)
        return (f"M{f(sx)},{f(sy)} " if move else "") + \
            f"A{f(rx)},{f(ry)} 0 1 {sweep} {f(mx)},{f(my)} A{f(rx)},{f(ry)} 0 1 {sweep} {f(ex)},{f(ey)}"
    large = 1 if span > 180 else 0
    return (f"M{f(sx)},{f(sy)} " if move else "") + f"A{f(rx)},{f(ry)} 0 {large} {sweep} {f(ex)},{f(ey)}"


def rrect(x, y, w, h, r):
    return f"M{f(x + r)},{f(y)} H{f(x + w - r)} A{f(r)},{f(r)} 0 0 1 {f(x + w)},{f(y + r)} V{f(y + h - r)} " \
           f"A{f(r)},{f(r)} 0 0 1 {f(x + w - r)},{f(y + h)} H{f(x + r)} A{f(r)},{f(r)} 0 0 1 {f(x)},{f(y + h - r)} " \
           f"V{f(y + r)} A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y)} Z"


def poly(points, close=True):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    return d + (" Z" if close else "")


def smooth(points, close=False, t=0.5):
    """Catmull-Rom through points, as cubic Beziers."""
    pts = list(points)
    if close:
        pts = [pts[-1]] + pts + [pts[0], pts[1]]
    else:
        pts = [pts[0]] + pts + [pts[-1]]
    d = f"M{f(pts[1][0])},{f(pts[1][1])}"
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 3, p1[1] + (p2[1] - p0[1]) * t / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 3, p2[1] - (p3[1] - p1[1]) * t / 3)
        d += f" C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}"
    return d + (" Z" if close else "")


def star(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


# ---------------------------------------------------------------------------------------------
# Stroke alphabet: capitals on a 100-unit cap height, drawn as centre lines (stroke them).

GLYPHS = {
    "A": (76, "M0,100 L38,0 L76,100 M14,64 H62"),
    "B": (62, "M0,100 V0 H34 A23,23 0 0 1 34,46 H0 M34,46 A27,27 0 0 1 34,100 H0"),
    "C": (80, arc(46, 50, 46, 50, -46, -314)),
    "D": (66, "M0,0 H20 A46,50 0 0 1 20,100 H0 Z"),
    "E": (56, "M56,0 H0 V100 H56 M0,50 H44"),
    "F": (54, "M54,0 H0 V100 M0,50 H42"),
    "G": (92, arc(46, 50, 46, 50, -46, -356) + " H56"),
    "H": (66, "M0,0 V100 M66,0 V100 M0,50 H66"),
    "I": (0, "M0,0 V100"),
    "J": (50, "M50,0 V66 A25,34 0 0 1 0,66"),
    "K": (62, "M0,0 V100 M62,0 L0,62 M22,42 L62,100"),
    "L": (52, "M0,0 V100 H52"),
    "M": (84, "M0,100 V0 L42,72 L84,0 V100"),
    "N": (66, "M0,100 V0 L66,100 V0"),
    "O": (92, arc(46, 50, 46, 50, -90, 270) + " Z"),
    "P": (60, "M0,100 V0 H32 A27,27 0 0 1 32,54 H0"),
    "Q": (92, arc(46, 50, 46, 50, -90, 270) + " Z M60,70 L94,104"),
    "R": (62, "M0,100 V0 H32 A26,26 0 0 1 32,52 H0 M28,52 L62,100"),
    "S": (60, "M58,16 C50,2 38,0 30,0 C14,0 2,10 2,26 C2,44 18,48 30,50 C44,52 60,58 60,75 "
              "C60,92 46,100 30,100 C18,100 6,94 0,84"),
    "T": (66, "M0,0 H66 M33,0 V100"),
    "U": (66, "M0,0 V64 A33,36 0 0 0 66,64 V0"),
    "V": (74, "M0,0 L37,100 L74,0"),
    "W": (108, "M0,0 L25,100 L54,18 L83,100 L108,0"),
    "X": (66, "M0,0 L66,100 M66,0 L0,100"),
    "Y": (70, "M0,0 L35,52 L70,0 M35,52 V100"),
    "Z": (62, "M0,0 H62 L0,100 H62"),
    "&": (70, "M70,100 L14,40 C4,28 8,0 30,0 C52,0 54,26 40,36 L14,56 C-4,70 4,100 30,100 C46,100 58,90 66,72"),
    "-": (36, "M0,56 H36"),
    ".": (0, "M0,99 L0,100"),
    "0": (60, arc(30, 50, 30, 50, -90, 270) + " Z"),
    "1": (30, "M0,20 L30,0 V100"),
    "2": (60, "M2,24 C4,8 16,0 30,0 C48,0 58,12 58,28 C58,48 40,60 0,100 H60"),
    "3": (60, "M4,12 C12,4 20,0 30,0 C46,0 56,10 56,24 C56,38 46,48 28,48 C48,48 60,60 60,74 "
              "C60,92 46,100 30,100 C18,100 8,96 0,86"),
    "4": (64, "M48,100 V0 L0,70 H64"),
    "5": (60, "M56,0 H8 L4,46 C12,40 20,38 30,38 C48,38 60,50 60,68 C60,88 46,100 28,100 C16,100 6,94 0,86"),
    "6": (60, "M52,8 C46,2 38,0 30,0 C10,0 0,24 0,70 " + arc(30, 70, 30, 30, 180, 540, move=False)),
    "7": (58, "M0,0 H58 L18,100"),
    "8": (60, arc(30, 25, 25, 25, 90, 450) + " " + arc(30, 73, 30, 27, -90, 270)),
    "9": (60, arc(30, 30, 30, 30, 0, 360) + " M60,30 C60,70 48,100 22,100 C14,100 8,98 4,94"),
    " ": (34, ""),
}


def text_width(s, gap=26):
    total = 0.0
    for i, ch in enumerate(s):
        total += GLYPHS[ch][0]
        if i < len(s) - 1:
            total += gap
    return total


def text(s, x, y, cap, stroke, sw, anchor="middle", gap=26, opacity=None, extra=None):
    """Letters of s with baseline y and cap height `cap` (px), stroke width sw (px)."""
    k = cap / 100.0
    w = text_width(s, gap) * k
    if anchor == "middle":
        x0 = x - w / 2
    elif anchor == "end":
        x0 = x - w
    else:
        x0 = x
    parts = []
    ox = 0.0
    for ch in s:
        gw, d = GLYPHS[ch]
        if d:
            parts.append(f'<path transform="translate({f(ox)},0)" d="{d}"/>')
        ox += gw + gap
    a = dict(fill="none", stroke=stroke, stroke_width=sw / k, stroke_linecap="round",
             stroke_linejoin="round", opacity=opacity)
    if extra:
        a.update(extra)
    return f'<g transform="translate({f(x0)},{f(y - cap)}) scale({f(k)})" {attrs(**a)}>\n' + "\n".join(parts) + "\n</g>"


def rng(seed):
    return random.Random(seed)
