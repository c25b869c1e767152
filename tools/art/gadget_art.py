"""The gadget collection's sprites: six lighters, three tasers, three hair trimmers, their
flames, arcs and overlays, and the collection's interface. Imported by make_sprites.py, which
owns the sprite list; every function here is registered there through `register(sprite)`.

Metal is drawn as layered linear gradients (a broad body ramp, then a narrow specular streak
and a dark reflected edge) so chrome and brass catch the light the same way on every item.
"""
import math

from svglib import Doc, el, g, arc, rrect, poly, smooth, star, text, rng, f

# ---------------------------------------------------------------------------------------------
# Finishes: stops of the broad ramp (left to right), the streak colour, the engraving colour.

FINISHES = {
    "chrome": dict(ramp=[(0, "#5d6168"), (12, "#f4f6f8"), (26, "#a7adb5"), (48, "#e9ecef"), (64, "#8b9199"),
                         (82, "#dfe3e7"), (100, "#4a4e54")], streak="#ffffff", line="#3a3e44", edge="#2a2d31"),
    "brass": dict(ramp=[(0, "#6b4a17"), (12, "#ffe7a3"), (28, "#c8962f"), (50, "#f6d27a"), (66, "#a87a22"),
                        (84, "#edc766"), (100, "#5a3c10")], streak="#fff6d8", line="#5a3c10", edge="#3a260a"),
    "copper": dict(ramp=[(0, "#5e2a14"), (12, "#ffc3a0"), (28, "#c06a3c"), (50, "#f0a57a"), (66, "#9a4c28"),
                         (84, "#e09068"), (100, "#4a200e")], streak="#ffe6d8", line="#4a200e", edge="#33150a"),
    "gunmetal": dict(ramp=[(0, "#1c1f24"), (12, "#8d949e"), (28, "#3f454d"), (50, "#737b85"), (66, "#2e3339"),
                           (84, "#5f6670"), (100, "#15181c")], streak="#d8e0ea", line="#0c0e10", edge="#08090b"),
    "matte": dict(ramp=[(0, "#0d0d0f"), (14, "#3b3b40"), (30, "#1c1c20"), (55, "#2a2a2f"), (80, "#1a1a1e"),
                        (100, "#09090a")], streak="#9a9aa3", line="#d4a845", edge="#000000"),
    "enamel": dict(ramp=[(0, "#0b3d3a"), (14, "#4fd1c0"), (30, "#13847a"), (55, "#2fb3a3"), (80, "#0f6d64"),
                         (100, "#072a27")], streak="#e8fffb", line="#e9c46a", edge="#04201d"),
}


def metal(d, finish, x0=0, x1=100):
    """The broad ramp across [x0, x1] px of a userSpace box (x in px)."""
    fin = FINISHES[finish]
    return d.lin(fin["ramp"], x0, 0, x1, 0, user=True)


def streaks(d, path, finish, x0, x1, y0, y1):
    """Specular streak down the left third, a soft bloom top-left, a dark reflected right edge."""
    fin = FINISHES[finish]
    w = x1 - x0
    return [
        el("path", d=path, fill=d.lin([(0, "#ffffff", 0), (14, fin["streak"], 0), (19, fin["streak"], 0.75),
                                       (23, fin["streak"], 0.05), (60, "#ffffff", 0), (100, "#000000", 0)],
                                      x0, 0, x1, 0, user=True)),
        el("path", d=path, fill=d.rad([(0, "#ffffff", 0.35), (100, "#ffffff", 0)], x0 + w * 0.25, y0 + 10,
                                      w * 0.6, user=True)),
        el("path", d=path, fill=d.lin([(0, "#000000", 0), (70, "#000000", 0), (100, "#000000", 0.45)],
                                      0, y0, 0, y1, user=True)),
        el("path", d=path, fill="none", stroke=fin["edge"], stroke_width=2.2, opacity=0.85),
    ]


# ---------------------------------------------------------------------------------------------
# Lighters: body 200x300 (case y 100..296 with the chimney and wheel above it), cap 200x100
# hinged at (195, 100) of the body, which is the cap sprite's bottom-right corner region.

LIGHTERS = [
    dict(finish="chrome", deco="brushed", name="Classic chrome"),
    dict(finish="brass", deco="engraved", name="Brass scroll"),
    dict(finish="matte", deco="pinstripe", name="Black and gold"),
    dict(finish="copper", deco="hammered", name="Hammered copper"),
    dict(finish="gunmetal", deco="flame", name="Gunmetal flame"),
    dict(finish="enamel", deco="diamond", name="Jade enamel"),
]

CASE = rrect(10, 100, 180, 196, 18)
CAP = "M10,100 V22 Q10,4 28,4 H172 Q190,4 190,22 V100 Z"


def deco(d, kind, fin, top, bottom):
    line = FINISHES[fin]["line"]
    out = []
    if kind == "brushed":
        r = rng(7 + top)
        out.append(el("path", d=" ".join(f"M{f(12 + i * 2.2 + r.uniform(-0.4, 0.4))},{top + 4} V{bottom - 4}"
                                         for i in range(80)), stroke="#ffffff", stroke_width=0.6, opacity=0.12))
    elif kind == "engraved":
        cy = (top + bottom) / 2
        for s in (1, -1):
            pts = [(100 + s * (10 + k * 12), cy + math.sin(k * 1.3) * 18 * (1 if k % 2 else -1)) for k in range(7)]
            out.append(el("path", d=smooth(pts), fill="none", stroke=line, stroke_width=2.2, opacity=0.65))
            for k in range(1, 7):
                x, y = pts[k]
                out.append(el("path", d=f"M{f(x)},{f(y)} q{f(s * 6)},-10 {f(s * 12)},-4", fill="none", stroke=line,
                              stroke_width=1.6, opacity=0.6))
        out.append(el("circle", cx=100, cy=cy, r=12, fill="none", stroke=line, stroke_width=2.4, opacity=0.7))
        out.append(el("path", d=star(100, cy, 7, 3, 8), fill=line, opacity=0.6))
    elif kind == "pinstripe":
        out.append(el("rect", x=22, y=top + 10, width=156, height=bottom - top - 20, rx=8, fill="none", stroke=line,
                      stroke_width=2.4))
        out.append(el("rect", x=28, y=top + 16, width=144, height=bottom - top - 32, rx=5, fill="none", stroke=line,
                      stroke_width=1, opacity=0.7))
        cy = (top + bottom) / 2
        out.append(el("path", d=f"M100,{cy - 26} L122,{cy} L100,{cy + 26} L78,{cy} Z", fill="none", stroke=line,
                      stroke_width=2.2))
        out.append(el("circle", cx=100, cy=cy, r=5, fill=line))
    elif kind == "hammered":
        r = rng(11)
        for _ in range(38):
            x, y = r.uniform(18, 182), r.uniform(top + 8, bottom - 8)
            rr = r.uniform(6, 11)
            out.append(el("ellipse", cx=f(x), cy=f(y), rx=f(rr), ry=f(rr * 0.8),
                          fill=d.rad([(0, "#ffffff", 0.22), (60, "#ffffff", 0.0), (100, "#000000", 0.22)],
                                     "38%", "35%", "62%")))
    elif kind == "flame":
        # three licks of an engraved flame rising from the bottom, gold inlay on dark metal
        base = bottom - 18
        for k, (x, h, w) in enumerate(((70, 120, 34), (100, 150, 40), (130, 110, 32))):
            tip = base - h
            lick = (f"M{x - w},{base} C{x - w - 6},{base - h * 0.45} {x - w * 0.2},{base - h * 0.55} {x - w * 0.35},"
                    f"{tip + h * 0.25} C{x + w * 0.1},{tip + h * 0.4} {x},{tip + h * 0.1} {x + w * 0.15},{tip} "
                    f"C{x + w * 0.9},{base - h * 0.55} {x + w + 8},{base - h * 0.3} {x + w},{base} Z")
            out.append(el("path", d=lick, fill=d.lin([(0, "#ffd36b", 0.55), (60, "#ff7a1a", 0.35),
                                                      (100, "#b8200a", 0.15)]), stroke="#e9b44c",
                          stroke_width=2.2, stroke_linejoin="round", opacity=0.95))
        out.append(el("path", d=f"M26,{base + 6} H174", stroke="#e9b44c", stroke_width=2.4, opacity=0.8))
    elif kind == "diamond":
        cy = (top + bottom) / 2
        for k in range(-3, 4):
            x = 100 + k * 26
            out.append(el("path", d=f"M{x},{top + 12} L{x + 13},{cy} L{x},{bottom - 12} L{x - 13},{cy} Z", fill="none",
                          stroke=line, stroke_width=1.8, opacity=0.8))
        out.append(el("rect", x=14, y=top + 6, width=172, height=bottom - top - 12, rx=10, fill="none", stroke=line,
                      stroke_width=2.6))
    return out


def lighter_body_parts(d, i):
    L = LIGHTERS[i]
    fin = L["finish"]
    out = []
    # chimney (windscreen) with its holes, behind the wheel
    chim = rrect(40, 30, 112, 74, 6)
    out.append(el("path", d=chim, fill=metal(d, "chrome", 40, 152)))
    holes = []
    for row, y in enumerate((50, 74)):
        for k in range(4):
            holes.append(arc(58 + k * 25 + (6 if row else 0), y, 6.5, 6.5, 0, 360) + " Z")
    out.append(el("path", d=" ".join(holes), fill="#15120f"))
    out.append(el("path", d=" ".join(holes), fill="none", stroke="#ffffff", stroke_width=1, opacity=0.35))
    out.extend(streaks(d, chim, "chrome", 40, 152, 30, 104))
    # the striker wheel and its cam
    out.append(el("rect", x=152, y=36, width=26, height=62, rx=5, fill=metal(d, "chrome", 152, 178)))
    out.append(el("circle", cx=162, cy=44, r=17, fill=d.rad([(0, "#b8bdc4"), (70, "#5e636a"), (100, "#2a2d31")])))
    knurl = " ".join(f"M{f(162 + 17 * math.cos(a))},{f(44 + 17 * math.sin(a))} L{f(162 + 12 * math.cos(a))},"
                     f"{f(44 + 12 * math.sin(a))}" for a in (math.radians(k * 15) for k in range(24)))
    out.append(el("path", d=knurl, stroke="#1c1e21", stroke_width=1.6))
    out.append(el("circle", cx=162, cy=44, r=4.5, fill="#d9dde2", stroke="#2a2d31", stroke_width=1.2))
    out.append(el("path", d="M42,104 V98 H150 V104 Z", fill="#2a2d31", opacity=0.8))
    # the case
    out.append(el("path", d=CASE, fill=metal(d, fin, 10, 190)))
    out.extend(deco(d, L["deco"], fin, 100, 296))
    out.extend(streaks(d, CASE, fin, 10, 190, 100, 296))
    # hinge knuckles at the top right, the seam under the cap
    out.append(el("rect", x=180, y=92, width=16, height=24, rx=5, fill=metal(d, fin, 180, 196),
             stroke=FINISHES[fin]["edge"], stroke_width=1.4))
    out.append(el("path", d="M10,104 H190", stroke="#000000", stroke_width=2.5, opacity=0.5))
    out.append(el("path", d="M12,107 H188", stroke="#ffffff", stroke_width=1.2, opacity=0.35))
    # a glint on the bottom corner
    out.append(el("path", d=star(30, 276, 9, 1.8, 4), fill="#ffffff", opacity=0.8))
    return out



def lighter_body_doc(i):
    L = LIGHTERS[i]
    d = Doc(f"lighter_body_{i}", 200, 300, f"{L['name']} lighter: case, chimney and wheel")
    d.add(*lighter_body_parts(d, i))
    return d


def lighter_cap_parts(d, i):
    L = LIGHTERS[i]
    fin = L["finish"]
    out = []
    out.append(el("path", d=CAP, fill=metal(d, fin, 10, 190)))
    if L["deco"] in ("brushed", "hammered"):
        out.extend(deco(d, L["deco"], fin, 4, 100))
    elif L["deco"] == "pinstripe":
        out.append(el("path", d="M22,96 V28 Q22,16 34,16 H166 Q178,16 178,28 V96", fill="none",
                 stroke=FINISHES[fin]["line"], stroke_width=2.4))
    elif L["deco"] == "diamond":
        out.append(el("path", d="M14,96 V24 Q14,10 28,10 H172 Q186,10 186,24 V96", fill="none",
                 stroke=FINISHES[fin]["line"], stroke_width=2.6))
    elif L["deco"] == "engraved":
        out.append(el("path", d=smooth([(30, 60), (60, 40), (100, 56), (140, 40), (170, 60)]), fill="none",
                 stroke=FINISHES[fin]["line"], stroke_width=2.2, opacity=0.65))
    out.extend(streaks(d, CAP, fin, 10, 190, 4, 100))
    out.append(el("path", d="M28,8 H172", stroke="#ffffff", stroke_width=2, opacity=0.55, stroke_linecap="round"))
    out.append(el("rect", x=180, y=78, width=16, height=22, rx=5, fill=metal(d, fin, 180, 196),
             stroke=FINISHES[fin]["edge"], stroke_width=1.4))
    return out



def lighter_cap_doc(i):
    L = LIGHTERS[i]
    d = Doc(f"lighter_cap_{i}", 200, 100, f"{L['name']} lighter: the cap, hinged at its bottom right")
    d.add(*lighter_cap_parts(d, i))
    return d


def flame_parts(d):
    out = []
    outer = "M60,2 C74,50 112,92 108,160 C105,218 86,256 60,258 C34,256 15,218 12,160 C8,100 44,66 60,2 Z"
    mid = "M60,46 C70,84 94,116 90,170 C88,214 76,246 60,248 C44,246 32,214 30,170 C28,124 50,96 60,46 Z"
    inner = "M60,118 C66,140 78,160 76,196 C75,224 68,242 60,244 C52,242 45,224 44,196 C42,168 54,146 60,118 Z"
    out.append(el("path", d=outer, fill=d.lin([(0, "#ff3a0a", 0.0), (18, "#ff5a14", 0.55), (60, "#ff8a22", 0.9),
                                          (100, "#ffb347", 0.7)])))
    out.append(el("path", d=mid, fill=d.lin([(0, "#ffb347", 0.2), (40, "#ffd36b", 0.9), (100, "#fff1b8", 1)])))
    out.append(el("path", d=inner, fill=d.lin([(0, "#fffdf2", 0.6), (70, "#ffffff", 1), (100, "#bcd8ff", 0.9)])))
    out.append(el("ellipse", cx=60, cy=246, rx=22, ry=12, fill=d.rad([(0, "#6aa8ff", 0.9), (100, "#2a5cff", 0)])))
    return out


def flame_core():
    d = Doc("flame_core", 120, 260, "the lighter's flame, drawn additive; its base sits at the bottom centre")
    d.add(*flame_parts(d))
    return d


def flame_glow():
    d = Doc("flame_glow", 320, 320, "soft warm glow around a flame (additive)")
    d.add(el("circle", cx=160, cy=160, r=158, fill=d.rad([(0, "#ffd36b", 0.55), (30, "#ff9a33", 0.28),
                                                          (65, "#ff6a1a", 0.08), (100, "#ff4a0a", 0)])))
    return d


def spark_dot():
    d = Doc("spark_dot", 32, 32, "a hot spark: white core, amber rim (tinted by code)")
    d.add(el("circle", cx=16, cy=16, r=15, fill=d.rad([(0, "#ffffff", 1), (30, "#ffffff", 0.9), (60, "#ffffff", 0.3),
                                                       (100, "#ffffff", 0)])))
    return d


# ---------------------------------------------------------------------------------------------
# Tasers: 220x380, electrodes on top (tips at y 14, x 74 and 146).

TASERS = [
    dict(name="Night patrol", body=("#2b2d33", "#0b0c0e"), stripe="#f2c230", btn="#d23a2a", led="#7aff9a",
         shape="grip"),
    dict(name="Rose compact", body=("#f3b6c4", "#9c4a63"), stripe="#ffe2c6", btn="#ffffff", led="#ff6ad5",
         shape="compact"),
    dict(name="Storm baton", body=("#4a5563", "#161b22"), stripe="#38b6ff", btn="#38b6ff", led="#38b6ff",
         shape="baton"),
]


def taser_parts(d, i):
    T = TASERS[i]
    out = []
    # electrodes: chrome posts with hot tips
    for x in (74, 146):
        out.append(el("rect", x=x - 7, y=12, width=14, height=70, rx=5, fill=metal(d, "chrome", x - 7, x + 7)))
        out.append(el("circle", cx=x, cy=14, r=8, fill=d.rad([(0, "#ffffff"), (60, "#cfe8ff"), (100, "#6a7480")])))
    if T["shape"] == "grip":
        body = "M30,70 H190 Q206,70 206,92 V220 C206,250 176,262 176,300 V356 Q176,376 156,376 H64 " \
               "Q44,376 44,356 V300 C44,262 14,250 14,220 V92 Q14,70 30,70 Z"
    elif T["shape"] == "compact":
        body = rrect(34, 64, 152, 312, 70)
    else:
        body = "M40,70 H180 Q194,70 194,90 V150 Q186,166 178,176 V352 Q178,376 154,376 H66 Q42,376 42,352 " \
               "V176 Q34,166 26,150 V90 Q26,70 40,70 Z"
    top, bot = T["body"]
    out.append(el("path", d=body, fill=d.lin([(0, top), (100, bot)])))
    out.append(el("path", d=body, fill=d.lin([(0, "#000000", 0.35), (12, "#ffffff", 0.06), (22, "#ffffff", 0.32),
                                         (30, "#ffffff", 0.04), (70, "#000000", 0.05), (100, "#000000", 0.5)],
                                        0, 0, 220, 0, user=True)))
    # the face plate between the electrodes, a stripe, the trigger and the charge LED
    out.append(el("rect", x=50, y=76, width=120, height=30, rx=8, fill=metal(d, "gunmetal", 50, 170)))
    out.append(el("path", d="M60,91 H160", stroke="#000000", stroke_width=6, stroke_linecap="round", opacity=0.6))
    if T["shape"] == "compact":
        out.append(el("path", d="M34,210 H186", stroke=T["stripe"], stroke_width=10, opacity=0.9))
        out.append(el("circle", cx=110, cy=280, r=26, fill=T["btn"], stroke="#9c4a63", stroke_width=3))
        out.append(el("circle", cx=110, cy=280, r=12, fill="none", stroke="#e08aa0", stroke_width=3))
        out.append(el("path", d=star(110, 150, 16, 6), fill=T["stripe"], opacity=0.9))
    else:
        out.append(el("rect", x=14 if T["shape"] == "grip" else 26, y=150, width=192 if T["shape"] == "grip" else 168,
                 height=16, fill=T["stripe"]))
        out.append(el("rect", x=88, y=196, width=44, height=54, rx=12, fill=T["btn"]))
        out.append(el("rect", x=92, y=200, width=36, height=16, rx=8, fill="#ffffff", opacity=0.3))
        ridges = " ".join(f"M{70},{y} H{150}" for y in range(276, 352, 10))
        out.append(el("path", d=ridges, stroke="#000000", stroke_width=4, stroke_linecap="round", opacity=0.45))
        out.append(el("path", d=" ".join(f"M{70},{y + 2} H{150}" for y in range(276, 352, 10)), stroke="#ffffff",
                 stroke_width=1, opacity=0.12))
    out.append(el("circle", cx=176 if T["shape"] != "compact" else 150, cy=124, r=6, fill=T["led"]))
    out.append(el("circle", cx=176 if T["shape"] != "compact" else 150, cy=124, r=14,
             fill=d.rad([(0, T["led"], 0.6), (100, T["led"], 0)])))
    out.append(el("path", d=body, fill="none", stroke="#000000", stroke_width=2.5, opacity=0.6))
    return out



def taser_doc(i):
    T = TASERS[i]
    d = Doc(f"taser_{i}", 220, 380, f"{T['name']} stun device, electrodes up")
    d.add(*taser_parts(d, i))
    return d


def arc_parts(d, k):
    out = []
    r = rng(100 + k)

    def bolt(amp, seed_shift):
        pts = [(64, 50)]
        for j in range(1, 10):
            pts.append((64 + j * 7.2, 50 + r.uniform(-amp, amp) * math.sin(math.pi * j / 10)))
        pts.append((136, 50))
        return pts

    main = bolt(30, 0)
    second = bolt(22, 1)
    out.append(el("ellipse", cx=100, cy=50, rx=96, ry=46, fill=d.rad([(0, "#ffffff", 0.55), (45, "#ffffff", 0.18),
                                                               (100, "#ffffff", 0)])))
    for pts, scale in ((main, 1.0), (second, 0.6)):
        path = poly(pts, close=False)
        for w, op in ((18 * scale, 0.14), (9 * scale, 0.3), (4.5 * scale, 0.75), (2 * scale, 1.0)):
            out.append(el("path", d=path, fill="none", stroke="#ffffff", stroke_width=w, opacity=op,
                     stroke_linejoin="round", stroke_linecap="round"))
    for j in (3, 6):
        x, y = main[j]
        fork = poly([(x, y), (x + r.uniform(-10, 10), y + r.uniform(-26, 26)),
                     (x + r.uniform(-22, 22), y + r.choice((-1, 1)) * r.uniform(30, 44))], close=False)
        out.append(el("path", d=fork, fill="none", stroke="#ffffff", stroke_width=2.4, opacity=0.85,
                 stroke_linecap="round", stroke_linejoin="round"))
    for x in (64, 136):
        out.append(el("circle", cx=x, cy=50, r=10, fill=d.rad([(0, "#ffffff", 1), (100, "#ffffff", 0)])))
    return out


# ---------------------------------------------------------------------------------------------
# Hair trimmers: 200x440, blade at the top.

TRIMMERS = [
    dict(name="Barber black", body=("#2a2a2e", "#0a0a0c"), accent="chrome", blade="chrome", style="classic"),
    dict(name="Vintage gold", body=("#e8c46a", "#7a5312"), accent="brass", blade="chrome", style="vintage"),
    dict(name="Mint cordless", body=("#f4fbf8", "#9fd8c6"), accent="chrome", blade="gunmetal", style="modern"),
]


def arc_doc(k):
    d = Doc(f"arc_{k}", 200, 100, "an electric arc between two electrodes 72 px apart (additive, tinted)")
    d.add(*arc_parts(d, k))
    return d


def trimmer_parts(d, i):
    T = TRIMMERS[i]
    out = []
    # the blade: a comb of teeth over a flat plate
    plate = "M26,20 H174 Q182,20 182,30 V76 H18 V30 Q18,20 26,20 Z"
    out.append(el("path", d=plate, fill=metal(d, T["blade"], 18, 182)))
    teeth = " ".join(f"M{x},8 V40" for x in range(30, 176, 9))
    out.append(el("path", d=teeth, stroke=FINISHES[T["blade"]]["edge"], stroke_width=5.5, stroke_linecap="round"))
    out.append(el("path", d=teeth, stroke="#ffffff", stroke_width=1.4, stroke_linecap="round", opacity=0.6))
    out.extend(streaks(d, plate, T["blade"], 18, 182, 20, 76))
    if T["style"] == "modern":
        body = "M22,70 H178 Q190,70 188,92 L172,400 Q168,432 136,432 H64 Q32,432 28,400 L12,92 Q10,70 22,70 Z"
    elif T["style"] == "vintage":
        body = "M20,70 H180 Q196,70 194,100 C190,180 172,220 172,300 V400 Q172,432 140,432 H60 Q28,432 28,400 " \
               "V300 C28,220 10,180 6,100 Q4,70 20,70 Z"
    else:
        body = rrect(16, 70, 168, 362, 44)
    top, bot = T["body"]
    out.append(el("path", d=body, fill=d.lin([(0, top), (100, bot)])))
    out.append(el("path", d=body, fill=d.lin([(0, "#000000", 0.3), (14, "#ffffff", 0.08), (24, "#ffffff", 0.4),
                                         (32, "#ffffff", 0.05), (72, "#000000", 0.04), (100, "#000000", 0.45)],
                                        0, 0, 200, 0, user=True)))
    # the collar under the blade and the switch
    out.append(el("rect", x=16, y=70, width=168, height=24, rx=6, fill=metal(d, T["accent"], 16, 184)))
    if T["style"] == "classic":
        out.append(el("rect", x=82, y=150, width=36, height=70, rx=18, fill="#111113", stroke="#55585e", stroke_width=2))
        out.append(el("rect", x=88, y=158, width=24, height=30, rx=12, fill=metal(d, "chrome", 88, 112)))
        out.append(el("path", d=" ".join(f"M40,{y} H160" for y in range(300, 400, 12)), stroke="#000000",
                 stroke_width=5, stroke_linecap="round", opacity=0.5))
    elif T["style"] == "vintage":
        out.append(el("path", d=smooth([(60, 260), (80, 230), (100, 250), (120, 230), (140, 260)]), fill="none",
                 stroke="#5a3c10", stroke_width=3))
        out.append(el("circle", cx=100, cy=300, r=24, fill=metal(d, "chrome", 76, 124), stroke="#5a3c10", stroke_width=3))
        out.append(el("path", d=star(100, 300, 12, 5), fill="#5a3c10", opacity=0.7))
        out.append(el("rect", x=84, y=140, width=32, height=56, rx=10, fill="#3a260a"))
    else:
        out.append(el("rect", x=86, y=140, width=28, height=28, rx=14, fill="#ffffff", stroke="#7cc7b0", stroke_width=3))
        out.append(el("path", d="M100,146 V156 M93,150 A9,9 0 1 0 107,150", fill="none", stroke="#3aa88a", stroke_width=2.4,
                 stroke_linecap="round"))
        for k in range(4):
            out.append(el("rect", x=70 + k * 16, y=360, width=10, height=10, rx=3, fill="#3aa88a" if k < 3 else "#cfe9df"))
    out.append(el("path", d=body, fill="none", stroke="#000000", stroke_width=2.2, opacity=0.55))
    return out


# ---------------------------------------------------------------------------------------------
# Backdrops and overlays


def trimmer_doc(i):
    T = TRIMMERS[i]
    d = Doc(f"trimmer_{i}", 200, 440, f"{T['name']} hair trimmer, blade up")
    d.add(*trimmer_parts(d, i))
    return d


def gadget_bg():
    W, H = 800, 1100
    d = Doc("gadget_bg", W, H, "a velvet display case under a spotlight")
    d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.lin([(0, "#1d1419"), (55, "#120b0f"), (100, "#07050a")])))
    folds = " ".join(f"M{x},0 C{x + 30},{H * 0.3} {x - 30},{H * 0.6} {x + 10},{H}" for x in range(-20, W + 40, 60))
    d.add(el("path", d=folds, fill="none", stroke="#000000", stroke_width=26, opacity=0.22))
    d.add(el("path", d=folds, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.03))
    d.add(el("ellipse", cx=400, cy=470, rx=420, ry=520, fill=d.rad([(0, "#ffd9a8", 0.22), (40, "#ff9a4a", 0.08),
                                                                   (100, "#000000", 0)])))
    d.add(el("ellipse", cx=400, cy=860, rx=300, ry=60, fill=d.rad([(0, "#000000", 0.6), (100, "#000000", 0)])))
    d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.rad([(0, "#000000", 0), (70, "#000000", 0.2),
                                                               (100, "#000000", 0.75)], "50%", "45%", "75%")))
    return d


def overlay_doc(name, kind):
    d = Doc(name, 540, 960, "a flicker overlay (white; tinted and faded by code)")
    if kind == "arc":
        d.add(el("rect", x=0, y=0, width=540, height=960, fill=d.rad([(0, "#ffffff", 0.85), (35, "#ffffff", 0.35),
                                                                       (100, "#ffffff", 0)], "50%", "38%", "70%")))
    elif kind == "buzz":
        d.add(el("rect", x=0, y=0, width=540, height=960, fill=d.rad([(0, "#ffffff", 0), (60, "#ffffff", 0.05),
                                                                       (100, "#ffffff", 0.6)], "50%", "50%", "75%")))
    else:
        d.add(el("rect", x=0, y=0, width=540, height=960, fill=d.rad([(0, "#ffffff", 0.55), (100, "#ffffff", 0.12)],
                                                                      "50%", "45%", "80%")))
    return d


# ---------------------------------------------------------------------------------------------
# Interface

def round_button(d, size=160, ring="#ffb347"):
    c = size / 2
    return [
        el("circle", cx=c, cy=c + 4, r=c - 6, fill="#000000", opacity=0.45),
        el("circle", cx=c, cy=c, r=c - 8, fill=d.lin([(0, "#3a2a20"), (100, "#140e0c")])),
        el("circle", cx=c, cy=c, r=c - 8, fill=d.rad([(0, "#ffffff", 0.14), (100, "#ffffff", 0)], "40%", "28%", "60%")),
        el("circle", cx=c, cy=c, r=c - 9, fill="none", stroke=ring, stroke_width=3, opacity=0.7),
    ]


def icon_doc(name, glyph):
    d = Doc(name, 160, 160, "a round settings button")
    d.add(*round_button(d))
    s = dict(fill="none", stroke="#ffe3c0", stroke_width=7, stroke_linecap="round", stroke_linejoin="round")
    if glyph == "sound":
        d.add(el("path", d="M46,66 H62 L84,48 V112 L62,94 H46 Z", fill="#ffe3c0"))
        d.add(el("path", d=arc(86, 80, 18, 20, -50, 50), **s))
        d.add(el("path", d=arc(86, 80, 32, 34, -50, 50), **s))
    elif glyph == "haptics":
        d.add(el("rect", x=60, y=40, width=40, height=80, rx=8, **s))
        d.add(el("path", d="M42,58 L34,70 L42,82 L34,94 M118,58 L126,70 L118,82 L126,94", **s))
    elif glyph == "flash":
        d.add(el("path", d="M92,30 L54,88 H80 L66,132 L108,68 H82 Z", fill="#ffe3c0"))
    elif glyph == "photosafe":
        d.add(el("path", d="M30,80 Q80,34 130,80 Q80,126 30,80 Z", **s))
        d.add(el("circle", cx=80, cy=80, r=14, fill="#ffe3c0"))
        d.add(el("path", d="M44,118 L116,42", stroke="#ffe3c0", stroke_width=6, stroke_linecap="round"))
    elif glyph == "palette":
        for k in range(6):
            a = math.radians(k * 60 - 90)
            hue = ["#ff4a4a", "#ffb347", "#fff36b", "#5ee07a", "#4ab8ff", "#c07aff"][k]
            d.add(el("circle", cx=f(80 + 30 * math.cos(a)), cy=f(80 + 30 * math.sin(a)), r=15, fill=hue))
        d.add(el("circle", cx=80, cy=80, r=10, fill="#ffe3c0"))
    return d


def hue_strip():
    W, H = 720, 60
    d = Doc("hue_strip", W, H, "the colour strip the picker reads, left red through the hues to white")
    hues = ["#ff2a2a", "#ff8a1a", "#ffe81a", "#4aff4a", "#1ae8ff", "#2a6aff", "#b02aff", "#ff2ad0", "#ffffff"]
    stops = [(k * 100 / (len(hues) - 1), c) for k, c in enumerate(hues)]
    d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.lin(stops, 0, 0, W, 0, user=True)))
    return d


def scroll_knob():
    d = Doc("scroll_knob", 70, 110, "the colour scroller's knob")
    d.add(el("rect", x=10, y=6, width=50, height=98, rx=14, fill="#000000", opacity=0.4))
    d.add(el("rect", x=8, y=2, width=50, height=98, rx=14, fill=metal(d, "chrome", 8, 58)))
    d.add(el("rect", x=20, y=14, width=26, height=74, rx=8, fill="none", stroke="#2a2d31", stroke_width=3))
    return d


def card_doc():
    d = Doc("gadget_card", 300, 380, "a display card for one gadget in a collection grid")
    d.add(el("rect", x=6, y=10, width=288, height=366, rx=28, fill="#000000", opacity=0.5))
    d.add(el("rect", x=4, y=4, width=288, height=366, rx=28, fill=d.lin([(0, "#3b2a33"), (100, "#150d12")])))
    d.add(el("rect", x=4, y=4, width=288, height=366, rx=28,
             fill=d.rad([(0, "#ffd9a8", 0.22), (100, "#ffd9a8", 0)], "50%", "40%", "60%")))
    d.add(el("ellipse", cx=148, cy=318, rx=92, ry=14, fill="#000000", opacity=0.45))
    d.add(el("rect", x=5.5, y=5.5, width=285, height=363, rx=26.5, fill="none", stroke="#e9c46a", stroke_width=2.5,
             opacity=0.55))
    return d


def category_doc(name, kind):
    d = Doc(name, 900, 380, "a category tile of the gadget collection")
    d.add(el("rect", x=8, y=14, width=884, height=360, rx=48, fill="#000000", opacity=0.5))
    d.add(el("rect", x=6, y=6, width=884, height=360, rx=48, fill=d.lin([(0, "#3b2a33"), (100, "#140c10")],
                                                                           "0%", "0%", "100%", "0%")))
    glow = {"lighters": "#ff9a33", "tasers": "#38b6ff", "trimmers": "#5ee0b0"}[kind]
    d.add(el("rect", x=6, y=6, width=884, height=360, rx=48, fill=d.rad([(0, glow, 0.35), (100, glow, 0)],
                                                                           "78%", "50%", "45%")))
    d.add(el("rect", x=7.5, y=7.5, width=881, height=357, rx=46.5, fill="none", stroke=glow, stroke_width=3,
             opacity=0.6))
    return d


def message_doc(name, words, color):
    d = Doc(name, 900, 90, "a hint line in the gameplay view")
    d.add(el("rect", x=4, y=8, width=892, height=76, rx=38, fill="#000000", opacity=0.45))
    d.add(text(words, 450, 64, 34, color, 5.2, gap=24))
    return d


def battery_empty():
    d = Doc("battery_empty", 320, 160, "an empty battery with a warning bolt")
    d.add(el("rect", x=16, y=30, width=260, height=110, rx=18, fill="none", stroke="#ffb347", stroke_width=10))
    d.add(el("rect", x=276, y=62, width=26, height=46, rx=8, fill="#ffb347"))
    d.add(el("rect", x=34, y=48, width=30, height=74, rx=8, fill="#d23a2a"))
    d.add(el("path", d="M164,44 L130,92 H154 L142,128 L182,76 H158 Z", fill="#ffe3c0"))
    return d


def tile_parts(d):
    """The menu tile's picture: an open brass lighter with its flame, a crackling taser and a
    trimmer, on a 440x440 tile."""
    lighter = lighter_body_parts(d, 1) + [g(lighter_cap_parts(d, 1), transform="rotate(110 195 100)")]
    flame = g(flame_parts(d), transform="translate(69,-87) scale(0.45)")
    glow = el("circle", cx=96, cy=-20, r=70, fill=d.rad([(0, "#ffb347", 0.45), (100, "#ff7a1a", 0)]))
    taser = taser_parts(d, 2) + [g(arc_parts(d, 1), transform="translate(10,-36)")]
    return [
        g([glow, flame] + lighter, transform="translate(30,196) scale(0.6)"),
        g(taser, transform="translate(300,44) rotate(16) scale(0.42)"),
        g(trimmer_parts(d, 1), transform="translate(318,236) rotate(-12) scale(0.36)"),
    ]


def register(sprite):
    """Adds every gadget sprite to make_sprites.py's list."""
    def add(name, fn):
        fn.__name__ = name
        sprite(fn)

    for i in range(len(LIGHTERS)):
        add(f"lighter_body_{i}", lambda i=i: lighter_body_doc(i))
        add(f"lighter_cap_{i}", lambda i=i: lighter_cap_doc(i))
    for i in range(len(TASERS)):
        add(f"taser_{i}", lambda i=i: taser_doc(i))
    for i in range(len(TRIMMERS)):
        add(f"trimmer_{i}", lambda i=i: trimmer_doc(i))
    for k in range(4):
        add(f"arc_{k}", lambda k=k: arc_doc(k))
    add("flame_core", flame_core)
    add("flame_glow", flame_glow)
    add("spark_dot", spark_dot)
    add("gadget_bg", gadget_bg)
    add("overlay_arc", lambda: overlay_doc("overlay_arc", "arc"))
    add("overlay_buzz", lambda: overlay_doc("overlay_buzz", "buzz"))
    add("overlay_flash", lambda: overlay_doc("overlay_flash", "flash"))
    for glyph in ("sound", "haptics", "flash", "photosafe", "palette"):
        add(f"icon_{glyph}", lambda glyph=glyph: icon_doc(f"icon_{glyph}", glyph))
    add("hue_strip", hue_strip)
    add("scroll_knob", scroll_knob)
    add("gadget_card", card_doc)
    for kind in ("lighters", "tasers", "trimmers"):
        add(f"category_{kind}", lambda kind=kind: category_doc(f"category_{kind}", kind))
    add("msg_lighter", lambda: message_doc("msg_lighter", "FLIP THE CAP OR SHAKE", "#ffd9a8"))
    add("msg_taser", lambda: message_doc("msg_taser", "HOLD TO ZAP", "#bfe6ff"))
    add("msg_trimmer", lambda: message_doc("msg_trimmer", "HOLD TO BUZZ", "#c9f5e4"))
    add("battery_empty", battery_empty)
