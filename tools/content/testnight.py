"""A night with one of everything (a call, one guest, a black-out and the fuse box, a shadow at the
window, a trigger box, the clock), played on a copy of the diner to prove the story's machinery
end to end: content/scenes/TestNight.json."""
import copy
import mechanisms as m

CALL = {"id": 0, "texts": ["Night shift. Serve whoever walks in.", "If the lights go out, the fuse box is in the back."]}
GUEST = {"template": "CustomerTrucker", "name": "TestGuest", "components": [
    {"type": "Customer", "isClickable": True, "dayTextDialogID": [1, 1],
     "dayOrders": [{"orderItems": [{"objectID": 14}]}, {"orderItems": [{"objectID": 14}]}]}]}
DIALOGS = [
    {"dialogName": "0 test call", "dialogID": 0, "phoneCall": True, "dialogsChildTexts": [
        {"mainText": True, "dialogText": t, "characterID": 7} for t in CALL["texts"]]},
    {"dialogName": "1 test guest orders", "dialogID": 1, "dialogsChildTexts": [
        {"mainText": True, "dialogText": "Just a leaf of lettuce, please.", "characterID": -1}]},
    {"dialogName": "2 test guest pays", "dialogID": 2, "dialogsChildTexts": [
        {"mainText": True, "dialogText": "Thanks. Keep the change.", "characterID": -1, "payAnim": True}]}]
REACTIONS = [
    # the call ends in a black-out and the shadow takes its place at the window
    ("dialog0", 1.0, [m.chain("TurnOffLights"), m.call("Scares/TestShadow", None, "SetActive", True)]),
    ("TestShadowSeen", 0, [m.play("Reactions/TestNight")]),
    ("TestBackStep", 0, [m.play("Reactions/TestNight")]),
]
SCARES = [m.shadow_guy("TestShadow", [2.6, 0, 10.5], "TestShadowSeen"),
          m.trigger_box("TestBackStep", [0.0, 1.0, -2.2], [1.2, 2.0, 0.6], "TestBackStep")]


def build(objs):
    """The diner `objs` (with the story's machinery installed) turned into the test night."""
    objs = copy.deepcopy(objs)
    m.find(objs, "Kitchen/Telephone")["components"][2]["startPhoneNumbers"] = [CALL["id"]]
    ui = m.find(objs, "DinerUI")
    ui["components"] = [c for c in ui.get("components", []) if c.get("type") != "DialogController"]
    ui["components"].append({"type": "DialogController", "allDialogs": DIALOGS})
    objs.append({"name": "Cast", "active": False, "children": [GUEST]})
    guest = {"customerPrefabs": [{"ref": "Cast/TestGuest", "component": "Customer"}]}
    m.find(objs, "Customers")["components"][0]["days"] = [guest, copy.deepcopy(guest)]
    m.find(objs, "Reactions")["children"].append(
        m.reaction("TestNight", REACTIONS, mode="Story", comps=[m.sound("scareSting", 0.9, spatial=0)]))
    objs.append({"name": "Scares", "children": copy.deepcopy(SCARES)})
    # a leaf of lettuce waits on the counter, so that a short script can play the night
    m.find(objs, "Loose")["children"] = [{"template": "Lettuce", "name": "Lettuce", "position": [-0.6, 0.97, 1.62]}]
    return objs
