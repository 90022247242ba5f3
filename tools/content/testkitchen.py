import json
def box(name, pos, size, mat, collider=True, layer=None, uv=None, color=None, extra=None):
    mesh = {"shape": "box", "size": size}
    if uv: mesh["uvScale"] = uv
    if color: mesh["color"] = color
    comps = []
    if collider: comps.append({"type": "BoxCollider", "size": size})
    comps.append({"type": "MeshRenderer", "materials": [mat], "mesh": mesh})
    o = {"name": name, "position": pos, "components": comps}
    if layer is not None: o["layer"] = layer
    if extra: o.update(extra)
    return o
def item(t, name, pos, rot=None):
    o = {"template": t, "name": name, "position": pos}
    if rot: o["rotation"] = rot
    return o

top = 0.9
objs = []
objs.append({"name": "GameManager", "components": [{
    "type": "GameManager", "gameMode": "All",
    "currentGrabObjects": {"ref": "Loose"},
    "startingPos": {"ref": "StartPos"}, "mainMenuPos": {"ref": "StartPos"},
    "playerMask": 1024,
    "cookedBurgerMat": "PattyCooked", "burnedBurgerMat": "PattyBurned",
    "cookedHotdogMat": "SausageCooked", "burnedHotdogMat": "SausageBurned",
    "cookedEggMat": "EggWhiteCooked", "burnedEggMat": "EggBurned",
    "allObjects": [{"template": t} for t in ["BurgerBun", "HotdogBun", "Sausage", "Patty", "Egg", "Lettuce", "Cheddar",
                                            "Tomato", "Onion", "Bowl", "Plate", "KetchupBottle", "MustardBottle", "Marker"]]
                  + [None] * 9 + [{"template": "FriedEgg"}]}]})
objs.append({"name": "Reactions", "components": [{"type": "ReactionController", "reactionObjectHolder": {"ref": "Reactions"}}],
             "children": [{"name": "StartShift", "components": [
                 {"type": "ReactionObject", "allReactions": []},
                 {"type": "LocalizeStringEvent", "entry": "Burger", "onUpdateString": [
                     {"target": {"ref": "Player"}, "component": "PlayerController", "method": "LockCursor", "arg": False},
                     {"target": {"ref": "Reactions/StartShift"}, "component": "ReactionObject", "method": "FocusOnTransform",
                      "arg": {"ref": "Kitchen/MainCounter/LookAt"}}]}]}]})
objs.append({"name": "Marks", "components": [{"type": "MarkerController"}]})
objs.append({"template": "SoundDesk", "name": "SoundDesk"})
objs.append({"template": "PlayerControls", "name": "PlayerControls"})
objs.append({"name": "StartPos", "position": [0, 1.0, -0.2]})
objs.append({"template": "Player", "name": "Player", "position": [0, 1.0, -0.2]})
objs.append({"name": "Lighting", "components": [
    {"type": "SceneLighting", "ambientLight": "#2C2C3A", "skybox": "NightSky"},
    {"type": "Volume", "profile": "RetroNight", "isGlobal": True, "priority": 0}],
    "children": [
    {"name": "Moon", "rotation": [50, -30, 0], "components": [{"type": "Light", "lightType": "Directional", "color": "#7F8CB8", "intensity": 0.35}]},
    {"name": "LampMain", "position": [0, 2.55, 0.6], "components": [
        {"type": "Light", "lightType": "Point", "color": "#FFE8C0", "intensity": 1.7, "range": 4.5},
        {"type": "MeshRenderer", "materials": ["Lamp"], "mesh": {"shape": "box", "size": [1.2, 0.05, 0.18]}}]},
    {"name": "LampLeft", "position": [-1.9, 2.55, -0.4], "components": [
        {"type": "Light", "lightType": "Point", "color": "#FFE2B0", "intensity": 1.3, "range": 3.8},
        {"type": "MeshRenderer", "materials": ["Lamp"], "mesh": {"shape": "box", "size": [0.18, 0.05, 1.0]}}]},
    {"name": "LampRight", "position": [1.9, 2.55, -0.4], "components": [
        {"type": "Light", "lightType": "Point", "color": "#D8F0FF", "intensity": 1.1, "range": 3.8},
        {"type": "MeshRenderer", "materials": ["Lamp"], "mesh": {"shape": "box", "size": [0.18, 0.05, 1.0]}}]}]})

room = {"name": "Kitchen", "children": []}
ch = room["children"]
ch.append({"name": "Floor", "components": [
    {"type": "BoxCollider", "size": [5.0, 1.0, 4.2], "center": [0, -0.5, 0]},
    {"type": "MeshRenderer", "materials": ["FloorChecker"], "mesh": {"shape": "plane", "size": [5.0, 4.2], "subdivisions": 10, "uvScale": [10, 8.4]}}],
    "position": [0, 0, -0.45]})
ch.append({"name": "Ceiling", "position": [0, 2.6, -0.45], "rotation": [180, 0, 0], "components": [
    {"type": "BoxCollider", "size": [5.0, 0.2, 4.2], "center": [0, -0.1, 0]},
    {"type": "MeshRenderer", "materials": ["Plaster"], "mesh": {"shape": "plane", "size": [5.0, 4.2], "subdivisions": 8, "uvScale": [5, 4]}}]})
# walls: back (z=1.6), front (z=-2.55), left, right
def wall(name, pos, rot, w, mat="WallTiles"):
    return {"name": name, "position": pos, "rotation": rot, "components": [
        {"type": "BoxCollider", "size": [w, 2.6, 0.2], "center": [0, 1.3, 0.1]},
        {"type": "MeshRenderer", "materials": [mat], "mesh": {"shape": "quad", "size": [w, 2.6], "subdivisions": 1, "position": [0, 1.3, 0], "uvScale": [w * 2, 5.2]} }]}
def wall(name, pos, yaw, w, h=2.6, tiles=1.3):
    return {"name": name, "position": pos, "rotation": [0, yaw, 0], "components": [
        {"type": "BoxCollider", "size": [w, h, 0.2], "center": [0, h / 2, 0.1]},
        {"type": "MeshRenderer", "materials": ["WallTiles", "Plaster", "Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "plane", "size": [w, tiles], "subdivisions": 6, "rotation": [-90, 0, 0], "position": [0, tiles / 2, 0],
             "uvScale": [round(w * 2, 2), round(tiles * 2, 2)], "submesh": 0},
            {"shape": "plane", "size": [w, h - tiles], "subdivisions": 6, "rotation": [-90, 0, 0],
             "position": [0, tiles + (h - tiles) / 2, 0], "uvScale": [round(w, 2), round(h - tiles, 2)], "submesh": 1},
            {"shape": "box", "size": [w, 0.05, 0.03], "position": [0, tiles, -0.015], "submesh": 2, "color": "#3C6E5A"},
            {"shape": "box", "size": [w, 0.12, 0.02], "position": [0, 0.06, -0.01], "submesh": 2, "color": "#2A2A2E"}]}}]}
ch.append(wall("WallBack", [0, 0, 1.6], 0, 5.0))
ch.append(wall("WallFront", [0, 0, -2.55], 180, 5.0))
ch.append(wall("WallLeft", [-2.5, 0, -0.45], -90, 4.3))
ch.append(wall("WallRight", [2.5, 0, -0.45], 90, 4.3))

def counter(name, pos, size, children=None):
    w, h, d = size
    o = {"name": name, "position": pos, "components": [
        {"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]},
        {"type": "MeshRenderer", "materials": ["Steel", "CabinetPanel", "Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [w, 0.04, d], "position": [0, h - 0.02, 0], "submesh": 0, "uvScale": [w * 3, d * 3]},
            {"shape": "box", "size": [w - 0.04, h - 0.14, d - 0.06], "position": [0, (h - 0.14) / 2 + 0.1, 0.0], "submesh": 1, "uvScale": [round(w / 0.6, 2), 1]},
            {"shape": "box", "size": [w - 0.08, 0.1, d - 0.12], "position": [0, 0.05, 0.02], "submesh": 2, "color": "#1A1A1E"}]}}]}
    if children: o["children"] = children
    return o
ch.append(counter("MainCounter", [0, 0, 1.25], [5.0, top, 0.7], [{"name": "LookAt", "position": [0, top + 0.1, -0.1]}]))
ch.append(counter("LeftCounter", [-2.15, 0, -0.3], [0.7, top, 2.4]))
ch.append(counter("RightCounter", [2.15, 0, -0.3], [0.7, top, 2.4]))
# a shelf with jars above the main counter, for the look
ch.append({"name": "Shelf", "position": [0, 1.75, 1.45], "components": [
    {"type": "BoxCollider", "size": [3.0, 0.04, 0.3]},
    {"type": "MeshRenderer", "materials": ["DarkWood"], "mesh": {"shape": "box", "size": [3.0, 0.04, 0.3], "uvScale": [4, 1]}}],
    "children": [
        {"name": "Jars", "position": [0, 0.02, 0], "components": [
            {"type": "MeshRenderer", "materials": ["Food"], "mesh": {"shape": "group", "parts": [
                {"shape": "cylinder", "radius": 0.05, "height": 0.16, "segments": 8, "position": [-1.2 + i * 0.35, 0.08, 0],
                 "color": ["#C8A040", "#8A3020", "#D0D0C0", "#406030", "#B06020", "#E0C080", "#704030", "#C0C0B0"][i]}
                for i in range(8)]}}]}]})
ch.append({"name": "Hood", "position": [-1.1, 1.95, 1.3], "components": [
    {"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.9, 0.08, 0.6], "position": [0, 0, 0]},
        {"shape": "box", "size": [0.9, 0.3, 0.04], "position": [0, 0.15, -0.28]},
        {"shape": "box", "size": [0.35, 0.6, 0.3], "position": [0, 0.35, 0.1]},
        {"shape": "box", "size": [0.8, 0.01, 0.5], "position": [0, -0.045, 0], "color": "#6A6A60"}]}}]})
ch.append({"name": "Sink", "position": [2.15, top, -0.9], "components": [
    {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
        {"shape": "box", "size": [0.46, 0.01, 0.5], "position": [0, 0.002, 0], "color": "#707478"},
        {"shape": "cylinder", "radius": 0.015, "height": 0.3, "segments": 6, "position": [0.2, 0.15, 0]},
        {"shape": "box", "size": [0.22, 0.03, 0.03], "position": [0.1, 0.3, 0]}]}}]})
objs.append(room)
stations = {"name": "Stations", "children": [
    {"template": "Grill", "name": "Grill", "position": [-1.1, top, 1.12]},
    {"template": "CraftingStation", "name": "CraftingStation", "position": [0.0, top, 1.1]},
    {"template": "MakingStation", "name": "MakingStation", "position": [1.05, top, 1.1]}]}
objs.append(stations)

loose = {"name": "Loose", "children": []}
L = loose["children"]
x = -2.05
left = [("BurgerBun", "BurgerBun", 0.03), ("BurgerBun", "BurgerBun2", 0.03), ("HotdogBun", "HotdogBun", 0.025),
        ("Patty", "Patty", 0.01), ("Patty", "Patty2", 0.01), ("Sausage", "Sausage", 0.0), ("Egg", "Egg", 0.03),
        ("Egg", "Egg2", 0.03), ("Lettuce", "Lettuce", 0.02), ("Cheddar", "Cheddar", 0.0), ("Tomato", "Tomato", 0.007),
        ("Onion", "Onion", 0.007)]
z = 0.7
for t, n, h in left:
    L.append(item(t, n, [x + (0.1 if t in ("Egg",) else 0), round(top + h + 0.002, 4), round(z, 3)],
                  [0, 90, 0] if t in ("HotdogBun", "Sausage") else None))
    z -= 0.19
right = [("Bowl", "Bowl", 0.0), ("Plate", "Plate", 0.014), ("KetchupBottle", "KetchupBottle", 0.1),
         ("MustardBottle", "MustardBottle", 0.1), ("Marker", "Marker", 0.016)]
z = 0.6
for t, n, h in right:
    L.append(item(t, n, [2.05, round(top + h + 0.002, 4), round(z, 3)], [0, 0, 90] if t == "Marker" else None))
    z -= 0.38 if t in ("Bowl", "Plate") else 0.2
objs.append(loose)

import sys
from fmt import enc, ROOT
open(ROOT + "/content/scenes/TestKitchen.json", "w").write(enc({"objects": objs}) + "\n")
