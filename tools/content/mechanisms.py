"""The story's machinery in the diner: the telephone, the wall clock, the fuse box, the gift, scare
figures and trigger boxes, and the reaction object that answers the reactions the game itself
sends (calls, the clock, the end, the credits, the black-out's sounds). The nights (story.py) are
written on top of it; docs/story.md lists what each piece answers."""
import copy

TOP = 0.95
KX0, KX1, KZ0 = -3.53, 2.19, -3.45


def find(objs, path):
    """The object at `path` ("Kitchen/WallClock") in a list of scene objects."""
    name, _, rest = path.partition("/")
    for o in objs:
        if o.get("name") == name:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


def call(path, component, method, arg=None):
    c = {"target": {"ref": path}, "method": method}
    if component: c["component"] = component
    if arg is not None: c["arg"] = arg
    return c


def play(path): return call(path, "AudioSource", "Play")
def stop(path): return call(path, "AudioSource", "Stop")
def chain(rid): return call("Reactions/Story", "ReactionObject", "ForceInvokeReactionWithID", rid)


def sound(clip, vol=0.6, loop=False, spatial=1):
    return {"type": "AudioSource", "clip": clip, "output": "Sound", "playOnAwake": False, "loop": loop, "volume": vol,
            "spatialBlend": spatial}


def reaction(name, entries, mode="All", comps=None, pos=None, children=None):
    o = {"name": name, "components": [{"type": "ReactionObject", "reactionObjectGameMode": mode, "allReactions": [
        {"reactionID": rid, "delay": delay, "reactionEvent": calls} for (rid, delay, calls) in entries]}] + (comps or [])}
    if pos: o["position"] = pos
    if children: o["children"] = children
    return o


def telephone(calls):
    return {"name": "Telephone", "position": [round(KX0 + 0.03, 4), 1.45, 0.42], "rotation": [0, 90, 0], "components": [
        {"type": "BoxCollider", "size": [0.16, 0.26, 0.12], "center": [0, 0, 0.05]},
        {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "name": "Telephone", "parts": [
            {"shape": "box", "size": [0.15, 0.24, 0.06], "position": [0, 0, 0.03], "color": "#6A1A18"},
            {"shape": "capsule", "radius": 0.022, "height": 0.24, "segments": 6, "rings": 2, "position": [-0.045, 0, 0.08],
             "color": "#2A0A0A"},
            {"shape": "box", "size": [0.05, 0.1, 0.01], "position": [0.03, -0.02, 0.065], "color": "#E8E0C8"},
            {"shape": "cylinder", "radius": 0.004, "height": 0.2, "segments": 4, "position": [-0.045, -0.2, 0.07],
             "color": "#1A0A0A"}]}},
        {"type": "Phone", "interactableName": "Phone", "canInteract": False, "startPhoneNumbers": calls},
        sound("phoneRing", 0.8, loop=True)]}


def fuse_box():
    return {"name": "ElectricBox", "position": [round(KX1 - 0.06, 4), 1.45, 1.1], "rotation": [0, -90, 0], "components": [
        {"type": "BoxCollider", "size": [0.36, 0.46, 0.12]},
        # pressable only while the lights are out (the black-out's reactions switch it)
        {"type": "ElectricBox", "interactableName": "Electric box", "canInteract": False,
         "objectOne": {"ref": "Kitchen/ElectricBox/Case", "component": "MeshRenderer"},
         "objectTwo": {"ref": "Kitchen/ElectricBox/Lever", "component": "MeshRenderer"}},
        sound("powerUp", 0.7)], "children": [
        {"name": "Case", "components": [{"type": "MeshRenderer", "materials": ["DarkSteel"], "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [0.34, 0.44, 0.1]},
            {"shape": "box", "size": [0.3, 0.04, 0.02], "position": [0, 0.15, -0.055], "color": "#C8A020"},
            {"shape": "box", "size": [0.3, 0.04, 0.02], "position": [0, 0.15, -0.056], "color": "#101010", "scale": [0.2, 1, 1]}]}}]},
        {"name": "Lever", "position": [0.1, -0.05, -0.07], "components": [{"type": "MeshRenderer", "materials": ["Painted"], "mesh": {
            "shape": "group", "parts": [
                {"shape": "box", "size": [0.03, 0.16, 0.03], "color": "#202020"},
                {"shape": "box", "size": [0.07, 0.03, 0.05], "position": [0, 0.08, -0.01], "color": "#B01818"}]}}]}]}


def gift():
    return {"name": "Gift", "active": False, "position": [0.3, TOP, 1.72], "components": [
        {"type": "BoxCollider", "size": [0.26, 0.2, 0.22], "center": [0, 0.1, 0]},
        {"type": "Gift", "interactableName": "Gift"},
        {"type": "MeshRenderer", "materials": ["Cardboard", "Painted"], "mesh": {"shape": "group", "name": "Gift", "parts": [
            {"shape": "box", "size": [0.26, 0.18, 0.22], "position": [0, 0.09, 0], "submesh": 1, "color": "#2A5A9A"},
            {"shape": "box", "size": [0.04, 0.185, 0.225], "position": [0, 0.09, 0], "submesh": 1, "color": "#E8C040"},
            {"shape": "box", "size": [0.265, 0.185, 0.04], "position": [0, 0.09, 0], "submesh": 1, "color": "#E8C040"},
            {"shape": "torus", "radius": 0.04, "tube": 0.012, "segments": 8, "sides": 4, "rotation": [90, 0, 0],
             "position": [0, 0.2, 0], "submesh": 1, "color": "#E8C040"}]}},
        sound("scareSting", 0.8)]}


def clock_parts():
    """The wall clock's behaviour and alarm, added to the placed WallClock."""
    return [{"type": "Clock", "interactableName": "Clock", "canInteract": False,
             "alarmAnim": {"ref": "Kitchen/WallClock/Bells", "component": "Animator"},
             "face": {"ref": "Kitchen/WallClock/Face", "component": "MeshRenderer"},
             "time": {"shader": "Retro/Unlit", "properties": {"_BaseColor": "#FF5A4A"}},
             "noTime": {"shader": "Retro/Lit", "properties": {"_BaseColor": "#F2EEDC"}}},
            sound("clockAlarm", 0.8, loop=True)]


def clock_children():
    shake = {"length": 0.2, "loop": True, "tracks": [
        {"path": "", "property": "rotation", "keys": [[0, 0, 0, -6], [0.1, 0, 0, 6], [0.2, 0, 0, -6]]}]}
    return [
        {"name": "Face", "position": [0, 0, -0.027], "components": [{"type": "MeshRenderer", "materials": [
            {"shader": "Retro/Lit", "properties": {"_BaseColor": "#F2EEDC"}}],
            "mesh": {"shape": "cylinder", "radius": 0.155, "height": 0.002, "segments": 16, "rotation": [90, 0, 0]}}]},
        {"name": "Bells", "position": [0, 0.2, 0], "components": [
            {"type": "Animator", "enabled": False, "controller": {"parameters": [], "defaultState": "Still", "states": [
                {"name": "Still", "clip": {"length": 0.1, "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0, 0, 0]]}]}},
                {"name": "AlarmAnim", "clip": shake}], "transitions": []}},
            {"type": "MeshRenderer", "materials": ["Steel"], "mesh": {"shape": "group", "parts": [
                {"shape": "sphere", "radius": 0.05, "segments": 8, "rings": 4, "position": [-0.09, 0, 0], "scale": [1, 0.7, 1],
                 "color": "#C8B060"},
                {"shape": "sphere", "radius": 0.05, "segments": 8, "rings": 4, "position": [0.09, 0, 0], "scale": [1, 0.7, 1],
                 "color": "#C8B060"},
                {"shape": "box", "size": [0.02, 0.05, 0.02], "position": [0, 0.02, 0], "color": "#303030"}]}}]}]


def shadow_guy(name, pos, reaction_name, root="Scares", yaw=0):
    """A dark figure that bursts into smoke a moment after the player sees it; armed by SetActive.
    `root` is the path of the object it is placed under."""
    at = root + "/" + name
    return {"name": name, "active": False, "position": pos, "rotation": [0, yaw, 0], "components": [
        {"type": "ShadowGuy", "reactionName": reaction_name, "shadowParticles": {"ref": at + "/Smoke", "component": "ParticleSystem"},
         "points": [{"ref": at + "/Eyes"}]},
        {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "parts": [
            {"shape": "capsule", "radius": 0.25, "height": 1.75, "segments": 8, "rings": 2, "position": [0, 0.9, 0],
             "color": "#050507"},
            {"shape": "sphere", "radius": 0.15, "segments": 8, "rings": 4, "position": [0, 1.85, 0], "color": "#050507"}]}}],
        "children": [
            {"name": "Eyes", "position": [0, 1.86, -0.13]},
            {"name": "Smoke", "position": [0, 1.0, 0], "components": [
                {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 1.5, "rateOverTime": 0,
                 "bursts": [{"time": 0, "count": 40}], "startLifetime": [0.8, 1.6], "startSpeed": [0.3, 1.2],
                 "startSize": [0.2, 0.45], "startColor": "#0A0A0CC0", "gravityModifier": -0.05, "shape": "Sphere",
                 "shapeRadius": 0.4, "simulationSpace": "World", "maxParticles": 40},
                {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]}]}]}


def trigger_box(name, pos, size, reaction_name, active=True):
    return {"name": name, "active": active, "position": pos, "components": [
        {"type": "BoxCollider", "size": size, "isTrigger": True}, {"type": "TriggerBox", "reactionName": reaction_name}]}


def mechanisms():
    """The reaction object that answers the reactions every night relies on."""
    phone, clock, box = "Kitchen/Telephone", "Kitchen/WallClock", "Kitchen/ElectricBox"
    return reaction("Story", [
        ("PhoneCallStart", 0, [call(phone, "Phone", "StartCall")]),
        ("PhoneCallReceived", 0, [play(phone), call(phone, "Phone", "SetCanInteract", True)]),
        # picked up, it is no longer there to be pressed until it rings again
        ("PhoneAnswer", 0, [stop(phone), call(phone, "Phone", "SetCanInteract", False)]),
        ("PhoneEnd", 0, [call(phone, "Phone", "CheckNextCustomer"), call(phone, "Phone", "SetCanInteract", False)]),
        ("Clock", 0, [call(clock, "Clock", "PlayClockAnim"), call(clock, "Clock", "SetCanInteract", True), play(clock)]),
        ("ClockClicked", 0, [stop(clock), call(clock + "/Bells", "Animator", "SetEnabled", False)]),
        ("NewDayStarted", 0, [call("Kitchen/Gift", None, "SetActive", False)]),
        ("EndGame", 0, [call("Kitchen/Gift", None, "SetActive", True),
                        call("Kitchen/ElectricBox", "ElectricBox", "SetGameEnded", True)]),
        ("GiftBomb", 0, [play("Kitchen/Gift")]),
        # the ending: the diner falls silent under the credits' own sounds
        ("EndCredit", 0, [stop(phone), stop(clock), stop("Reactions/Ambience")]),
        # the fuse box pressed after the end: the power comes back and the gift waits on the counter
        ("EndGameCutscene", 0.5, [call("Kitchen/Gift", None, "SetActive", True)]),
        ("TurnOffLights", 0, [play("Reactions/Story/PowerDown"), call(box, "ElectricBox", "SetCanInteract", True)]),
        ("TurnOnLights", 0, [play("Kitchen/ElectricBox"), call(box, "ElectricBox", "SetCanInteract", False)]),
        ("YouDied", 0, [play("Reactions/Story/Died")]),
        ("StabSound", 0, [play("Reactions/Story/Stab")]),
        ("911Call", 0, [play("Reactions/Story/Call")]),
        ("Sirens", 0, [play("Reactions/Story/Sirens")]),
    ], mode="Story", pos=[-0.6, 1.6, 0.6], children=[
        {"name": n, "components": [sound(clip, vol, loop, spatial=0)]} for (n, clip, vol, loop) in (
            ("PowerDown", "powerDown", 0.7, False), ("Died", "youDied", 0.9, False), ("Stab", "stab", 0.9, False),
            ("Call", "dialTone", 0.6, False), ("Sirens", "sirens", 0.5, True))])


def install(objs, calls):
    """Puts the telephone (with the nights' `calls`), the fuse box, the gift, the clock's behaviour
    and the reaction object above into the diner's objects."""
    kitchen = find(objs, "Kitchen")["children"]
    kitchen.append(telephone(calls))
    kitchen.append(fuse_box())
    kitchen.append(gift())
    clock = find(objs, "Kitchen/WallClock")
    clock.setdefault("components", []).extend(clock_parts())
    clock.setdefault("children", []).extend(clock_children())
    find(objs, "Reactions")["children"].append(mechanisms())


