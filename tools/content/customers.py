import json, sys
from fmt import enc, ROOT
import story

def rot(path, keys): return {"path": path, "property": "rotation", "keys": keys}
walk = {"length": 1.0, "loop": True, "tracks": [
    rot("Hips/LegL", [[0, 24, 0, 0], [0.5, -24, 0, 0], [1.0, 24, 0, 0]]),
    rot("Hips/LegR", [[0, -24, 0, 0], [0.5, 24, 0, 0], [1.0, -24, 0, 0]]),
    rot("Hips/Torso/ArmL", [[0, -18, 0, 4], [0.5, 18, 0, 4], [1.0, -18, 0, 4]]),
    rot("Hips/Torso/ArmR", [[0, 18, 0, -4], [0.5, -18, 0, -4], [1.0, 18, 0, -4]]),
    rot("Hips/Torso", [[0, 3, -3, 0], [0.5, 3, 3, 0], [1.0, 3, -3, 0]])]}
idle = {"length": 3.0, "loop": True, "tracks": [
    rot("Hips/LegL", [[0, 0, 0, 0]]), rot("Hips/LegR", [[0, 0, 0, 0]]),
    rot("Hips/Torso/ArmL", [[0, 0, 0, 5], [1.5, 2, 0, 7], [3.0, 0, 0, 5]]),
    rot("Hips/Torso/ArmR", [[0, 0, 0, -5], [1.5, 2, 0, -7], [3.0, 0, 0, -5]]),
    rot("Hips/Torso", [[0, 0, 0, 0], [1.5, 2, 0, 1], [3.0, 0, 0, 0]])]}
give = {"length": 1.4, "tracks": [
    rot("Hips/LegL", [[0, 0, 0, 0]]), rot("Hips/LegR", [[0, 0, 0, 0]]),
    rot("Hips/Torso/ArmL", [[0, 0, 0, 5]]),
    rot("Hips/Torso/ArmR", [[0, 0, 0, -5], [0.35, -80, 0, -6], [1.0, -80, 0, -6], [1.4, 0, 0, -5]]),
    rot("Hips/Torso", [[0, 0, 0, 0], [0.35, 6, 0, 0], [1.0, 6, 0, 0], [1.4, 0, 0, 0]])]}
controller = {
    "name": "Customer",
    "parameters": [{"name": "walk", "type": "bool"}, {"name": "walkSpeed", "type": "float", "default": 1}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": idle}, {"name": "Walk", "speedParameter": "walkSpeed", "clip": walk},
               {"name": "Give", "clip": give}],
    "transitions": [
        {"from": "Idle", "to": "Walk", "duration": 0.15, "conditions": [{"parameter": "walk", "mode": "if"}]},
        {"from": "Give", "to": "Walk", "duration": 0.15, "conditions": [{"parameter": "walk", "mode": "if"}]},
        {"from": "Walk", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "walk", "mode": "ifNot"}]},
        {"from": "Give", "to": "Idle", "duration": 0.25, "exitTime": 1}]}
open(ROOT + "/content/animators/Customer.json", "w").write(enc(controller) + "\n")

# six regulars: build, skin, clothes and hat
people = [
    dict(name="Trucker", skin="#C8946A", shirt="#3A5A8A", pants="#2A3040", shoes="#2A1A10", width=1.15, height=1.0,
         hat="cap", hatColor="#C02828", hair="#3A2A1A", extra="vest", extraColor="#5A4A30"),
    dict(name="Nurse", skin="#E8C0A0", shirt="#8AC8C0", pants="#8AC8C0", shoes="#F0F0F0", width=0.9, height=0.96,
         hat="none", hair="#C8A050", extra="none"),
    dict(name="Farmer", skin="#B07850", shirt="#B03A28", pants="#3A4A6A", shoes="#4A3020", width=1.05, height=1.04,
         hat="cowboy", hatColor="#8A6A40", hair="#6A6A6A", extra="overalls", extraColor="#3A5A8A"),
    dict(name="Clerk", skin="#F0D0B8", shirt="#E8E8E0", pants="#202024", shoes="#101010", width=0.95, height=1.08,
         hat="none", hair="#1A1A1A", extra="tie", extraColor="#802030"),
    dict(name="Hiker", skin="#8A5A3A", shirt="#4A7A3A", pants="#6A5A40", shoes="#3A2A1A", width=1.0, height=0.98,
         hat="beanie", hatColor="#D8A020", hair="#1A1A1A", extra="backpack", extraColor="#A04020"),
    dict(name="Stranger", skin="#D8D0C8", shirt="#1A1A1E", pants="#1A1A1E", shoes="#0A0A0A", width=1.0, height=1.12,
         hat="fedora", hatColor="#202020", hair="#101010", extra="coat", extraColor="#2A2A30"),
    dict(name="Cook", skin="#E0B090", shirt="#F2F2EE", pants="#404048", shoes="#202020", width=1.2, height=0.94,
         hat="none", hair="#8A3A1A", extra="apron", extraColor="#E8E4D8"),
]

# the story's cast, each with its own speaker colour (story.py)
people += [dict(c, story=True) for c in story.CAST]

def part(shape, color, sub, **k):
    d = {"shape": shape, "color": color, "submesh": sub}
    d.update(k)
    return d

for i, p in enumerate(people):
    w, h = p["width"], p["height"]
    hipY = round(0.92 * h, 3)
    torso = [part("capsule", p["shirt"], 0, radius=round(0.19 * w, 3), height=0.62, segments=8, rings=2,
                  position=[0, 0.3, 0], scale=[1, 1, 0.72])]
    if p["extra"] == "vest":
        torso.append(part("box", p["extraColor"], 0, size=[round(0.4 * w, 3), 0.42, 0.29], position=[0, 0.32, 0]))
    if p["extra"] == "overalls":
        torso.append(part("box", p["extraColor"], 0, size=[round(0.34 * w, 3), 0.3, 0.3], position=[0, 0.18, 0]))
        torso.append(part("box", p["extraColor"], 0, size=[0.05, 0.3, 0.29], position=[-0.1, 0.45, 0]))
        torso.append(part("box", p["extraColor"], 0, size=[0.05, 0.3, 0.29], position=[0.1, 0.45, 0]))
    if p["extra"] == "tie":
        torso.append(part("box", p["extraColor"], 0, size=[0.05, 0.32, 0.02], position=[0, 0.38, -0.14]))
    if p["extra"] == "backpack":
        torso.append(part("box", p["extraColor"], 0, size=[0.32, 0.42, 0.16], position=[0, 0.36, 0.2]))
    if p["extra"] == "coat":
        torso.append(part("box", p["extraColor"], 0, size=[round(0.42 * w, 3), 0.7, 0.31], position=[0, 0.2, 0]))
        torso.append(part("box", "#101012", 0, size=[0.3, 0.08, 0.33], position=[0, 0.55, 0]))
    if p["extra"] == "badge":
        torso.append(part("box", p["extraColor"], 0, size=[0.06, 0.07, 0.02], position=[-0.09, 0.46, round(-0.14 * w, 3)]))
    if p["extra"] == "cardigan":
        # open down the front, so a strip of the shirt shows
        torso.append(part("box", p["extraColor"], 0, size=[round(0.41 * w, 3), 0.52, 0.3], position=[0, 0.3, 0.005]))
        torso.append(part("box", p["shirt"], 0, size=[0.08, 0.5, 0.02], position=[0, 0.31, round(-0.155 * w, 3)]))
    if p["extra"] == "apron":
        torso.append(part("box", p["extraColor"], 0, size=[round(0.36 * w, 3), 0.6, 0.02], position=[0, 0.1, -0.15]))
    head = [part("sphere", p["skin"], 1, radius=0.115, segments=8, rings=5, scale=[1, 1.1, 1]),
            part("sphere", p["hair"], 0, radius=0.12, segments=8, rings=4, position=[0, 0.03, 0.02], scale=[1, 0.95, 1]),
            part("box", "#101010", 1, size=[0.018, 0.018, 0.01], position=[-0.04, 0.025, -0.108]),
            part("box", "#101010", 1, size=[0.018, 0.018, 0.01], position=[0.04, 0.025, -0.108]),
            part("box", "#6A2A2A", 1, size=[0.04, 0.01, 0.01], position=[0, -0.045, -0.104]),
            part("box", p["skin"], 1, size=[0.03, 0.04, 0.03], position=[0, -0.01, -0.115])]
    hat = p["hat"]
    hc = p.get("hatColor", "#202020")
    if hat == "cap":
        head += [part("sphere", hc, 0, radius=0.125, segments=8, rings=4, position=[0, 0.05, 0], scale=[1, 0.7, 1]),
                 part("box", hc, 0, size=[0.18, 0.015, 0.12], position=[0, 0.05, -0.13])]
    if hat == "cowboy":
        head += [part("cylinder", hc, 0, radius=0.26, height=0.02, segments=10, position=[0, 0.09, 0]),
                 part("cylinder", hc, 0, radius=0.12, height=0.14, segments=8, position=[0, 0.16, 0])]
    if hat == "flatcap":
        head += [part("sphere", hc, 0, radius=0.126, segments=8, rings=4, position=[0, 0.07, 0.005], scale=[1.02, 0.5, 1.08]),
                 part("box", hc, 0, size=[0.16, 0.012, 0.07], position=[0, 0.055, -0.125], rotation=[8, 0, 0])]
    if hat == "beanie":
        head += [part("sphere", hc, 0, radius=0.13, segments=8, rings=4, position=[0, 0.06, 0], scale=[1, 0.85, 1]),
                 part("sphere", hc, 0, radius=0.035, segments=5, rings=3, position=[0, 0.19, 0])]
    if hat == "fedora":
        head += [part("cylinder", hc, 0, radius=0.19, height=0.02, segments=10, position=[0, 0.08, 0]),
                 part("cylinder", hc, 0, radius=0.115, height=0.13, segments=8, position=[0, 0.15, 0]),
                 part("cylinder", "#602020", 0, radius=0.117, height=0.025, segments=8, position=[0, 0.1, 0])]
    if hat == "headphones":
        head += [part("box", hc, 0, size=[0.27, 0.02, 0.04], position=[0, 0.125, 0]),
                 part("cylinder", hc, 0, radius=0.045, height=0.04, segments=8, rotation=[0, 0, 90], position=[-0.125, 0.01, 0]),
                 part("cylinder", hc, 0, radius=0.045, height=0.04, segments=8, rotation=[0, 0, 90], position=[0.125, 0.01, 0])]
    if p["extra"] == "sunglasses":
        head.append(part("box", p["extraColor"], 1, size=[0.13, 0.03, 0.01], position=[0, 0.025, -0.112]))
    arm = lambda side: [part("capsule", p["shirt"] if p["extra"] not in ("coat", "cardigan") else p["extraColor"], 0,
                             radius=round(0.055 * w, 3), height=0.56, segments=6, rings=2, position=[0, -0.27, 0]),
                        part("sphere", p["skin"], 1, radius=0.05, segments=6, rings=3, position=[0, -0.57, 0])]
    leg = [part("capsule", p["pants"], 0, radius=round(0.075 * w, 3), height=round(0.86 * h, 3), segments=6, rings=2,
                position=[0, round(-0.43 * h, 3), 0]),
           part("box", p["shoes"], 0, size=[0.11, 0.07, 0.22], position=[0, round(-0.88 * h, 3), -0.04])]
    mats = ["Cloth", "Painted"]
    def node(name, pos, parts, children=None, rotation=None):
        o = {"name": name, "position": pos, "components": [
            {"type": "MeshRenderer", "materials": mats, "mesh": {"shape": "group", "parts": parts}}]}
        if rotation: o["rotation"] = rotation
        if children: o["children"] = children
        return o
    def turned(parts):
        """The same parts under a node turned half round: x and z change sign, and so do the
        turns about x and z."""
        out = []
        for q in parts:
            q = dict(q)
            if "position" in q: q["position"] = [-q["position"][0], q["position"][1], -q["position"][2]]
            if "rotation" in q: q["rotation"] = [-q["rotation"][0], q["rotation"][1], -q["rotation"][2]]
            out.append(q)
        return out
    sh = round(0.58, 3)
    model = {"name": "Model", "rotation": [0, 180, 0], "components": [
        {"type": "Animator", "controller": "Customer", "headBone": "Hips/Torso/Head", "ikPass": True},
        {"type": "AnimIKHelper", "customerObj": {"ref": ".", "component": "Customer"}}],
        "children": [{"name": "Hips", "position": [0, hipY, 0], "children": [
            node("Torso", [0, 0.0, 0], torso, [
                # The head looks along its node's forward (the look-at that turns it to the cook),
                # so the node is turned round to the face's side of the model.
                node("Head", [0, round(0.78, 3), 0], turned(head), rotation=[0, 180, 0]),
                node("ArmL", [round(-0.235 * w, 3), sh, 0], arm(-1)),
                node("ArmR", [round(0.235 * w, 3), sh, 0], arm(1))]),
            node("LegL", [round(-0.1 * w, 3), 0, 0], leg),
            node("LegR", [round(0.1 * w, 3), 0, 0], leg)]}]}
    height = round(hipY + 0.78 + 0.14, 3)
    # Every customer is pressed to talk to, so the interaction ray must be able to reach it.
    brain = {"type": "Customer", "interactableName": "Customer", "customerID": i,
             "characterAnimator": {"ref": "Model", "component": "Animator"},
             "headRotate": {"ref": "Model/Hips/Torso/Head"}, "isClickable": True}
    extra = []
    if p.get("story"):
        ids, orders = story.cast_story_fields(p["name"])
        brain.update({"interactableName": p["hover"], "customerID": p["speaker"],
                      "dayTextDialogID": ids, "dayOrders": orders})
        reactions = story.cast_reactions(p["name"])
        if reactions:
            extra.append({"type": "ReactionObject", "reactionObjectGameMode": "Story", "allReactions": reactions})
    t = {"name": "Customer" + p["name"], "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "radius": round(0.26 * w, 3), "height": height, "center": [0, round(height / 2, 3), 0]},
        {"type": "NavMeshAgent", "speed": 1.3, "angularSpeed": 360, "acceleration": 6, "stoppingDistance": 0.05},
        brain] + extra,
        "children": [model]}
    open(ROOT + "/content/templates/Customer%s.json" % p["name"], "w").write(enc(t) + "\n")
print("ok")
