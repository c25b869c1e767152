#!/usr/bin/env python3
"""Writes the gadget collection's scene file (assets/scenes/3-gadgets.json) and its animations.

    python3 tools/scenes/make_gadget_scene.py

The scene has twelve gadgets laid out the same way each (six lighters, three tasers, three
trimmers) and a collection card for each, so it is written from these tables rather than by
hand. Item index i is child i of Gameplay/World/Items and card i of its collection.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

LIGHTERS = ["Classic chrome", "Brass scroll", "Black and gold", "Hammered copper", "Gunmetal flame", "Jade enamel"]
TASERS = ["Night patrol", "Rose compact", "Storm baton"]
TRIMMERS = ["Barber black", "Vintage gold", "Mint cordless"]

LIGHTER_SCALE = 1.35
TASER_SCALE = 1.1
TRIMMER_SCALE = 1.05
ITEM_Y = -0.6
# Taser electrodes: sprite 220x380, tips midway between x 74 and 146 at y 14 (px, y down).
TASER_TIP = ((110 - 110) / 100.0, (190 - 14) / 100.0)
# Lighter: hinge (195, 100) and chimney top (96, 30) of the 200x300 body, from its centre.
HINGE = ((195 - 100) / 100.0, (150 - 100) / 100.0)
CHIMNEY = ((96 - 100) / 100.0, (150 - 30) / 100.0)


def rect(amin=(0.5, 0.5), amax=None, size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return rect((0, 0), (1, 1), (0, 0))


def image(sprite, filled=False, **kw):
    c = {"type": "Image", "sprite": sprite}
    if filled:
        c.update({"imageType": "Filled", "fillMethod": "Horizontal"})
    c.update(kw)
    return c


def text(t, size, color="#ffe3c0", bold=False):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "bold": bold, "raycastTarget": False}


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(*bindings, pressed=(0.8, 0.74, 0.7, 1)):
    return {"type": "Button", "onClick": list(bindings), "pressedColor": list(pressed)}


def obj(name, components=(), children=(), active=True, position=None, scale=None, rotation=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale if isinstance(scale, (int, float)) else list(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sparks_emitter(**kw):
    e = {"type": "ParticleSystem", "sprite": "spark_dot", "additive": True}
    e.update(kw)
    return e


# ---------------------------------------------------------------------------------------------
# World: the gadgets

def lighter_template():
    return {
        "name": "Lighter",
        "active": False,
        "position": [-0.55, ITEM_Y],
        "scale": LIGHTER_SCALE,
        "components": [
            {"type": "SpriteRenderer", "sprite": "lighter_body_0", "sortingOrder": 10},
            {"type": "Lighter", "flame": "Lighter/Flame", "defaultSprite": "lighter_body_0", "clip": "flame_roar"},
            {"type": "LighterController", "flame": "Lighter/Flame", "clip": "lighter_click"},
        ],
        "children": [
            obj("Cap", [
                {"type": "SpriteRenderer", "sprite": "lighter_cap_0", "sortingOrder": 12, "pivot": [0.975, 0]},
                {"type": "BoxCollider2D", "size": [2.1, 1.3], "offset": [-0.95, 0.5]},
                {"type": "RotateObj"},
                {"type": "Animator", "controller": "lighter_cap"},
                {"type": "StopAnima"},
            ], position=HINGE),
            obj("Flame", [{"type": "Animator", "controller": "flame"}], [
                obj("Light", [{"type": "SpriteRenderer", "sprite": "flame_glow", "sortingOrder": -50, "additive": True,
                               "color": [1, 0.7, 0.4, 0.45]}], position=(0, 0.4), scale=3.6),
                obj("Glow", [{"type": "SpriteRenderer", "sprite": "flame_glow", "sortingOrder": 9, "additive": True,
                              "color": [1, 0.85, 0.6, 0.9]}], position=(0, 0.75), scale=1.1),
                obj("Core", [{"type": "SpriteRenderer", "sprite": "flame_core", "sortingOrder": 11, "additive": True,
                              "pivot": [0.5, 0.02]}], scale=[0.55, 0.6, 1]),
                obj("Sparks", [sparks_emitter(playOnAwake=True, looping=False, duration=0.15, maxParticles=40,
                                              emissionRate=0, burstCount=18, startLifetime=0.45, lifetimeSpread=0.2,
                                              startSpeed=2.6, speedSpread=1.2, direction=90, directionSpread=70,
                                              startSize=0.09, endSize=0.02, startAlpha=1, endAlpha=0,
                                              gravity=[0, -7], drag=0.8, sortingOrder=13,
                                              startColor=[1, 0.75, 0.35, 1])], position=(0.1, 0.05)),
                obj("Embers", [sparks_emitter(playOnAwake=True, looping=True, maxParticles=30, emissionRate=6,
                                              startLifetime=1.2, lifetimeSpread=0.4, startSpeed=0.7, speedSpread=0.3,
                                              direction=90, directionSpread=12, startSize=0.05, endSize=0.01,
                                              startAlpha=0.9, endAlpha=0, gravity=[0.05, 0.3], sortingOrder=13,
                                              emitBox=[0.25, 0.05], startColor=[1, 0.6, 0.25, 1])],
                    position=(0, 0.3)),
            ], active=False, position=CHIMNEY),
        ],
    }


def lighter(i):
    return {"name": f"Lighter{i}", "from": "Lighter",
            "components": [{"type": "SpriteRenderer", "sprite": f"lighter_body_{i}"},
                           {"type": "Lighter", "defaultSprite": f"lighter_body_{i}"}],
            "children": [{"name": "Cap", "components": [{"type": "SpriteRenderer", "sprite": f"lighter_cap_{i}"}]}]}


def taser_template():
    return {
        "name": "Taser",
        "active": False,
        "position": [0, ITEM_Y],
        "scale": TASER_SCALE,
        "components": [
            {"type": "SpriteRenderer", "sprite": "taser_0", "sortingOrder": 10},
            {"type": "Taser", "particleEffect": "Gameplay/World/Effects/Sparks",
             "transformParent": "Gameplay/World/Effects/Anchors", "flickerer": "Gameplay/HUD/Overlays/Taser0",
             "clip": "spark", "defaultSprite": "taser_0"},
        ],
    }


def taser(k, index):
    return {"name": f"Taser{k}", "from": "Taser",
            "components": [{"type": "SpriteRenderer", "sprite": f"taser_{k}"},
                           {"type": "Taser", "flickerer": f"Gameplay/HUD/Overlays/Taser{k}",
                            "defaultSprite": f"taser_{k}"}]}


def trimmer_template():
    return {
        "name": "Trimmer",
        "active": False,
        "position": [0, ITEM_Y],
        "scale": TRIMMER_SCALE,
        "components": [
            {"type": "SpriteRenderer", "sprite": "trimmer_0", "sortingOrder": 10},
            {"type": "Trimmer", "flickerer": "Gameplay/HUD/Overlays/Trimmer0", "clip": "trimmer_buzz",
             "defaultSprite": "trimmer_0"},
            {"type": "Animator", "controller": "trimmer_buzz", "enabled": False},
        ],
    }


def trimmer(k):
    return {"name": f"Trimmer{k}", "from": "Trimmer",
            "components": [{"type": "SpriteRenderer", "sprite": f"trimmer_{k}"},
                           {"type": "Trimmer", "flickerer": f"Gameplay/HUD/Overlays/Trimmer{k}",
                            "defaultSprite": f"trimmer_{k}"}]}


def effects(count):
    tip = (TASER_TIP[0] * TASER_SCALE, ITEM_Y + TASER_TIP[1] * TASER_SCALE)
    anchors = [obj(f"Anchor{i}", [], position=tip if len(LIGHTERS) <= i < len(LIGHTERS) + len(TASERS) else (0, 0))
               for i in range(count)]
    sparks = obj("Sparks", [
        sparks_emitter(playOnAwake=True, looping=True, maxParticles=320, emissionRate=190, startLifetime=0.38,
                       lifetimeSpread=0.18, startSpeed=3.8, speedSpread=2.2, direction=90, directionSpread=180,
                       startSize=0.11, endSize=0.015, startAlpha=1, endAlpha=0, gravity=[0, -6], drag=1.2,
                       emitBox=[0.75, 0.14], sortingOrder=14, startColor=[0.6, 0.85, 1, 1]),
    ], [
        obj("Glow", [sparks_emitter(sprite="particle_soft", playOnAwake=True, looping=True, maxParticles=24,
                                    emissionRate=24, startLifetime=0.16, lifetimeSpread=0.06, startSpeed=0,
                                    directionSpread=180, startSize=1.5, endSize=2.0, startAlpha=0.2, endAlpha=0,
                                    emitBox=[0.2, 0.1], sortingOrder=13, startColor=[0.6, 0.85, 1, 1])]),
        obj("Arc", [{"type": "SpriteRenderer", "sprite": "arc_0", "sortingOrder": 15, "additive": True,
                     "color": [0.85, 0.95, 1, 1]},
                    {"type": "Animator", "controller": "taser_arc"}], scale=TASER_SCALE),
        obj("Crackle", [sparks_emitter(playOnAwake=True, looping=True, maxParticles=40, emissionRate=30,
                                       startLifetime=0.06, lifetimeSpread=0.03, startSpeed=0.2, directionSpread=180,
                                       startSize=0.45, endSize=0.2, startAlpha=0.55, endAlpha=0,
                                       emitBox=[0.8, 0.25], sortingOrder=14, startColor=[0.6, 0.85, 1, 1])]),
    ], active=False, position=tip)
    return obj("Effects", [], [obj("Anchors", [], anchors), sparks])


def world():
    items = [lighter(i) for i in range(len(LIGHTERS))]
    items += [taser(k, len(LIGHTERS) + k) for k in range(len(TASERS))]
    items += [trimmer(k) for k in range(len(TRIMMERS))]
    paths = [f"Gameplay/World/Items/{it['name']}" for it in items]
    return obj("World", [], [
        obj("Backdrop", [{"type": "SpriteRenderer", "sprite": "gadget_bg", "sortingOrder": -100}], scale=0.95),
        obj("Items", [{"type": "ItemParentManager", "items": paths}], items),
        effects(len(items)),
    ]), len(items)


# ---------------------------------------------------------------------------------------------
# Gameplay interface

def overlay_template():
    return {"name": "Overlay", "from": "ui/FullScreen", "active": False,
            "addComponents": [image("overlay_flash", color=[1, 1, 1, 0], raycastTarget=False),
                              {"type": "Flickerer", "cp": "Gameplay/HUD/Palette/Colors/Strip"},
                              {"type": "Animator", "controller": "overlay_flicker"}]}


def overlay(name, sprite, controller):
    return {"name": name, "from": "Overlay",
            "components": [{"type": "Image", "sprite": sprite}, {"type": "Animator", "controller": controller}]}


def icon_template():
    return {"name": "Icon", "from": "ui/Button",
            "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [140, 140]}]}


def icon(name, sprite, op, x):
    return {"name": name, "from": "Icon", "position": [x, -110],
            "components": [{"type": "Image", "sprite": sprite},
                           {"type": "Button", "onClick": [bind("GameplayController", "GamePlayController", op)]}]}


def hud():
    overlays = [overlay("Shared", "overlay_flash", "overlay_flicker")]
    overlays += [overlay(f"Taser{k}", "overlay_arc", "overlay_flicker") for k in range(len(TASERS))]
    overlays += [overlay(f"Trimmer{k}", "overlay_buzz", "overlay_buzz") for k in range(len(TRIMMERS))]
    gp = "GameplayController"
    top = obj("TopBar", [rect((0, 1), (1, 1), (0, 220), pivot=(0.5, 1))], [
        obj("Back", [rect((0, 1), size=(150, 150)), image("btn_back"), button(bind(gp, "GamePlayController",
                                                                               "BackBtnPressed"))],
            position=(100, -110)),
        obj("Battery", [rect((0.5, 1), size=(300, 86)), image("battery_frame", raycastTarget=False)], [
            obj("Fill", [rect((0.5, 0.5), size=(264, 62)),
                         image("battery_fill", filled=True, fillOrigin=0, raycastTarget=False)], position=(-10, 0)),
        ], position=(0, -260)),
        icon("Sound", "icon_sound", "ToggleSoundPressed", -545),
        icon("Haptics", "icon_haptics", "ToggleHapticPressed", -395),
        icon("Flash", "icon_flash", "ToggleFlashPressed", -245),
        icon("PhotoSafe", "icon_photosafe", "TogglePhotoSafePressed", -95),
    ])
    palette = obj("Palette", [rect((0.5, 0), size=(1000, 360), pivot=(0.5, 0))], [
        obj("Button", [rect((1, 0), size=(150, 150)), image("icon_palette"),
                       button(bind(gp, "GamePlayController", "ToggleColorPalette"))], position=(-90, 90)),
        obj("Colors", [rect((0.5, 0), size=(780, 120))], [
            obj("Strip", [rect((0.5, 0.5), size=(720, 60)), image("hue_strip"),
                          {"type": "ColorPicker", "output": [0.6, 0.85, 1, 1],
                           "magic": "Gameplay/World/Effects/Sparks",
                           "particles": ["Gameplay/World/Effects/Sparks/Crackle",
                                         "Gameplay/World/Effects/Sparks/Glow"]}]),
            obj("Scroller", [rect((0.5, 0.5), size=(720, 60)),
                             {"type": "Scrollbar", "handle": "Gameplay/HUD/Palette/Colors/Scroller/Area/Handle",
                              "direction": "LeftToRight", "size": 0, "value": 0.62}], [
                obj("Area", [rect((0, 0), (1, 1), (0, 0))], [
                    obj("Handle", [rect((0.5, 0.5), size=(0, 60))], [
                        obj("Knob", [rect((0.5, 0.5), size=(64, 100)), image("scroll_knob", raycastTarget=False)]),
                    ]),
                ]),
            ]),
        ], active=False, position=(-60, 90)),
    ], active=False)
    warning = obj("Warning", [stretch(), image("burn_mask", color=[0, 0, 0, 0.72])], [
        obj("Card", [rect((0.5, 0.5), size=(820, 820)), image("options_panel", raycastTarget=False)], [
            obj("Icon", [rect((0.5, 0.5), size=(320, 160)), image("battery_empty", raycastTarget=False)],
                position=(0, 190)),
            obj("Title", [rect((0.5, 0.5), size=(700, 80)), text("Battery empty", 60, "#ffd9a8", True)],
                position=(0, 40)),
            obj("Hint", [rect((0.5, 0.5), size=(700, 60)), text("Every gadget shares one charge", 38, "#c9a27a")],
                position=(0, -40)),
            obj("Recharge", [rect((0.5, 0.5), size=(560, 150)), image("btn_wide"),
                             button(bind(gp, "GamePlayController", "Recharge"))], [
                obj("Label", [rect((0.5, 0.5), size=(500, 80)), text("Recharge", 52, "#2a160c", True)]),
            ], position=(0, -210)),
        ]),
    ], active=False)
    return obj("HUD", [{"type": "Canvas", "sortingOrder": 1},
                       {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                       {"type": "CanvasSetting", "isLighterSCene": True}], [
        obj("Overlays", [stretch()], overlays),
        obj("TouchArea", [rect((0, 0), (1, 1), (0, -640)), image("burn_mask", color=[1, 1, 1, 0]),
                          {"type": "PointerTrigger",
                           "onDown": [bind(gp, "GamePlayController", "OnItemTapped")],
                           "onUp": [bind(gp, "GamePlayController", "OnItemReleased")]}], position=(0, -40)),
        top,
        obj("Message", [rect((0.5, 1), size=(900, 90)), image("msg_lighter", raycastTarget=False)],
            position=(0, -380)),
        palette,
        warning,
    ])


# ---------------------------------------------------------------------------------------------
# Menu: the category selection and the three collections

def card_templates():
    base = {"name": "GadgetCard", "from": "ui/Button",
            "components": [{"type": "RectTransform", "sizeDelta": [280, 370]},
                           {"type": "Image", "sprite": "gadget_card", "preserveAspect": False}],
            "addChildren": [{"name": "Name", "from": "ui/Label", "position": [0, -147],
                             "components": [{"type": "RectTransform", "sizeDelta": [270, 50]},
                                            {"type": "Text", "fontSize": 30, "color": "#ffd9a8"}]}]}
    pic = lambda name, size, pos, sprite: {"name": name, "from": "ui/Picture", "position": list(pos),  # noqa: E731
                                           "components": [{"type": "RectTransform", "sizeDelta": list(size)},
                                                          {"type": "Image", "sprite": sprite}]}
    lighter_card = {"name": "LighterCard", "from": "GadgetCard",
                    "addChildren": [pic("Body", (160, 240), (0, 20), "lighter_body_0"),
                                    pic("Cap", (160, 80), (0, 100), "lighter_cap_0")]}
    taser_card = {"name": "TaserCard", "from": "GadgetCard",
                  "addChildren": [pic("Body", (170, 294), (0, 30), "taser_0")]}
    trimmer_card = {"name": "TrimmerCard", "from": "GadgetCard",
                    "addChildren": [pic("Body", (136, 300), (0, 30), "trimmer_0")]}
    return [base, lighter_card, taser_card, trimmer_card]


def card(index, name, kind, sprite_index, lighter_index=None):
    binds = []
    if lighter_index is not None:
        binds.append(bind("Menu", "CollectionViewsManager", "SelectLighterTorot", lighter_index))
    binds.append(bind("Menu", "CollectionViewsManager", "SetObject", index))
    children = [{"name": "Name", "components": [{"type": "Text", "text": name}]},
                {"name": "Body", "components": [{"type": "Image", "sprite": f"{kind}_{sprite_index}"
                                                 if kind != "lighter" else f"lighter_body_{sprite_index}"}]}]
    if kind == "lighter":
        children.append({"name": "Cap", "components": [{"type": "Image", "sprite": f"lighter_cap_{sprite_index}"}]})
    return {"name": f"Card{index}", "from": kind.capitalize() + "Card",
            "components": [{"type": "Button", "onClick": binds}], "children": children}


def grid(name, cards, active=False):
    return obj(name, [rect((0, 0), (1, 1), (130, 0)),
                      {"type": "GridLayoutGroup", "cellSize": [280, 370], "spacing": [20, 30], "constraintCount": 3,
                       "paddingTop": 400},
                      {"type": "GridLayoutManager"}, {"type": "ActiveToggle"}], cards, active=active,
               position=(-65, 0))


def category(name, label, sprite_art, binds, y):
    return obj(name, [rect(size=(900, 380)), image(f"category_{name.lower()}"), button(*binds)], sprite_art + [
        obj("Label", [rect((0, 0.5), size=(420, 90), pivot=(0, 0.5)), text(label, 64, "#ffe3c0", True)],
            position=(70, 20)),
    ], position=(0, y))


def menu():
    cvm = "Menu"
    cards_l = [card(i, n, "lighter", i, lighter_index=i) for i, n in enumerate(LIGHTERS)]
    base = len(LIGHTERS)
    cards_t = [card(base + k, n, "taser", k) for k, n in enumerate(TASERS)]
    base += len(TASERS)
    cards_r = [card(base + k, n, "trimmer", k) for k, n in enumerate(TRIMMERS)]

    def show(v):
        return bind(f"Menu/{v}", "ActiveToggle", "Show")

    def hide(v):
        return bind(f"Menu/{v}", "ActiveToggle", "Hide")

    selection = obj("Selection", [stretch(), image("menu_bg")], [
        obj("Title", [rect((0.5, 1), size=(900, 110)), text("Gadget collection", 72, "#ffd9a8", True)],
            position=(0, -220)),
        obj("Sub", [rect((0.5, 1), size=(900, 60)), text("Pick a kind, then a gadget to play with", 36,
                                                         "#c9a27a")], position=(0, -300)),
        category("Lighters", "Lighters", [
            obj("Art", [rect(size=(150, 225)), image("lighter_body_1", raycastTarget=False)], [
                obj("Cap", [rect(size=(150, 75)), image("lighter_cap_1", raycastTarget=False)], position=(0, 75)),
            ], position=(270, 0))],
            [bind(cvm, "CollectionViewsManager", "OpenLightersCollection"), hide("Tasers"), hide("Trimmers")], 380),
        category("Tasers", "Tasers", [
            obj("Art", [rect(size=(170, 294)), image("taser_0", raycastTarget=False)], position=(270, 0),
                rotation=-12)],
            [bind(cvm, "CollectionViewsManager", "OpenTasersCollection"), show("Tasers"), hide("Lighters"),
             hide("Trimmers")], -30),
        category("Trimmers", "Trimmers", [
            obj("Art", [rect(size=(140, 308)), image("trimmer_2", raycastTarget=False)], position=(270, 0),
                rotation=10)],
            [bind(cvm, "CollectionViewsManager", "OpenTrimmersCollection"), show("Trimmers"), hide("Lighters"),
             hide("Tasers")], -440),
        obj("Home", [rect((1, 1), size=(150, 150)), image("btn_home"),
                     button(bind(cvm, "CollectionViewsManager", "home"))], position=(-100, -110)),
    ])
    return obj("Menu", [{"type": "Canvas", "sortingOrder": 0},
                        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1},
                        {"type": "CanvasSetting", "isLighterSCene": False},
                        {"type": "CollectionViewsManager", "lightersView": "Menu/Lighters",
                         "collectionHeader": "Menu/Header", "backBtn": "Menu/Back",
                         "selectionPanel": "Menu/Selection",
                         "messageSprites": ["msg_lighter", "msg_taser", "msg_trimmer"],
                         "messageSprite": "Gameplay/HUD/Message"}], [
        obj("Background", [stretch(), image("menu_bg", raycastTarget=False)]),
        obj("Header", [rect((0.5, 1), size=(900, 110))], [
            obj("Title", [stretch(), text("Choose a gadget", 64, "#ffd9a8", True)]),
        ], position=(0, -240)),
        grid("Lighters", cards_l),
        grid("Tasers", cards_t),
        grid("Trimmers", cards_r),
        obj("Back", [rect((0, 1), size=(150, 150)), image("btn_back"),
                     button(bind(cvm, "CollectionViewsManager", "GoBack"))], position=(100, -110)),
        obj("Home", [rect((1, 1), size=(150, 150)), image("btn_home"),
                     button(bind(cvm, "CollectionViewsManager", "home"))], position=(-100, -110)),
        selection,
    ], active=False)


def splash():
    return obj("Splash", [{"type": "Canvas", "sortingOrder": 5},
                          {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}], [
        obj("Panel", [stretch(), image("splash_bg"), {"type": "SplashControl", "filler": "Splash/Panel/Gauge/Fill"}], [
            obj("Title", [rect(size=(900, 110)), text("Gadgets", 84, "#ffd9a8", True)], position=(0, 180)),
            obj("Gauge", [rect(size=(420, 120)), image("battery_frame", raycastTarget=False)], [
                obj("Fill", [rect(size=(370, 86)), image("battery_fill", filled=True, fillAmount=0, raycastTarget=False)], position=(-12, 0)),
            ]),
            obj("Hint", [rect(size=(900, 60)), text("Charging the collection", 38, "#c9a27a")], position=(0, -120)),
        ]),
    ])


def scene():
    w, count = world()
    lighters = [f"Gameplay/World/Items/Lighter{i}" for i in range(len(LIGHTERS))]
    return {
        "index": 3,
        "name": "gadgets",
        "objects": [
            obj("Registry", [{
                "type": "ReferenceContainer",
                "batteryFiller": "Gameplay/HUD/TopBar/Battery/Fill",
                "objAudioManager": "Audio",
                "gameplayContainer": "Gameplay",
                "menuContainer": "Menu",
                "colorScroller": "Gameplay/HUD/Palette/Colors/Scroller",
                "flickerer": "Gameplay/HUD/Overlays/Shared",
                "items": "Gameplay/World/Items",
                "flashLight": "Torch",
                "lightersParent": "Menu/Lighters",
                "tasersParent": "Menu/Tasers",
                "trimmersParent": "Menu/Trimmers",
                "SelectionContainer": "Menu/Selection",
                "canvasScaler": "Menu",
                "colorScrollerObj": "Gameplay/HUD/Palette",
            }]),
            obj("Main Camera", [{"type": "Camera", "orthographicSize": 5, "background": "#0b080a"}]),
            obj("Torch", [{"type": "FlashlightPlugin"}]),
            obj("Audio", [{"type": "AudioSource", "loop": True}, {"type": "ObjectAudioManager"}]),
            obj("Shake", [{"type": "AcclerometerLighter", "shakeDetectionThreshold": 2.0, "item": lighters}]),
            obj("GameplayController", [{
                "type": "GamePlayController",
                "itemParentManager": "Gameplay/World/Items",
                "warning": "Gameplay/HUD/Warning",
                "soundsImg": "Gameplay/HUD/TopBar/Sound",
                "hapticsImg": "Gameplay/HUD/TopBar/Haptics",
                "flashImg": "Gameplay/HUD/TopBar/Flash",
                "photoSafeImg": "Gameplay/HUD/TopBar/PhotoSafe",
                "colorContainer": "Gameplay/HUD/Palette/Colors",
            }]),
            obj("MenuController", [{"type": "MenuController", "menuContainer": "Menu", "SelectionView": "Menu/Selection"}]),
            obj("Gameplay", [], [w, hud()], active=False),
            menu(),
            splash(),
        ],
        "templates": [lighter_template(), taser_template(), trimmer_template(), overlay_template(),
                      icon_template()] + card_templates(),
    }


# ---------------------------------------------------------------------------------------------
# Animations

def keys(pairs):
    return [{"time": t, "value": v} for t, v in pairs]


def animations():
    a = {}
    a["lighter_cap.controller"] = {
        "parameters": [{"name": "IsRotateBack", "default": False}],
        "states": [{"name": "Closed"}, {"name": "Opening", "clip": "cap_open"}, {"name": "Closing", "clip": "cap_close"}],
        "defaultState": "Closed",
        "transitions": [
            {"from": "Closed", "to": "Opening", "conditions": [{"param": "IsRotateBack", "value": True}]},
            {"from": "Closing", "to": "Opening", "conditions": [{"param": "IsRotateBack", "value": True}]},
            {"from": "Opening", "to": "Closing", "conditions": [{"param": "IsRotateBack", "value": False}]},
        ],
    }
    # The cap swings open past its rest, bounces and settles on -110 (reads back 250); closing
    # snaps shut. Each run ends by freeing the shake and stopping the controller.
    ends = lambda t: [{"time": t, "op": "off"}, {"time": t, "op": "Stop"}]  # noqa: E731
    a["cap_open.anim"] = {"length": 0.42, "tracks": [{"path": "", "property": "rotation", "keys": keys(
        [(0, 0), (0.16, -96), (0.26, -122), (0.34, -106), (0.42, -110)])}], "events": ends(0.42)}
    a["cap_close.anim"] = {"length": 0.3, "tracks": [{"path": "", "property": "rotation", "keys": keys(
        [(0, -110), (0.2, -14), (0.25, 3), (0.3, 0)])}], "events": ends(0.3)}
    a["flame.controller"] = {"parameters": [], "states": [{"name": "Burn", "clip": "flame_flicker"}],
                             "defaultState": "Burn", "transitions": []}
    a["flame_flicker.anim"] = {"length": 0.9, "loop": True, "tracks": [
        {"path": "Core", "property": "rotation", "keys": keys(
            [(0, -2), (0.13, 4), (0.27, -1), (0.41, 6), (0.55, 1), (0.7, -5), (0.9, -2)])},
        {"path": "Core", "property": "scale", "keys": keys(
            [(0, [0.55, 0.6]), (0.11, [0.58, 0.68]), (0.24, [0.52, 0.58]), (0.38, [0.57, 0.7]),
             (0.52, [0.54, 0.62]), (0.66, [0.59, 0.72]), (0.8, [0.53, 0.6]), (0.9, [0.55, 0.6])])},
        {"path": "Glow", "property": "alpha", "keys": keys(
            [(0, 0.75), (0.12, 0.95), (0.3, 0.68), (0.45, 0.9), (0.62, 0.72), (0.78, 0.98), (0.9, 0.75)])},
        {"path": "Glow", "property": "scale", "keys": keys(
            [(0, [1.1, 1.1]), (0.3, [1.2, 1.22]), (0.6, [1.05, 1.06]), (0.9, [1.1, 1.1])])},
        {"path": "Light", "property": "alpha", "keys": keys(
            [(0, 0.42), (0.2, 0.5), (0.45, 0.38), (0.7, 0.48), (0.9, 0.42)])},
    ]}
    a["taser_arc.controller"] = {"parameters": [], "states": [{"name": "Crackle", "clip": "taser_arc"}],
                                 "defaultState": "Crackle", "transitions": []}
    frames = [(round(t * 0.035, 3), f"arc_{k % 4}") for t, k in enumerate([0, 2, 1, 3, 0, 3, 2, 1])]
    a["taser_arc.anim"] = {"length": 0.28, "loop": True, "tracks": [
        {"path": "", "property": "sprite", "keys": keys(frames)},
        {"path": "", "property": "alpha", "keys": keys(
            [(0, 1), (0.05, 0.55), (0.09, 1), (0.14, 0.8), (0.18, 0.35), (0.22, 1), (0.28, 1)])},
        {"path": "", "property": "scale", "keys": keys(
            [(0, [1.1, 1.1]), (0.07, [1.1, 1.4]), (0.14, [1.1, 0.9]), (0.21, [1.1, 1.25]), (0.28, [1.1, 1.1])])},
    ]}
    a["overlay_flicker.controller"] = {"parameters": [], "states": [{"name": "Flicker", "clip": "overlay_flicker"}],
                                       "defaultState": "Flicker", "transitions": []}
    a["overlay_flicker.anim"] = {"length": 0.5, "loop": True, "tracks": [{"path": "", "property": "alpha", "keys": keys(
        [(0, 0.0), (0.04, 0.34), (0.08, 0.04), (0.15, 0.46), (0.2, 0.08), (0.29, 0.26), (0.33, 0.02), (0.41, 0.38),
         (0.5, 0.0)])}]}
    a["overlay_buzz.controller"] = {"parameters": [], "states": [{"name": "Buzz", "clip": "overlay_buzz"}],
                                    "defaultState": "Buzz", "transitions": []}
    a["overlay_buzz.anim"] = {"length": 0.24, "loop": True, "tracks": [{"path": "", "property": "alpha", "keys": keys(
        [(0, 0.08), (0.06, 0.2), (0.12, 0.1), (0.18, 0.24), (0.24, 0.08)])}]}
    a["trimmer_buzz.controller"] = {"parameters": [], "states": [{"name": "Buzz", "clip": "trimmer_buzz"}],
                                    "defaultState": "Buzz", "transitions": []}
    y = ITEM_Y
    a["trimmer_buzz.anim"] = {"length": 0.08, "loop": True, "tracks": [
        {"path": "", "property": "position", "keys": keys(
            [(0, [0, y]), (0.02, [0.025, y + 0.01]), (0.04, [-0.02, y - 0.012]), (0.06, [0.015, y + 0.008]),
             (0.08, [0, y])])},
        {"path": "", "property": "rotation", "keys": keys([(0, 0), (0.03, 0.8), (0.05, -0.7), (0.08, 0)])},
    ]}
    return a


def dumps(value, indent=0, width=110):
    """JSON with short arrays and objects kept on one line, as the other scene files are written."""
    flat = json.dumps(value, separators=(", ", ": "))
    if not isinstance(value, (dict, list)) or len(flat) + indent <= width:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        inner = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(inner) + "\n" + " " * indent + "]"
    inner = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(inner) + "\n" + " " * indent + "}"


def write_json(path, data):
    with open(path, "w") as fh:
        fh.write(dumps(data) + "\n")


def main():
    write_json(os.path.join(ROOT, "scenes", "3-gadgets.json"), scene())
    for name, data in animations().items():
        write_json(os.path.join(ROOT, "animations", name + ".json"), data)
    print("scene 3 and its animations written")


if __name__ == "__main__":
    main()
