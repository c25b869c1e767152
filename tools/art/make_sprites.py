#!/usr/bin/env python3
"""Writes every Smoulder sprite as an SVG into assets/sprites/.

    python3 tools/art/make_sprites.py            # all sprites
    python3 tools/art/make_sprites.py logo ember  # only these

All artwork and brand names are invented for this app. Look at the result with
smoulder-svgsheet (tools/svgsheet).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import Doc, el, g, arc, rrect, poly, smooth, star, text, text_width, rng, f  # noqa: E402
import gadget_art  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

# Palette
NEAR_BLACK = "#140e0c"
DARK = "#21160f"
DARK2 = "#2e1f16"
EMBER = "#ff7a1a"
AMBER = "#ffb347"
TOBACCO = "#8a5a2b"
TOBACCO_DK = "#5c3a1e"
PAPER = "#f4efe6"
CREAM = "#fbf3e4"
RED_HOT = "#c8300a"

SPRITES = {}


def sprite(fn):
    SPRITES[fn.__name__] = fn
    return fn


def cyl(d, upright):
    """Cylinder shading overlay: dark rim, bright highlight, soft core, dark far rim."""
    stops = [(0, "#000000", 0.30), (14, "#ffffff", 0.10), (26, "#ffffff", 0.42), (40, "#ffffff", 0.06),
             (72, "#000000", 0.06), (100, "#000000", 0.42)]
    if upright:
        return d.lin(stops, "0%", "0%", "100%", "0%")
    return d.lin(stops, "0%", "0%", "0%", "100%")


# =============================================================================================
# Emblems (centred on cx,cy; s = half size)

def emblem(d, kind, cx, cy, s, col, col2="#ffffff", bg="#000000"):
    t = f"translate({f(cx)},{f(cy)}) scale({f(s)})"
    out = []
    if kind == "flame":
        outer = ("M0,-1 C0.32,-0.58 0.78,-0.28 0.76,0.3 C0.75,0.74 0.42,1 0,1 C-0.42,1 -0.76,0.74 -0.76,0.3 "
                 "C-0.76,-0.06 -0.5,-0.26 -0.34,-0.58 C-0.28,-0.32 -0.14,-0.18 0.04,-0.12 C0.1,-0.46 0.02,-0.72 0,-1 Z")
        out.append(el("path", d=outer, fill=col, transform=t))
        out.append(el("path", d=outer, fill=col2, transform=f"translate({f(cx)},{f(cy + s * 0.38)}) scale({f(s * 0.5)})"))
    elif kind == "moon":
        out.append(el("circle", cx=cx, cy=cy, r=s, fill=col))
        out.append(el("circle", cx=cx + s * 0.42, cy=cy - s * 0.2, r=s * 0.84, fill=bg))
        out.append(el("path", d=star(cx + s * 0.5, cy - s * 0.05, s * 0.34, s * 0.14), fill=col))
    elif kind == "fern":
        parts = ["M0,1 C0.05,0.3 0.12,-0.4 0.02,-1"]
        for i in range(9):
            tt = i / 9
            y = 0.8 - tt * 1.7
            x = 0.06 * math.sin(tt * 3)
            ln = 0.62 * (1 - tt * 0.75)
            for sgn in (-1, 1):
                ex, ey = x + sgn * ln, y - ln * 0.55
                parts.append(f"M{f(x)},{f(y)} Q{f(x + sgn * ln * 0.5)},{f(y - ln * 0.05)} {f(ex)},{f(ey)}")
        out.append(el("path", d=" ".join(parts), fill="none", stroke=col, stroke_width=0.11,
                      stroke_linecap="round", transform=t))
    elif kind == "diamond":
        rays = []
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            rays.append(f"M{f(0.72 * math.cos(a))},{f(0.72 * math.sin(a))} L{f(1.0 * math.cos(a))},{f(1.0 * math.sin(a))}")
        out.append(el("path", d=" ".join(rays), stroke=col, stroke_width=0.07, stroke_linecap="round", transform=t))
        out.append(el("path", d=poly([(0, -0.82), (0.52, 0), (0, 0.82), (-0.52, 0)]), fill=col, transform=t))
        out.append(el("path", d=poly([(0, -0.46), (0.29, 0), (0, 0.46), (-0.29, 0)]), fill=col2, transform=t))
    elif kind == "wave":
        parts = []
        for j, yy in enumerate((-0.45, 0.0, 0.45)):
            parts.append(f"M-1,{f(yy)} C-0.6,{f(yy - 0.35)} -0.4,{f(yy + 0.35)} 0,{f(yy)} "
                         f"C0.4,{f(yy - 0.35)} 0.6,{f(yy + 0.35)} 1,{f(yy)}")
        out.append(el("path", d=" ".join(parts), fill="none", stroke=col, stroke_width=0.14,
                      stroke_linecap="round", transform=t))
    elif kind in ("sun", "sun2"):
        n = 12 if kind == "sun" else 16
        rays = []
        for i in range(n):
            a = math.radians(i * 360 / n)
            b1, b2 = a - math.pi / n * 0.55, a + math.pi / n * 0.55
            rays.append(poly([(0.6 * math.cos(b1), 0.6 * math.sin(b1)), (1.0 * math.cos(a), 1.0 * math.sin(a)),
                              (0.6 * math.cos(b2), 0.6 * math.sin(b2))]))
        out.append(el("path", d=" ".join(rays), fill=col, transform=t))
        out.append(el("circle", cx=cx, cy=cy, r=s * 0.48, fill=col))
        out.append(el("circle", cx=cx, cy=cy, r=s * 0.3, fill=col2))
    elif kind == "star":
        out.append(el("path", d=star(0, 0.06, 1.0, 0.42), fill=col, transform=t))
        out.append(el("path", d=star(0, 0.06, 0.5, 0.21), fill=col2, transform=t))
    elif kind == "laurel":
        leaves = []
        for sgn in (-1, 1):
            for i in range(7):
                a = math.radians(90 + sgn * (25 + i * 20))
                x, y = 0.78 * math.cos(a), 0.78 * math.sin(a)
                rot = math.degrees(a) + 90 + sgn * 30
                leaves.append(el("ellipse", cx=0, cy=0, rx=0.1, ry=0.24, fill=col,
                                 transform=f"{t} translate({f(x)},{f(y)}) rotate({f(rot)})"))
        out.extend(leaves)
        out.append(el("path", d=star(0, 0, 0.36, 0.15), fill=col2, transform=t))
    elif kind == "palm":
        out.append(el("path", d="M0.1,1 C0.05,0.5 0.12,0 -0.02,-0.42", fill="none", stroke=col, stroke_width=0.16,
                      stroke_linecap="round", transform=t))
        fr = []
        for a in (-160, -125, -90, -55, -20):
            r = math.radians(a)
            ex, ey = 0.95 * math.cos(r), -0.42 + 0.75 * math.sin(r) + 0.35
            mx, my = 0.5 * math.cos(r), -0.42 + 0.5 * math.sin(r) - 0.1
            fr.append(f"M-0.02,-0.42 Q{f(mx)},{f(my)} {f(ex)},{f(ey)}")
        out.append(el("path", d=" ".join(fr), fill="none", stroke=col, stroke_width=0.12, stroke_linecap="round",
                      transform=t))
        out.append(el("circle", cx=-0.1, cy=-0.3, r=0.08, fill=col2, transform=t))
        out.append(el("circle", cx=0.08, cy=-0.28, r=0.08, fill=col2, transform=t))
    elif kind == "rose":
        out.append(el("ellipse", cx=-0.62, cy=0.6, rx=0.14, ry=0.32, fill=col, transform=f"{t} rotate(-50 -0.62 0.6)"))
        out.append(el("ellipse", cx=0.62, cy=0.6, rx=0.14, ry=0.32, fill=col, transform=f"{t} rotate(50 0.62 0.6)"))
        for k in range(5):
            a = math.radians(-90 + k * 72)
            out.append(el("circle", cx=round(0.36 * math.cos(a), 3), cy=round(0.36 * math.sin(a) - 0.05, 3), r=0.42,
                          fill=col, stroke=col2, stroke_width=0.07, transform=t))
        out.append(el("circle", cx=0, cy=-0.05, r=0.34, fill=col, stroke=col2, stroke_width=0.07, transform=t))
        out.append(el("path", d=arc(0, -0.05, 0.16, 0.16, 200, 480), fill="none", stroke=col2, stroke_width=0.07,
                      stroke_linecap="round", transform=t))
    elif kind == "anchor":
        p = ("M0,-0.62 V0.92 M-0.42,-0.3 H0.42 M-0.78,0.3 C-0.7,0.75 -0.35,0.92 0,0.92 C0.35,0.92 0.7,0.75 0.78,0.3 "
             "M-0.9,0.42 L-0.78,0.3 L-0.64,0.44 M0.9,0.42 L0.78,0.3 L0.64,0.44")
        out.append(el("path", d=p, fill="none", stroke=col, stroke_width=0.14, stroke_linecap="round",
                      stroke_linejoin="round", transform=t))
        out.append(el("circle", cx=0, cy=-0.8, r=0.17, fill="none", stroke=col, stroke_width=0.12, transform=t))
    elif kind == "key":
        p = "M-0.2,0 H0.95 M0.72,0 V0.32 M0.5,0 V0.24"
        out.append(el("path", d=p, fill="none", stroke=col, stroke_width=0.15, stroke_linecap="round",
                      stroke_linejoin="round", transform=f"{t} rotate(-35)"))
        out.append(el("circle", cx=-0.5, cy=0, r=0.34, fill="none", stroke=col, stroke_width=0.15,
                      transform=f"{t} rotate(-35)"))
        out.append(el("circle", cx=-0.5, cy=0, r=0.1, fill=col, transform=f"{t} rotate(-35)"))
    elif kind == "leaf":
        leaf = "M0,-1 C0.55,-0.6 0.62,0.3 0,1 C-0.62,0.3 -0.55,-0.6 0,-1 Z"
        out.append(el("path", d=leaf, fill=col, transform=f"{t} rotate(-20)"))
        veins = ["M0,-0.85 V0.95"]
        for i in range(4):
            y = -0.55 + i * 0.36
            veins.append(f"M0,{f(y + 0.18)} L0.36,{f(y - 0.02)} M0,{f(y + 0.18)} L-0.36,{f(y - 0.02)}")
        out.append(el("path", d=" ".join(veins), fill="none", stroke=col2, stroke_width=0.06,
                      stroke_linecap="round", transform=f"{t} rotate(-20)"))
    return out


# =============================================================================================
# Brands

CIG_BRANDS = [
    dict(name="EMBRA", sub="ORIGINAL", main="#b3202a", dark="#6e1016", accent="#f4e3c1", filter="cork", emblem="flame"),
    dict(name="NOCTAVE", sub="NIGHT BLEND", main="#1d2b53", dark="#0f1730", accent="#c9d1dc", filter="white", emblem="moon"),
    dict(name="FERNHOLM", sub="FRESH", main="#2f6b3f", dark="#193d23", accent="#eef3e6", filter="white", emblem="fern"),
    dict(name="TALLOW", sub="GOLD SELECTION", main="#1c1815", dark="#0a0908", accent="#d4a84b", filter="cork", emblem="diamond"),
    dict(name="AZURINE", sub="LIGHT", main="#3f86c4", dark="#1d4f7e", accent="#f2f7fb", filter="white", emblem="wave"),
    dict(name="SAFFRO", sub="AMBER", main="#d9661e", dark="#5c2a10", accent="#fbe9cf", filter="cork", emblem="sun"),
]

CIGAR_BRANDS = [
    dict(name="SOLERNO", base="#8e1b1b", trim="#d9ae4f", medal="#2a0d0d", emblem="star"),
    dict(name="ORLANA", base="#1f3a5f", trim="#d9ae4f", medal="#f1e6cc", emblem="laurel", ink="#1f3a5f"),
    dict(name="PALMERO", base="#1f5a3a", trim="#e2c067", medal="#f3ead2", emblem="palm", ink="#1f5a3a"),
    dict(name="ROSALBA", base="#f0e4cc", trim="#b8892f", medal="#7a1630", emblem="rose", ink="#7a1630"),
    dict(name="ANCORA", base="#111a2b", trim="#c9cfd6", medal="#c9cfd6", emblem="anchor", ink="#111a2b"),
    dict(name="LLAVERO", base="#5a2d82", trim="#e0b85a", medal="#24113a", emblem="key"),
    dict(name="VERDIO", base="#e0b85a", trim="#5c3a1e", medal="#3b5a24", emblem="leaf", ink="#5c3a1e", emb="#e8cf7a"),
    dict(name="ALBORA", base="#141414", trim="#e06a1a", medal="#e06a1a", emblem="sun2", ink="#141414"),
]


def speckles(r, x0, y0, w, h, n, cols, rmin=0.6, rmax=1.8, opacity=0.6):
    out = []
    for _ in range(n):
        x = x0 + r.random() * w
        y = y0 + r.random() * h
        rr = rmin + r.random() * (rmax - rmin)
        out.append(el("ellipse", cx=round(x, 1), cy=round(y, 1), rx=round(rr * 1.3, 1), ry=round(rr, 1),
                      fill=r.choice(cols), opacity=opacity))
    return out


# =============================================================================================
# Cigarettes (world, upright, filter at the bottom)

def cig_upright(d, b, seed):
    """Elements of a 70x700 cigarette: paper y 0..520, filter y 520..700."""
    r = rng(seed)
    x0, x1 = 3, 67
    w = x1 - x0
    out = []
    out.append(el("rect", x=x0, y=0, width=w, height=521, fill="#f7f3ec"))
    # laid-paper lines and the glued seam
    lines = " ".join(f"M{x},0 V520" for x in range(x0 + 4, x1, 5))
    out.append(el("path", d=lines, stroke="#8a7a66", stroke_width=0.6, opacity=0.10))
    out.append(el("path", d="M49,0 V520", stroke="#8a7a66", stroke_width=1.4, opacity=0.14))
    # tobacco just showing at the cut end
    out.append(el("rect", x=x0, y=0, width=w, height=3, fill="#b98a52", opacity=0.7))
    # printed brand name, running up the paper, and the brand band
    cap = 15
    tw = text_width(b["name"]) * cap / 100
    out.append(f'<g transform="translate({f(35 + cap / 2)},{f(462 - tw / 2)}) rotate(-90)">\n' +
               text(b["name"], 0, 0, cap, b["main"], 2.4) + "\n</g>")
    out.extend(emblem(d, b["emblem"], 35, 346, 8, b["main"], "#f7f3ec", "#f7f3ec"))
    out.append(el("rect", x=x0, y=492, width=w, height=7, fill=b["main"]))
    out.append(el("rect", x=x0, y=502, width=w, height=2, fill=b["main"], opacity=0.7))
    # filter
    if b["filter"] == "cork":
        out.append(el("rect", x=x0, y=520, width=w, height=176, fill="#c9843f"))
        out.extend(speckles(r, x0 + 3, 522, w - 6, 172, 150, ["#8a4b1e", "#e8ab6a", "#a8622a", "#f0c08a"], 0.5, 1.6, 0.55))
    else:
        out.append(el("rect", x=x0, y=520, width=w, height=176, fill=d.lin([(0, "#ece7de"), (100, "#e2ddd2")])))
        out.extend(speckles(r, x0 + 3, 522, w - 6, 172, 80, ["#b9b2a6", "#ffffff"], 0.4, 1.0, 0.4))
    # a ring of ventilation holes
    holes = " ".join(f"M{x},600 h0.01" for x in range(x0 + 5, x1 - 3, 6))
    out.append(el("path", d=holes, stroke="#5a4a3a", stroke_width=2, stroke_linecap="round", opacity=0.35))
    gold = "#d4a84b" if b["main"] != "#d4a84b" else "#f0d28a"
    out.append(el("rect", x=x0, y=524, width=w, height=3, fill=gold))
    out.append(el("rect", x=x0, y=548, width=w, height=9, fill=b["main"]))
    out.append(el("rect", x=x0, y=560, width=w, height=2, fill=gold))
    out.append(el("rect", x=x0, y=519, width=w, height=2, fill="#000000", opacity=0.18))
    # mouth end: slightly rounded, a touch darker
    out.append(el("rect", x=x0, y=686, width=w, height=10, fill=d.lin([(0, "#000000", 0), (100, "#000000", 0.25)])))
    out.append(el("path", d=f"M{x0},696 H{x1} V697 Q{x1},700 {x1 - 3},700 H{x0 + 3} Q{x0},700 {x0},697 Z",
                  fill="#d9d2c4" if b["filter"] != "cork" else "#a9692f"))
    out.append(el("rect", x=x0, y=0, width=w, height=700, fill=cyl(d, True)))
    return out


for _i, _b in enumerate(CIG_BRANDS):
    def _mk(i=_i, b=_b):
        d = Doc(f"cig_body_{i}", 70, 700, f"{b['name']} cigarette: paper above y=520, filter below")
        d.add(*cig_upright(d, b, 100 + i))
        return d
    _mk.__name__ = f"cig_body_{_i}"
    sprite(_mk)


@sprite
def rolled_body():
    d = Doc("rolled_body", 80, 650, "hand-rolled: twisted top, card tip at the bottom (y 590..646)")
    r = rng(7)
    # uneven outline: left and right edges wobble a little
    left, right = [], []
    for y in range(80, 600, 40):
        left.append((10 + r.uniform(-2.2, 2.2), y))
        right.append((70 + r.uniform(-2.2, 2.2), y))
    left.append((10, 600))
    right.append((70, 600))
    top = [(10, 46), (18, 36), (31, 28), (36, 20), (34, 10), (38, 2), (44, 3), (46, 12), (44, 21), (49, 28),
           (62, 36), (70, 46)]
    outline = top + [p for p in right] + [(70, 646), (10, 646)] + list(reversed(left))
    body = smooth(outline, close=True, t=0.4)
    d.add(el("path", d=body, fill="#efe7d8"))
    d.add(el("rect", x=16, y=48, width=48, height=540, rx=20, fill=d.lin([(0, "#b8884e", 0.0), (30, "#b8884e", 0.2),
                                                                          (70, "#b8884e", 0.2), (100, "#b8884e", 0.0)],
                                                                         "0%", "0%", "100%", "0%")))
    # tobacco showing through the thin paper
    strands = []
    for _ in range(60):
        x = r.uniform(18, 62)
        y = r.uniform(56, 576)
        ln = r.uniform(8, 26)
        a = r.uniform(-0.5, 0.5)
        strands.append(f"M{f(x)},{f(y)} l{f(math.sin(a) * ln)},{f(math.cos(a) * ln)}")
    d.add(el("path", d=" ".join(strands), stroke="#9a6634", stroke_width=3, stroke_linecap="round", opacity=0.16))
    d.add(el("path", d=" ".join(strands[::3]), stroke="#5c3a1e", stroke_width=1.6, stroke_linecap="round", opacity=0.16))
    # the rolled edge, a slightly crooked diagonal seam
    d.add(el("path", d="M54,52 C58,180 50,330 58,470 C60,540 56,580 57,600", fill="none", stroke="#a89a84",
             stroke_width=1.6, opacity=0.45))
    # twisted top
    d.add(el("path", d="M34,24 L46,16 M35,16 L45,9 M36,8 L44,4 M22,36 Q36,30 42,24 M58,36 Q46,32 40,26",
             fill="none", stroke="#a8987c", stroke_width=1.4, stroke_linecap="round", opacity=0.8))
    # card tip (crutch): a slightly yellow card showing its spiral end
    d.add(el("path", d="M10,596 H70 V646 H10 Z", fill="#e8d7b0"))
    d.add(el("path", d="M10,596 H70", stroke="#8f7d5c", stroke_width=1.2, opacity=0.6))
    d.add(el("path", d="M22,604 C40,610 56,616 66,626 M14,618 C32,624 50,630 64,642", fill="none", stroke="#b29a6c",
             stroke_width=1.3, opacity=0.6))
    d.add(el("path", d=body, fill=cyl(d, True)))
    return d


# =============================================================================================
# Cigar

def cigar_wrapper(d, x0, x1, y0, y1, seed, cap="bottom"):
    """Upright cigar body between x0..x1; foot (flat) at y0, rounded cap at y1."""
    r = rng(seed)
    w = x1 - x0
    cx = (x0 + x1) / 2
    capl = w * 0.62
    shape = (f"M{f(x0)},{f(y0)} H{f(x1)} V{f(y1 - capl)} C{f(x1)},{f(y1 - capl * 0.25)} {f(cx + w * 0.3)},{f(y1)} {f(cx)},{f(y1)} "
             f"C{f(cx - w * 0.3)},{f(y1)} {f(x0)},{f(y1 - capl * 0.25)} {f(x0)},{f(y1 - capl)} Z")
    out = [el("path", d=shape, fill=d.lin([(0, "#74421f"), (30, "#62361a"), (55, "#6f3f1e"), (80, "#5c3217"),
                                           (100, "#6a3b1c")]))]
    # wrapper leaf seams spiralling round
    seams = []
    for k in range(int((y1 - y0) / 120) + 1):
        ys = y0 + 40 + k * 120
        seams.append(f"M{f(x0)},{f(ys)} C{f(x0 + w * 0.35)},{f(ys + 20)} {f(x0 + w * 0.7)},{f(ys + 46)} {f(x1)},{f(ys + 70)}")
    seams = [s for s in seams]
    out.append(el("path", d=" ".join(seams), fill="none", stroke="#3a200e", stroke_width=1.8, opacity=0.4))
    out.append(el("path", d=" ".join(seams), fill="none", stroke="#b07a4c", stroke_width=1, opacity=0.35,
                  transform="translate(0,3)"))
    # veins
    veins = []
    for _ in range(int((y1 - y0) / 40)):
        x = r.uniform(x0 + 8, x1 - 8)
        y = r.uniform(y0 + 10, y1 - capl)
        ln = r.uniform(30, 90)
        dx = max(x0 + 6 - x, min(x1 - 6 - x, r.uniform(-18, 18)))
        veins.append(f"M{f(x)},{f(y)} q{f(dx * 0.5 + r.uniform(-6, 6))},{f(ln * 0.5)} {f(dx)},{f(ln)}")
        if r.random() < 0.6:
            bx_ = x + dx * 0.5
            ex_ = max(x0 + 6 - bx_, min(x1 - 6 - bx_, r.uniform(-16, 16)))
            veins.append(f"M{f(bx_)},{f(y + ln * 0.5)} q{f(ex_ * 0.6)},{f(10)} {f(ex_)},{f(24)}")
    out.append(el("path", d=" ".join(veins), fill="none", stroke="#a8713f", stroke_width=1.3, opacity=0.55,
                  stroke_linecap="round"))
    out.append(el("path", d=" ".join(veins), fill="none", stroke="#3b2210", stroke_width=1, opacity=0.35,
                  stroke_linecap="round", transform="translate(1.4,0.8)"))
    out.extend(speckles(r, x0 + 4, y0 + 4, w - 8, (y1 - y0) - capl, int((y1 - y0) / 6), ["#4a2a12", "#9a6a3a"], 0.5,
                        1.4, 0.35))
    # the cap: a little triple-seam where the leaf is closed
    out.append(el("path", d=f"M{f(x0 + 2)},{f(y1 - capl * 0.9)} C{f(cx - w * 0.2)},{f(y1 - capl * 0.7)} "
                            f"{f(cx + w * 0.2)},{f(y1 - capl * 0.7)} {f(x1 - 2)},{f(y1 - capl * 0.9)}",
                  fill="none", stroke="#3a200e", stroke_width=1.6, opacity=0.5))
    out.append(el("path", d=f"M{f(x0 + 8)},{f(y1 - capl * 0.5)} C{f(cx - w * 0.2)},{f(y1 - capl * 0.32)} "
                            f"{f(cx + w * 0.2)},{f(y1 - capl * 0.32)} {f(x1 - 8)},{f(y1 - capl * 0.5)}",
                  fill="none", stroke="#3a200e", stroke_width=1.3, opacity=0.4))
    out.append(el("path", d=shape, fill=cyl(d, True)))
    out.append(el("rect", x=x0, y=y0, width=w, height=3, fill="#a47448", opacity=0.6))
    return out


@sprite
def cigar_body():
    d = Doc("cigar_body", 130, 800, "upright cigar: foot at the top (y=0), rounded cap at the bottom")
    d.add(*cigar_wrapper(d, 4, 126, 0, 798, 11))
    return d


def sticker(d, b, x, y, s=1.0):
    """A cigar band 130x50 at (x,y), scaled by s."""
    base, trim, medal = b["base"], b["trim"], b["medal"]
    ink = b.get("ink", trim)
    out = [el("rect", x=0, y=0, width=130, height=50, fill=base)]
    # embossed trim stripes top and bottom
    out.append(el("rect", x=0, y=3, width=130, height=5, fill=trim))
    out.append(el("rect", x=0, y=42, width=130, height=5, fill=trim))
    out.append(el("path", d="M0,10 H130 M0,40 H130", stroke=trim, stroke_width=0.8, opacity=0.8))
    dots = " ".join(f"M{x_},5.5 h0.01" for x_ in range(3, 130, 5))
    out.append(el("path", d=dots + " " + dots.replace(",5.5", ",44.5"), stroke=base, stroke_width=1.6,
                  stroke_linecap="round", opacity=0.8))
    # side ornaments: little diamonds and scrolls
    for sx in (18, 112):
        out.append(el("path", d=poly([(sx, 16), (sx + 7, 25), (sx, 34), (sx - 7, 25)]), fill=trim))
        out.append(el("path", d=poly([(sx, 20), (sx + 3, 25), (sx, 30), (sx - 3, 25)]), fill=base))
    scroll = "M28,25 C30,18 36,18 38,23 M28,25 C30,32 36,32 38,27 M102,25 C100,18 94,18 92,23 M102,25 C100,32 94,32 92,27"
    out.append(el("path", d=scroll, fill="none", stroke=trim, stroke_width=1.6, stroke_linecap="round"))
    # medallion
    out.append(el("ellipse", cx=65, cy=25, rx=27, ry=21, fill=trim))
    out.append(el("ellipse", cx=65, cy=25, rx=23.5, ry=17.5, fill=medal))
    out.append(el("ellipse", cx=65, cy=25, rx=21, ry=15, fill="none", stroke=trim, stroke_width=0.8, opacity=0.9))
    ecol = trim if b.get("ink") is None or b["name"] in ("ALBORA",) else ink
    if b["name"] == "ANCORA":
        ecol = "#111a2b"
    if b["name"] == "ALBORA":
        ecol = "#141414"
    ecol = b.get("emb", ecol)
    out.extend(emblem(d, b["emblem"], 65, 25, 11, ecol, medal if b["emblem"] != "rose" else "#f0e4cc", medal))
    out.append(el("rect", x=0, y=0, width=130, height=50, fill=cyl(d, True)))
    return g(out, transform=f"translate({f(x)},{f(y)}) scale({f(s)})")


for _i, _b in enumerate(CIGAR_BRANDS):
    def _mk(i=_i, b=_b):
        d = Doc(f"sticker_{i}", 130, 50, f"{b['name']} cigar band")
        d.add(sticker(d, b, 0, 0))
        return d
    _mk.__name__ = f"sticker_{_i}"
    sprite(_mk)

    def _card(i=_i, b=_b):
        d = Doc(f"brand_cigar_{i}", 300, 300, f"{b['name']} cigar band on a round card")
        d.add(el("circle", cx=150, cy=150, r=146, fill=d.rad([(0, "#3a281c"), (70, "#23170f"), (100, "#160e0a")],
                                                                  cx="50%", cy="35%", r="70%")))
        d.add(el("circle", cx=150, cy=150, r=144, fill="none", stroke=AMBER, stroke_width=2.5, opacity=0.55))
        d.add(el("circle", cx=150, cy=150, r=134, fill="none", stroke=AMBER, stroke_width=1, opacity=0.25))
        # the band curves a little, like it sits on a cigar: shadow, then the band
        d.add(el("rect", x=24, y=108, width=252, height=98, rx=6, fill="#000000", opacity=0.35))
        d.add(sticker(d, b, 21, 100, 2.0))
        d.add(text(b["name"], 150, 250, 22, "#f4e3c1", 3.4, gap=30))
        d.add(el("path", d=star(150, 72, 9, 3.8) + " " + star(118, 80, 5, 2.2) + " " + star(182, 80, 5, 2.2),
                 fill=b["trim"] if b["trim"] not in ("#5c3a1e",) else AMBER))
        return d
    _card.__name__ = f"brand_cigar_{_i}"
    sprite(_card)


# =============================================================================================
# Pipes (700x420 frame: bowl on the right, mouthpiece on the left)

PIPE_OPENING = {"briar": (548, 72, 70), "meerschaum": (548, 72, 78), "corncob": (548, 72, 68)}


def ribbon(center, w0, w1):
    """Outline around a centre line whose width goes from w0 to w1."""
    n = len(center)
    top, bot = [], []
    for i, (x, y) in enumerate(center):
        ax, ay = center[max(i - 1, 0)]
        bx, by = center[min(i + 1, n - 1)]
        tx, ty = bx - ax, by - ay
        ln = math.hypot(tx, ty) or 1
        nx, ny = -ty / ln, tx / ln
        w = (w0 + (w1 - w0) * i / (n - 1)) / 2
        top.append((x + nx * w, y + ny * w))
        bot.append((x - nx * w, y - ny * w))
    return smooth(top) + " L" + smooth(list(reversed(bot)))[1:] + " Z", top, bot


def pipe_draw(d, kind, seed=5):
    r = rng(seed)
    out = []
    cx, cy, orx = PIPE_OPENING[kind]
    if kind == "briar":
        wood = [(0, "#4a200c"), (22, "#8c4622"), (45, "#9c5329"), (75, "#6a3116"), (100, "#3a180a")]
        bowl = "M462,72 C450,120 448,190 458,240 C470,310 510,342 548,342 C586,342 626,310 638,240 C648,190 646,120 634,72 Z"
        shank = "M490,236 C430,240 380,248 336,256 L336,302 C390,304 440,308 490,314 Z"
        center = [(328, 279), (252, 282), (184, 272), (124, 246), (76, 210), (36, 176)]
        stem_fill, stem_hi = "#16110f", "#ffffff"
        band = ("#e9e6df", "#8c8a86")
    elif kind == "meerschaum":
        wood = [(0, "#b8925a"), (25, "#f3e9d2"), (50, "#efe2c4"), (80, "#d8b27c"), (100, "#9a6e3c")]
        bowl = "M452,72 C440,170 460,346 548,346 C636,346 656,170 644,72 Z"
        shank = "M492,238 C440,244 400,250 360,256 L360,300 C400,302 440,306 494,312 Z"
        center = [(352, 278), (270, 280), (196, 268), (132, 242), (82, 208), (40, 176)]
        stem_fill, stem_hi = "#c47a22", "#ffe2a8"
        band = ("#f1d488", "#9a7426")
    else:
        wood = [(0, "#8a6428"), (25, "#e2c07a"), (50, "#d9b46a"), (80, "#b48a44"), (100, "#7a5422")]
        bowl = "M466,72 L466,318 Q466,340 488,340 L608,340 Q630,340 630,318 L630,72 Z"
        shank = "M474,240 L248,246 L248,282 L474,288 Z"
        center = [(250, 264), (180, 264), (110, 262), (40, 258)]
        stem_fill, stem_hi = "#1a1614", "#ffffff"
        band = ("#c9a46a", "#7a5a2a")

    # stem first (behind the shank joint)
    sw0, sw1 = (44, 22) if kind != "corncob" else (30, 20)
    stem, top, _bot = ribbon(center, sw0, sw1)
    out.append(el("path", d=stem, fill=stem_fill))
    if kind != "meerschaum":
        out.append(el("path", d=stem, fill=d.lin([(0, "#ffffff", 0.22), (35, "#ffffff", 0.04), (100, "#000000", 0.5)])))
    hi = [((a[0] * 3 + c[0]) / 4, (a[1] * 3 + c[1]) / 4) for a, c in zip(top, center)]
    out.append(el("path", d=smooth(hi), fill="none", stroke=stem_hi, stroke_width=3, stroke_linecap="round",
                  opacity=0.28 if kind != "meerschaum" else 0.55))
    if kind == "meerschaum":
        out.append(el("path", d=stem, fill=d.lin([(0, "#ffffff", 0.0), (45, "#ffd27a", 0.35), (100, "#7a3e08", 0.4)])))
    # mouthpiece button
    bx, by = center[-1]
    px, py = center[-2]
    ang = math.degrees(math.atan2(by - py, bx - px))
    out.append(el("rect", x=-6, y=-(sw1 / 2 + 3), width=10, height=sw1 + 6, rx=4, fill=stem_fill,
                  transform=f"translate({f(bx)},{f(by)}) rotate({f(ang)})"))
    out.append(el("rect", x=-6, y=-(sw1 / 2 + 3), width=10, height=4, rx=2, fill=stem_hi, opacity=0.25,
                  transform=f"translate({f(bx)},{f(by)}) rotate({f(ang)})"))
    # shank and band
    out.append(el("path", d=shank, fill=d.lin([(0, wood[1][1]), (60, wood[2][1]), (100, wood[4][1])])))
    out.append(el("path", d=shank, fill=d.lin([(0, "#ffffff", 0.0), (20, "#ffffff", 0.25), (45, "#ffffff", 0.0),
                                             (100, "#000000", 0.45)])))
    if kind == "corncob":
        gr = " ".join(f"M{x},{f(250 + r.uniform(0, 30))} h{f(r.uniform(20, 60))}" for x in range(256, 460, 28))
        out.append(el("path", d=gr, stroke="#7a5422", stroke_width=1.2, opacity=0.5))
        bx0 = 236
    else:
        bx0 = 322 if kind == "briar" else 346
    by0, by1 = (252, 306) if kind != "corncob" else (242, 286)
    out.append(el("rect", x=bx0, y=by0, width=16, height=by1 - by0, rx=2,
                  fill=d.lin([(0, band[1]), (25, band[0]), (55, band[1]), (100, "#3a3a3a")])))

    # bowl
    out.append(el("path", d=bowl, fill=d.lin(wood, "0%", "0%", "100%", "0%")))
    if kind == "briar":
        grain = []
        for k in range(-10, 11):
            xt = 548 + k * 8.2 + r.uniform(-2, 2)
            xb = 548 + k * 5.5 + r.uniform(-3, 3)
            yb = 318 - abs(k) * 4.5 - r.uniform(0, 30)
            grain.append(f"M{f(xb)},{f(yb)} C{f(548 + k * 6.5)},{f(250)} {f(xt + k * 1.2)},{f(150)} {f(xt)},{f(84)}")
        out.append(el("path", d=" ".join(grain), fill="none", stroke="#2e1206", stroke_width=1.2, opacity=0.28))
        out.append(el("path", d=" ".join(grain[::2]), fill="none", stroke="#c8784a", stroke_width=0.9, opacity=0.3,
                      transform="translate(2.5,0)"))
        out.extend(speckles(r, 480, 240, 130, 80, 26, ["#2e1206"], 0.8, 1.8, 0.45))
    elif kind == "meerschaum":
        rope = " ".join(f"M{x},96 l6,-9" for x in range(458, 640, 7))
        out.append(el("path", d=rope, stroke="#a47c48", stroke_width=2, stroke_linecap="round", opacity=0.7))
        out.append(el("path", d="M454,100 H644 M454,84 H644", stroke="#a47c48", stroke_width=1.2, opacity=0.5))
        leaf = ("M548,170 C520,190 510,230 548,270 C586,230 576,190 548,170 Z M548,180 V262 "
                "M548,210 L530,198 M548,210 L566,198 M548,236 L528,224 M548,236 L568,224")
        out.append(el("path", d=leaf, fill="none", stroke="#a47c48", stroke_width=2, stroke_linecap="round",
                      stroke_linejoin="round", opacity=0.65))
    else:
        pits = []
        for row, y in enumerate(range(98, 300, 13)):
            off = 6 if row % 2 else 0
            for x in range(474 + off, 626, 13):
                pits.append(el("ellipse", cx=x, cy=y, rx=4.4, ry=3.6, fill="#8a5a20", opacity=0.55))
        out.extend(pits)
        out.append(el("rect", x=466, y=300, width=164, height=40, rx=8, fill="#6a4418", opacity=0.55))
        out.append(el("path", d="M466,300 H630", stroke="#3a2208", stroke_width=2, opacity=0.5))
    out.append(el("path", d=bowl, fill=cyl(d, True)))
    out.append(el("ellipse", cx=505, cy=170, rx=16, ry=70, fill="#ffffff", opacity=0.10 if kind != "corncob" else 0.06))
    # rim and opening
    rim_col = {"briar": "#7a3a18", "meerschaum": "#e6d3aa", "corncob": "#b89050"}[kind]
    rx_outer = {"briar": 92, "meerschaum": 96, "corncob": 82}[kind]
    out.append(el("ellipse", cx=cx, cy=cy, rx=rx_outer, ry=16, fill=rim_col))
    out.append(el("ellipse", cx=cx, cy=cy, rx=rx_outer, ry=16, fill=d.lin([(0, "#ffffff", 0.22), (100, "#000000", 0.2)])))
    out.append(el("ellipse", cx=cx, cy=cy + 1, rx=orx, ry=11, fill=d.rad([(0, "#3b1a0a"), (70, "#1c0c05"),
                                                                          (100, "#0c0503")])))
    flecks = speckles(r, cx - orx * 0.7, cy - 4, orx * 1.4, 10, 18, ["#6a3a18", "#4a2410"], 1, 2.6, 0.8)
    out.extend(flecks)
    return out


@sprite
def pipe_body():
    x, y, w = PIPE_OPENING["briar"]
    d = Doc("pipe_body", 700, 420, f"briar pipe; the bowl opening is centred at ({x},{y}), {2 * w} px wide")
    d.add(*pipe_draw(d, "briar"))
    return d


for _k in ("meerschaum", "corncob"):
    def _mk(k=_k):
        x, y, w = PIPE_OPENING[k]
        d = Doc(f"pipe_body_{k}", 700, 420, f"{k} pipe; the bowl opening is centred at ({x},{y}), {2 * w} px wide")
        d.add(*pipe_draw(d, k))
        return d
    _mk.__name__ = f"pipe_body_{_k}"
    sprite(_mk)


def card_base(d, w, h, r=28):
    return [el("rect", x=3, y=3, width=w - 6, height=h - 6, rx=r, fill=d.lin([(0, "#34231a"), (100, "#1a110c")])),
            el("rect", x=3, y=3, width=w - 6, height=h - 6, rx=r,
               fill=d.rad([(0, AMBER, 0.18), (100, AMBER, 0)], cx="50%", cy="45%", r="55%")),
            el("rect", x=4.5, y=4.5, width=w - 9, height=h - 9, rx=r - 1.5, fill="none", stroke=AMBER,
               stroke_width=2.5, opacity=0.45)]


for _i, _k in enumerate(("briar", "meerschaum", "corncob")):
    def _mk(i=_i, k=_k):
        d = Doc(f"pipe_card_{i}", 300, 300, f"{k} pipe on a card")
        d.add(*card_base(d, 300, 300))
        d.add(el("ellipse", cx=150, cy=204, rx=125, ry=12, fill=d.rad([(0, "#000000", 0.5), (100, "#000000", 0)])))
        d.add(g(pipe_draw(d, k, 20 + i), transform="translate(14,62) scale(0.39)"))
        return d
    _mk.__name__ = f"pipe_card_{_i}"
    sprite(_mk)


# =============================================================================================
# Fire, ash, masks

@sprite
def ember():
    d = Doc("ember", 90, 70, "glowing tip")
    d.add(el("ellipse", cx=45, cy=35, rx=45, ry=35,
             fill=d.rad([(0, "#fffbe8"), (14, "#fff0b8"), (30, AMBER), (48, EMBER, 0.9), (66, RED_HOT, 0.5),
                         (84, "#8a1a04", 0.18), (100, "#8a1a04", 0)])))
    for (x, y, rx, ry) in ((38, 31, 9, 6), (52, 38, 8, 5), (46, 28, 6, 4)):
        d.add(el("ellipse", cx=x, cy=y, rx=rx, ry=ry, fill=d.rad([(0, "#ffffff", 0.7), (100, "#ffffff", 0)])))
    return d


@sprite
def pipe_ember():
    d = Doc("pipe_ember", 180, 70, "glow in the pipe bowl")
    d.add(el("ellipse", cx=90, cy=35, rx=90, ry=35,
             fill=d.rad([(0, "#fff3c4"), (18, AMBER, 0.95), (40, EMBER, 0.85), (62, RED_HOT, 0.45),
                         (82, "#7a1804", 0.15), (100, "#7a1804", 0)])))
    r = rng(9)
    chunks = []
    for _ in range(34):
        x, y = 90 + r.uniform(-56, 56), 35 + r.uniform(-8, 8)
        hot = r.random() < 0.45
        chunks.append(el("path", d=f"M{f(x)},{f(y)} l{f(r.uniform(2, 6))},{f(r.uniform(-2, 2))}",
                         stroke="#fff4c8" if hot else "#4a1a06", stroke_width=round(r.uniform(1.2, 2.4), 1),
                         stroke_linecap="round", opacity=0.8 if hot else 0.45))
    d.add(*chunks)
    return d


@sprite
def ash_edge():
    d = Doc("ash_edge", 80, 40, "ash and burning paper edge; sits on top of the paper")
    r = rng(4)
    # scorch fading down into the paper
    d.add(el("rect", x=8, y=22, width=64, height=18,
             fill=d.lin([(0, "#2a1206", 0.95), (35, "#7a4a20", 0.55), (100, "#b08050", 0)])))
    # jagged charred rim
    pts = [(8, 18)]
    for x in range(8, 73, 4):
        pts.append((x, 25 + r.uniform(-2.5, 2.5)))
    pts.append((72, 25))
    pts.append((72, 18))
    d.add(el("path", d=poly(pts), fill="#1b120e"))
    glow = "M" + " L".join(f"{f(x)},{f(y + 1)}" for x, y in pts[1:-1])
    d.add(el("path", d=glow, fill="none", stroke=EMBER, stroke_width=2, stroke_linejoin="round", opacity=0.85))
    d.add(el("path", d=glow, fill="none", stroke="#ffd27a", stroke_width=0.8, stroke_linejoin="round", opacity=0.8))
    # grey ash cap with flakes
    ash = "M9,22 L9,8 C9,3 13,1 21,2 C30,0 40,3 50,1 C60,0 70,3 71,8 L71,22 Z"
    d.add(el("path", d=ash, fill=d.lin([(0, "#e4e1dc"), (60, "#b9b5ae"), (100, "#6d6965")])))
    flakes = " ".join(f"M{f(r.uniform(10, 60))},{f(r.uniform(5, 20))} h{f(r.uniform(3, 10))}" for _ in range(14))
    d.add(el("path", d=flakes, stroke="#5d5955", stroke_width=1, stroke_linecap="round", opacity=0.55))
    d.add(*speckles(r, 12, 5, 56, 15, 20, ["#f4f2ee", "#4d4945"], 0.5, 1.1, 0.45))
    d.add(el("path", d=ash, fill=cyl(d, True)))
    return d


@sprite
def burn_mask():
    d = Doc("burn_mask", 100, 100, "mask shape only")
    d.add(el("rect", x=0, y=0, width=100, height=100, fill="#ffffff"))
    return d


# =============================================================================================
# Backgrounds

def smoke_curl(d, pts, width, color="#e8dfd4", opacity=0.05, layers=3, fade_in=True):
    """A soft smoke curl: the same curve in wide faint strokes narrowing to a brighter core,
    fading out towards its last point (and in from its first)."""
    path = smooth(pts)
    (x0, y0), (x1, y1) = pts[0], pts[-1]
    stops = [(0, color, 0.0 if fade_in else 1.0), (18, color, 1.0), (55, color, 0.7), (100, color, 0.0)]
    paint = d.lin(stops, x0, y0, x1, y1, user=True)
    out = []
    for k in range(layers):
        w = width * (1 - 0.75 * k / max(1, layers - 1))
        out.append(el("path", d=path, fill="none", stroke=paint, stroke_width=w, stroke_linecap="round",
                      stroke_linejoin="round", opacity=opacity * (0.6 + 0.25 * k)))
    return out


def vignette(d, w, h, strength=0.7):
    return el("rect", x=0, y=0, width=w, height=h,
              fill=d.rad([(0, "#000000", 0), (55, "#000000", 0), (82, "#000000", strength * 0.55),
                          (100, "#000000", strength)], cx="50%", cy="48%", r="72%"))


@sprite
def menu_bg():
    W, H = 1080, 1920
    d = Doc("menu_bg", W, H, "menu background")
    d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.lin([(0, "#2c1b12"), (45, "#1e140e"), (100, "#0f0a08")])))
    d.add(el("ellipse", cx=540, cy=260, rx=900, ry=700, fill=d.rad([(0, EMBER, 0.16), (60, EMBER, 0.04), (100, EMBER, 0)])))
    d.add(el("ellipse", cx=540, cy=1900, rx=800, ry=420, fill=d.rad([(0, "#ff5a10", 0.10), (100, "#ff5a10", 0)])))
    r = rng(21)
    for k in range(7):
        x = 80 + k * 150 + r.uniform(-40, 40)
        y0 = 1900 - r.uniform(0, 300)
        pts = []
        for j in range(8):
            y = y0 - j * 230
            pts.append((x + math.sin(j * 1.3 + k) * (50 + j * 18), y))
        d.add(*smoke_curl(d, pts, r.uniform(60, 130), opacity=0.035))
    # a couple of lazy, wide curls of smoke
    d.add(*smoke_curl(d, [(900, 1700), (960, 1450), (860, 1250), (700, 1200), (640, 1050), (760, 900), (900, 800),
                          (940, 600)], 90, opacity=0.045, layers=4))
    d.add(*smoke_curl(d, [(140, 1500), (90, 1250), (200, 1080), (360, 1000), (380, 860), (240, 760), (150, 600),
                          (200, 400)], 80, opacity=0.04, layers=4))
    d.add(vignette(d, W, H, 0.8))
    return d


@sprite
def splash_bg():
    W, H = 1080, 1920
    d = Doc("splash_bg", W, H, "splash background")
    d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.lin([(0, "#140c08"), (50, "#0d0806"), (100, "#070404")])))
    d.add(el("ellipse", cx=540, cy=960, rx=760, ry=760,
             fill=d.rad([(0, "#ffcf7a", 0.55), (8, AMBER, 0.45), (22, EMBER, 0.28), (45, "#a0300a", 0.12),
                         (75, "#5a1a06", 0.04), (100, "#5a1a06", 0)])))
    d.add(el("ellipse", cx=540, cy=960, rx=130, ry=130, fill=d.rad([(0, "#fff6dc", 0.5), (100, "#fff6dc", 0)])))
    for k, (x, ph) in enumerate(((470, 0.0), (560, 1.7), (620, 3.1))):
        pts = [(x + math.sin(j * 1.1 + ph) * (20 + j * 30), 900 - j * 150) for j in range(7)]
        d.add(*smoke_curl(d, pts, 70 - k * 10, opacity=0.04))
    d.add(vignette(d, W, H, 0.9))
    return d


@sprite
def smoke_bg():
    W, H = 800, 1000
    d = Doc("smoke_bg", W, H, "wall and wooden table top under a warm lamp")
    d.add(el("rect", x=0, y=0, width=W, height=650, fill=d.lin([(0, "#2b1c14"), (100, "#1a110c")])))
    # faint wallpaper lattice
    lat = []
    for row in range(12):
        for col in range(9):
            x = col * 100 + (50 if row % 2 else 0)
            y = row * 56 + 20
            lat.append(f"M{x},{y - 18} L{x + 12},{y} L{x},{y + 18} L{x - 12},{y} Z")
    d.add(el("path", d=" ".join(lat), fill="none", stroke="#e8c9a0", stroke_width=1.5, opacity=0.05))
    d.add(el("ellipse", cx=560, cy=80, rx=620, ry=560, fill=d.rad([(0, AMBER, 0.28), (45, EMBER, 0.08), (100, EMBER, 0)])))
    # shadow where the wall meets the table, rail
    d.add(el("rect", x=0, y=560, width=W, height=90, fill=d.lin([(0, "#000000", 0), (100, "#000000", 0.55)])))
    # table top
    d.add(el("rect", x=0, y=650, width=W, height=350, fill=d.lin([(0, "#6a4222"), (35, "#4a2d16"), (100, "#24150b")])))
    # planks running away from the viewer, converging on a point above the picture
    r = rng(33)
    vx, vy = 400, -450

    def near(x_far, y_far=650, y=1000):
        k = (y - vy) / (y_far - vy)
        return vx + (x_far - vx) * k

    grain = []
    for k in range(60):
        xf = -120 + k * 17 + r.uniform(-4, 4)
        xn = near(xf)
        wob = r.uniform(-3, 3)
        grain.append(f"M{f(xf)},650 C{f(xf + (xn - xf) * 0.33 + wob)},766 {f(xf + (xn - xf) * 0.66 - wob)},883 {f(xn)},1000")
    d.add(el("path", d=" ".join(grain), fill="none", stroke="#2a160a", stroke_width=1.3, opacity=0.32))
    d.add(el("path", d=" ".join(grain[::3]), fill="none", stroke="#b07a48", stroke_width=1, opacity=0.16,
             transform="translate(3,0)"))
    seams = " ".join(f"M{xf},650 L{f(near(xf))},1000" for xf in (-200, 0, 200, 400, 600, 800, 1000))
    d.add(el("path", d=seams, stroke="#140a04", stroke_width=3, opacity=0.6))
    d.add(el("path", d=seams, stroke="#a87448", stroke_width=1, opacity=0.22, transform="translate(3,0)"))
    knots = [el("ellipse", cx=260, cy=820, rx=7, ry=16, fill="none", stroke="#2a160a", stroke_width=2, opacity=0.35),
             el("ellipse", cx=260, cy=820, rx=3, ry=7, fill="#2a160a", opacity=0.35),
             el("ellipse", cx=660, cy=940, rx=6, ry=15, fill="none", stroke="#2a160a", stroke_width=2, opacity=0.3)]
    d.add(*knots)
    d.add(el("rect", x=0, y=648, width=W, height=4, fill="#c08a58", opacity=0.45))
    d.add(el("ellipse", cx=500, cy=820, rx=430, ry=165, fill=d.rad([(0, AMBER, 0.22), (100, AMBER, 0)])))
    d.add(vignette(d, W, H, 0.75))
    return d


# =============================================================================================
# Interface pieces

CREAM_ICON = "#f6ead8"


def mirror_x(path, axis):
    """Mirror a path made only of absolute "x,y" pairs about x = axis."""
    import re
    return re.sub(r"(-?[\d.]+),(-?[\d.]+)", lambda m: f"{f(2 * axis - float(m.group(1)))},{m.group(2)}", path)


def round_button(d, cx, cy, R):
    return [
        el("circle", cx=cx, cy=cy + R * 0.04, r=R, fill="#000000", opacity=0.45),
        el("circle", cx=cx, cy=cy, r=R * 0.96, fill=d.lin([(0, "#6a4630"), (100, "#1e130c")])),
        el("circle", cx=cx, cy=cy, r=R * 0.88, fill=d.lin([(0, "#3d2819"), (100, "#1a110b")])),
        el("circle", cx=cx, cy=cy, r=R * 0.88, fill=d.rad([(0, EMBER, 0.0), (80, EMBER, 0.0), (100, EMBER, 0.22)])),
        el("circle", cx=cx, cy=cy, r=R * 0.92, fill="none", stroke=AMBER, stroke_width=max(1.5, R * 0.025), opacity=0.55),
        el("ellipse", cx=cx, cy=cy - R * 0.5, rx=R * 0.6, ry=R * 0.3, fill=d.lin([(0, "#ffffff", 0.14), (100, "#ffffff", 0)])),
    ]


def icon(d, path, sw, cx=None, cy=None):
    return [el("path", d=path, fill="none", stroke="#000000", stroke_width=sw, stroke_linecap="round",
               stroke_linejoin="round", opacity=0.35, transform="translate(0,3)"),
            el("path", d=path, fill="none", stroke=CREAM_ICON, stroke_width=sw, stroke_linecap="round",
               stroke_linejoin="round")]


@sprite
def btn_back():
    d = Doc("btn_back", 160, 160, "round back button")
    d.add(*round_button(d, 80, 80, 76))
    d.add(*icon(d, "M108,80 H56 M80,54 L54,80 L80,106", 11))
    return d


@sprite
def btn_options():
    d = Doc("btn_options", 160, 160, "round options button")
    d.add(*round_button(d, 80, 80, 76))
    d.add(*icon(d, "M50,56 H110 M50,80 H110 M50,104 H110", 10))
    return d


@sprite
def btn_home():
    d = Doc("btn_home", 200, 200, "round home button")
    d.add(*round_button(d, 100, 100, 95))
    d.add(*icon(d, "M52,100 L100,56 L148,100 M66,90 V144 H134 V90 M88,144 V114 H112 V144", 11))
    return d


@sprite
def btn_inhale():
    d = Doc("btn_inhale", 360, 360, "round inhale button with lungs")
    d.add(el("circle", cx=180, cy=180, r=180, fill=d.rad([(0, EMBER, 0), (70, EMBER, 0), (80, EMBER, 0.55),
                                                         (88, AMBER, 0.35), (100, EMBER, 0)])))
    d.add(*round_button(d, 180, 180, 148))
    d.add(el("circle", cx=180, cy=180, r=142, fill="none", stroke=d.lin([(0, AMBER), (100, EMBER)]), stroke_width=6,
             opacity=0.85))
    lobe = ("M166,150 C138,136 108,168 102,210 C97,246 100,268 122,270 C146,272 164,258 166,232 Z")
    lungs = lobe + " " + mirror_x(lobe, 180)
    airway = "M180,92 V170 M180,170 L158,192 M180,170 L202,192"
    d.add(el("path", d=lungs, fill="#000000", opacity=0.3, transform="translate(0,4)"))
    d.add(el("path", d="M180,92 V150", stroke="#000000", stroke_width=10, stroke_linecap="round", opacity=0.35,
             transform="translate(0,3)"))
    d.add(el("path", d=lungs, fill=d.lin([(0, "#fff3e2"), (100, "#f0c9a0")])))
    d.add(el("path", d=airway, fill="none", stroke="#f6ead8", stroke_width=10, stroke_linecap="round",
             stroke_linejoin="round"))
    d.add(el("path", d="M158,192 L146,204 M202,192 L214,204", stroke="#d9a57a", stroke_width=5, stroke_linecap="round"))
    d.add(el("path", d="M120,200 C128,226 140,244 152,250 M240,200 C232,226 220,244 208,250", fill="none",
             stroke="#c98a5a", stroke_width=3, stroke_linecap="round", opacity=0.6))
    return d


@sprite
def btn_wide():
    d = Doc("btn_wide", 640, 170, "pill button; the label is drawn on top")
    d.add(el("rect", x=8, y=14, width=624, height=150, rx=75, fill="#000000", opacity=0.45))
    d.add(el("rect", x=6, y=6, width=628, height=150, rx=75, fill=d.lin([(0, "#e47a2c"), (55, "#b94c14"), (100, "#7a2c0a")])))
    d.add(el("rect", x=6, y=6, width=628, height=150, rx=75, fill=d.rad([(0, AMBER, 0.35), (100, AMBER, 0)],
                                                                            cx="50%", cy="20%", r="60%")))
    d.add(el("rect", x=30, y=14, width=580, height=58, rx=29, fill=d.lin([(0, "#ffffff", 0.28), (100, "#ffffff", 0.02)])))
    d.add(el("rect", x=7.5, y=7.5, width=625, height=147, rx=73.5, fill="none", stroke="#ffd79a", stroke_width=3,
             opacity=0.6))
    return d


def dark_card(d, w, h, r):
    return [
        el("rect", x=6, y=12, width=w - 12, height=h - 14, rx=r, fill="#000000", opacity=0.4),
        el("rect", x=4, y=4, width=w - 8, height=h - 10, rx=r, fill=d.lin([(0, "#2c1d14"), (100, "#140d09")]),
           opacity=0.9),
        el("rect", x=4, y=4, width=w - 8, height=h * 0.4, rx=r, fill=d.lin([(0, "#ffb347", 0.08), (100, "#ffb347", 0)])),
        el("rect", x=5.5, y=5.5, width=w - 11, height=h - 13, rx=r - 1.5, fill="none", stroke=AMBER, stroke_width=3,
           opacity=0.4),
        el("rect", x=14, y=14, width=w - 28, height=h - 30, rx=r - 10, fill="none", stroke=AMBER, stroke_width=1,
           opacity=0.15),
    ]


@sprite
def panel_card():
    d = Doc("panel_card", 960, 1400, "translucent dark card")
    d.add(*dark_card(d, 960, 1400, 52))
    return d


@sprite
def options_panel():
    d = Doc("options_panel", 900, 900, "options card")
    d.add(*dark_card(d, 900, 900, 48))
    return d


@sprite
def bar_frame():
    d = Doc("bar_frame", 120, 720, "vertical glass bar; inner area 100x700 at (10,10)")
    d.add(el("rect", x=4, y=4, width=112, height=712, rx=30, fill="#0b0706", opacity=0.65))
    d.add(el("rect", x=4, y=4, width=112, height=712, rx=30, fill=d.lin([(0, "#ffffff", 0.10), (30, "#ffffff", 0.02),
                                                                       (100, "#ffffff", 0.06)], "0%", "0%", "100%", "0%")))
    ticks = " ".join(f"M92,{y} H108" for y in range(80, 700, 70))
    d.add(el("path", d=ticks, stroke="#e8dccb", stroke_width=2.5, stroke_linecap="round", opacity=0.35))
    d.add(el("rect", x=16, y=22, width=12, height=676, rx=6, fill=d.lin([(0, "#ffffff", 0.22), (100, "#ffffff", 0.04)])))
    d.add(el("rect", x=4, y=4, width=112, height=712, rx=30, fill="none", stroke="#efe2cf", stroke_width=4, opacity=0.6))
    d.add(el("rect", x=9, y=9, width=102, height=702, rx=25, fill="none", stroke="#000000", stroke_width=2, opacity=0.5))
    return d


@sprite
def bar_fill():
    d = Doc("bar_fill", 100, 700, "fill: cool white at the bottom, ember, red at the top")
    d.add(el("rect", x=0, y=0, width=100, height=700, rx=22,
             fill=d.lin([(0, "#d8261a"), (22, "#ff5a14"), (45, EMBER), (65, AMBER), (85, "#ffe9c8"), (100, "#eef4ff")])))
    d.add(el("rect", x=0, y=0, width=100, height=700, rx=22, fill=cyl(d, True)))
    return d


@sprite
def battery_frame():
    d = Doc("battery_frame", 420, 120, "battery outline; inner area 380x90 at (15,15)")
    d.add(el("rect", x=5, y=5, width=390, height=110, rx=20, fill="#0b0706", opacity=0.6))
    d.add(el("rect", x=5, y=5, width=390, height=110, rx=20, fill="none", stroke="#efe2cf", stroke_width=6, opacity=0.85))
    d.add(el("rect", x=398, y=36, width=18, height=48, rx=6, fill="#efe2cf", opacity=0.85))
    d.add(el("rect", x=14, y=12, width=372, height=22, rx=11, fill="#ffffff", opacity=0.07))
    return d


@sprite
def battery_fill():
    d = Doc("battery_fill", 380, 90, "battery charge: amber to green")
    d.add(el("rect", x=0, y=0, width=380, height=90, rx=12,
             fill=d.lin([(0, "#ffa63a"), (45, "#d9c23a"), (100, "#4cd964")], "0%", "0%", "100%", "0%")))
    d.add(el("rect", x=0, y=0, width=380, height=90, rx=12, fill=cyl(d, False)))
    return d


# =============================================================================================
# Logo

@sprite
def logo():
    from svglib import GLYPHS
    d = Doc("logo", 900, 360, "SMOULDER wordmark; the O is a glowing ember")
    word = "SMOULDER"
    cap, sw, gap = 112, 24, 30
    k = cap / 100
    total = sum(GLYPHS[c][0] for c in word) + gap * (len(word) - 1)
    x0 = 450 - total * k / 2
    base = 300
    top = base - cap
    xs, ox = [], 0
    for c in word:
        xs.append(ox)
        ox += GLYPHS[c][0] + gap
    o_cx = x0 + (xs[2] + 46) * k
    o_cy = top + 50 * k
    # warm glow behind the ember O
    d.add(el("circle", cx=o_cx, cy=o_cy, r=150, fill=d.rad([(0, EMBER, 0.45), (40, EMBER, 0.16), (100, EMBER, 0)])))
    # smoke curling up from the ember
    curl = [(o_cx + 4, o_cy - 66), (o_cx + 22, o_cy - 102), (o_cx - 6, o_cy - 134), (o_cx - 24, o_cy - 160),
            (o_cx + 2, o_cy - 196), (o_cx + 40, o_cy - 206), (o_cx + 56, o_cy - 186), (o_cx + 40, o_cy - 168),
            (o_cx + 22, o_cy - 178)]
    d.add(*smoke_curl(d, curl, 34, color="#efe4d6", opacity=0.16, layers=5))
    d.add(*smoke_curl(d, [(o_cx - 14, o_cy - 68), (o_cx - 34, o_cy - 104), (o_cx - 16, o_cy - 140),
                          (o_cx - 44, o_cy - 176), (o_cx - 30, o_cy - 214)], 18, color="#efe4d6", opacity=0.10))

    def letters(skip_o, stroke, width, opacity=None, dx=0.0, dy=0.0):
        parts = []
        for c, ox_ in zip(word, xs):
            if c == "O" and skip_o:
                continue
            parts.append(f'<path transform="translate({f(ox_)},0)" d="{GLYPHS[c][1]}"/>')
        a = dict(fill="none", stroke=stroke, stroke_width=width / k, stroke_linecap="round", stroke_linejoin="round",
                 opacity=opacity)
        from svglib import attrs
        return (f'<g transform="translate({f(x0 + dx)},{f(top + dy)}) scale({f(k)})" {attrs(**a)}>\n' +
                "\n".join(parts) + "\n</g>")

    gold = d.lin([(0, "#fff6e4"), (45, "#ffe1b0"), (80, AMBER), (100, EMBER)], "0", "0", "0", "100", user=True)
    d.add(letters(False, "#000000", sw + 14, 0.55, 0, 7))
    d.add(letters(True, "#3a1a0a", sw + 10))
    d.add(letters(True, gold, sw))
    d.add(letters(True, "#ffffff", 4, 0.45, -2.5, -3))
    # the ember O: charred rim, glowing ring, hot inner edge
    rx, ry = 46 * k, 50 * k
    d.add(el("ellipse", cx=o_cx, cy=o_cy, rx=rx, ry=ry, fill="none", stroke="#2a0e04", stroke_width=sw + 10))
    ring = d.rad([(0, "#fffbe8"), (55, "#fff0b8"), (72, AMBER), (86, EMBER), (100, RED_HOT)],
                 cx=o_cx, cy=o_cy, r=rx + sw / 2 + 4, user=True)
    d.add(el("ellipse", cx=o_cx, cy=o_cy, rx=rx, ry=ry, fill="none", stroke=ring, stroke_width=sw))
    d.add(el("ellipse", cx=o_cx, cy=o_cy, rx=rx - sw / 2 - 1, ry=ry - sw / 2 - 1,
             fill=d.rad([(0, EMBER, 0.0), (70, EMBER, 0.15), (100, AMBER, 0.5)])))
    r = rng(12)
    flecks = [el("circle", cx=round(o_cx + math.cos(a) * rx + r.uniform(-5, 5), 1),
                 cy=round(o_cy + math.sin(a) * ry + r.uniform(-5, 5), 1), r=round(r.uniform(1.5, 3), 1),
                 fill=r.choice(["#3a1406", "#fff3c4"]), opacity=0.7)
              for a in [r.uniform(0, 6.28) for _ in range(14)]]
    d.add(*flecks)
    # sparks
    for (sx, sy, sr) in ((o_cx + 66, o_cy - 60, 3.5), (o_cx + 84, o_cy - 90, 2.2), (o_cx - 70, o_cy - 74, 2.6)):
        d.add(el("circle", cx=sx, cy=sy, r=sr * 3, fill=d.rad([(0, AMBER, 0.6), (100, AMBER, 0)])))
        d.add(el("circle", cx=sx, cy=sy, r=sr, fill="#fff0c0"))
    # rule underneath
    d.add(el("path", d="M150,336 H402 M498,336 H750", stroke=AMBER, stroke_width=2.5, stroke_linecap="round",
             opacity=0.55))
    d.add(el("path", d=poly([(450, 326), (462, 336), (450, 346), (438, 336)]), fill=EMBER))
    return d


# =============================================================================================
# Products drawn lying, for the tiles

def cig_lying(d, b, L, D, seed=1, lit=True):
    """Cigarette along +x from 0 to L, centred on y=0; filter at x=0."""
    r = rng(seed)
    F = L * 0.27
    h = D / 2
    out = [el("rect", x=0, y=-h, width=L - 10, height=D, rx=3, fill="#f7f3ec")]
    if b["filter"] == "cork":
        out.append(el("rect", x=0, y=-h, width=F, height=D, rx=3, fill="#c9843f"))
        out.extend(speckles(r, 2, -h + 2, F - 4, D - 4, int(F * D / 40), ["#8a4b1e", "#e8ab6a"], 0.6, 1.6, 0.5))
    else:
        out.append(el("rect", x=0, y=-h, width=F, height=D, rx=3, fill="#f1eee8"))
    out.append(el("rect", x=F - 16, y=-h, width=7, height=D, fill=b["main"]))
    out.append(el("rect", x=F - 4, y=-h, width=3, height=D, fill="#d4a84b"))
    out.append(el("rect", x=F + 22, y=-h, width=6, height=D, fill=b["main"]))
    if lit:
        out.append(el("rect", x=L - 34, y=-h, width=18, height=D, fill=d.lin([(0, "#b08050", 0), (100, "#2a1206", 0.9)],
                                                                          "0%", "0%", "100%", "0%")))
        out.append(el("path", d=f"M{L - 16},{-h} h4 l-3,{D * 0.25} l4,{D * 0.25} l-3,{D * 0.25} l3,{D * 0.25} h-5 Z",
                      fill="#1b120e"))
        out.append(el("rect", x=L - 14, y=-h + 1, width=12, height=D - 2, rx=5, fill="#aaa59e"))
        out.append(el("ellipse", cx=L - 6, cy=0, rx=D * 0.55, ry=D * 0.62,
                      fill=d.rad([(0, "#fff3c8"), (25, AMBER), (55, EMBER, 0.8), (100, RED_HOT, 0)])))
    out.append(el("rect", x=0, y=-h, width=L - 4, height=D, rx=3, fill=cyl(d, False)))
    return out


def cigar_lying(d, b, L, D, seed=2):
    r = rng(seed)
    h = D / 2
    shape = (f"M{L},{-h} H{D * 0.55} C{D * 0.15},{-h} 0,{-h * 0.5} 0,0 C0,{h * 0.5} {D * 0.15},{h} {D * 0.55},{h} "
             f"H{L} Z")
    out = [el("path", d=shape, fill="#744522")]
    seams = " ".join(f"M{x},{-h} C{x + 14},{-h * 0.3} {x + 26},{h * 0.4} {x + 44},{h}" for x in range(40, int(L) - 60, 80))
    out.append(el("path", d=seams, fill="none", stroke="#3a200e", stroke_width=1.8, opacity=0.45))
    veins = " ".join(f"M{f(r.uniform(30, L - 40))},{f(r.uniform(-h * 0.8, h * 0.6))} q{f(r.uniform(10, 20))},{f(r.uniform(-4, 4))} "
                     f"{f(r.uniform(30, 60))},{f(r.uniform(-8, 8))}" for _ in range(14))
    out.append(el("path", d=veins, fill="none", stroke="#b07a48", stroke_width=1.4, opacity=0.5))
    # lit foot with ash
    out.append(el("rect", x=L - 36, y=-h, width=22, height=D, fill=d.lin([(0, "#3a1a08", 0), (100, "#1b0d05", 0.9)],
                                                                       "0%", "0%", "100%", "0%")))
    out.append(el("rect", x=L - 16, y=-h + 1, width=16, height=D - 2, rx=4, fill="#a9a49c"))
    out.append(el("path", d=" ".join(f"M{L - 14},{f(y)} h12" for y in range(int(-h) + 6, int(h), 7)), stroke="#6d6965",
                  stroke_width=1.2, opacity=0.7))
    out.append(el("ellipse", cx=L - 14, cy=0, rx=D * 0.3, ry=D * 0.56,
                  fill=d.rad([(0, "#fff0c0", 0.9), (30, AMBER, 0.8), (65, EMBER, 0.5), (100, RED_HOT, 0)])))
    out.append(el("path", d=shape, fill=cyl(d, False)))
    s = D / 130
    out.append(g([sticker(d, b, 0, 0, s)], transform=f"translate({f(D * 1.3 + 50 * s)},{f(-h)}) rotate(90)"))
    return out


def vape_draw(d, i):
    """Upright device in a 200x700 frame."""
    out = []
    metal = lambda a, b_: d.lin([(0, b_), (25, a), (45, "#ffffff"), (60, a), (100, b_)], "0%", "0%", "100%", "0%")
    glass = d.lin([(0, "#ffffff", 0.10), (20, "#ffffff", 0.45), (35, "#ffffff", 0.05), (85, "#ffffff", 0.0),
                   (100, "#ffffff", 0.25)], "0%", "0%", "100%", "0%")
    if i == 0:   # slim pen: drip tip, glass tank, long battery tube
        out.append(el("path", d="M84,84 L86,34 Q100,18 114,34 L116,84 Z", fill=d.lin([(0, "#2a1a12"), (35, "#6a4a36"), (100, "#1a100b")], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=70, y=84, width=60, height=20, rx=3, fill=metal("#b8bcc2", "#50545a")))
        out.append(el("rect", x=72, y=104, width=56, height=200, fill="#2a2320", opacity=0.5))
        out.append(el("rect", x=72, y=170, width=56, height=134, fill=d.lin([(0, "#f0a030", 0.85), (100, "#b0600e", 0.95)])))
        out.append(el("path", d="M72,170 Q100,162 128,170", fill="none", stroke="#ffd27a", stroke_width=2, opacity=0.8))
        out.append(el("rect", x=94, y=104, width=12, height=200, fill="#9aa0a6", opacity=0.6))
        out.append(el("rect", x=72, y=104, width=56, height=200, fill=glass))
        out.append(el("rect", x=70, y=300, width=60, height=22, rx=3, fill=metal("#b8bcc2", "#50545a")))
        out.append(el("path", d="M70,322 H130 V650 Q130,676 100,676 Q70,676 70,650 Z", fill=metal("#4a4f58", "#16181c")))
        out.append(el("circle", cx=100, cy=400, r=15, fill="#111214"))
        out.append(el("circle", cx=100, cy=400, r=15, fill="none", stroke=EMBER, stroke_width=3))
        out.append(el("circle", cx=100, cy=400, r=24, fill=d.rad([(50, EMBER, 0.5), (100, EMBER, 0)])))
        out.append(el("path", d=" ".join(f"M72,{y} H128" for y in range(600, 650, 6)), stroke="#000000",
                      stroke_width=1.5, opacity=0.35))
    elif i == 1:  # box device with a tank and a little screen
        out.append(el("path", d="M86,112 L88,58 Q100,44 112,58 L114,112 Z", fill=d.lin([(0, "#141414"), (40, "#4a4a4a"), (100, "#0a0a0a")], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=66, y=112, width=68, height=18, rx=3, fill=metal("#c9ccd0", "#55585e")))
        out.append(el("rect", x=68, y=130, width=64, height=176, fill="#2a2320", opacity=0.5))
        out.append(el("rect", x=68, y=190, width=64, height=116, fill=d.lin([(0, "#e04a4a", 0.8), (100, "#8a1020", 0.95)])))
        out.append(el("rect", x=68, y=130, width=64, height=176, fill=glass))
        out.append(el("rect", x=66, y=300, width=68, height=22, rx=3, fill=metal("#c9ccd0", "#55585e")))
        out.append(el("rect", x=28, y=322, width=144, height=360, rx=24, fill=d.lin([(0, "#3a0c10"), (30, "#8a1a22"), (55, "#a52a30"), (100, "#2a080a")], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=28, y=322, width=144, height=360, rx=24, fill=d.lin([(0, "#ffffff", 0.12), (100, "#000000", 0.3)])))
        out.append(el("rect", x=52, y=372, width=96, height=76, rx=8, fill="#0a0808"))
        out.append(el("rect", x=54, y=374, width=92, height=72, rx=7, fill=d.rad([(0, EMBER, 0.12), (100, EMBER, 0)])))
        out.append(text("42", 86, 430, 38, AMBER, 5))
        out.append(el("path", d="M118,392 H138 V402 H118 Z M121,395 H133", fill="none", stroke=AMBER, stroke_width=2))
        out.append(el("rect", x=56, y=480, width=88, height=44, rx=22, fill="#1c1c1e"))
        out.append(el("rect", x=58, y=482, width=84, height=20, rx=10, fill="#ffffff", opacity=0.12))
        out.append(el("circle", cx=78, cy=556, r=11, fill="#1c1c1e"))
        out.append(el("circle", cx=122, cy=556, r=11, fill="#1c1c1e"))
        out.append(el("path", d="M72,556 H84 M116,556 H128 M122,550 V562", stroke="#d9d9d9", stroke_width=2))
    elif i == 2:  # flat pod device
        out.append(el("path", d="M72,64 Q100,40 128,64 L146,196 H54 Z", fill=d.lin([(0, "#2a2a30", 0.9), (40, "#6a6a78", 0.8), (100, "#15151a", 0.95)], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=78, y=120, width=44, height=66, rx=8, fill=d.lin([(0, "#b07ae0", 0.8), (100, "#6a2aa0", 0.9)])))
        out.append(el("rect", x=78, y=120, width=44, height=66, rx=8, fill=glass))
        out.append(el("rect", x=46, y=196, width=108, height=480, rx=48, fill=d.lin([(0, "#0e3a3e"), (30, "#1f8a8a"), (50, "#3ab0a8"), (100, "#0a2a2e")], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=46, y=196, width=108, height=12, fill="#0a2226"))
        out.append(el("rect", x=46, y=196, width=108, height=480, rx=48, fill=d.lin([(0, "#ffffff", 0.12), (60, "#ffffff", 0.0), (100, "#000000", 0.25)])))
        out.append(el("rect", x=94, y=560, width=12, height=40, rx=6, fill="#d9fff8"))
        out.append(el("rect", x=86, y=552, width=28, height=56, rx=14, fill=d.rad([(0, "#7affea", 0.6), (100, "#7affea", 0)])))
        out.append(el("path", d="M64,300 C90,292 110,308 136,300 M64,320 C90,312 110,328 136,320", fill="none",
                      stroke="#bff5ee", stroke_width=2.5, opacity=0.35))
    else:  # slim disposable stick
        out.append(el("path", d="M74,150 L80,48 Q100,30 120,48 L126,150 Z", fill=d.lin([(0, "#d6c0dc"), (40, "#fbf2fc"), (100, "#a890b0")], "0%", "0%", "100%", "0%")))
        out.append(el("rect", x=60, y=150, width=80, height=530, rx=30, fill=d.lin([(0, "#f05a8a"), (55, "#a83aa0"), (100, "#4a1a7a")])))
        out.append(el("rect", x=60, y=150, width=80, height=530, rx=30, fill=cyl(d, True)))
        out.append(el("path", d="M60,300 C86,280 114,330 140,300 M60,330 C86,310 114,360 140,330", fill="none",
                      stroke="#ffd9ea", stroke_width=3, opacity=0.5))
        out.append(el("path", d=star(100, 420, 18, 7), fill="#ffe6f0", opacity=0.75))
        out.append(el("ellipse", cx=100, cy=650, rx=26, ry=14, fill=d.rad([(0, "#ffe0f0", 0.9), (40, "#ff7ab0", 0.6), (100, "#ff7ab0", 0)])))
        out.append(el("rect", x=60, y=150, width=80, height=8, fill="#000000", opacity=0.25))
    return out


for _i in range(4):
    def _mk(i=_i):
        d = Doc(f"vape_{i}", 200, 700, "vape device, upright")
        d.add(el("ellipse", cx=100, cy=684, rx=80, ry=12, fill=d.rad([(0, "#000000", 0.5), (100, "#000000", 0)])))
        d.add(*vape_draw(d, i))
        return d
    _mk.__name__ = f"vape_{_i}"
    sprite(_mk)


def tile_base(d):
    W = 440
    return [
        el("rect", x=10, y=16, width=W - 20, height=W - 22, rx=56, fill="#000000", opacity=0.5),
        el("rect", x=8, y=8, width=W - 16, height=W - 20, rx=56, fill=d.lin([(0, "#3a271b"), (100, "#170f0b")])),
        el("rect", x=8, y=8, width=W - 16, height=W - 20, rx=56,
           fill=d.rad([(0, EMBER, 0.28), (55, EMBER, 0.06), (100, EMBER, 0)], cx="50%", cy="46%", r="58%")),
        el("rect", x=8, y=8, width=W - 16, height=200, rx=56, fill=d.lin([(0, "#ffffff", 0.09), (60, "#ffffff", 0.02),
                                                                            (100, "#ffffff", 0)])),
        el("rect", x=9.5, y=9.5, width=W - 19, height=W - 23, rx=54.5, fill="none", stroke=AMBER, stroke_width=3,
           opacity=0.5),
    ]


def wisp(d, x, y, h, width=18, opacity=0.12, phase=0.0):
    """Two soft strands of smoke rising from (x, y), h tall, fading at the top."""
    a = [(x + math.sin(j * 1.1 + phase) * (3 + j * 6), y - j * h / 6) for j in range(7)]
    b = [(x + 4 + math.sin(j * 0.9 + phase + 2.0) * (2 + j * 8), y - 6 - j * h * 0.8 / 6) for j in range(7)]
    return (smoke_curl(d, a, width * 1.8, color="#efe6da", opacity=opacity * 0.7, layers=5) +
            smoke_curl(d, b, width * 1.2, color="#efe6da", opacity=opacity * 0.5, layers=4))


@sprite
def tile_cigarette():
    d = Doc("tile_cigarette", 440, 440, "menu tile")
    d.add(*tile_base(d))
    d.add(g(cig_lying(d, CIG_BRANDS[0], 330, 40, 3), transform="translate(66,330) rotate(-32)"))
    tip_x = 66 + 330 * math.cos(math.radians(-32)) - 6
    tip_y = 330 + 330 * math.sin(math.radians(-32))
    d.add(*wisp(d, tip_x, tip_y - 12, 120, 18, 0.16))
    d.add(el("circle", cx=tip_x - 2, cy=tip_y, r=44, fill=d.rad([(0, EMBER, 0.45), (100, EMBER, 0)])))
    return d


@sprite
def tile_cigar():
    d = Doc("tile_cigar", 440, 440, "menu tile")
    d.add(*tile_base(d))
    d.add(g(cigar_lying(d, CIGAR_BRANDS[0], 330, 68, 5), transform="translate(70,318) rotate(-30)"))
    tip_x = 70 + 316 * math.cos(math.radians(-30))
    tip_y = 318 + 316 * math.sin(math.radians(-30))
    d.add(el("circle", cx=tip_x, cy=tip_y, r=56, fill=d.rad([(0, EMBER, 0.4), (100, EMBER, 0)])))
    d.add(*wisp(d, tip_x, tip_y - 24, 110, 22, 0.15, 1.0))
    return d


@sprite
def tile_pipe():
    d = Doc("tile_pipe", 440, 440, "menu tile")
    d.add(*tile_base(d))
    d.add(el("ellipse", cx=225, cy=344, rx=175, ry=16, fill=d.rad([(0, "#000000", 0.5), (100, "#000000", 0)])))
    d.add(g(pipe_draw(d, "briar", 8), transform="translate(22,150) scale(0.56)"))
    bx, by = 22 + 548 * 0.56, 150 + 72 * 0.56
    d.add(el("ellipse", cx=bx, cy=by, rx=44, ry=12, fill=d.rad([(0, AMBER, 0.9), (45, EMBER, 0.6), (100, EMBER, 0)])))
    d.add(*wisp(d, bx, by - 8, 110, 22, 0.16, 2.0))
    return d


@sprite
def tile_vape():
    d = Doc("tile_vape", 440, 440, "menu tile")
    d.add(*tile_base(d))
    # vapour cloud: overlapping soft blobs
    for (cx, cy, rr, op) in ((150, 120, 70, 0.22), (215, 96, 60, 0.18), (112, 160, 50, 0.16), (270, 120, 46, 0.12),
                             (180, 150, 56, 0.16)):
        d.add(el("circle", cx=cx, cy=cy, r=rr, fill=d.rad([(0, "#f0f4f8", op), (100, "#f0f4f8", 0)])))
    d.add(g(vape_draw(d, 1), transform="translate(190,56) scale(0.48)"))
    d.add(g(vape_draw(d, 0), transform="translate(130,90) rotate(18) scale(0.44)"))
    return d


@sprite
def tile_roll():
    d = Doc("tile_roll", 440, 440, "menu tile")
    d.add(*tile_base(d))
    r = rng(17)
    sheet = poly([(80, 170), (330, 140), (352, 290), (100, 320)])
    d.add(el("path", d=sheet, fill="#000000", opacity=0.35, transform="translate(4,8)"))
    d.add(el("path", d=sheet, fill=d.lin([(0, "#fffaf0"), (100, "#e4dccd")])))
    d.add(el("path", d="M84,190 L333,160", stroke="#d8c8a0", stroke_width=10, opacity=0.8))
    lines = " ".join(f"M{f(82 + t * 20)},{f(170 + t * 150)} L{f(330 + t * 22)},{f(140 + t * 150)}"
                     for t in (0.25, 0.5, 0.75))
    d.add(el("path", d=lines, stroke="#c8bca8", stroke_width=1, opacity=0.5))
    # tobacco heap along the middle
    heap = smooth([(120, 262), (140, 236), (180, 226), (230, 214), (280, 206), (316, 214), (322, 240), (280, 252),
                   (220, 260), (160, 268)], close=True)
    d.add(el("path", d=heap, fill=d.lin([(0, "#a06a34"), (100, "#5c3a1e")])))
    strands = []
    for _ in range(90):
        x = r.uniform(128, 318)
        y = 236 + (x - 128) * -0.12 + r.uniform(-16, 22)
        a = r.uniform(0, math.pi)
        ln = r.uniform(6, 18)
        strands.append(f"M{f(x)},{f(y)} q{f(math.cos(a) * ln * 0.5)},{f(-3)} {f(math.cos(a) * ln)},{f(math.sin(a) * ln * 0.4)}")
    d.add(el("path", d=" ".join(strands[:45]), fill="none", stroke="#c08848", stroke_width=1.6, opacity=0.8,
             stroke_linecap="round"))
    d.add(el("path", d=" ".join(strands[45:]), fill="none", stroke="#3e2410", stroke_width=1.4, opacity=0.7,
             stroke_linecap="round"))
    # a finished roll-up lying in front
    d.add(g([el("rect", x=0, y=-17, width=250, height=34, rx=14, fill="#efe7d8"),
             el("rect", x=0, y=-17, width=36, height=34, rx=6, fill="#e8d7b0"),
             el("path", d="M248,-16 C256,-10 260,-4 272,-2 C260,2 256,10 248,16 Z", fill="#e4dacb"),
             el("path", d="M252,-8 L268,-1 M252,8 L266,1", stroke="#b8aa92", stroke_width=1.5, stroke_linecap="round"),
             el("path", d="M40,-10 H240 M60,4 H220", stroke="#8a5a2b", stroke_width=3, opacity=0.18),
             el("rect", x=0, y=-17, width=256, height=34, rx=14, fill=cyl(d, False))],
            transform="translate(96,362) rotate(-10)"))
    return d


@sprite
def tile_gadgets():
    d = Doc("tile_gadgets", 440, 440, "menu tile")
    d.add(*tile_base(d))
    d.add(*gadget_art.tile_parts(d))
    return d


# =============================================================================================
# Cigarette pack fronts (300x440): a flip-top lid above y=120

def pack(d, i, b):
    W, H = 300, 440
    out = [el("rect", x=4, y=8, width=W - 6, height=H - 8, rx=16, fill="#000000", opacity=0.45)]
    box = rrect(2, 2, W - 6, H - 8, 14)
    main, dark, acc = b["main"], b["dark"], b["accent"]
    out.append(el("path", d=box, fill=d.lin([(0, main), (100, dark)])))
    if i == 0:
        out.append(el("path", d="M2,16 Q2,2 16,2 H280 Q294,2 294,16 V122 H2 Z", fill=acc))
        out.append(el("path", d="M2,110 H294 M2,114 H294", stroke=main, stroke_width=2))
        out.append(el("ellipse", cx=148, cy=230, rx=78, ry=84, fill=acc))
        out.append(el("ellipse", cx=148, cy=230, rx=70, ry=76, fill="none", stroke=main, stroke_width=3))
        out.extend(emblem(d, "flame", 148, 228, 50, main, "#ffb347"))
        out.append(text(b["name"], 148, 370, 38, acc, 6.5))
        out.append(text(b["sub"], 148, 404, 13, acc, 2.2, gap=40, opacity=0.85))
        out.append(text(b["name"], 148, 70, 22, main, 4))
    elif i == 1:
        out.append(el("path", d="M2,330 L294,150 V220 L2,400 Z", fill=d.lin([(0, "#e8ecf2"), (50, "#9aa4b2"), (100, "#dfe4ea")], "0%", "0%", "100%", "100%"), opacity=0.85))
        out.append(el("path", d="M2,340 L294,160 M2,390 L294,210", stroke=dark, stroke_width=1.5, opacity=0.6))
        out.extend(emblem(d, "moon", 150, 200, 46, acc, acc, main))
        out.append(el("circle", cx=150, cy=200, r=62, fill="none", stroke=acc, stroke_width=2, opacity=0.6))
        out.append(text(b["name"], 150, 90, 34, acc, 5.5))
        out.append(text(b["sub"], 150, 414, 13, acc, 2.2, gap=36))
    elif i == 2:
        out.append(el("path", d="M2,16 Q2,2 16,2 H280 Q294,2 294,16 V250 C230,280 170,220 100,250 C60,266 30,262 2,250 Z",
                      fill=acc))
        out.extend(emblem(d, "fern", 150, 160, 70, main))
        out.append(text(b["name"], 150, 338, 30, acc, 5.2, gap=22))
        out.append(text(b["sub"], 150, 382, 15, acc, 2.4, gap=40, opacity=0.85))
        out.append(el("path", d="M2,118 H294", stroke=main, stroke_width=1.2, opacity=0.35))
    elif i == 3:
        out.append(el("rect", x=16, y=16, width=264, height=400, rx=6, fill="none", stroke=acc, stroke_width=3))
        out.append(el("rect", x=24, y=24, width=248, height=384, rx=4, fill="none", stroke=acc, stroke_width=1.2))
        out.append(el("path", d="M24,120 H272", stroke=acc, stroke_width=1.2))
        out.extend(emblem(d, "diamond", 148, 232, 58, acc, main))
        out.append(text(b["name"], 148, 346, 36, acc, 5.5, gap=30))
        out.append(text(b["sub"], 148, 384, 12, acc, 2, gap=34, opacity=0.85))
        out.append(el("path", d=star(148, 72, 14, 6), fill=acc))
        out.append(el("path", d="M72,72 H120 M176,72 H224", stroke=acc, stroke_width=2))
    elif i == 4:
        out.append(el("path", d=box, fill=d.lin([(0, "#9fcdf0"), (60, "#e8f3fb"), (100, "#ffffff")])))
        for k, y in enumerate((330, 356, 382)):
            out.append(el("path", d=f"M2,{y} C60,{y - 22} 100,{y + 22} 150,{y} C200,{y - 22} 240,{y + 22} 294,{y}",
                          fill="none", stroke=main, stroke_width=6 - k, opacity=0.7 - k * 0.15))
        out.append(el("circle", cx=150, cy=180, r=52, fill=main, opacity=0.9))
        out.extend(emblem(d, "wave", 150, 180, 34, acc))
        out.append(text(b["name"], 150, 290, 30, dark, 5, gap=24))
        out.append(text(b["sub"], 150, 80, 14, dark, 2.4, gap=40, opacity=0.8))
        out.append(el("path", d="M2,118 H294", stroke=dark, stroke_width=1.2, opacity=0.25))
    else:
        out.append(el("circle", cx=150, cy=210, r=96, fill=dark))
        out.extend(emblem(d, "sun", 150, 210, 84, acc, main))
        out.append(el("path", d="M2,330 H294 V420 Q294,434 280,434 H16 Q2,434 2,420 Z", fill=dark))
        out.append(text(b["name"], 148, 390, 36, acc, 6, gap=28))
        out.append(text(b["sub"], 150, 80, 14, dark, 2.4, gap=40))
        out.append(el("path", d="M2,118 H294", stroke=dark, stroke_width=1.2, opacity=0.35))
    # lid seam, gloss and box shading
    out.append(el("path", d="M2,122 H294", stroke="#000000", stroke_width=2, opacity=0.35))
    out.append(el("path", d="M2,124.5 H294", stroke="#ffffff", stroke_width=1, opacity=0.3))
    out.append(el("path", d=box, fill=d.lin([(0, "#000000", 0.25), (8, "#ffffff", 0.10), (20, "#ffffff", 0.0),
                                             (88, "#000000", 0.0), (100, "#000000", 0.35)], "0%", "0%", "100%", "0%")))
    out.append(el("path", d="M2,16 Q2,2 16,2 H280 Q294,2 294,16 V40 L2,120 Z", fill="#ffffff", opacity=0.06))
    out.append(el("path", d=box, fill="none", stroke="#000000", stroke_width=1.5, opacity=0.4))
    return out


for _i, _b in enumerate(CIG_BRANDS):
    def _mk(i=_i, b=_b):
        d = Doc(f"brand_cig_{i}", 300, 440, f"{b['name']} pack front")
        d.add(*pack(d, i, b))
        return d
    _mk.__name__ = f"brand_cig_{_i}"
    sprite(_mk)


# =============================================================================================
# The gadget collection lives in its own module.

gadget_art.register(sprite)


# =============================================================================================

import workshop_sprites  # noqa: E402  (the vape scene and the rolling workshop)

workshop_sprites.register(sys.modules[__name__])


def main(argv):
    os.makedirs(OUT, exist_ok=True)
    names = argv[1:] or sorted(SPRITES)
    for n in names:
        doc = SPRITES[n]()
        data = doc.svg()
        path = os.path.join(OUT, f"{n}.svg")
        with open(path, "w") as fh:
            fh.write(data)
        if len(data) > 30000:
            print(f"warning: {n}.svg is {len(data)} bytes", file=sys.stderr)
    print(f"{len(names)} sprites written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main(sys.argv)
