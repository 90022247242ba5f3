import json, math, os, sys
from fmt import enc, ROOT, SOURCE
import story

TOP = 0.95      # counter height
H = 2.7         # ceiling
KX0, KX1, KZ0, KZ1 = -3.53, 2.19, -3.45, 1.455   # kitchen floor
DX0, DX1, DZ0, DZ1 = -3.53, 6.0, 1.455, 8.0      # dining room
CZ1 = 2.05      # dining edge of the service counter
GX0 = 1.29      # the counter gate at the east end, from here to the kitchen's east wall
METAL = 9       # floors that sound like metal
ITEMS = ["BurgerBun", "HotdogBun", "Sausage", "Patty", "Egg", "Lettuce", "Cheddar", "Tomato", "Onion", "Bowl",
         "Plate", "KetchupBottle", "MustardBottle", "Marker"]
# after the fried egg (23): what the fryer, the coffee machine and the batter bottle use; the pancake
# template must stay at 32, where the bottle copies it from
MORE_ITEMS = ["RawFries", "RawOnionRings", "RawNuggets", "FriesContainer", "CoffeeCup", "CupLid", "CoffeeCapsuleItem",
              "PancakeMix", "Pancake"]

def mesh_obj(name, pos, mesh, mats, collider=None, rot=None, layer=None, children=None, extra=None):
    comps = []
    if collider is not None:
        comps.append({"type": "BoxCollider", "size": collider[0], "center": collider[1]} if len(collider) > 1
                     else {"type": "BoxCollider", "size": collider[0]})
    comps.append({"type": "MeshRenderer", "materials": mats, "mesh": mesh})
    o = {"name": name, "position": pos, "components": comps + (extra or [])}
    if rot: o["rotation"] = rot
    if layer is not None: o["layer"] = layer
    if children: o["children"] = children
    return o

def r(v): return round(v, 4)
# the neon sign hangs in the middle of the second window onto the road, its glow in front of it
NEON_X = r(DX0 + (3.6 + 6.9) / 2)

FLOOR_OVERLAP = 0.3   # each floor's collider runs under its neighbours, so no seam lets small things through

def floor(name, x0, x1, z0, z1, mat, tile, layer=None):
    w, d = x1 - x0, z1 - z0
    pad = 2 * FLOOR_OVERLAP
    return mesh_obj(name, [r((x0 + x1) / 2), 0, r((z0 + z1) / 2)],
                    {"shape": "plane", "size": [r(w), r(d)], "subdivisions": min(16, max(2, int(max(w, d) / 0.7))),
                     "uvScale": [r(w / tile), r(d / tile)]}, [mat], collider=([r(w + pad), 0.6, r(d + pad)], [0, -0.3, 0]),
                    layer=layer)

def wall(name, a, b, mats=("WallTiles", "PaintedWall", "Painted"), h=H, tiles=1.2, holes=None, trim="#3C6E5A"):
    """A wall from point a to b (x, z) on the floor, its face towards the left of a->b."""
    (ax, az), (bx, bz) = a, b
    w = math.hypot(bx - ax, bz - az)
    yaw = math.degrees(math.atan2(bx - ax, bz - az)) - 90
    cx, cz = (ax + bx) / 2, (az + bz) / 2
    parts = []
    # holes: list of (u0, u1, y0, y1) along the wall from a
    segs = [(0, w, 0, h)]
    for (u0, u1, y0, y1) in holes or []:
        new = []
        for (s0, s1, t0, t1) in segs:
            if u1 <= s0 or u0 >= s1:
                new.append((s0, s1, t0, t1)); continue
            if u0 > s0: new.append((s0, u0, t0, t1))
            if u1 < s1: new.append((u1, s1, t0, t1))
            if y0 > t0: new.append((max(u0, s0), min(u1, s1), t0, y0))
            if y1 < t1: new.append((max(u0, s0), min(u1, s1), y1, t1))
        segs = new
    cols = []
    for (s0, s1, t0, t1) in segs:
        sw, sh = s1 - s0, t1 - t0
        if sw < 1e-3 or sh < 1e-3: continue
        ux = s0 + sw / 2 - w / 2
        # lower tiles and upper paint
        for (y0, y1, sub, tl) in ((t0, min(t1, tiles), 0, 0.5), (max(t0, tiles), t1, 1, 1.0)):
            if y1 - y0 < 1e-3: continue
            parts.append({"shape": "plane", "size": [r(sw), r(y1 - y0)], "subdivisions": max(1, min(8, int(sw / 0.8))),
                          "rotation": [-90, 0, 0], "position": [r(ux), r((y0 + y1) / 2), 0], "submesh": sub,
                          "uvScale": [r(sw / tl), r((y1 - y0) / tl)]})
        if t0 < tiles < t1:
            parts.append({"shape": "box", "size": [r(sw), 0.05, 0.03], "position": [r(ux), tiles, -0.015], "submesh": 2, "color": trim})
        if t0 < 0.01:
            parts.append({"shape": "box", "size": [r(sw), 0.12, 0.02], "position": [r(ux), 0.06, -0.01], "submesh": 2, "color": "#202024"})
        cols.append({"name": "Block%d" % len(cols), "position": [r(ux), r(t0 + sh / 2), 0.1],
                     "components": [{"type": "BoxCollider", "size": [r(sw), r(sh), 0.2]}]})
    return {"name": name, "position": [r(cx), 0, r(cz)], "rotation": [0, r(yaw), 0],
            "components": [{"type": "MeshRenderer", "materials": list(mats), "mesh": {"shape": "group", "parts": parts}}],
            "children": cols}

def counter(name, x0, x1, z0, z1, top="Steel", front="CabinetPanel", children=None, h=TOP):
    w, d = x1 - x0, z1 - z0
    o = {"name": name, "position": [r((x0 + x1) / 2), 0, r((z0 + z1) / 2)], "components": [
        {"type": "BoxCollider", "size": [r(w), h, r(d)], "center": [0, h / 2, 0]},
        {"type": "MeshRenderer", "materials": [top, front, "Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [r(w), 0.04, r(d)], "position": [0, h - 0.02, 0], "submesh": 0, "uvScale": [r(w * 2), r(d * 2)]},
            {"shape": "box", "size": [r(w - 0.03), h - 0.14, r(d - 0.04)], "position": [0, r((h - 0.14) / 2 + 0.1), 0], "submesh": 1,
             "uvScale": [r(max(w, d) / 0.6), 1]},
            {"shape": "box", "size": [r(w - 0.08), 0.1, r(d - 0.1)], "position": [0, 0.05, 0], "submesh": 2, "color": "#18181C"}]}}]}
    if children: o["children"] = children
    return o

def label_mat(text, ink="#1A1A1A", paper="#E8DCC0", w=None, h=10):
    return {"shader": "Retro/Lit", "properties": {"_BaseColor": "#FFFFFF", "_MainTex": {
        "recipe": "label", "text": text, "width": w or len(text) * 6 + 3, "height": h, "ink": ink, "paper": paper, "pixel": 1}}}

def box_label(text):
    """A package box's label: a paper strip across its front with the name written on it, sharp
    and large enough to read from a step away (world writing is drawn at the window's resolution)."""
    return {"name": "Label", "position": [0, 0.11, 0.141], "rotation": [0, 180, 0], "components": [
        {"type": "MeshRenderer", "materials": [label_mat("", w=8, h=4)], "mesh": {"shape": "quad", "size": [0.32, 0.13]}},
        {"type": "TextMeshWorld", "text": text, "fontSize": 0.075, "color": [0.08, 0.07, 0.06, 1], "alignment": "MiddleCenter",
         "wordWrap": False, "overflow": "Shrink", "rectSize": [0.3, 0.12]}]}

def label_quad(text, width):
    """A quad as wide as `width` whose height keeps the label's letters square."""
    return {"shape": "quad", "size": [width, r(width * 10 / (len(text) * 6 + 3))]}

def tube(name, pos, color, intensity, rng, size, flicker=None):
    """A fluorescent tube: its light, a dark housing and the lit tube, dark while the light is off."""
    comps = [{"type": "Light", "lightType": "Point", "color": color, "intensity": intensity, "range": rng},
             {"type": "LightFlicker", "glow": {"ref": "Lighting/%s/Glow" % name}, "stutters": bool(flicker)}]
    if flicker:
        comps[1].update({"minQuiet": flicker[0], "maxQuiet": flicker[1]})
    sx, sy, sz = size
    return {"name": name, "position": pos, "components": comps, "children": [
        {"name": "Housing", "position": [0, 0.01, 0], "components": [
            {"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "box", "size": [r(sx + 0.06), 0.04, r(sz + 0.06)]}}]},
        {"name": "Glow", "components": [
            {"type": "MeshRenderer", "materials": ["Lamp"], "mesh": {"shape": "box", "size": list(size)}}]}]}

def pendant(name, pos, color, intensity, rng, wall_z=None):
    """A hanging lamp; its bulb glows exactly while its light is on, so a black-out darkens it.
    With `wall_z` it hangs from a short arm out of the wall there instead of a cord to the ceiling."""
    x, y, z = pos
    if wall_z is None:
        mount = [{"shape": "cylinder", "radius": 0.006, "height": r(H - y), "segments": 4, "position": [0, r((H - y) / 2 + 0.1), 0]}]
    else:
        reach = r(z - wall_z)
        mount = [{"shape": "cylinder", "radius": 0.008, "height": 0.08, "segments": 4, "position": [0, 0.16, 0]},
                 {"shape": "cylinder", "radius": 0.008, "height": reach, "segments": 4, "rotation": [90, 0, 0],
                  "position": [0, 0.2, r(-reach / 2)]}]
    return {"name": name, "position": [x, y, z], "components": [
        {"type": "Light", "lightType": "Point", "color": color, "intensity": intensity, "range": rng},
        {"type": "LightFlicker", "glow": {"ref": "Lighting/%s/Glow" % name}, "stutters": False},
        {"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "group", "parts": mount + [
            {"shape": "lathe", "segments": 10, "caps": False, "profile": [[0.2, 0.0], [0.16, 0.05], [0.06, 0.12], [0.0, 0.13]],
             "color": "#7A1418"}]}}],
        "children": [{"name": "Glow", "components": [{"type": "MeshRenderer", "materials": ["Lamp"], "mesh": {
            "shape": "sphere", "radius": 0.06, "segments": 6, "rings": 4, "position": [0, 0.03, 0]}}]}]}

objs = []
# ---------------------------------------------------------------- game systems
objs.append({"name": "GameManager", "components": [{
    "type": "GameManager", "gameMode": "Story",
    "currentGrabObjects": {"ref": "Loose"}, "coins": {"ref": "Kitchen/Counter/Coins"},
    "startingPos": {"ref": "Points/StartingPos"}, "mainMenuPos": {"ref": "Points/MainMenuPos"},
    "killerDeathPos": {"ref": "Points/KillerDeathPos"},
    "playerMask": 1024, "jumpScareObjectMask": 1,
    "cookedBurgerMat": "PattyCooked", "burnedBurgerMat": "PattyBurned",
    "cookedHotdogMat": "SausageCooked", "burnedHotdogMat": "SausageBurned",
    "cookedEggMat": "EggWhiteCooked", "burnedEggMat": "EggBurned",
    "cookedPancake": "PancakeCooked", "burnedPancake": "PancakeBurned",
    "allObjects": [{"template": t} for t in ITEMS] + [None] * 9 + [{"template": "FriedEgg"}]
                  + [{"template": t} for t in MORE_ITEMS],
    # Seconds each dish adds on top of its counted additions (10 s each); tuned so that a steady
    # cook's Endless run ends after 8 to 20 minutes.
    "availableOrders": [
        {"nameOrder": "Burger", "mainOrderID": 0, "prepareTime": 3, "countAdditionInPrepareTime": True, "availableAddons": [
            {"addonID": 14, "odds": 60, "count": True}, {"addonID": 13, "odds": 50, "count": True},
            {"addonID": 23, "odds": 35, "count": True}, {"addonID": 25, "odds": 35, "count": True},
            {"addonID": 10, "odds": 50, "count": True}, {"addonID": 9, "odds": 35, "count": True}]},
        {"nameOrder": "Burger", "mainOrderID": 0, "prepareTime": 3, "countAdditionInPrepareTime": True, "availableAddons": [
            {"addonID": 13, "odds": 70, "count": True}, {"addonID": 10, "odds": 60, "count": True}]},
        {"nameOrder": "Hotdog", "mainOrderID": 1, "prepareTime": 2, "countAdditionInPrepareTime": True, "availableAddons": [
            {"addonID": 14, "odds": 40, "count": True}, {"addonID": 10, "odds": 60, "count": True},
            {"addonID": 9, "odds": 60, "count": True}]},
        {"nameOrder": "Salad", "mainOrderID": 20, "prepareTime": 1, "countAdditionInPrepareTime": True, "availableAddons": [
            {"addonID": 14, "odds": 100, "count": False}, {"addonID": 25, "odds": 60, "count": True},
            {"addonID": 23, "odds": 60, "count": True}]},
        {"nameOrder": "Eggs & Sausages", "mainOrderID": 38, "prepareTime": 18, "countAdditionInPrepareTime": False},
        # the fryer's 9.3 s, the coffee machine's 10.6 s and the griddle's 12.5 s a pancake are waits a
        # cook fills with other work; with these the built-in cook's seeded runs end after 11 to 21 minutes
        {"nameOrder": "Fries", "mainOrderID": 32, "prepareTime": 16, "countAdditionInPrepareTime": False},
        {"nameOrder": "Onion Rings", "mainOrderID": 33, "prepareTime": 16, "countAdditionInPrepareTime": False},
        {"nameOrder": "Nuggets", "mainOrderID": 34, "prepareTime": 16, "countAdditionInPrepareTime": False},
        {"nameOrder": "Coffee", "mainOrderID": 7, "prepareTime": 19, "countAdditionInPrepareTime": False},
        {"nameOrder": "Pancakes", "mainOrderID": 37, "prepareTime": 28, "countAdditionInPrepareTime": False}]}]})

def reaction(name, entries, mode="All", comps=None, pos=None):
    o = {"name": name, "components": [{"type": "ReactionObject", "reactionObjectGameMode": mode, "allReactions": [
        {"reactionID": rid, "delay": delay, "reactionEvent": calls} for (rid, delay, calls) in entries]}] + (comps or [])}
    if pos: o["position"] = pos
    return o

def play(path): return {"target": {"ref": path}, "component": "AudioSource", "method": "Play"}
def sound(clip, vol=0.6, group="Sound", spatial=1, pitch=1):
    return {"type": "AudioSource", "clip": clip, "output": group, "playOnAwake": False, "volume": vol, "spatialBlend": spatial,
            "pitch": pitch}

relax_calls = lambda i: [{"target": {"ref": "Kitchen/RelaxBox"}, "component": "ElectricBoxRelaxMode",
                          "method": "RelaxModeToggleClicked", "arg": i}]
objs.append({"name": "Reactions", "components": [{"type": "ReactionController", "reactionObjectHolder": {"ref": "Reactions"}}],
             "children": [
    reaction("BellSound", [("ServiceBellSound", 0, [play("Reactions/BellSound")])], comps=[sound("bell", 0.7)],
             pos=[-0.2, 1.0, 1.85]),
    reaction("GoodDelivery", [("positiveFeedback", 0, [play("Reactions/GoodDelivery"),
                                                       {"target": {"ref": "Reactions/GoodDelivery/Sparks"}, "component": "ParticleSystem", "method": "Play"}])],
             comps=[sound("money", 0.5)], pos=[-0.6, 1.4, 2.5]),
    reaction("BadDelivery", [("PlayXBadParticle", 0, [play("Reactions/BadDelivery"),
                                                     {"target": {"ref": "Reactions/BadDelivery/Smoke"}, "component": "ParticleSystem", "method": "Play"}])],
             comps=[sound("breakPlate", 0.35, pitch=0.7)], pos=[-0.6, 1.6, 2.5]),
    reaction("ClearSound", [("ClearSound", 0, [play("Reactions/ClearSound")])], comps=[sound("shake", 0.5, pitch=1.4)],
             pos=[1.84, 1.0, -2.0]),
    # Menu buttons: a light tick when one is selected, a page turn when one is pressed; on the
    # interface's own group, which the pause leaves audible.
    reaction("UiSelect", [("UiButtonPlay", 0, [play("Reactions/UiSelect")])],
             comps=[sound("letterTick", 0.35, group="UISounds", spatial=0, pitch=1.5)]),
    reaction("UiPress", [("UiButtonPress", 0, [play("Reactions/UiPress")])],
             comps=[sound("bookPage", 0.5, group="UISounds", spatial=0, pitch=1.3)]),
    reaction("CoffeeSound", [("CoffeeSoundPlay", 0, [play("Reactions/CoffeeSound")])], comps=[sound("coffeePour", 0.5)],
             pos=[0.72, 1.2, 1.62]),
    reaction("RatSound", [("RatSound", 0, [play("Reactions/RatSound")])], comps=[sound("ratSqueak", 0.35)],
             pos=[-0.6, 0.3, -1.0]),
    reaction("RatCut", [("RatCut", 0, [play("Reactions/RatCut")])], comps=[sound("breakPlate", 0.3, pitch=0.5)],
             pos=[-0.6, 0.3, -1.0]),
    reaction("PageSound", [("TurnPageEvent", 0, [play("Reactions/PageSound")])], comps=[sound("bookPage", 0.6, spatial=0)]),
    reaction("RelaxSwitches", [("RelaxBurn", 0, relax_calls(0)), ("RelaxRot", 0, relax_calls(1)),
                               ("RelaxBreak", 0, relax_calls(2)), ("RelaxInterval", 0, relax_calls(3))]),
    reaction("DayStart", [("NewDayStarted", 0, [{"target": {"ref": "Kitchen/RelaxBox"}, "component": "ElectricBoxRelaxMode",
                                                  "method": "CheckToDisable"}] +
                           [{"target": {"ref": "Kitchen/" + n}, "component": "DisableIfStoryDay", "method": "CheckIfAvailable"}
                            for n in ("Knife", "Rat")])]),
    reaction("Ambience", [], comps=[{"type": "AudioSource", "clip": "ambientDrone", "output": "Sound", "loop": True,
                                     "playOnAwake": True, "volume": 0.25, "spatialBlend": 0}]),
]})
# the particle effects the feedback reactions play
for o in objs[-1]["children"]:
    if o["name"] == "GoodDelivery":
        o["children"] = [{"name": "Sparks", "components": [
            {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.6, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 16}], "startLifetime": [0.5, 0.9], "startSpeed": [0.4, 1.0],
             "startSize": [0.03, 0.05], "startColor": "#FFD84D", "gravityModifier": 0.3, "shape": "Sphere",
             "shapeRadius": 0.1, "simulationSpace": "World", "maxParticles": 20},
            {"type": "ParticleSystemRenderer", "materials": ["ParticleAdditive"]}]}]
    if o["name"] == "BadDelivery":
        o["children"] = [{"name": "Smoke", "components": [
            {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.6, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 12}], "startLifetime": [0.6, 1.0], "startSpeed": [0.2, 0.5],
             "startSize": [0.05, 0.09], "startColor": "#E02020", "gravityModifier": -0.05, "shape": "Sphere",
             "shapeRadius": 0.1, "simulationSpace": "World", "maxParticles": 16},
            {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]}]}]

objs.append({"name": "Marks", "components": [{"type": "MarkerController"}]})
objs.append({"template": "SoundDesk", "name": "SoundDesk"})
objs.append({"template": "PlayerControls", "name": "PlayerControls"})
# The interface after the player's controls: its phone controller is the one in use. It brings the
# language controller too.
objs.append({"template": "DinerUI", "name": "DinerUI", "components": [story.dialog_controller()]})


def check_interface(ui_file):
    """The hand-written interface template must give the story's speakers their colours and open the
    recipe book's pages on the nights the story first orders their dishes."""
    name = os.path.relpath(ui_file, SOURCE)
    def find(node, kind, pointer=""):
        for i, c in enumerate(node.get("components", [])):
            if c.get("type") == kind: return c, "%s/components/%d" % (pointer, i)
        for i, ch in enumerate(node.get("children", [])):
            hit = find(ch, kind, "%s/children/%d" % (pointer, i))
            if hit: return hit
        if not pointer: sys.exit("%s: no %s" % (name, kind))
    ui = json.load(open(ui_file))
    book, pointer = find(ui, "CookbookController")
    want = story.unlock_days()
    if book.get("unlockDays") != want:
        sys.exit("%s: %s/unlockDays is %s, but the nights first order the pages' dishes on nights %s: write that list"
                 % (name, pointer, book.get("unlockDays"), want))
    dialogs, pointer = find(ui, "DialogController")
    have = [(c["characterName"], c["characterTextColor"]) for c in dialogs.get("charactersInfo", [])][story.HANK:]
    if have != story.SPEAKER_COLOURS:
        sys.exit("%s: %s/charactersInfo from %d is %s, but story.py's speakers are %s"
                 % (name, pointer, story.HANK, have, story.SPEAKER_COLOURS))


check_interface(SOURCE + "/content/templates/DinerUI.json")
# Survives the reload that restarts an Endless run, so it lives outside the interface template.
objs.append({"name": "EndlessRestart", "components": [{"type": "EndlessRestartHelper"}]})
objs.append({"name": "Points", "children": [
    {"name": "StartingPos", "position": [-0.6, 1.0, 0.75]},
    {"name": "MainMenuPos", "position": [1.2, 1.0, 4.6], "rotation": [0, 200, 0]},
    # where the killer stands when the lights die: across the room by the door, facing the counter
    {"name": "KillerDeathPos", "position": [4.0, 0, 6.9], "rotation": [0, 210, 0]},
    {"name": "CustomerStart", "position": [4.5, 0, 9.3]},
    {"name": "CustomerKiosk", "position": [-0.6, 0, 2.6]},
    {"name": "CustomerEnd", "position": [7.5, 0, 11.5]}]})
objs.append({"template": "Player", "name": "Player", "position": [-0.6, 1.0, 0.75]})
CUSTOMERS = ["CustomerTrucker", "CustomerNurse", "CustomerFarmer", "CustomerClerk", "CustomerHiker", "CustomerStranger",
             "CustomerCook"]
objs.append({"name": "Customers", "components": [{
    "type": "CustomersController",
    "startPos": {"ref": "Points/CustomerStart"}, "kioskPos": {"ref": "Points/CustomerKiosk"}, "endPos": {"ref": "Points/CustomerEnd"},
    "allCustomers": [{"template": c, "component": "Customer"} for c in CUSTOMERS], "days": story.days()}]})
# Night lighting: tube pools over the stations with dark corners between them, one tube that
# stutters, warm pendants in the dining room with the far one dead, and the road's cold light and
# the neon coming in through the windows. Every light has a name of its own so that reactions (the
# electric box, black-outs) can switch it.
objs.append({"name": "Lighting", "components": [
    {"type": "SceneLighting", "ambientLight": "#15151F", "skybox": "NightSky"},
    {"type": "Volume", "profile": "RetroNight", "isGlobal": True}],
    "children": [
        {"name": "Moon", "rotation": [40, 160, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": "#4A5680", "intensity": 0.14}]},
        tube("KitchenTubeLine", [-2.95, H - 0.05, -0.25], "#E4F0FF", 2.2, 3.4, (0.16, 0.05, 1.3)),
        tube("KitchenTubeBack", [-0.5, H - 0.05, -2.55], "#DCEBFF", 2.1, 3.3, (1.3, 0.05, 0.16), flicker=(4, 12)),
        tube("KitchenTubePass", [-0.6, H - 0.05, 0.95], "#FFF0D8", 1.6, 3.0, (1.3, 0.05, 0.16)),
        tube("KitchenTubeSide", [1.75, H - 0.05, -1.5], "#D8E8FF", 0.9, 2.2, (0.16, 0.05, 0.9), flicker=(2, 7)),
        {"name": "BoardLight", "position": [r(KX1 - 0.6), 2.55, 0.24], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FFF2DC", "intensity": 1.7, "range": 3.4}]},
        {"name": "ExitGlow", "position": [r(KX1 - 0.1), 2.25, -2.9], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FF2A1A", "intensity": 0.45, "range": 1.8}]},
        pendant("DinerLampA", [-2.0, 2.05, 4.6], "#FFC88A", 1.0, 3.4),
        pendant("DinerLampB", [0.8, 2.05, 4.6], "#FFC88A", 0.9, 3.2),
        pendant("DinerLampC", [3.8, 2.05, 4.6], "#FFB070", 0.25, 1.6),
        # over the counter's front on an arm out of the pass header, under the menu board: no
        # cord runs up in front of the board, and the shade hangs below what the room sees of it
        pendant("DinerLampD", [-0.6, 2.05, 2.05], "#FFD8A0", 1.1, 3.0, wall_z=1.9),
        {"name": "StreetLamp", "position": [1.0, 4.0, 12.8], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FFA050", "intensity": 2.0, "range": 10}]},
        {"name": "RoadLight", "position": [-1.6, 1.4, 9.4], "components": [
            {"type": "Light", "lightType": "Point", "color": "#5A78B8", "intensity": 0.8, "range": 4.2}]},
        {"name": "NeonGlow", "position": [NEON_X, 1.9, 7.6], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FF2848", "intensity": 1.5, "range": 4.2}]}]})

# ---------------------------------------------------------------- the kitchen
K = {"name": "Kitchen", "children": []}
kc = K["children"]
kc.append(floor("Floor", KX0, KX1, KZ0, KZ1, "KitchenTiles", 0.6))
kc.append(mesh_obj("GrillMat", [-2.45, 0.006, 0.0], {"shape": "box", "size": [0.7, 0.012, 1.6], "uvScale": [3, 7]},
                   ["GrillGrate"], collider=([0.7, 0.012, 1.6],), layer=METAL))
kc.append(mesh_obj("Ceiling", [r((KX0 + DX1) / 2), H, r((KZ0 + DZ1) / 2)],
                   {"shape": "plane", "size": [r(DX1 - KX0), r(DZ1 - KZ0)], "subdivisions": 12, "rotation": [180, 0, 0],
                    "uvScale": [r((DX1 - KX0) / 0.6), r((DZ1 - KZ0) / 0.6)]}, ["CeilingTiles"],
                   collider=([r(DX1 - KX0), 0.2, r(DZ1 - KZ0)], [0, 0.1, 0])))
kc.append(wall("WallWest", (KX0, KZ0), (KX0, DZ1)))
kc.append(wall("WallSouth", (KX1, KZ0), (KX0, KZ0)))
kc.append(wall("WallEast", (KX1, DZ0), (KX1, KZ0)))
# header over the pass between the kitchen and the dining room, both faces
kc.append(mesh_obj("PassHeader", [r((KX0 + KX1) / 2), 2.45, 1.75], {"shape": "box", "size": [r(KX1 - KX0), 0.5, 0.3],
                                                                  "uvScale": [8, 1]}, ["PaintedWall"],
                   collider=([r(KX1 - KX0), 0.5, 0.3],)))

# service counter: the kitchen hands food over it to the customers standing on the other side
coins = {"name": "Coins", "active": False, "position": [-0.95, TOP, 1.78], "components": [
    {"type": "BoxCollider", "size": [0.3, 0.04, 0.2], "center": [0, 0.02, 0]},
    {"type": "Coins", "interactableName": "Money",
     "coinObjects": [{"ref": "Kitchen/Counter/Coins/Coin%d" % i} for i in range(5)],
     "paperBill": [{"ref": "Kitchen/Counter/Coins/Bill%d" % i} for i in range(3)],
     "moneyTakeSoundObject": {"ref": "Kitchen/Counter/MoneySound", "component": "AudioObject"}}],
    "children": [{"name": "Coin%d" % i, "position": [r(-0.1 + 0.05 * i), 0.004 + 0.003 * (i % 2), r(0.05 * math.sin(i * 2.1))],
                  "components": [{"type": "MeshRenderer", "materials": ["Steel"], "mesh": {
                      "shape": "cylinder", "radius": 0.012, "height": 0.004, "segments": 8, "color": "#E8D070"}}]} for i in range(5)]
               + [{"name": "Bill%d" % i, "position": [r(0.04 + 0.03 * i), 0.002 + 0.002 * i, r(-0.04 + 0.02 * i)],
                   "rotation": [0, 15 * i - 10, 0], "components": [{"type": "MeshRenderer", "materials": ["Food"], "mesh": {
                       "shape": "box", "size": [0.15, 0.002, 0.07], "color": "#7FA878"}}]} for i in range(3)]}
kc.append(counter("Counter", KX0, GX0, KZ1, CZ1, top="CounterTop", children=[
    mesh_obj("Front", [0, 0.47, r((CZ1 - KZ1) / 2 + 0.005)], {"shape": "box", "size": [r(GX0 - KX0), 0.86, 0.02], "uvScale": [r((GX0 - KX0) / 0.5), 1]}, ["DinerPanel"]),
    mesh_obj("Rail", [0, 0.2, r((CZ1 - KZ1) / 2 + 0.12)], {"shape": "cylinder", "radius": 0.025, "height": r(GX0 - KX0), "segments": 6, "rotation": [0, 0, 90]}, ["Steel"]),
    {"template": "ServiceBell", "name": "ServiceBell", "position": [r(-0.2 - (KX0 + GX0) / 2), TOP, r(1.9 - (KZ1 + CZ1) / 2)]},
    dict(coins, position=[r(-0.95 - (KX0 + GX0) / 2), TOP, r(1.72 - (KZ1 + CZ1) / 2)]),
    {"name": "MoneySound", "position": [r(-0.95 - (KX0 + GX0) / 2), TOP, 0], "components": [
        sound("money", 0.6), {"type": "AudioObject", "randomPitchRange": 0.05}]},
    {"name": "NapkinBox", "position": [r(-2.2 - (KX0 + GX0) / 2), TOP, 0.1], "components": [
        {"type": "BoxCollider", "size": [0.12, 0.1, 0.08], "center": [0, 0.05, 0]},
        {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [0.12, 0.1, 0.08], "position": [0, 0.05, 0]},
            {"shape": "box", "size": [0.1, 0.02, 0.06], "position": [0, 0.105, 0], "color": "#F4F4F0"}]}}]}]))

# The gate at the end of the counter keeps the cook in and the guests out, but it is no wall for the
# walking customers' map: its body moves, so the navigation mesh runs under it and joins the
# kitchen to the dining room. Ordinary customers never walk there, as nothing they go to is behind
# it; the chasing killer takes it, and then it stands open.
GW, GD = r(KX1 - GX0), r(CZ1 - KZ1)
gate_leaf = lambda: [{"shape": "box", "size": [r(GW - 0.02), 0.86, 0.04], "position": [0, 0.47, r(GD / 2 - 0.05)], "submesh": 1,
                      "uvScale": [2, 1]},
                     {"shape": "box", "size": [r(GW - 0.02), 0.04, r(GD - 0.02)], "position": [0, r(TOP - 0.02), 0], "submesh": 0}]
kc.append({"name": "CounterGate", "position": [r((GX0 + KX1) / 2), 0, r((KZ1 + CZ1) / 2)], "children": [
    {"name": "Closed", "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": [GW, TOP, GD], "center": [0, r(TOP / 2), 0]},
        {"type": "MeshRenderer", "materials": ["CounterTop", "DinerPanel"], "mesh": {"shape": "group", "parts": gate_leaf()}}]},
    {"name": "Open", "active": False, "components": [
        {"type": "MeshRenderer", "materials": ["CounterTop", "DinerPanel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [0.04, 0.86, r(GW - 0.1)], "position": [r(GW / 2 - 0.04), 0.47, r(GD / 2 + GW / 2 - 0.1)],
             "submesh": 1},
            {"shape": "box", "size": [0.04, r(GD - 0.02), r(GW - 0.02)], "position": [r(GW / 2 - 0.04), r(TOP + GD / 2), 0],
             "submesh": 0}]}}]}]})

# west line: the assembly board near the pass, the grill, the hot dog tray
WX1 = KX0 + 0.7
kc.append(counter("LineCounter", KX0, WX1, -2.75, KZ1))
ST = {"name": "Stations", "children": [
    {"template": "CraftingStation", "name": "CraftingStation", "position": [r(WX1 - 0.2), TOP, 0.85], "rotation": [0, -90, 0]},
    {"template": "Grill", "name": "Grill", "position": [r(WX1 - 0.25), TOP, -0.15], "rotation": [0, -90, 0]},
    {"template": "MakingStation", "name": "MakingStation", "position": [r(WX1 - 0.2), TOP, -1.35], "rotation": [0, -90, 0]}]}
kc.append(ST)
kc.append({"name": "Hood", "position": [r(WX1 - 0.3), 2.1, -0.15], "components": [
    {"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.7, 0.08, 1.0]},
        {"shape": "box", "size": [0.04, 0.3, 1.0], "position": [0.33, 0.15, 0]},
        {"shape": "box", "size": [0.35, 0.55, 0.4], "position": [-0.1, 0.32, 0]},
        {"shape": "box", "size": [0.6, 0.01, 0.9], "position": [0, -0.045, 0], "color": "#6A6A60"}]}}]})

# back counter: the boxes that hand out ingredients, cabinets under it
SZ0 = KZ0 + 0.7
kc.append(counter("BackCounter", WX1, KX1, KZ0, SZ0))
boxes = [("Burger Buns", 0, "BUNS"), ("Hotdog Buns", 1, "HOT DOG"), ("Patties", 3, "PATTIES"), ("Sausages", 2, "SAUSAGES"),
         ("Eggs", 4, "EGGS"), ("Lettuce", 5, "LETTUCE"), ("Cheddar", 6, "CHEDDAR"), ("Tomatoes", 7, "TOMATOES"),
         ("Onions", 8, "ONIONS"), ("Bowls", 9, "BOWLS"), ("Plates", 10, "PLATES")]
peek = {0: ("sphere", "#C8823E"), 1: ("capsule", "#D49650"), 3: ("cylinder", "#C46A6A"), 2: ("capsule", "#D98C80"),
        4: ("sphere", "#EFE3CC"), 5: ("sphere", "#4FA23A"), 6: ("box", "#F2A91E"), 7: ("sphere", "#D8301E"),
        8: ("sphere", "#C9A0C8"), 9: ("cylinder", "#9CC8D8"), 10: ("cylinder", "#F2F0EA")}
PB = {"name": "PackageBoxes", "children": []}
bx0 = WX1 + 0.25
for i, (name, pid, text) in enumerate(boxes):
    x = bx0 + i * 0.405
    shape, col = peek[pid]
    pm = {"sphere": {"shape": "sphere", "radius": 0.05, "segments": 6, "rings": 4, "scale": [1, 0.7, 1]},
          "capsule": {"shape": "capsule", "radius": 0.02, "height": 0.2, "segments": 6, "rings": 2, "rotation": [0, 0, 90]},
          "cylinder": {"shape": "cylinder", "radius": 0.05, "height": 0.02, "segments": 8},
          "box": {"shape": "box", "size": [0.09, 0.01, 0.09]}}[shape]
    contents = []
    for k, (dx, dz) in enumerate([(-0.08, -0.04), (0.07, 0.03), (0.0, -0.02)]):
        p = dict(pm, color=col, position=[dx, 0.17 + 0.012 * k, dz])
        contents.append(p)
    PB["children"].append({"template": "PackageBox", "name": "Box" + name.replace(" ", ""),
                           "position": [r(x), TOP, r(KZ0 + 0.36)],
                           "components": [{"type": "PackageBox", "interactableName": name, "packageID": pid}],
                           "children": [
                               box_label(text),
                               {"name": "Contents", "components": [
                                   {"type": "MeshRenderer", "materials": ["Food"], "mesh": {"shape": "group", "parts": contents}}]}]})
kc.append(PB)
doors = {"name": "Cabinets", "children": []}
for i in range(9):
    x = WX1 + 0.08 + i * 0.5
    if x + 0.45 > KX1 - 0.05: break
    door = {"template": "CabinetDoor", "name": "Door%d" % i, "position": [r(x), 0.47, r(SZ0 + 0.012)]}
    if i == story.LOCKED_CABINET:
        door["components"] = [{"type": "CabinetDoor", "locked": True}]
    doors["children"].append(door)
kc.append(doors)

# east side: sauces and tools, the sink with its sponge, the bins, the switches, the clock, the board
EX0 = KX1 - 0.7
kc.append(counter("SideCounter", EX0, KX1, SZ0, -0.2))
tools = [("Ketchup", 11, "KETCHUP", "#C0141C"), ("Mustard", 12, "MUSTARD", "#E8B414"), ("Markers", 13, "MARKERS", "#1E4FC8")]
for i, (name, pid, text, col) in enumerate(tools):
    z = -0.55 - i * 0.38
    PB["children"].append({"template": "PackageBox", "name": "Box" + name, "position": [r(KX1 - 0.36), TOP, r(z)],
                           "rotation": [0, -90, 0],
                           "components": [{"type": "PackageBox", "interactableName": name, "packageID": pid}],
                           "children": [
                               box_label(text),
                               {"name": "Contents", "components": [
                                   {"type": "MeshRenderer", "materials": ["Food"], "mesh": {"shape": "group", "parts": [
                                       {"shape": "cylinder", "radius": 0.03, "height": 0.16 if pid != 13 else 0.12, "segments": 8,
                                        "color": col, "position": [dx, 0.16, 0]} for dx in (-0.08, 0.0, 0.08)]}}]}]})
kc.append({"name": "Sink", "position": [r(KX1 - 0.35), TOP, -2.1], "components": [
    {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.5, 0.012, 0.55], "position": [0, 0.002, 0], "color": "#6A6E72"},
        {"shape": "cylinder", "radius": 0.015, "height": 0.32, "segments": 6, "position": [0.2, 0.16, 0]},
        {"shape": "box", "size": [0.03, 0.03, 0.22], "position": [0.2, 0.32, -0.1]},
        {"shape": "cylinder", "radius": 0.02, "height": 0.03, "segments": 6, "position": [0.2, 0.05, 0.14], "color": "#C81E1E"}]}}]})
kc.append({"template": "Sponge", "name": "Sponge", "position": [r(KX1 - 0.12), TOP, -1.72], "rotation": [0, 20, 0]})
kc.append({"template": "Bin", "name": "Bin", "position": [r(WX1 + 0.35), 0, -2.3]})
kc.append({"template": "WasteBin", "name": "WasteBin", "position": [r(EX0 - 0.3), 0, -2.45]})
kc.append({"template": "RelaxBox", "name": "RelaxBox", "position": [0.9, 1.55, r(KZ0 + 0.06)], "rotation": [0, 180, 0]})
kc.append({"template": "WallClock", "name": "WallClock", "position": [-0.6, 2.2, r(KZ0 + 0.03)], "rotation": [0, 180, 0]})
kc.append({"template": "Whiteboard", "name": "Whiteboard", "position": [r(KX1 - 0.03), 1.75, 0.24], "rotation": [0, 90, 0]})
kc.append({"name": "Shelf", "position": [r(KX0 + 0.16), 1.7, -2.0], "components": [
    {"type": "BoxCollider", "size": [0.3, 0.03, 1.4]},
    {"type": "MeshRenderer", "materials": ["DarkWood", "Food"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.3, 0.03, 1.4], "submesh": 0, "uvScale": [1, 4]}]
        + [{"shape": "cylinder", "radius": 0.05, "height": 0.15 + 0.03 * (i % 3), "segments": 8, "submesh": 1,
            "position": [0, r(0.09 + 0.015 * (i % 3)), r(-0.55 + i * 0.22)],
            "color": ["#C8A040", "#8A3020", "#D0D0C0", "#406030", "#B06020", "#E0C080"][i]} for i in range(6)]}}]})
kc.append({"name": "Extinguisher", "position": [r(KX0 + 0.05), 0.5, 1.2], "components": [
    {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "parts": [
        {"shape": "capsule", "radius": 0.06, "height": 0.4, "segments": 8, "rings": 2, "color": "#C01818"},
        {"shape": "box", "size": [0.05, 0.06, 0.03], "position": [0, 0.23, 0], "color": "#202020"}]}}]})
def poster(name, pos, yaw, text, paper, ink, width):
    """A printed sign: lit paper with its words on it as world writing, sharp from across the
    kitchen (a pixel font on the paper lost strokes to the retro passes: NO REFUNDS read NO RQFUNDS)."""
    w, h = label_quad(text, width)["size"]
    colour = [r(int(ink[i:i + 2], 16) / 255) for i in (1, 3, 5)] + [1]
    return {"name": name, "position": pos, "rotation": [0, yaw, 0], "components": [
        {"type": "MeshRenderer", "materials": [label_mat("", paper=paper, w=8, h=4)], "mesh": {"shape": "quad", "size": [w, h]}},
        {"type": "TextMeshWorld", "text": text, "fontSize": r(h * 0.8), "color": colour, "alignment": "MiddleCenter",
         "wordWrap": False, "overflow": "Shrink", "rectSize": [r(w * 0.94), r(h * 0.9)]}]}
kc.append(poster("WashHands", [-2.6, 1.55, r(KZ0 + 0.02)], 180, "WASH YOUR HANDS", "#E8E0C8", "#A01818", 0.7))
kc.append(poster("StaffOnly", [r(KX1 - 0.02), 1.9, -1.2], 90, "STAFF ONLY", "#E8C040", "#202024", 0.5))
kc.append(poster("Rules", [r(KX0 + 0.02), 1.55, 1.1], -90, "NO REFUNDS", "#E8E0C8", "#202020", 0.45))
kc.append({"name": "Vent", "position": [1.6, 2.35, r(KZ0 + 0.02)], "components": [
    {"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.5, 0.3, 0.02]}] + [
        {"shape": "box", "size": [0.46, 0.02, 0.03], "position": [0, r(-0.12 + 0.04 * i), -0.01], "color": "#202020"}
        for i in range(7)]}}]})
kc.append({"name": "PotShelf", "position": [-1.0, 1.85, r(KZ0 + 0.15)], "components": [
    {"type": "BoxCollider", "size": [2.6, 0.03, 0.3]},
    {"type": "MeshRenderer", "materials": ["DarkWood", "DarkSteel", "Food"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [2.6, 0.03, 0.3], "submesh": 0, "uvScale": [6, 1]},
        {"shape": "box", "size": [0.03, 0.15, 0.26], "position": [-1.2, -0.09, 0], "submesh": 0},
        {"shape": "box", "size": [0.03, 0.15, 0.26], "position": [1.2, -0.09, 0], "submesh": 0}]
        + [{"shape": "lathe", "segments": 10, "caps": False, "submesh": 1,
            "profile": [[0, 0.015], [0.1 + 0.02 * (i % 2), 0.015], [0.11 + 0.02 * (i % 2), r(0.1 + 0.04 * (i % 3))],
                        [0.1 + 0.02 * (i % 2), r(0.1 + 0.04 * (i % 3))], [0.09 + 0.02 * (i % 2), 0.03], [0, 0.03]],
            "position": [r(-1.0 + i * 0.5), 0, 0]} for i in range(4)]
        + [{"shape": "cylinder", "radius": 0.04, "height": 0.12, "segments": 8, "submesh": 2, "position": [r(1.0 + 0.09 * k), 0.075, -0.04],
            "color": ["#C8A040", "#A02020", "#E0E0D0"][k]} for k in range(3)]}}]})
kc.append({"name": "UtensilRail", "position": [r(KX0 + 0.03), 1.75, -0.9], "rotation": [0, -90, 0], "components": [
    {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
        {"shape": "cylinder", "radius": 0.01, "height": 1.2, "segments": 6, "rotation": [0, 0, 90], "position": [0, 0, -0.05]}]
        + [p for i in range(5) for p in (
            {"shape": "cylinder", "radius": 0.006, "height": 0.3, "segments": 4, "position": [r(-0.5 + 0.25 * i), -0.16, -0.05]},
            {"shape": "sphere" if i % 2 == 0 else "box", **({"radius": 0.04, "segments": 6, "rings": 3, "scale": [1, 0.5, 1]}
                                                             if i % 2 == 0 else {"size": [0.08, 0.1, 0.01]}),
             "position": [r(-0.5 + 0.25 * i), -0.33, -0.05]})]}}]})
# the fryer at the far end of the line; the island's boxes fit it exactly, with room to walk round
ST["children"].append({"template": "Fryer", "name": "Fryer", "position": [r(WX1 - 0.33), TOP, -2.3], "rotation": [0, -90, 0]})
# an island in the middle of the kitchen, lengthwise, with what the fryer needs; the way from the
# counter straight back to the wall clock and the far corner behind it stay free
IX0, IX1, IZ0, IZ1 = -0.35, 0.05, -2.0, -0.4
kc.append(counter("Island", IX0, IX1, IZ0, IZ1))
island = [("Raw Fries", 24, "FRIES", "#E8E0B8"), ("Raw Onion Rings", 25, "RINGS", "#E4DCC4"),
          ("Raw Nuggets", 26, "NUGGETS", "#E8D4B4"), ("Fries Box", 27, "BOXES", "#C81E1E")]
# boxes on the service counter, facing the kitchen: cups beside the coffee machine, the rest at the
# west end, clear of the ordering place and of where the last night's gift lies
coffee = [("Coffee Capsule", 30, "CAPSULES", "#B03020", -2.45), ("Coffee Cup", 28, "CUPS", "#F2EEE4", 1.08),
          ("Cup Lid", 29, "LIDS", "#F4F4F0", -1.27), ("Pancake Mix", 31, "BATTER", "#F0E4C0", -2.75)]

def small_box(name, pid, text, col, pos, yaw):
    return {"template": "PackageBox", "name": "Box" + name.replace(" ", ""), "position": pos, "rotation": [0, yaw, 0],
            "components": [{"type": "PackageBox", "interactableName": name, "packageID": pid}],
            "children": [
                box_label(text),
                {"name": "Contents", "components": [
                    {"type": "MeshRenderer", "materials": ["Food"], "mesh": {"shape": "group", "parts": [
                        {"shape": "box", "size": [0.07, 0.03, 0.06], "color": col, "position": [dx, 0.17, dz]}
                        for dx, dz in ((-0.08, -0.04), (0.07, 0.03), (0.0, -0.02))]}}]}]}

for i, (name, pid, text, col) in enumerate(island):
    PB["children"].append(small_box(name, pid, text, col, [r((IX0 + IX1) / 2 - 0.02), TOP, r(IZ1 - 0.2 - 0.4 * i)], -90))
for name, pid, text, col, x in coffee:
    PB["children"].append(small_box(name, pid, text, col, [x, TOP, 1.62], 180))
kc.append({"template": "CoffeeMachine", "name": "CoffeeMachine", "position": [0.72, TOP, 1.62], "rotation": [0, 180, 0]})
kc.append({"template": "Cookbook", "name": "Cookbook", "position": [-1.62, TOP, 1.65], "rotation": [0, 160, 0]})
kc.append({"template": "SausagePackage", "name": "SausagePackage", "position": [-3.2, r(TOP + 0.001), 1.7],
           "rotation": [0, 12, 0]})
kc.append({"template": "WholeTomato", "name": "WholeTomato", "position": [-1.9, r(TOP + 0.001), 1.7]})
# the knife lies on its rack on the line, between the grill and the assembly board
kc.append({"name": "KnifeRack", "position": [r(KX0 + 0.22), TOP, 0.42], "components": [
    {"type": "BoxCollider", "size": [0.12, 0.03, 0.36], "center": [0, 0.015, 0]},
    {"type": "MeshRenderer", "materials": ["DarkWood"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.12, 0.03, 0.36], "position": [0, 0.015, 0]},
        {"shape": "box", "size": [0.02, 0.02, 0.3], "position": [0.04, 0.04, 0]}]}}]})
# in the story the knife turns up on the sixth night and the rat on the second (every day start looks again)
kc.append({"template": "Knife", "name": "Knife", "position": [r(KX0 + 0.2), r(TOP + 0.042), 0.42], "rotation": [0, 180, 0],
           "components": [{"type": "DisableIfStoryDay", "activatesOnDay": story.KNIFE_NIGHT}]})
kc.append({"template": "Rat", "name": "Rat", "position": [0.9, 0.02, -2.3], "rotation": [0, 40, 0],
           "components": [{"type": "DisableIfStoryDay", "activatesOnDay": story.RAT_NIGHT}]})
objs.append(K)

# ---------------------------------------------------------------- the dining room
D = {"name": "DiningRoom", "children": []}
dc = D["children"]
dc.append(floor("Floor", DX0, DX1, DZ0, DZ1, "FloorChecker", 0.8))
DOOR_X0, DOOR_X1 = 4.0, 5.0
WIN_Y0, WIN_Y1 = 0.95, 2.15
dc.append(wall("WallNorth", (DX0, DZ1), (DX1, DZ1), mats=("DinerPanel", "Plaster", "Painted"), tiles=0.9,
               holes=[(0.4, 3.3, WIN_Y0, WIN_Y1), (3.6, 6.9, WIN_Y0, WIN_Y1), (DOOR_X0 - DX0, DOOR_X1 - DX0, 0, 2.2),
                      (8.75, 9.35, WIN_Y0, WIN_Y1)], trim="#C8CCD0"))
dc.append(wall("WallEast", (DX1, DZ1), (DX1, DZ0), mats=("DinerPanel", "Plaster", "Painted"), tiles=0.9,
               holes=[(1.2, 3.6, WIN_Y0, WIN_Y1)], trim="#C8CCD0"))
dc.append(wall("WallSouth", (DX1, DZ0), (KX1, DZ0), mats=("DinerPanel", "Plaster", "Painted"), tiles=0.9, trim="#C8CCD0"))
# the west wall of the dining room continues the kitchen's
dc.append(mesh_obj("WestPanel", [r(DX0 + 0.01), 0.45, r((CZ1 + DZ1) / 2)], {"shape": "box", "size": [0.02, 0.9, r(DZ1 - CZ1)],
                                                                          "uvScale": [1, 8]}, ["DinerPanel"]))
# windows onto the road, with the neon sign in one of them
def glass(name, x0, x1, z, yaw=0, axis="x"):
    w = x1 - x0
    c = (x0 + x1) / 2
    pos = [r(c), r((WIN_Y0 + WIN_Y1) / 2), r(z)] if axis == "x" else [r(z), r((WIN_Y0 + WIN_Y1) / 2), r(c)]
    return {"name": name, "position": pos, "rotation": [0, yaw, 0], "components": [
        {"type": "BoxCollider", "size": [r(w), r(WIN_Y1 - WIN_Y0), 0.04]},
        {"type": "MeshRenderer", "materials": ["Glass", "Steel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [r(w), r(WIN_Y1 - WIN_Y0), 0.01], "submesh": 0},
            {"shape": "box", "size": [r(w), 0.04, 0.06], "position": [0, r((WIN_Y1 - WIN_Y0) / 2), 0], "submesh": 1},
            {"shape": "box", "size": [r(w), 0.04, 0.06], "position": [0, r(-(WIN_Y1 - WIN_Y0) / 2), 0], "submesh": 1},
            {"shape": "box", "size": [0.04, r(WIN_Y1 - WIN_Y0), 0.06], "position": [0, 0, 0], "submesh": 1}]}}]}
dc.append(glass("WindowA", DX0 + 0.4, DX0 + 3.3, DZ1))
dc.append(glass("WindowB", DX0 + 3.6, DX0 + 6.9, DZ1))
dc.append(glass("WindowC", DX0 + 8.75, DX0 + 9.35, DZ1))
dc.append(glass("WindowEast", DZ1 - 3.6, DZ1 - 1.2, DX1, yaw=90, axis="z"))
# Over the middle of the window: a dark plate and the neon writing on it. The writing is world
# text, drawn at the window's resolution over the finished retro image (the pixel font on the
# plate lost its strokes to the pixelation from the counter), so the fog does not dim it either.
dc.append({"name": "NeonSign", "position": [NEON_X, 1.68, r(DZ1 - 0.08)], "components": [
    {"type": "MeshRenderer", "materials": [{"shader": "Retro/Unlit", "properties": {"_BaseColor": "#FFFFFF", "_MainTex": {
        "recipe": "label", "text": "", "width": 8, "height": 4, "ink": "#1A0508", "paper": "#1A0508", "pixel": 1}}}],
     "mesh": {"shape": "quad", "size": [2.2, 0.7]}},
    {"type": "TextMeshWorld", "text": "OPEN\nALL NIGHT", "font": "marker", "fontSize": 0.34, "color": [1.0, 0.32, 0.42, 1],
     "alignment": "MiddleCenter", "wordWrap": False, "overflow": "Shrink", "lineSpacing": 0.85,
     "rectSize": [2.1, 0.68]}]})
# the front door, standing ajar so customers walk through
dc.append({"name": "FrontDoor", "position": [DOOR_X0, 0, DZ1], "children": [
    {"name": "Frame", "position": [0.5, 0, 0], "components": [
        {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [1.08, 0.06, 0.12], "position": [0, 2.23, 0]},
            {"shape": "box", "size": [0.06, 2.2, 0.12], "position": [-0.53, 1.1, 0]},
            {"shape": "box", "size": [0.06, 2.2, 0.12], "position": [0.53, 1.1, 0]}]}}]},
    {"name": "Leaf", "position": [0.04, 0, 0.02], "rotation": [0, -70, 0], "components": [
        {"type": "MeshRenderer", "materials": ["Glass", "DarkSteel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [0.86, 1.9, 0.01], "position": [0.47, 1.08, 0], "submesh": 0},
            {"shape": "box", "size": [0.92, 0.1, 0.04], "position": [0.47, 0.05, 0], "submesh": 1},
            {"shape": "box", "size": [0.92, 0.08, 0.04], "position": [0.47, 2.1, 0], "submesh": 1},
            {"shape": "box", "size": [0.06, 2.1, 0.04], "position": [0.03, 1.08, 0], "submesh": 1},
            {"shape": "box", "size": [0.06, 2.1, 0.04], "position": [0.91, 1.08, 0], "submesh": 1},
            {"shape": "box", "size": [0.3, 0.03, 0.05], "position": [0.75, 1.05, -0.03], "submesh": 1}]}}]},
    {"name": "Bell", "position": [0.5, 2.15, -0.08], "components": [
        {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "cone", "radius": 0.04, "height": 0.06, "segments": 6,
                                                                 "color": "#D8C070"}}]}]})
# stools along the counter, leaving the ordering place free
ST2 = {"name": "Stools", "children": []}
for i, x in enumerate([-3.0, -2.2, 0.3, 0.95]):
    ST2["children"].append({"name": "Stool%d" % i, "position": [x, 0, 2.45], "components": [
        {"type": "BoxCollider", "size": [0.36, 0.75, 0.36], "center": [0, 0.375, 0]},
        {"type": "MeshRenderer", "materials": ["Steel", "Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "cylinder", "radius": 0.18, "height": 0.03, "segments": 10, "position": [0, 0.015, 0], "submesh": 0},
            {"shape": "cylinder", "radius": 0.03, "height": 0.66, "segments": 6, "position": [0, 0.36, 0], "submesh": 0},
            {"shape": "torus", "radius": 0.14, "tube": 0.012, "segments": 10, "sides": 4, "position": [0, 0.3, 0], "submesh": 0},
            {"shape": "cylinder", "radius": 0.19, "height": 0.09, "segments": 10, "position": [0, 0.72, 0], "submesh": 1,
             "color": "#B02024"}]}}]})
dc.append(ST2)
# booths under the windows
BO = {"name": "Booths", "children": []}
for i, x in enumerate([-2.3, 0.2, 2.7]):
    parts = [
        {"shape": "box", "size": [0.8, 0.04, 0.7], "position": [0, 0.74, 0], "submesh": 0},
        {"shape": "cylinder", "radius": 0.04, "height": 0.72, "segments": 6, "position": [0, 0.36, 0], "submesh": 1},
        {"shape": "cylinder", "radius": 0.22, "height": 0.02, "segments": 8, "position": [0, 0.01, 0], "submesh": 1}]
    for side in (-1, 1):
        parts += [
            {"shape": "box", "size": [0.5, 0.45, 0.7], "position": [side * 0.7, 0.225, 0], "submesh": 2, "color": "#7A1418"},
            {"shape": "box", "size": [0.46, 0.12, 0.66], "position": [side * 0.7, 0.5, 0], "submesh": 2, "color": "#B02024"},
            {"shape": "box", "size": [0.14, 0.65, 0.7], "position": [side * 0.9, 0.85, 0], "submesh": 2, "color": "#B02024"}]
    BO["children"].append({"name": "Booth%d" % i, "position": [x, 0, r(DZ1 - 0.45)], "rotation": [0, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1.9, 1.2, 0.75], "center": [0, 0.6, 0]},
        {"type": "MeshRenderer", "materials": ["CounterTop", "Steel", "Painted"], "mesh": {"shape": "group", "parts": parts}}],
        "children": [{"name": "Condiments", "position": [0.15, 0.76, 0.2], "components": [
            {"type": "MeshRenderer", "materials": ["Food"], "mesh": {"shape": "group", "parts": [
                {"shape": "cylinder", "radius": 0.025, "height": 0.14, "segments": 6, "position": [0, 0.07, 0], "color": "#C0141C"},
                {"shape": "cylinder", "radius": 0.025, "height": 0.14, "segments": 6, "position": [0.07, 0.07, 0], "color": "#E8B414"},
                {"shape": "box", "size": [0.06, 0.1, 0.04], "position": [-0.08, 0.05, 0], "color": "#E8E8E0"}]}}]}]})
dc.append(BO)
dc.append({"name": "Jukebox", "position": [r(DX1 - 0.35), 0, 2.6], "rotation": [0, -90, 0], "components": [
    {"type": "BoxCollider", "size": [0.8, 1.5, 0.6], "center": [0, 0.75, 0]},
    {"type": "MeshRenderer", "materials": ["Painted", "NeonBlue"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.8, 1.1, 0.6], "position": [0, 0.55, 0], "submesh": 0, "color": "#5A2A18"},
        {"shape": "cylinder", "radius": 0.4, "height": 0.6, "segments": 12, "rotation": [90, 0, 0], "position": [0, 1.1, 0],
         "submesh": 0, "color": "#5A2A18"},
        {"shape": "torus", "radius": 0.34, "tube": 0.03, "segments": 14, "sides": 4, "rotation": [90, 0, 0],
         "position": [0, 1.1, -0.31], "submesh": 1},
        {"shape": "box", "size": [0.5, 0.3, 0.02], "position": [0, 0.75, -0.3], "submesh": 1}]}}]})
# The menu over the counter, world text on its dark plate like the neon sign's: a pixel font on the
# plate lost strokes to the retro passes ("HOT DOGS" read "HOT DO3S").
dc.append({"name": "MenuBoard", "position": [-0.6, 2.45, r(CZ1 - 0.14)], "rotation": [0, 180, 0], "components": [
    {"type": "MeshRenderer", "materials": [{"shader": "Retro/Unlit", "properties": {"_BaseColor": "#FFFFFF", "_MainTex": {
        "recipe": "label", "text": "", "width": 8, "height": 4, "ink": "#202428", "paper": "#202428", "pixel": 1}}}],
     "mesh": {"shape": "quad", "size": [3.0, 0.2]}},
    {"type": "TextMeshWorld", "text": "BURGERS  HOT DOGS  FRIES  COFFEE  PANCAKES", "font": "default", "fontSize": 0.13,
     "color": [0.94, 0.9, 0.78, 1], "alignment": "MiddleCenter", "wordWrap": False, "overflow": "Shrink",
     "rectSize": [2.9, 0.18]}]})
objs.append(D)

# ---------------------------------------------------------------- outside: the lot and the dark road
O = {"name": "Outside", "children": []}
oc = O["children"]
# the stars and clouds over the lot turn slowly, so a long night's sky is never still
oc.append({"name": "Sky", "components": [{"type": "SkyRotator", "skyMat": "NightSky"}]})
oc.append(floor("Lot", -12, 18, DZ1, 12.5, "Asphalt", 2.0))
oc.append(floor("Road", -12, 18, 12.5, 18.5, "Asphalt", 1.5))
oc.append({"name": "RoadLines", "position": [3, 0.005, 15.5], "components": [
    {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [1.6, 0.004, 0.12], "position": [x, 0, 0], "color": "#C8B040"} for x in range(-14, 16, 3)]}}]})
oc.append(mesh_obj("Kerb", [3, 0.06, 12.5], {"shape": "box", "size": [30, 0.12, 0.25]}, ["Plaster"]))
oc.append({"name": "Parking", "position": [3, 0.004, 10.2], "components": [
    {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.1, 0.004, 2.4], "position": [x, 0, 0], "color": "#B8B8B0"} for x in (-7, -4.5, -2, 8, 10.5)]}}]})
oc.append({"name": "StreetLamp", "position": [1.0, 0, 12.2], "components": [
    {"type": "BoxCollider", "size": [0.2, 4.4, 0.2], "center": [0, 2.2, 0]},
    {"type": "MeshRenderer", "materials": ["DarkSteel", "Lamp"], "mesh": {"shape": "group", "parts": [
        {"shape": "cylinder", "radius": 0.07, "height": 4.3, "segments": 6, "position": [0, 2.15, 0], "submesh": 0},
        {"shape": "box", "size": [0.1, 0.08, 0.9], "position": [0, 4.3, 0.3], "submesh": 0},
        {"shape": "box", "size": [0.3, 0.06, 0.4], "position": [0, 4.24, 0.6], "submesh": 1}]}}]})
oc.append({"name": "Car", "position": [-5.8, 0, 10.4], "rotation": [0, 8, 0], "components": [
    {"type": "BoxCollider", "size": [1.8, 1.3, 4.2], "center": [0, 0.65, 0]},
    {"type": "MeshRenderer", "materials": ["Painted", "Glass"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [1.8, 0.6, 4.2], "position": [0, 0.55, 0], "color": "#2A3C50", "submesh": 0},
        {"shape": "box", "size": [1.6, 0.5, 2.0], "position": [0, 1.1, -0.2], "color": "#2A3C50", "submesh": 0},
        {"shape": "box", "size": [1.62, 0.38, 1.9], "position": [0, 1.1, -0.2], "submesh": 1}]
        + [{"shape": "cylinder", "radius": 0.32, "height": 0.22, "segments": 8, "rotation": [0, 0, 90],
            "position": [sx * 0.85, 0.32, sz * 1.35], "color": "#101010", "submesh": 0} for sx in (-1, 1) for sz in (-1, 1)]}}]})
oc.append({"name": "RoadSign", "position": [12.0, 0, 12.0], "components": [
    {"type": "MeshRenderer", "materials": ["DarkSteel", {"shader": "Retro/Lit", "properties": {"_BaseColor": "#FFFFFF",
        "_MainTex": {"recipe": "label", "text": "ROUTE 9", "width": 48, "height": 16, "ink": "#F0F0F0", "paper": "#1C5A2A", "pixel": 1}}}],
     "mesh": {"shape": "group", "parts": [
        {"shape": "cylinder", "radius": 0.04, "height": 2.2, "segments": 6, "position": [0, 1.1, 0], "submesh": 0},
        {"shape": "quad", "size": [0.9, 0.3], "position": [0, 2.1, -0.03], "submesh": 1}]}}]})
# the diner's outer shell seen from the lot
oc.append(mesh_obj("Roof", [r((DX0 + DX1) / 2), H + 0.2, r((KZ0 + DZ1) / 2)],
                   {"shape": "box", "size": [r(DX1 - DX0 + 0.6), 0.3, r(DZ1 - KZ0 + 0.6)]}, ["DarkSteel"]))
oc.append({"name": "Trees", "children": [
    {"name": "Tree%d" % i, "position": [x, 0, z], "components": [
        {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "cylinder", "radius": 0.12, "height": 1.6, "segments": 5, "position": [0, 0.8, 0], "color": "#2A1C12"},
            {"shape": "cone", "radius": 1.0, "height": 2.4, "segments": 6, "position": [0, 2.6, 0], "color": "#0E1E12"},
            {"shape": "cone", "radius": 0.75, "height": 1.8, "segments": 6, "position": [0, 3.6, 0], "color": "#122416"}]}}]}
    for i, (x, z) in enumerate([(-10, 20.5), (-6, 21.2), (-1.5, 20.4), (4, 21.5), (9, 20.6), (14, 21.0), (-11, 9), (16, 9.5)])]})
objs.append(O)

LIGHTING = next(o for o in objs if o.get("name") == "Lighting")
# A black-out takes every light inside; the exit sign and what shines in from outside stay.
LAMPS = ["Lighting/" + l["name"] for l in LIGHTING["children"]
         if l["name"].startswith(("KitchenTube", "DinerLamp", "BoardLight"))]
next(o for o in objs if o.get("name") == "Reactions")["children"].append(
    story.reactions("Kitchen/Cabinets/Door%d" % story.LOCKED_CABINET, LAMPS))
objs.append(story.notes())
objs.append({"name": "Loose"})

import devconsole, mechanisms, testnight
objs.append(devconsole.window())
mechanisms.install(objs, story.start_phone_numbers())
open(ROOT + "/content/scenes/Diner.json", "w").write(enc({"objects": objs}) + "\n")
open(ROOT + "/content/scenes/TestNight.json", "w").write(enc({"objects": testnight.build(objs)}) + "\n")
