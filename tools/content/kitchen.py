import json, os
from fmt import enc, ROOT

# The fryer, coffee and pancake stations, their ingredients, the knife, the rat, the packages and
# the cookbook: templates, their animators and materials.
T = ROOT + "/content/templates/"
A = ROOT + "/content/animators/"
M = ROOT + "/content/materials/"
for d in (T, A, M):
    os.makedirs(d, exist_ok=True)


def write(path, obj):
    open(path, "w").write(enc(obj) + "\n")


def lit(color, tex="FoodGrain"):
    return {"shader": "Retro/Lit", "properties": {"_BaseColor": color, "_MainTex": tex}}


def body(mass, size, center=(0, 0, 0)):
    return [{"type": "Rigidbody", "mass": mass, "interpolation": "Interpolate"},
            {"type": "BoxCollider", "size": list(size), "center": list(center)}]


def renderer(mesh, mats=("Food",)):
    return {"type": "MeshRenderer", "materials": list(mats), "mesh": mesh}


def stinky(y=0.03):
    return {"template": "FxStinky", "name": "Stinky", "position": [0, y, 0]}


def sound_obj(name, clip, vol=0.6, pitch_range=0.08, loop=False, play=False, pos=(0, 0, 0)):
    return {"name": name, "position": list(pos), "components": [
        {"type": "AudioSource", "clip": clip, "output": "Sound", "playOnAwake": play, "loop": loop, "volume": vol,
         "spatialBlend": 1},
        {"type": "AudioObject", "randomPitchRange": pitch_range}]}


def steam(name, pos, rate=12, size=(0.03, 0.06)):
    return {"name": name, "position": list(pos), "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": False, "duration": 1, "rateOverTime": rate,
         "startLifetime": [0.8, 1.4], "startSpeed": [0.1, 0.25], "startSize": list(size), "startColor": "#E8E4DC80",
         "gravityModifier": -0.03, "shape": "Hemisphere", "shapeRadius": 0.08, "simulationSpace": "World",
         "maxParticles": 40, "sizeOverLifetime": [0.6, 1.3, 2.0], "colorOverLifetime": ["#FFFFFFFF", "#FFFFFF70", "#FFFFFF00"]},
        {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]}]}


# ---------------------------------------------------------------- materials of fried food
MATS = {
    "FriesFrozen": "#E8E0B8", "FriesFried": "#E8B030", "FriesBurned": "#4A2E14",
    "RingsFrozen": "#E4DCC4", "RingsFried": "#D89838", "RingsBurned": "#3E2812",
    "Nugget1Fried": "#C88A30", "Nugget2Fried": "#D09438", "Nugget3Fried": "#BE8028",
    "Nugget1Raw": "#E8D4B4", "Nugget2Raw": "#ECD8BC", "Nugget3Raw": "#E2CCAA",
    "Nugget1Burned": "#3A2410", "Nugget2Burned": "#42281A", "Nugget3Burned": "#2E1C0C",
    "PancakeRaw": "#EEDCA8", "PancakeCooked": "#C88838", "PancakeBurned": "#3A2210",
}
for name, col in MATS.items():
    write(M + name + ".json", lit(col))
write(M + "FryerOil.json", {"shader": "Retro/Liquid", "properties": {"_BaseColor": "#C8A028", "_WaveHeight": 5}})
write(M + "CoffeeLiquid.json", {"shader": "Retro/Liquid", "properties": {"_BaseColor": "#3A2010", "_WaveHeight": 0.3}})


# ---------------------------------------------------------------- fried food models
def fries_pile(y, mat_slot=0, spread=0.03, n=9):
    return [{"shape": "box", "size": [0.008, 0.008, 0.07], "submesh": mat_slot,
             "position": [round(((i * 37) % 7 - 3) * spread / 3, 4), round(y + 0.006 * (i % 3), 4),
                          round(((i * 53) % 5 - 2) * spread / 4, 4)],
             "rotation": [round(8 * ((i % 3) - 1), 1), round(25 * i, 1), round(6 * ((i % 4) - 1.5), 1)]} for i in range(n)]


def rings_pile(y, n=4):
    return [{"shape": "torus", "radius": 0.022, "tube": 0.007, "segments": 10, "sides": 4,
             "position": [round(0.02 * ((i % 2) * 2 - 1) * (i > 0), 4), round(y + 0.008 * i, 4), round(0.012 * (i - 1.5), 4)],
             "rotation": [round(10 * (i - 1.5), 1), round(40 * i, 1), 0]} for i in range(n)]


def nugget_objs(y, mat_of):
    out = []
    for i in range(3):
        out.append({"name": "Nugget%d" % (i + 1), "position": [round(0.025 * (i - 1), 4), y, round(0.012 * (i % 2), 4)],
                    "rotation": [0, 35 * i, 0], "components": [
                        {"type": "MeshRenderer", "materials": [mat_of(i)], "mesh": {
                            "shape": "sphere", "radius": 0.016, "segments": 6, "rings": 4, "scale": [1.2, 0.6, 0.9]}}]})
    return out


def food_objects(prefix, y, raw):
    """The three foods shown in a basket (raw looks) or a container (fried looks)."""
    fries = "FriesFrozen" if raw else "FriesFried"
    rings = "RingsFrozen" if raw else "RingsFried"
    return [
        {"name": prefix + "Fries", "active": False, "components": [
            renderer({"shape": "group", "parts": fries_pile(y)}, [fries])]},
        {"name": prefix + "OnionRings", "active": False, "components": [
            renderer({"shape": "group", "parts": rings_pile(y)}, [rings])]},
        {"name": prefix + "Nuggets", "active": False,
         "children": nugget_objs(y, lambda i: "Nugget%d%s" % (i + 1, "Raw" if raw else "Fried"))},
    ]


# ---------------------------------------------------------------- raw portions that go into the fryer
def raw_portion(name, shown, gid, inner):
    return {"name": name, "components": body(0.08, (0.12, 0.05, 0.09), (0, 0.025, 0)) + [
        renderer({"shape": "group", "name": name, "parts": [
            {"shape": "box", "size": [0.12, 0.012, 0.09], "position": [0, 0.006, 0], "color": "#D8E4EC", "submesh": 0}]
            + inner}, ["Food", {"shader": "Retro/Lit", "properties": {"_BaseColor": "#FFFFFF", "_MainTex": "FoodGrain"}}]),
        {"type": "GrabObject", "interactableName": shown, "grabObjectID": gid}]}


def recolor(parts, col):
    return [dict(p, color=col, submesh=1) for p in parts]


write(T + "RawFries.json", raw_portion("RawFries", "Raw Fries", 29, recolor(fries_pile(0.018), "#E8E0B8")))
write(T + "RawOnionRings.json", raw_portion("RawOnionRings", "Raw Onion Rings", 30, recolor(rings_pile(0.016, 3), "#E4DCC4")))
write(T + "RawNuggets.json", raw_portion("RawNuggets", "Raw Nuggets", 31, [
    {"shape": "sphere", "radius": 0.016, "segments": 6, "rings": 4, "scale": [1.2, 0.6, 0.9], "color": "#E8D4B4",
     "submesh": 1, "position": [round(0.03 * (i - 1), 3), 0.02, round(0.015 * (i % 2), 3)]} for i in range(3)]))

# the empty container a portion is scooped into
write(T + "FriesContainer.json", {
    "name": "FriesContainer",
    "components": body(0.05, (0.09, 0.1, 0.06), (0, 0.05, 0)) + [
        renderer({"shape": "group", "name": "FriesContainer", "parts": [
            {"shape": "box", "size": [0.09, 0.1, 0.006], "position": [0, 0.05, 0.027], "color": "#C81E1E"},
            {"shape": "box", "size": [0.09, 0.1, 0.006], "position": [0, 0.05, -0.027], "color": "#C81E1E"},
            {"shape": "box", "size": [0.006, 0.1, 0.06], "position": [0.042, 0.05, 0], "color": "#B01818"},
            {"shape": "box", "size": [0.006, 0.1, 0.06], "position": [-0.042, 0.05, 0], "color": "#B01818"},
            {"shape": "box", "size": [0.09, 0.006, 0.06], "position": [0, 0.003, 0], "color": "#B01818"},
            {"shape": "box", "size": [0.05, 0.03, 0.001], "position": [0, 0.06, 0.0305], "color": "#F0C030"}]}),
        {"type": "Fries", "interactableName": "Fries Box", "grabObjectID": 28,
         "friesObjects": [{"ref": "InFries"}, {"ref": "InOnionRings"}, {"ref": "InNuggets"}],
         "stinkyParticle": {"ref": "Stinky", "component": "ParticleSystem"}}],
    "children": food_objects("In", 0.085, False) + [stinky(0.12)]})


# ---------------------------------------------------------------- the deep fryer
def basket_animator():
    def clip(down):
        a, b = ([0, 0.14, 0], [0, 0, 0]) if down else ([0, 0, 0], [0, 0.14, 0])
        return {"length": 0.6, "loop": False, "tracks": [
            {"path": "Basket", "property": "position", "keys": [[0] + a, [0.6] + b]}]}
    return {"name": "FryerBasket", "parameters": [], "defaultState": "Up", "states": [
        {"name": "Up", "clip": {"length": 1, "loop": False, "tracks": [
            {"path": "Basket", "property": "position", "keys": [[0, 0, 0.14, 0]]}]}},
        {"name": "FryerBasketAnim", "clip": clip(True)},
        {"name": "FryerBasketAnimReverse", "clip": clip(False)}]}


write(A + "FryerBasket.json", basket_animator())


def lamp(name, col, x):
    return {"name": name, "active": False, "position": [x, 0, 0], "components": [
        renderer({"shape": "sphere", "radius": 0.012, "segments": 6, "rings": 3},
                 [{"shader": "Retro/Unlit", "properties": {"_BaseColor": col}}])],
        "children": [{"name": "Glow", "components": [
            {"type": "Light", "lightType": "Point", "color": col, "intensity": 0.5, "range": 0.6}]}]}


def basket(i, x):
    nug = {"ref": "Rig%d/Basket/Food" % i}
    return {"name": "Rig%d" % i, "position": [x, 0.25, 0], "components": [{"type": "Animator", "controller": "FryerBasket"}],
            "children": [{
                "name": "Basket", "position": [0, 0.14, 0], "layer": 0,
                "components": [
                    {"type": "BoxCollider", "isTrigger": True, "size": [0.17, 0.2, 0.21], "center": [0, 0.04, 0]},
                    # solid, so that the container's aim and a dropped portion meet the basket itself
                    {"type": "BoxCollider", "size": [0.15, 0.09, 0.19], "center": [0, -0.005, 0]},
                    renderer({"shape": "group", "name": "FryerBasket", "parts": [
                        {"shape": "box", "size": [0.15, 0.005, 0.19], "position": [0, -0.05, 0]},
                        {"shape": "box", "size": [0.15, 0.09, 0.005], "position": [0, -0.005, 0.095]},
                        {"shape": "box", "size": [0.15, 0.09, 0.005], "position": [0, -0.005, -0.095]},
                        {"shape": "box", "size": [0.005, 0.09, 0.19], "position": [0.075, -0.005, 0]},
                        {"shape": "box", "size": [0.005, 0.09, 0.19], "position": [-0.075, -0.005, 0]},
                        {"shape": "cylinder", "radius": 0.007, "height": 0.22, "segments": 6, "rotation": [90, 0, 0],
                         "position": [0, 0.04, -0.2], "color": "#1A1A1A"}]}, ["Steel"]),
                    {"type": "FryerBasket", "interactableName": "", "isClickable": False, "noOutline": True,
                     "fryerBasketObjects": [{"ref": "Rig%d/Basket/FoodFries" % i}, {"ref": "Rig%d/Basket/FoodOnionRings" % i},
                                            {"ref": "Rig%d/Basket/FoodNuggets" % i}],
                     "basketAnimator": {"ref": "Rig%d" % i, "component": "Animator"},
                     "greenLight": {"ref": "Lights%d/Green" % i}, "redLight": {"ref": "Lights%d/Red" % i},
                     "frozenFries": "FriesFrozen", "friedFries": "FriesFried", "burnedFries": "FriesBurned",
                     "frozenOnionRings": "RingsFrozen", "friedOnionRings": "RingsFried", "burnedOnionRings": "RingsBurned",
                     "chickenNuggetMats": ["Nugget1Fried", "Nugget2Fried", "Nugget3Fried", "Nugget1Raw", "Nugget2Raw",
                                           "Nugget3Raw", "Nugget1Burned", "Nugget2Burned", "Nugget3Burned"],
                     "oilSteam": {"ref": "Steam%d" % i, "component": "ParticleSystem"},
                     "oilMesh": {"ref": "Oil", "component": "MeshRenderer"},
                     "deepFryerSound": {"ref": "Plunge%d" % i, "component": "AudioObject"},
                     "fryLoop": {"ref": "Loop%d" % i, "component": "AudioSource"},
                     "trashAudioObject": {"ref": "Trash", "component": "AudioObject"},
                     "fryerMain": {"ref": "", "component": "Fryer"}}],
                "children": food_objects("Food", -0.04, True)}]}


FRYER_W = 0.46
write(T + "Fryer.json", {
    "name": "Fryer",
    "components": [
        {"type": "BoxCollider", "size": [FRYER_W, 0.3, 0.4], "center": [0, 0.15, 0]},
        renderer({"shape": "group", "name": "Fryer", "parts": [
            {"shape": "box", "size": [FRYER_W, 0.3, 0.02], "position": [0, 0.15, 0.19]},
            {"shape": "box", "size": [FRYER_W, 0.3, 0.02], "position": [0, 0.15, -0.19]},
            {"shape": "box", "size": [0.02, 0.3, 0.4], "position": [FRYER_W / 2 - 0.01, 0.15, 0]},
            {"shape": "box", "size": [0.02, 0.3, 0.4], "position": [-FRYER_W / 2 + 0.01, 0.15, 0]},
            {"shape": "box", "size": [0.02, 0.3, 0.4], "position": [0, 0.15, 0]},
            {"shape": "box", "size": [FRYER_W, 0.42, 0.06], "position": [0, 0.21, 0.22], "color": "#3A3A3A"}]},
            ["Steel"]),
        {"type": "Fryer"}],
    "children": [
        {"name": "Oil", "position": [0, 0.24, 0], "components": [
            renderer({"shape": "plane", "size": [FRYER_W - 0.04, 0.36], "subdivisions": 6}, ["FryerOil"])]},
        basket(0, -0.11), basket(1, 0.11),
        {"name": "Lights0", "position": [-0.11, 0.38, 0.185], "children": [lamp("Green", "#40FF50", -0.025), lamp("Red", "#FF3020", 0.025)]},
        {"name": "Lights1", "position": [0.11, 0.38, 0.185], "children": [lamp("Green", "#40FF50", -0.025), lamp("Red", "#FF3020", 0.025)]},
        steam("Steam0", (-0.11, 0.26, 0)), steam("Steam1", (0.11, 0.26, 0)),
        sound_obj("Plunge0", "fryerPlunge", 0.7, pos=(-0.11, 0.26, 0)),
        sound_obj("Plunge1", "fryerPlunge", 0.7, pos=(0.11, 0.26, 0)),
        {"name": "Loop0", "position": [-0.11, 0.26, 0], "components": [
            {"type": "AudioSource", "clip": "fryerLoop", "output": "Sound", "playOnAwake": True, "loop": True, "volume": 0,
             "spatialBlend": 1}]},
        {"name": "Loop1", "position": [0.11, 0.26, 0], "components": [
            {"type": "AudioSource", "clip": "fryerLoop", "output": "Sound", "playOnAwake": True, "loop": True, "volume": 0,
             "spatialBlend": 1, "pitch": 1.06}]},
        sound_obj("Trash", "shake", 0.6, pos=(0, 0.3, 0))]})


# ---------------------------------------------------------------- coffee
write(A + "CoffeePour.json", {"name": "CoffeePour", "parameters": [], "defaultState": "CoffeeAnimPour", "states": [
    {"name": "CoffeeAnimPour", "clip": {"length": 0.3, "loop": False, "tracks": [
        {"path": "Stream", "property": "scale", "keys": [[0, 1, 0.05, 1], [0.3, 1, 1, 1]]}]}},
    {"name": "CoffeePourEnd", "clip": {"length": 0.6, "loop": False, "tracks": [
        {"path": "Stream", "property": "scale", "keys": [[0, 1, 1, 1], [0.6, 0.3, 0.02, 0.3]]}]}}]})

write(T + "CoffeeMachine.json", {
    "name": "CoffeeMachine",
    "layer": 6,
    "components": [
        # the head hangs over the cup: what is held up under it, or in front of the spout, reaches
        # the cup's place
        {"type": "BoxCollider", "isTrigger": True, "size": [0.16, 0.25, 0.26], "center": [0, 0.135, 0.1]},
        # the body is part of the machine itself, so that pressing it reaches the station
        {"type": "BoxCollider", "size": [0.24, 0.36, 0.14], "center": [0, 0.18, -0.06]},
        {"type": "BoxCollider", "size": [0.24, 0.1, 0.16], "center": [0, 0.32, 0.06]},
        {"type": "BoxCollider", "size": [0.2, 0.012, 0.16], "center": [0, 0.006, 0.05]},
        {"type": "CoffeeStation", "interactableName": "Coffee Machine", "isClickable": True,
         "cupPos": {"ref": "CupPos"}, "greenLight": {"ref": "Light"},
         "coffeePourObj": {"ref": "Pour", "component": "Animator"}, "fakeCapsuleObj": {"ref": "FakeCapsule"},
         "capsuleStartPos": {"ref": "CapsuleStart"}, "capsuleEndPos": {"ref": "CapsuleEnd"},
         "steamParticle": {"ref": "Steam", "component": "ParticleSystem"}}],
    "children": [
        {"name": "Body", "components": [
            renderer({"shape": "group", "name": "CoffeeMachine", "parts": [
                {"shape": "box", "size": [0.24, 0.36, 0.14], "position": [0, 0.18, -0.06], "color": "#2A2A2E"},
                {"shape": "box", "size": [0.24, 0.1, 0.16], "position": [0, 0.32, 0.06], "color": "#2A2A2E"},
                {"shape": "box", "size": [0.2, 0.012, 0.16], "position": [0, 0.006, 0.05], "color": "#6A6A70"},
                {"shape": "cylinder", "radius": 0.015, "height": 0.03, "segments": 8, "position": [0, 0.255, 0.05],
                 "color": "#4A4A50"},
                {"shape": "box", "size": [0.08, 0.03, 0.07], "position": [0.0, 0.385, 0.03], "color": "#101012"}]},
                ["Steel"])]},
        # the slot's volume reaches down to the machine's top, so that a capsule resting there is in it
        {"name": "Slot", "position": [0, 0.4, 0.03], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [0.12, 0.09, 0.1], "center": [0, 0.005, 0]},
            {"type": "CoffeeCapsule", "interactableName": "Coffee Capsule", "isClickable": False,
             "coffeeStation": {"ref": "", "component": "CoffeeStation"}, "capsuleParent": {"ref": "Slot"}}]},
        {"name": "CupPos", "position": [0, 0.012, 0.05]},
        {"name": "CapsuleStart", "position": [0, 0.41, 0.03]},
        {"name": "CapsuleEnd", "position": [0, 0.37, -0.02]},
        {"name": "FakeCapsule", "active": False, "position": [0, 0.41, 0.03], "components": [
            renderer({"shape": "cylinder", "radius": 0.018, "height": 0.02, "segments": 8, "color": "#B03020"})]},
        {"name": "Light", "active": False, "position": [0.08, 0.3, 0.145], "components": [
            renderer({"shape": "sphere", "radius": 0.008, "segments": 6, "rings": 3},
                     [{"shader": "Retro/Unlit", "properties": {"_BaseColor": "#40FF50"}}])]},
        {"name": "Pour", "active": False, "position": [0, 0.24, 0.05],
         "components": [{"type": "Animator", "controller": "CoffeePour"}],
         "children": [{"name": "Stream", "components": [
             renderer({"shape": "cylinder", "radius": 0.004, "height": 0.15, "segments": 5, "position": [0, -0.075, 0]},
                      ["CoffeeLiquid"])]}]},
        steam("Steam", (0, 0.1, 0.05), rate=8, size=(0.02, 0.04))]})

write(T + "CoffeeCup.json", {
    "name": "CoffeeCup",
    "components": body(0.06, (0.07, 0.1, 0.07), (0, 0.05, 0)) + [
        renderer({"shape": "lathe", "name": "CoffeeCup", "segments": 10, "smooth": True, "color": "#F2EEE4",
                  "profile": [[0, 0], [0.028, 0], [0.036, 0.1], [0.033, 0.1], [0.026, 0.006], [0, 0.006]]}),
        {"type": "Cup", "interactableName": "Coffee Cup", "grabObjectID": 4, "lidPosition": {"ref": "LidPos"},
         "liquidMesh": {"ref": "Liquid", "component": "SkinnedMeshRenderer"},
         "fakeCoffeeParticle": {"ref": "Spill", "component": "ParticleSystem"},
         "breakSound": {"ref": "Spill", "component": "AudioObject"},
         "stinkyParticle": {"ref": "Stinky", "component": "ParticleSystem"}}],
    "children": [
        {"name": "LidPos", "position": [0, 0.1, 0]},
        {"name": "Liquid", "components": [
            {"type": "SkinnedMeshRenderer", "materials": ["CoffeeLiquid"], "blendShapeWeights": [0],
             "mesh": {"shape": "cylinder", "radius": 0.027, "height": 0.004, "segments": 10, "position": [0, 0.008, 0],
                      "blendShapes": [{"name": "Level", "select": {"axis": "y", "above": -1}, "offset": [0, 0.085, 0],
                                       "scale": [1.25, 1, 1.25]}]}}]},
        {"name": "Spill", "components": [
            {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.5, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 18}], "startLifetime": [0.4, 0.8], "startSpeed": [0.6, 1.4],
             "startSize": [0.015, 0.03], "startColor": "#3A2010", "gravityModifier": 1, "shape": "Sphere",
             "shapeRadius": 0.03, "simulationSpace": "World", "maxParticles": 20},
            {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]},
            {"type": "AudioSource", "clip": "breakGlass", "output": "Sound", "playOnAwake": False, "volume": 0.4,
             "spatialBlend": 1, "pitch": 0.7},
            {"type": "AudioObject", "randomPitchRange": 0.1}]},
        stinky(0.12)]})

write(T + "CupLid.json", {
    "name": "CupLid",
    "components": body(0.02, (0.078, 0.014, 0.078), (0, 0.007, 0)) + [
        renderer({"shape": "lathe", "name": "CupLid", "segments": 10, "smooth": False, "color": "#F4F4F0",
                  "profile": [[0, 0.014], [0.02, 0.014], [0.03, 0.008], [0.039, 0.006], [0.039, 0], [0, 0]]}),
        {"type": "GrabObject", "interactableName": "Cup Lid", "grabObjectID": 5}]})

write(T + "CoffeeCapsuleItem.json", {
    "name": "CoffeeCapsuleItem",
    "components": body(0.015, (0.04, 0.025, 0.04), (0, 0.0125, 0)) + [
        renderer({"shape": "lathe", "name": "Capsule", "segments": 8, "smooth": False, "color": "#B03020",
                  "profile": [[0, 0], [0.014, 0], [0.02, 0.02], [0.021, 0.025], [0, 0.025]]}),
        {"type": "GrabObject", "interactableName": "Coffee Capsule", "grabObjectID": 6}]})


# ---------------------------------------------------------------- pancakes
write(T + "Pancake.json", {
    "name": "Pancake",
    "scale": [0.2, 0.2, 0.2],
    "layer": 6,
    "components": [
        {"type": "Rigidbody", "mass": 0.05, "interpolation": "Interpolate"},
        {"type": "BoxCollider", "size": [0.13, 0.012, 0.13], "center": [0, 0.006, 0]},
        {"type": "Pancake", "interactableName": "Raw Pancake", "grabObjectID": 35, "meatType": "Raw", "canInteract": False,
         "sizzlingParticle": {"ref": "Sizzle", "component": "ParticleSystem"},
         "sizzlingSound": {"ref": "Sizzle", "component": "AudioSource"},
         "stinkyParticle": {"ref": "Stinky", "component": "ParticleSystem"}}],
    "children": [
        {"name": "Model", "components": [
            {"type": "SkinnedMeshRenderer", "materials": ["PancakeRaw"], "blendShapeWeights": [0, 0, 0, 0],
             "mesh": {"shape": "cylinder", "name": "Pancake", "radius": 0.062, "height": 0.012, "segments": 14,
                      "position": [0, 0.006, 0], "blendShapes": [
                          {"name": "East", "select": {"axis": "x", "above": 0.02, "blend": 0.04}, "offset": [0.01, 0, 0]},
                          {"name": "West", "select": {"axis": "x", "below": -0.02, "blend": 0.04}, "offset": [-0.01, 0, 0]},
                          {"name": "North", "select": {"axis": "z", "above": 0.02, "blend": 0.04}, "offset": [0, 0, 0.01]},
                          {"name": "South", "select": {"axis": "z", "below": -0.02, "blend": 0.04},
                           "offset": [0, 0, -0.008]}]}}]},
        {"template": "FxSizzle", "name": "Sizzle", "position": [0, 0.015, 0]},
        stinky(0.02)]})

write(T + "BatterMark.json", {
    "name": "BatterMark",
    "components": [renderer({"shape": "cylinder", "radius": 0.008, "height": 0.002, "segments": 6, "position": [0, 0.001, 0]},
                            ["PancakeRaw"])]})

write(T + "PancakeMix.json", {
    "name": "PancakeMix",
    "components": [
        {"type": "Rigidbody", "mass": 0.3, "interpolation": "Interpolate", "angularDrag": 1},
        {"type": "BoxCollider", "size": [0.075, 0.22, 0.075]},
        renderer({"shape": "group", "name": "PancakeMix", "parts": [
            {"shape": "lathe", "segments": 10, "color": "#F0E4C0",
             "profile": [[0, -0.11], [0.034, -0.11], [0.037, -0.1], [0.037, 0.04], [0.03, 0.06], [0.014, 0.07], [0, 0.07]]},
            {"shape": "cylinder", "radius": 0.0375, "height": 0.07, "segments": 10, "color": "#3A68B0",
             "position": [0, -0.04, 0]},
            {"shape": "cone", "radius": 0.012, "height": 0.035, "segments": 8, "color": "#F4F0E4", "position": [0, 0.09, 0]}]}),
        {"type": "PancakeMix", "interactableName": "Pancake Mix", "grabObjectID": 36,
         "sauceParticle": {"ref": "Stream", "component": "ParticleSystem"}, "decal": {"template": "BatterMark"},
         "bottleSqueezeSound": {"ref": "Squeeze", "component": "AudioSource"}, "offsetPos": [0, 0.06, 0],
         "goodAngleTest": [140, 0, 0]}],
    "children": [
        {"template": "FxSauceStream", "name": "Stream", "position": [0, 0.11, 0],
         "components": [{"type": "ParticleSystem", "startColor": "#EEDCA8"}]},
        {"name": "Squeeze", "components": [
            {"type": "AudioSource", "clip": "shake", "output": "Sound", "loop": True, "playOnAwake": True, "volume": 0,
             "spatialBlend": 1, "pitch": 0.6}]}]})


# ---------------------------------------------------------------- knife, packages, rat
write(T + "Knife.json", {
    "name": "Knife",
    "components": [
        {"type": "Rigidbody", "mass": 0.15, "interpolation": "Interpolate", "collisionDetectionMode": "ContinuousDynamic"},
        {"type": "BoxCollider", "size": [0.03, 0.02, 0.3], "center": [0, 0, 0.03]},
        renderer({"shape": "group", "name": "Knife", "parts": [
            {"shape": "box", "size": [0.004, 0.035, 0.18], "position": [0, 0.002, 0.09], "color": "#D0D4D8", "submesh": 0},
            {"shape": "box", "size": [0.004, 0.015, 0.03], "position": [0, -0.008, 0.19], "color": "#D0D4D8", "submesh": 0},
            {"shape": "box", "size": [0.018, 0.022, 0.11], "position": [0, -0.002, -0.055], "color": "#2A1A10", "submesh": 1}]},
            ["Steel", "DarkWood"]),
        {"type": "Knife", "interactableName": "Knife", "grabObjectID": 8, "throwForce": 60,
         "knifePoint": {"ref": "Point"}, "knifeAudio": {"ref": "Stick", "component": "AudioObject"}}],
    "children": [{"name": "Point", "position": [0, 0, 0.2]}, sound_obj("Stick", "drop", 0.7, pos=(0, 0, 0.2))]})

sausages = []
for i in range(3):
    sausages.append({"template": "Sausage", "name": "Sausage%d" % i, "position": [0, 0.006, round(-0.035 + 0.035 * i, 3)],
                     "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                    {"type": "BoxCollider", "enabled": False}]})
write(T + "SausagePackage.json", {
    "name": "SausagePackage",
    "components": body(0.25, (0.27, 0.05, 0.12), (0, 0.025, 0)) + [
        renderer({"shape": "group", "name": "SausagePackage", "parts": [
            {"shape": "box", "size": [0.27, 0.012, 0.12], "position": [0, 0.006, 0], "color": "#E8E0D0", "submesh": 0},
            {"shape": "box", "size": [0.27, 0.045, 0.12], "position": [0, 0.028, 0], "color": "#F0F4F8", "submesh": 1},
            {"shape": "box", "size": [0.1, 0.001, 0.06], "position": [0.05, 0.051, 0], "color": "#C81E1E", "submesh": 0}]},
            ["Food", "Glass"]),
        {"type": "HotdogPackage", "interactableName": "Sausage Pack", "grabObjectID": 39,
         "allHotdogs": [{"ref": "Sausage%d" % i, "component": "Hotdog"} for i in range(3)], "explosionForce": 1.2}],
    "children": sausages})

pieces = []
for i in range(3):
    pieces.append({"template": "Tomato", "name": "Slice%d" % i, "active": False,
                   "position": [round(-0.02 + 0.02 * i, 3), round(0.01 + 0.01 * i, 3), 0]})
write(T + "WholeTomato.json", {
    "name": "WholeTomato",
    "components": body(0.12, (0.07, 0.06, 0.07), (0, 0.03, 0)) + [
        renderer({"shape": "sphere", "name": "WholeTomato", "radius": 0.036, "segments": 8, "rings": 5, "scale": [1, 0.85, 1],
                  "position": [0, 0.03, 0], "color": "#D8301E"}),
        {"type": "ExplodeGrabObj", "interactableName": "Whole Tomato", "grabObjectID": 22,
         "allExplodePieces": [{"ref": "Slice%d" % i, "component": "GrabObject"} for i in range(3)],
         "explosionForce": 0.4, "cutParticle": {"ref": "Juice", "component": "ParticleSystem"},
         "breakSound": {"ref": "Juice", "component": "AudioObject"}}],
    "children": pieces + [{"name": "Juice", "position": [0, 0.03, 0], "components": [
        {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.4, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 14}], "startLifetime": [0.3, 0.6], "startSpeed": [0.4, 1.0],
         "startSize": [0.01, 0.02], "startColor": "#C02010", "gravityModifier": 1, "shape": "Sphere", "shapeRadius": 0.02,
         "simulationSpace": "World", "maxParticles": 16},
        {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]},
        {"type": "AudioSource", "clip": "combine", "output": "Sound", "playOnAwake": False, "volume": 0.5, "spatialBlend": 1,
         "pitch": 0.6},
        {"type": "AudioObject", "randomPitchRange": 0.1}]}]})

write(T + "Rat.json", {
    "name": "Rat",
    "components": [
        {"type": "Rigidbody", "mass": 0.3, "interpolation": "Interpolate", "constraints": "FreezeRotation"},
        {"type": "BoxCollider", "size": [0.08, 0.06, 0.2], "center": [0, 0.03, 0]},
        renderer({"shape": "group", "name": "Rat", "parts": [
            {"shape": "sphere", "radius": 0.045, "segments": 8, "rings": 4, "scale": [0.9, 0.7, 1.8], "position": [0, 0.035, 0]},
            {"shape": "sphere", "radius": 0.028, "segments": 6, "rings": 4, "scale": [0.9, 0.8, 1.3],
             "position": [0, 0.045, -0.085]},
            {"shape": "sphere", "radius": 0.012, "segments": 6, "rings": 3, "position": [0.02, 0.07, -0.075]},
            {"shape": "sphere", "radius": 0.012, "segments": 6, "rings": 3, "position": [-0.02, 0.07, -0.075]},
            {"shape": "cylinder", "radius": 0.004, "height": 0.14, "segments": 4, "rotation": [80, 0, 0],
             "position": [0, 0.03, 0.14], "color": "#B88078"},
            {"shape": "sphere", "radius": 0.005, "segments": 4, "rings": 2, "position": [0, 0.045, -0.12], "color": "#E08080"}]},
            [lit("#5A5048")]),
        {"type": "Rat", "interactableName": "Rat", "grabObjectID": 15, "ratMoveSpeed": 1.4,
         "minMaxRotateSpeed": [40, 170], "breakParticle": {"ref": "Blood", "component": "ParticleSystem"}}],
    "children": [{"name": "Blood", "position": [0, 0.03, 0], "components": [
        {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.4, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 20}], "startLifetime": [0.4, 0.8], "startSpeed": [0.5, 1.2],
         "startSize": [0.012, 0.025], "startColor": "#8A0A0A", "gravityModifier": 1, "shape": "Sphere", "shapeRadius": 0.03,
         "simulationSpace": "World", "maxParticles": 24},
        {"type": "ParticleSystemRenderer", "materials": ["ParticleUnlit"]}]}]})

# the recipe book lying on the counter
write(T + "Cookbook.json", {
    "name": "Cookbook",
    "components": [
        {"type": "BoxCollider", "size": [0.2, 0.04, 0.26], "center": [0, 0.02, 0]},
        renderer({"shape": "group", "name": "Cookbook", "parts": [
            {"shape": "box", "size": [0.2, 0.006, 0.26], "position": [0, 0.003, 0], "color": "#7A2418"},
            {"shape": "box", "size": [0.19, 0.028, 0.25], "position": [0.004, 0.02, 0], "color": "#F0E8D4"},
            {"shape": "box", "size": [0.2, 0.006, 0.26], "position": [0, 0.037, 0], "color": "#7A2418"},
            {"shape": "box", "size": [0.012, 0.04, 0.26], "position": [-0.096, 0.02, 0], "color": "#5A180E"},
            {"shape": "box", "size": [0.12, 0.001, 0.05], "position": [0.01, 0.0405, 0.04], "color": "#E8C060"}]}),
        {"type": "Cookbook", "interactableName": "Cookbook", "bookAudioObject": {"ref": "Page", "component": "AudioObject"}}],
    "children": [sound_obj("Page", "bookPage", 0.6)]})
