"""The vape scene's and the rolling workshop's sprites, registered into make_sprites.py's list.

World sprites are 100 px per world unit (the cameras show 10 units of height); interface sprites
are sized by their RectTransform and keep their aspect ratio.
"""
import math

from svglib import Doc, el, rrect, smooth, text, text_width, rng, f

EMBER = "#ff7a1a"
AMBER = "#ffb347"
CREAM = "#f6ead8"
VAPOUR = "#eef6ff"
NEON = "#6fe3ff"
NEON2 = "#b68cff"


def fit(s, x, y, cap, maxw, stroke, sw):
    """Letters of s centred on x, their cap height shrunk until they fit in maxw."""
    k = min(1.0, maxw / (text_width(s) * cap / 100))
    return text(s, x, y, cap * k, stroke, sw * max(k, 0.7))


def register(m):
    """m: the make_sprites module (its `sprite` decorator and drawing helpers)."""
    sprite = m.sprite

    # =========================================================================================
    # Vape scene

    @sprite
    def vape_bg():
        W, H = 640, 1040
        d = Doc("vape_bg", W, H, "cool lounge: dark wall, neon glow, a glossy stand")
        d.add(el("rect", x=0, y=0, width=W, height=H, fill=d.lin([(0, "#10131f"), (55, "#0b0d16"), (100, "#06070c")])))
        # soft vertical slats on the wall
        slats = " ".join(f"M{x},0 V700" for x in range(16, W, 32))
        d.add(el("path", d=slats, stroke="#8fb4ff", stroke_width=2, opacity=0.035))
        # the light behind the model: a wide cool glow and a neon ring
        d.add(el("ellipse", cx=320, cy=430, rx=420, ry=460,
                 fill=d.rad([(0, "#4a7cff", 0.30), (40, "#2a3f9a", 0.12), (100, "#2a3f9a", 0)])))
        d.add(el("ellipse", cx=320, cy=420, rx=230, ry=230, fill="none", stroke=NEON, stroke_width=26, opacity=0.07))
        d.add(el("ellipse", cx=320, cy=420, rx=230, ry=230, fill="none", stroke=NEON, stroke_width=8, opacity=0.20))
        d.add(el("ellipse", cx=320, cy=420, rx=230, ry=230, fill="none", stroke="#e6fbff", stroke_width=2, opacity=0.5))
        d.add(el("ellipse", cx=320, cy=420, rx=262, ry=262, fill="none", stroke=NEON2, stroke_width=3, opacity=0.15))
        # the floor: a glossy dark surface with the stand's reflection
        d.add(el("rect", x=0, y=760, width=W, height=280, fill=d.lin([(0, "#161a2a"), (40, "#0c0e18"), (100, "#05060a")])))
        d.add(el("rect", x=0, y=756, width=W, height=6, fill="#9fc4ff", opacity=0.18))
        d.add(el("ellipse", cx=320, cy=800, rx=250, ry=46, fill=d.rad([(0, "#7fb0ff", 0.35), (100, "#7fb0ff", 0)])))
        d.add(el("ellipse", cx=320, cy=798, rx=170, ry=26, fill="#0a0c14"))
        d.add(el("ellipse", cx=320, cy=792, rx=170, ry=26, fill=d.lin([(0, "#3a4266"), (100, "#141828")])))
        d.add(el("ellipse", cx=320, cy=792, rx=170, ry=26, fill="none", stroke=NEON, stroke_width=2, opacity=0.45))
        d.add(el("ellipse", cx=320, cy=786, rx=120, ry=12, fill="#ffffff", opacity=0.06))
        # faint haze of old vapour hanging in the room
        for cx, cy, rx, ry, op in ((140, 220, 220, 90, 0.05), (480, 160, 200, 80, 0.045), (330, 620, 300, 70, 0.04)):
            d.add(el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=d.rad([(0, VAPOUR, op), (100, VAPOUR, 0)])))
        d.add(m.vignette(d, W, H, 0.8))
        return d

    @sprite
    def vape_halo():
        d = Doc("vape_halo", 400, 900, "soft light behind a vape model (drawn additive)")
        d.add(el("ellipse", cx=200, cy=450, rx=200, ry=450,
                 fill=d.rad([(0, "#cfe6ff", 0.55), (35, "#7fb0ff", 0.25), (70, "#4a6cff", 0.08), (100, "#4a6cff", 0)])))
        return d

    @sprite
    def vape_shine():
        d = Doc("vape_shine", 200, 700, "a rim light and a gloss streak laid over a vape model")
        d.add(el("rect", x=84, y=60, width=10, height=600, rx=5,
                 fill=d.lin([(0, "#ffffff", 0), (20, "#ffffff", 0.35), (70, "#ffffff", 0.18), (100, "#ffffff", 0)])))
        d.add(el("rect", x=118, y=110, width=4, height=520, rx=2,
                 fill=d.lin([(0, NEON, 0), (30, NEON, 0.45), (100, NEON, 0)])))
        return d

    @sprite
    def btn_vape():
        d = Doc("btn_vape", 360, 360, "round vape button with a cloud")
        d.add(el("circle", cx=180, cy=180, r=180, fill=d.rad([(0, NEON, 0), (70, NEON, 0), (80, NEON, 0.45),
                                                             (88, "#8fd8ff", 0.25), (100, NEON, 0)])))
        d.add(el("circle", cx=180, cy=186, r=148, fill="#000000", opacity=0.45))
        d.add(el("circle", cx=180, cy=180, r=142, fill=d.lin([(0, "#2a3552"), (100, "#0c1020")])))
        d.add(el("circle", cx=180, cy=180, r=142, fill="none", stroke=d.lin([(0, "#c8f4ff"), (100, NEON2)]),
                 stroke_width=6, opacity=0.9))
        d.add(el("ellipse", cx=180, cy=110, rx=90, ry=42, fill=d.lin([(0, "#ffffff", 0.16), (100, "#ffffff", 0)])))
        cloud = ("M112,222 C92,222 84,196 104,186 C100,160 130,148 148,164 C156,136 200,130 214,160 "
                 "C236,148 262,166 254,190 C276,196 270,226 248,226 Z")
        d.add(el("path", d=cloud, fill="#000000", opacity=0.3, transform="translate(0,5)"))
        d.add(el("path", d=cloud, fill=d.lin([(0, "#ffffff"), (100, "#cfe0f4")])))
        d.add(el("path", d="M124,252 C150,262 168,244 190,254 C212,264 232,250 246,256", fill="none", stroke="#cfe0f4",
                 stroke_width=6, stroke_linecap="round", opacity=0.7))
        return d

    @sprite
    def btn_recharge():
        d = Doc("btn_recharge", 220, 220, "round recharge button with a bolt")
        d.add(el("circle", cx=110, cy=114, r=104, fill="#000000", opacity=0.45))
        d.add(el("circle", cx=110, cy=110, r=100, fill=d.lin([(0, "#3ddc84"), (100, "#14804a")])))
        d.add(el("circle", cx=110, cy=110, r=92, fill="none", stroke="#d6ffe6", stroke_width=3, opacity=0.6))
        d.add(el("ellipse", cx=110, cy=60, rx=64, ry=28, fill=d.lin([(0, "#ffffff", 0.3), (100, "#ffffff", 0)])))
        bolt = "M122,36 L70,122 H104 L92,186 L150,96 H114 Z"
        d.add(el("path", d=bolt, fill="#000000", opacity=0.3, transform="translate(0,4)"))
        d.add(el("path", d=bolt, fill="#fffbe6", stroke="#fff3b0", stroke_width=3, stroke_linejoin="round"))
        return d

    @sprite
    def warning_card():
        W, H = 860, 760
        d = Doc("warning_card", W, H, "empty-battery warning card")
        d.add(el("rect", x=6, y=12, width=W - 12, height=H - 14, rx=48, fill="#000000", opacity=0.45))
        d.add(el("rect", x=4, y=4, width=W - 8, height=H - 10, rx=48, fill=d.lin([(0, "#1e2436"), (100, "#0c0f1a")])))
        d.add(el("rect", x=5.5, y=5.5, width=W - 11, height=H - 13, rx=46, fill="none", stroke="#ff6a5a",
                 stroke_width=3, opacity=0.5))
        # an empty battery with a red sliver and a warning mark
        d.add(el("rect", x=270, y=96, width=300, height=150, rx=26, fill="#0a0c14"))
        d.add(el("rect", x=270, y=96, width=300, height=150, rx=26, fill="none", stroke="#e8eefc", stroke_width=9))
        d.add(el("rect", x=574, y=140, width=24, height=62, rx=8, fill="#e8eefc"))
        d.add(el("rect", x=290, y=116, width=34, height=110, rx=10, fill=d.lin([(0, "#ff7a6a"), (100, "#c8201a")])))
        d.add(el("ellipse", cx=307, cy=171, rx=60, ry=70, fill=d.rad([(0, "#ff3a2a", 0.35), (100, "#ff3a2a", 0)])))
        d.add(el("path", d="M420,124 V190 M420,214 V216", stroke="#ff6a5a", stroke_width=16, stroke_linecap="round"))
        d.add(fit("BATTERY EMPTY", W / 2, 352, 58, 760, "#ffe3dc", 9))
        d.add(fit("RECHARGE TO PUFF AGAIN", W / 2, 420, 30, 760, "#a9b4d0", 4.5))
        return d

    # =========================================================================================
    # Rolling workshop: the table, the paper and what lies on it

    @sprite
    def roll_bg():
        W, H = 640, 1040
        d = Doc("roll_bg", W, H, "wooden table top seen from above, warm lamp light")
        r = rng(41)
        planks = [(0, 150, "#7a4a26"), (150, 170, "#6a3e1f"), (320, 160, "#80512b"), (480, 160, "#6e4222")]
        for x, w, col in planks:
            d.add(el("rect", x=x, y=0, width=w, height=H, fill=col))
            d.add(el("rect", x=x, y=0, width=w, height=H,
                     fill=d.lin([(0, "#000000", 0.18), (12, "#000000", 0), (88, "#000000", 0), (100, "#000000", 0.25)],
                                "0%", "0%", "100%", "0%")))
            # long wavy grain lines, bunching around a knot
            kx, ky = x + w * r.uniform(0.3, 0.7), r.uniform(150, 900)
            dark, light = [], []
            for k in range(int(w / 9)):
                gx = x + 4 + k * 9 + r.uniform(-1.5, 1.5)
                pts = []
                for j in range(9):
                    y = j * 130
                    push = 26 * math.exp(-((y - ky) ** 2) / 9000) * (1 if gx > kx else -1) * \
                        math.exp(-abs(gx - kx) / 40)
                    pts.append((gx + push + math.sin(j * 0.7 + k * 0.9) * 2.2, y))
                (dark if k % 2 == 0 else light).append(smooth(pts))
            d.add(el("path", d=" ".join(dark), fill="none", stroke="#2e1708", stroke_width=1.6, opacity=0.32))
            d.add(el("path", d=" ".join(light), fill="none", stroke="#c4905a", stroke_width=1.1, opacity=0.20))
            for rr, op in ((16, 0.25), (10, 0.3), (5, 0.45)):
                d.add(el("ellipse", cx=f(kx), cy=f(ky), rx=rr * 0.7, ry=rr * 1.8, fill="none", stroke="#2e1708",
                         stroke_width=2, opacity=op))
            d.add(el("ellipse", cx=f(kx), cy=f(ky), rx=3, ry=7, fill="#2e1708", opacity=0.6))
            # seam between planks
            d.add(el("rect", x=x - 2, y=0, width=4, height=H, fill="#1a0c04", opacity=0.75))
            d.add(el("rect", x=x + 2, y=0, width=2, height=H, fill="#d8a26a", opacity=0.18))
        # scratches and pores
        d.add(*m.speckles(r, 0, 0, W, H, 120, ["#2e1708", "#d8a26a"], 0.4, 1.4, 0.25))
        scratches = " ".join(f"M{f(r.uniform(0, W))},{f(r.uniform(0, H))} l{f(r.uniform(-30, 30))},{f(r.uniform(-6, 6))}"
                             for _ in range(24))
        d.add(el("path", d=scratches, stroke="#e8c090", stroke_width=1, opacity=0.12, stroke_linecap="round"))
        # lamp light from the upper right and a soft vignette
        d.add(el("ellipse", cx=380, cy=420, rx=520, ry=560,
                 fill=d.rad([(0, "#ffd08a", 0.30), (50, AMBER, 0.10), (100, AMBER, 0)])))
        d.add(m.vignette(d, W, H, 0.85))
        return d

    def paper_sheet(d, x, y, w, h, r):
        """A flat rolling paper with laid lines, fibres and a glue strip along its top."""
        out = [el("rect", x=x + 6, y=y + 10, width=w, height=h, rx=3, fill="#000000", opacity=0.35),
               el("rect", x=x, y=y, width=w, height=h, rx=3, fill=d.lin([(0, "#fbf7ef"), (100, "#ece4d4")]))]
        laid = " ".join(f"M{x + 2},{f(y + k)} H{x + w - 2}" for k in range(6, int(h) - 2, 5))
        out.append(el("path", d=laid, stroke="#a89a80", stroke_width=0.7, opacity=0.16))
        chains = " ".join(f"M{f(x + k)},{y + 2} V{y + h - 2}" for k in range(40, w, 80))
        out.append(el("path", d=chains, stroke="#a89a80", stroke_width=1.2, opacity=0.12))
        fibres = []
        for _ in range(120):
            fx, fy = r.uniform(x + 6, x + w - 6), r.uniform(y + 30, y + h - 6)
            a, ln = r.uniform(0, math.pi), r.uniform(4, 14)
            fibres.append(f"M{f(fx)},{f(fy)} q{f(math.cos(a) * ln / 2)},{f(r.uniform(-3, 3))} "
                          f"{f(math.cos(a) * ln)},{f(math.sin(a) * ln)}")
        out.append(el("path", d=" ".join(fibres), fill="none", stroke="#b8a888", stroke_width=0.8, opacity=0.35))
        # the gummed strip, a touch glossier and darker
        out.append(el("rect", x=x, y=y, width=w, height=26, rx=3, fill=d.lin([(0, "#e4d2a8"), (100, "#efe2c2")])))
        out.append(el("rect", x=x + 4, y=y + 4, width=w - 8, height=6, rx=3, fill="#ffffff", opacity=0.35))
        out.append(el("path", d=f"M{x},{y + 26} H{x + w}", stroke="#b89a62", stroke_width=1, opacity=0.5))
        # the crease down the middle, where the tobacco goes
        out.append(el("path", d=f"M{x + 4},{y + h * 0.58} H{x + w - 4}", stroke="#b8aa90", stroke_width=2,
                      opacity=0.35))
        out.append(el("path", d=f"M{x + 4},{y + h * 0.58 + 2} H{x + w - 4}", stroke="#ffffff", stroke_width=1.5,
                      opacity=0.5))
        return out

    PW, PH = 500, 300  # the paper's frame (5 x 3 world units)

    @sprite
    def paper_flat():
        d = Doc("paper_flat", PW, PH, "rolling paper, flat, glue strip along the top")
        d.add(*paper_sheet(d, 14, 10, PW - 28, PH - 28, rng(51)))
        return d

    def tube(d, cx, cy, length, radius, r, seam=True):
        """The paper rolled round tobacco: a horizontal tube with tobacco showing at both ends."""
        x0, x1 = cx - length / 2, cx + length / 2
        out = [el("rect", x=f(x0 + 6), y=f(cy - radius + 10), width=f(length), height=f(radius * 2), rx=f(radius),
                  fill="#000000", opacity=0.35),
               el("rect", x=f(x0), y=f(cy - radius), width=f(length), height=f(radius * 2), rx=f(radius * 0.8),
                  fill="#f3ecdf")]
        strands = []
        for _ in range(40):
            sx, sy = r.uniform(x0 + 8, x1 - 8), r.uniform(cy - radius * 0.6, cy + radius * 0.6)
            ln = r.uniform(10, 30)
            strands.append(f"M{f(sx)},{f(sy)} l{f(ln)},{f(r.uniform(-3, 3))}")
        out.append(el("path", d=" ".join(strands), stroke="#9a6634", stroke_width=3, opacity=0.18,
                      stroke_linecap="round"))
        for ex in (x0 + radius * 0.45, x1 - radius * 0.45):
            out.append(el("ellipse", cx=f(ex), cy=f(cy), rx=f(radius * 0.35), ry=f(radius * 0.85), fill="#7a4a22"))
            out.append(el("ellipse", cx=f(ex), cy=f(cy), rx=f(radius * 0.22), ry=f(radius * 0.6), fill="#a8703a",
                          opacity=0.8))
        if seam:
            out.append(el("path", d=f"M{f(x0 + radius)},{f(cy + radius * 0.45)} H{f(x1 - radius)}", stroke="#b0a084",
                          stroke_width=1.5, opacity=0.6))
        out.append(el("rect", x=f(x0), y=f(cy - radius), width=f(length), height=f(radius * 2), rx=f(radius * 0.8),
                      fill=m.cyl(d, False)))
        return out

    def partly_rolled(name, frac, note):
        d = Doc(name, PW, PH, note)
        r = rng(52)
        x, y, w, h = 14, 10, PW - 28, PH - 28
        flat_h = h * (1 - frac)
        # the part still flat, with a band of tobacco along the curl
        d.add(*paper_sheet(d, x, y, w, max(40, flat_h), rng(51)))
        radius = 20 + 26 * frac
        cy = y + max(40, flat_h) - radius * 0.3
        heap = []
        for _ in range(160):
            sx = r.uniform(x + 10, x + w - 10)
            sy = cy - radius * 0.6 - r.uniform(0, 30)
            heap.append(f"M{f(sx)},{f(sy)} q{f(r.uniform(-6, 6))},{f(-4)} {f(r.uniform(-14, 14))},{f(r.uniform(-4, 4))}")
        d.add(el("path", d=" ".join(heap), fill="none", stroke="#8a5a2b", stroke_width=3, stroke_linecap="round",
                 opacity=0.9))
        d.add(el("path", d=" ".join(heap[::2]), fill="none", stroke="#c08848", stroke_width=1.6,
                 stroke_linecap="round", opacity=0.9))
        d.add(*tube(d, PW / 2, cy, w, radius, r, seam=False))
        # the paper's edge wrapping over the tube
        d.add(el("path", d=f"M{x + 8},{f(cy - radius * 0.2)} C{PW / 2},{f(cy - radius * 0.9)} {PW / 2},{f(cy - radius * 0.9)} "
                 f"{x + w - 8},{f(cy - radius * 0.2)}", fill="none", stroke="#d8ccb4", stroke_width=2, opacity=0.7))
        return d

    @sprite
    def soft_shadow():
        d = Doc("soft_shadow", 600, 120, "a soft shadow for something lying on the table")
        d.add(el("ellipse", cx=300, cy=60, rx=300, ry=60, fill=d.rad([(0, "#000000", 0.55), (60, "#000000", 0.3),
                                                                      (100, "#000000", 0)])))
        return d

    @sprite
    def paper_roll_1():
        return partly_rolled("paper_roll_1", 0.35, "paper rolling up from the bottom, a third rolled")

    @sprite
    def paper_roll_2():
        return partly_rolled("paper_roll_2", 0.7, "paper rolling up, only the glue strip left flat")

    @sprite
    def paper_roll_3():
        d = Doc("paper_roll_3", PW, PH, "the paper rolled into a tube, glue strip just sealed")
        d.add(*tube(d, PW / 2, PH * 0.55, PW - 40, 48, rng(53)))
        d.add(el("path", d=f"M40,{f(PH * 0.55 + 22)} H{PW - 40}", stroke="#d8c49a", stroke_width=6, opacity=0.6))
        return d

    def shred(name, seed, cols):
        d = Doc(name, 64, 64, "a pinch of cut tobacco strands")
        r = rng(seed)
        for k in range(r.randint(11, 15)):
            a = r.uniform(0, math.pi * 2)
            ln = r.uniform(14, 26)
            mx, my = 32 + r.uniform(-11, 11), 32 + r.uniform(-11, 11)
            x0, y0 = mx - math.cos(a) * ln / 2, my - math.sin(a) * ln / 2
            x1, y1 = mx + math.cos(a) * ln / 2, my + math.sin(a) * ln / 2
            cx, cy = mx + r.uniform(-7, 7), my + r.uniform(-7, 7)
            col = cols[k % len(cols)]
            path = f"M{f(x0)},{f(y0)} Q{f(cx)},{f(cy)} {f(x1)},{f(y1)}"
            d.add(el("path", d=path, fill="none", stroke="#1e0f05", stroke_width=3.2, stroke_linecap="round",
                     opacity=0.35, transform="translate(1,1.5)"))
            d.add(el("path", d=path, fill="none", stroke=col, stroke_width=2.2, stroke_linecap="round"))
            d.add(el("path", d=path, fill="none", stroke="#e8b878", stroke_width=0.8, stroke_linecap="round",
                     opacity=0.4, transform="translate(-0.4,-0.6)"))
        return d

    for i, (seed, cols) in enumerate(((61, ["#8a5a2b", "#a06a34", "#6e4420"]), (62, ["#9a6634", "#7a4a22"]),
                                      (63, ["#b07a3c", "#8a5a2b", "#5c3a1e"]), (64, ["#6e4420", "#a87040"]))):
        def _mk(i=i, seed=seed, cols=cols):
            return shred(f"shred_{i}", seed, cols)
        _mk.__name__ = f"shred_{i}"
        sprite(_mk)

    for i in range(3):
        def _mk(i=i):
            d = Doc(f"crumb_{i}", 28, 28, "a crumb of tobacco")
            r = rng(70 + i)
            pts = [(14 + math.cos(a) * r.uniform(5, 10), 14 + math.sin(a) * r.uniform(4, 9))
                   for a in [k * math.pi / 3 for k in range(6)]]
            d.add(el("path", d=smooth(pts, close=True), fill="#1e0f05", opacity=0.4, transform="translate(1,1.5)"))
            d.add(el("path", d=smooth(pts, close=True), fill=["#8a5a2b", "#6e4420", "#a06a34"][i]))
            d.add(el("circle", cx=11, cy=11, r=2.5, fill="#e8b878", opacity=0.4))
            return d
        _mk.__name__ = f"crumb_{i}"
        sprite(_mk)

    for i in range(2):
        def _mk(i=i):
            s = 64 if i == 0 else 48
            d = Doc(f"droplet_{i}", s, s, "a drop of water and the damp patch around it")
            c, rr = s / 2, s * 0.2
            d.add(el("circle", cx=c, cy=c, r=s * 0.48, fill=d.rad([(0, "#9a8a6a", 0.35), (70, "#9a8a6a", 0.18),
                                                                  (100, "#9a8a6a", 0)])))
            d.add(el("ellipse", cx=c + 1.5, cy=c + 2.5, rx=rr, ry=rr * 0.9, fill="#3a2e1a", opacity=0.3))
            d.add(el("ellipse", cx=c, cy=c, rx=rr, ry=rr * 0.9,
                     fill=d.rad([(0, "#ffffff", 0.35), (60, "#8cc4e8", 0.6), (100, "#3a78a8", 0.85)])))
            d.add(el("ellipse", cx=c - rr * 0.35, cy=c - rr * 0.35, rx=rr * 0.3, ry=rr * 0.22, fill="#ffffff",
                     opacity=0.95))
            return d
        _mk.__name__ = f"droplet_{i}"
        sprite(_mk)

    # =========================================================================================
    # Rolling workshop: the interface

    @sprite
    def tobacco_pouch():
        W, H = 400, 340
        d = Doc("tobacco_pouch", W, H, "an open leather tobacco pouch seen from above")
        r = rng(81)
        body = smooth([(40, 120), (120, 60), (280, 56), (362, 110), (380, 220), (330, 300), (200, 324), (70, 300),
                       (22, 220)], close=True)
        d.add(el("path", d=body, fill="#000000", opacity=0.45, transform="translate(8,12)"))
        d.add(el("path", d=body, fill=d.lin([(0, "#8a5230"), (60, "#5e3418"), (100, "#3a1e0c")])))
        d.add(el("path", d=body, fill=d.rad([(0, "#ffffff", 0.12), (100, "#ffffff", 0)], cx="40%", cy="30%", r="60%")))
        stitch = smooth([(52, 128), (124, 74), (276, 70), (350, 118), (366, 220), (320, 288), (200, 310), (78, 288),
                         (36, 218)], close=True)
        d.add(el("path", d=stitch, fill="none", stroke="#e8c08a", stroke_width=3, stroke_dasharray="10,8",
                 opacity=0.6))
        # the opening, full of tobacco
        mouth = smooth([(90, 150), (200, 112), (310, 150), (290, 226), (200, 250), (110, 226)], close=True)
        d.add(el("path", d=mouth, fill="#2a1408"))
        d.add(el("path", d=mouth, fill=d.rad([(0, "#a06a34"), (70, "#6e4420"), (100, "#3a1e0c")])))
        strands = []
        for _ in range(140):
            sx, sy = r.uniform(104, 296), r.uniform(130, 236)
            a, ln = r.uniform(0, math.pi * 2), r.uniform(8, 22)
            strands.append(f"M{f(sx)},{f(sy)} q{f(math.cos(a) * ln / 2 + r.uniform(-4, 4))},{f(math.sin(a) * ln / 2)} "
                           f"{f(math.cos(a) * ln)},{f(math.sin(a) * ln)}")
        d.add(el("path", d=" ".join(strands[:70]), fill="none", stroke="#c08848", stroke_width=2.2,
                 stroke_linecap="round", opacity=0.85))
        d.add(el("path", d=" ".join(strands[70:]), fill="none", stroke="#4a2810", stroke_width=2, stroke_linecap="round",
                 opacity=0.7))
        # the flap folded back at the top
        flap = smooth([(96, 96), (200, 30), (304, 96), (200, 120)], close=True)
        d.add(el("path", d=flap, fill=d.lin([(0, "#a8683c"), (100, "#6e3e1c")])))
        d.add(el("path", d=flap, fill="none", stroke="#e8c08a", stroke_width=2.5, stroke_dasharray="8,7", opacity=0.5))
        d.add(el("circle", cx=200, cy=72, r=10, fill="#d8b070", stroke="#6e4420", stroke_width=2))
        return d

    @sprite
    def moist_sponge():
        W, H = 300, 240
        d = Doc("moist_sponge", W, H, "a damp sponge in a little dish, for the glue strip")
        r = rng(91)
        d.add(el("ellipse", cx=154, cy=178, rx=140, ry=52, fill="#000000", opacity=0.4))
        d.add(el("ellipse", cx=150, cy=168, rx=138, ry=50, fill=d.lin([(0, "#dfe8f0"), (100, "#8aa0b4")])))
        d.add(el("ellipse", cx=150, cy=160, rx=118, ry=36, fill=d.lin([(0, "#4a86b0", 0.6), (100, "#9ccbe8", 0.6)])))
        body = rrect(64, 54, 172, 110, 28)
        d.add(el("path", d=body, fill="#000000", opacity=0.35, transform="translate(4,8)"))
        d.add(el("path", d=body, fill=d.lin([(0, "#ffe58a"), (100, "#e0a830")])))
        pores = []
        for _ in range(60):
            px, py = r.uniform(76, 224), r.uniform(64, 154)
            rr = r.uniform(2, 5)
            pores.append(el("ellipse", cx=f(px), cy=f(py), rx=f(rr), ry=f(rr * 0.8), fill="#b07a18", opacity=0.45))
        d.add(*pores)
        d.add(el("path", d=body, fill=d.lin([(0, "#ffffff", 0.35), (40, "#ffffff", 0), (100, "#000000", 0.15)])))
        d.add(el("path", d="M100,150 q8,22 0,30 q-8,-8 0,-30 Z", fill="#9ccbe8", opacity=0.9))
        d.add(el("ellipse", cx=98, cy=172, rx=2.5, ry=4, fill="#ffffff", opacity=0.9))
        return d

    @sprite
    def hand_hint():
        W, H = 220, 280
        d = Doc("hand_hint", W, H, "a hand pointing up with its fingertip at the top centre")
        # touch ripple at the fingertip
        d.add(el("circle", cx=96, cy=34, r=30, fill="none", stroke="#ffffff", stroke_width=4, opacity=0.6))
        d.add(el("circle", cx=96, cy=34, r=16, fill="#ffffff", opacity=0.35))
        hand = ("M82,40 C82,26 110,26 110,40 L110,128 C112,116 138,116 140,130 L140,140 C142,128 168,128 170,142 "
                "L170,152 C172,140 198,140 198,156 L198,200 C198,240 176,270 138,270 L112,270 C90,270 74,258 62,238 "
                "L28,176 C20,160 40,146 54,160 L82,188 Z")
        d.add(el("path", d=hand, fill="#000000", opacity=0.35, transform="translate(6,8)"))
        d.add(el("path", d=hand, fill=d.lin([(0, "#ffe0c4"), (100, "#e8b48c")]), stroke="#7a4a2a", stroke_width=5,
                 stroke_linejoin="round"))
        d.add(el("path", d="M110,128 V168 M140,140 V172 M170,152 V176", fill="none", stroke="#b07a56", stroke_width=3,
                 stroke_linecap="round", opacity=0.7))
        d.add(el("path", d="M88,44 C88,36 100,34 103,42", fill="none", stroke="#ffffff", stroke_width=4,
                 stroke_linecap="round", opacity=0.6))
        return d

    def instruction(name, num, title, sub, draw_icon):
        W, H = 940, 230
        d = Doc(name, W, H, f"step {num}: {title.lower()}")
        d.add(el("rect", x=6, y=12, width=W - 12, height=H - 16, rx=40, fill="#000000", opacity=0.45))
        d.add(el("rect", x=4, y=4, width=W - 8, height=H - 12, rx=40, fill=d.lin([(0, "#2c1d14"), (100, "#140d09")]),
                 opacity=0.92))
        d.add(el("rect", x=5.5, y=5.5, width=W - 11, height=H - 15, rx=38, fill="none", stroke=AMBER, stroke_width=3,
                 opacity=0.45))
        d.add(el("circle", cx=112, cy=110, r=80, fill=d.rad([(0, EMBER, 0.35), (100, EMBER, 0.05)])))
        d.add(el("circle", cx=112, cy=110, r=80, fill="none", stroke=AMBER, stroke_width=3, opacity=0.6))
        d.add(*draw_icon(d, 112, 110))
        d.add(fit(title, 560, 108, 50, 620, "#ffe3c0", 8))
        d.add(fit(sub, 560, 168, 26, 620, "#c9a27a", 4))
        return d

    def icon_spread(d, cx, cy):
        r = rng(101)
        out = [el("rect", x=cx - 52, y=cy - 26, width=104, height=60, rx=4, fill="#f4efe6")]
        strands = " ".join(f"M{f(cx + r.uniform(-44, 36))},{f(cy + r.uniform(-4, 22))} l{f(r.uniform(6, 14))},"
                           f"{f(r.uniform(-4, 4))}" for _ in range(26))
        out.append(el("path", d=strands, stroke="#8a5a2b", stroke_width=3.2, stroke_linecap="round"))
        out.append(el("path", d=f"M{cx - 40},{cy - 44} q40,-14 80,0", fill="none", stroke=CREAM, stroke_width=5,
                      stroke_linecap="round"))
        out.append(el("path", d=f"M{cx + 32},{cy - 54} l10,10 l-14,4", fill="none", stroke=CREAM, stroke_width=5,
                      stroke_linecap="round", stroke_linejoin="round"))
        return out

    def icon_moisten(d, cx, cy):
        return [el("rect", x=cx - 52, y=cy - 10, width=104, height=50, rx=4, fill="#f4efe6"),
                el("rect", x=cx - 52, y=cy - 10, width=104, height=12, rx=4, fill="#e4d2a8"),
                el("path", d=f"M{cx},{cy - 62} q22,30 0,44 q-22,-14 0,-44 Z", fill="#9ccbe8", stroke="#e8f4ff",
                   stroke_width=3),
                el("circle", cx=cx - 30, cy=cy - 4, r=5, fill="#9ccbe8"),
                el("circle", cx=cx + 28, cy=cy - 2, r=4, fill="#9ccbe8")]

    def icon_roll(d, cx, cy):
        return [el("rect", x=cx - 56, y=cy - 14, width=112, height=30, rx=14, fill="#f3ecdf"),
                el("ellipse", cx=cx - 48, cy=cy + 1, rx=5, ry=12, fill="#7a4a22"),
                el("rect", x=cx - 56, y=cy - 14, width=112, height=30, rx=14, fill=m.cyl(d, False)),
                el("path", d=f"M{cx - 50},{cy - 38} C{cx - 20},{cy - 62} {cx + 20},{cy - 62} {cx + 50},{cy - 38}",
                   fill="none", stroke=CREAM, stroke_width=5, stroke_linecap="round"),
                el("path", d=f"M{cx + 50},{cy - 38} l-2,-16 M{cx + 50},{cy - 38} l-16,2", fill="none", stroke=CREAM,
                   stroke_width=5, stroke_linecap="round")]

    @sprite
    def step_0():
        return instruction("step_0", 1, "SPREAD THE TOBACCO", "DRAG FROM THE POUCH ONTO THE PAPER", icon_spread)

    @sprite
    def step_1():
        return instruction("step_1", 2, "MOISTEN THE GLUE", "DAB THE SPONGE ALONG THE TOP STRIP", icon_moisten)

    @sprite
    def step_2():
        return instruction("step_2", 3, "ROLL IT UP", "TUCK - ROLL - SEAL", icon_roll)

    @sprite
    def shake_prompt():
        W, H = 900, 300
        d = Doc("shake_prompt", W, H, "the prompt under the rolled cigarette: shake the phone")
        d.add(el("rect", x=6, y=12, width=W - 12, height=H - 16, rx=60, fill="#000000", opacity=0.5))
        d.add(el("rect", x=4, y=4, width=W - 8, height=H - 12, rx=60, fill=d.lin([(0, "#e47a2c"), (55, "#b94c14"),
                                                                                 (100, "#7a2c0a")])))
        d.add(el("rect", x=4, y=4, width=W - 8, height=H - 12, rx=60, fill=d.rad([(0, AMBER, 0.4), (100, AMBER, 0)],
                                                                                cx="30%", cy="20%", r="70%")))
        d.add(el("rect", x=5.5, y=5.5, width=W - 11, height=H - 15, rx=58, fill="none", stroke="#ffd79a",
                 stroke_width=3, opacity=0.7))
        d.add(fit("SHAKE THE PHONE", 520, 136, 62, 600, "#fff6e8", 10))
        d.add(fit("TO LIGHT YOUR ROLL-UP", 520, 206, 30, 600, "#ffe0b8", 5))
        return d

    @sprite
    def phone_shake():
        W, H = 200, 260
        d = Doc("phone_shake", W, H, "a phone with shake marks")
        d.add(el("path", d="M22,70 q-16,60 0,120 M178,70 q16,60 0,120 M40,88 q-10,42 0,84 M160,88 q10,42 0,84",
                 fill="none", stroke="#fff6e8", stroke_width=7, stroke_linecap="round", opacity=0.85))
        d.add(el("rect", x=62, y=24, width=80, height=210, rx=16, fill="#000000", opacity=0.35,
                 transform="translate(3,5)"))
        d.add(el("rect", x=62, y=24, width=80, height=210, rx=16, fill="#1c1412", stroke="#fff6e8", stroke_width=6))
        d.add(el("rect", x=72, y=46, width=60, height=156, rx=6, fill=d.lin([(0, "#ffb347"), (100, "#ff7a1a")])))
        d.add(el("circle", cx=102, cy=218, r=6, fill="#fff6e8"))
        return d
