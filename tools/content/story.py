"""The seven nights of Story mode: who comes in on each night, what they say and order, the calls,
Dell's notes and the scripted events. diner.py and customers.py build the scene and the cast's
templates from these tables; every text here is an entry of content/loc/LocTable.csv."""
import mechanisms as m

# item identifiers
BURGER, HOTDOG, SALAD, EGGS = 0, 1, 20, 38
COFFEE, FRIES, ONION_RINGS, NUGGETS, PANCAKES = 7, 32, 33, 34, 37
MUSTARD, KETCHUP, CHEDDAR, LETTUCE, TOMATO, ONION = 9, 10, 13, 14, 23, 25

# speakers: indexes into the dialog controller's characters (DinerUI). A negative index is the
# customer at the counter.
AT_COUNTER = -1
MARGE, NOTE, HANK, ROSA, WES, JUNE, COLE, QUIET, MOTHER, TESS, RADIO, LINE = 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
EARL, GUS, IVY, LOU = 19, 20, 21, 22
DAYS = 7
LAST_DAY = DAYS - 1
# No dialog has this id: a day a customer does not come, and the telephone's entry for a night
# without a call (calls have ids 0 or less).
ABSENT = 999
KNIFE_LINE = 47

# The cast: template name, hover name, speaker and look (customers.py builds the model).
CAST = [
    dict(name="Hank", hover="Hank", speaker=HANK, skin="#B8845E", shirt="#8A2A22", pants="#2E3A4E", shoes="#3A2414",
         width=1.22, height=1.02, hat="cap", hatColor="#2E5A34", hair="#5A4A3A", extra="vest", extraColor="#3A3A30"),
    dict(name="Rosa", hover="Rosa", speaker=ROSA, skin="#C89470", shirt="#9A84C8", pants="#9A84C8", shoes="#E8E8F0",
         width=0.92, height=0.97, hat="none", hair="#2A1810", extra="badge", extraColor="#F0F0F0"),
    dict(name="Wes", hover="Wes", speaker=WES, skin="#E2BC9C", shirt="#C89A2A", pants="#3A3230", shoes="#1A1410",
         width=1.0, height=1.06, hat="headphones", hatColor="#202226", hair="#7A5030", extra="tie", extraColor="#2A4A6A"),
    dict(name="June", hover="June", speaker=JUNE, skin="#F0CCB0", shirt="#4A6A9A", pants="#2A3A5A", shoes="#6A3A2A",
         width=0.9, height=0.95, hat="beanie", hatColor="#B02A3A", hair="#D8B060", extra="backpack", extraColor="#5A6A3A"),
    dict(name="Cole", hover="Deputy Cole", speaker=COLE, skin="#9A6A48", shirt="#B8A878", pants="#5A4A34", shoes="#1A1410",
         width=1.08, height=1.05, hat="cowboy", hatColor="#6A5234", hair="#1A1410", extra="badge", extraColor="#E8C040"),
    dict(name="QuietMan", hover="Stranger", speaker=QUIET, skin="#D0CCC4", shirt="#5E6064", pants="#3A3C40", shoes="#101012",
         width=1.02, height=1.14, hat="fedora", hatColor="#4A4C50", hair="#2A2A2A", extra="coat", extraColor="#70747A"),
    dict(name="Mother", hover="Tired Mother", speaker=MOTHER, skin="#E0B494", shirt="#4E7A5A", pants="#6A5A7A", shoes="#3A3A3A",
         width=1.0, height=0.98, hat="none", hair="#A0401C", extra="none"),
    dict(name="Tess", hover="Tourist", speaker=TESS, skin="#F2D2BC", shirt="#E0508A", pants="#E8E0C8", shoes="#D8C8A0",
         width=0.94, height=1.0, hat="none", hair="#F0D070", extra="sunglasses", extraColor="#101014"),
    # an old regular in a flat cap and a cardigan, a little stooped
    dict(name="Earl", hover="Earl", speaker=EARL, skin="#DCB49C", shirt="#7A3A2A", pants="#5A5444", shoes="#2A1E14",
         width=0.96, height=0.92, hat="flatcap", hatColor="#6A6A5A", hair="#E0E0D8", extra="cardigan", extraColor="#8A7A50"),
    # the tow-truck driver, in work overalls and a safety-orange cap
    dict(name="Gus", hover="Gus", speaker=GUS, skin="#A87250", shirt="#3A3A3A", pants="#4A5A6A", shoes="#1A1A1A",
         width=1.16, height=1.03, hat="cap", hatColor="#E87A18", hair="#3A2A20", extra="overalls", extraColor="#4A5A6A"),
    # a student driving home through the night
    dict(name="Ivy", hover="Student", speaker=IVY, skin="#7A4E34", shirt="#E8E4D8", pants="#3A4A8A", shoes="#E04040",
         width=0.9, height=0.94, hat="none", hair="#140C08", extra="backpack", extraColor="#3A8A7A"),
    # the driver of the bus that broke down on night 5, in her uniform
    dict(name="Lou", hover="Bus Driver", speaker=LOU, skin="#E8C0A0", shirt="#8AA0C0", pants="#2A3450", shoes="#101010",
         width=1.1, height=0.99, hat="cap", hatColor="#2A3450", hair="#6A4A2A", extra="tie", extraColor="#A02A2A"),
]

# Speaker colours of the dialog controller, after the interface's own (Phone and Note stand for
# Marge and Dell's handwriting).
SPEAKER_COLOURS = [("Hank", "#E8A04A"), ("Rosa", "#C8B4F0"), ("Wes", "#F0D060"), ("June", "#8FC8FF"),
                   ("Cole", "#D8C890"), ("QuietMan", "#B8BCC4"), ("Mother", "#9AD8A8"), ("Tess", "#FF9AC8"),
                   ("Radio", "#E8E8A8"), ("Line", "#7A8A9A"), ("Earl", "#D4A890"), ("Gus", "#E06A50"),
                   ("Ivy", "#B8E070"), ("Lou", "#60D0D0")]


def t(text, speaker=AT_COUNTER, pay=False, main=True):
    return dict(text=text, speaker=speaker, pay=pay, main=main)


def dialog(did, name, texts, phone=False, stop=False):
    return dict(id=did, name="%d %s" % (did, name), texts=texts, phone=phone, stop=stop)


def item(obj, *adds):
    return dict(objectID=obj, additions=list(adds))


# A visit: one customer's turn at the counter on one night.
def visit(who, order_id, order, say, thanks):
    return dict(who=who, dialog=order_id, order=order, say=say, thanks=thanks)


NIGHTS = [
    # night 1: the job explained; one item each, the regulars and a student on her way home
    dict(call=dialog(0, "Marge first night", [
        t("Starlite, this is Marge. You're the new cook. Good.", MARGE),
        t("Orders go up on the whiteboard. Read it twice.", MARGE),
        t("Grill the meat, build it on the board, throw it to them.", MARGE),
        t("When the last one leaves, press the clock. That's the shift.", MARGE),
        t("And leave Dell's notes where they are.", MARGE)], phone=True),
         visits=[
        visit("Hank", 1, [item(BURGER, CHEDDAR, KETCHUP)],
              ["Evening, cook. Eight hundred miles of nothing out there.", "Burger. Cheese, ketchup. No onion, ever."],
              ["Not bad. Dell used to burn the edges.", "See you tomorrow. Road permitting."]),
        visit("Tess", 3, [item(SALAD, LETTUCE, TOMATO)],
              ["Hi! Road trip. Well, he's asleep in the car.", "One salad, lettuce and tomato. He can starve."],
              ["Perfect. It's so quiet here. Cute, kind of."]),
        visit("Earl", 64, [item(EGGS)],
              ["Earl. I've had this stool since before the jukebox broke.", "Eggs and sausages. Same as always."],
              ["Dell made them runnier. I won't hold it against you."]),
        visit("Gus", 66, [item(BURGER, MUSTARD)],
              ["Gus. I tow whatever the highway breaks.", "A burger with mustard. Quick, my radio's busy."],
              ["Good. If your car dies out here, you call me.", "Everybody's car dies out here. Sooner or later."]),
        visit("Ivy", 68, [item(SALAD, LETTUCE, ONION)],
              ["Hi. Is it always this dark out there?", "A salad, lettuce and onion. Nobody's kissing me tonight."],
              ["Thanks. Three more hours to go.", "If I see lights in the fields, I'm not stopping."]),
        visit("Cole", 5, [item(EGGS)],
              ["Deputy Cole. Don't mind me, it's my break.", "Eggs and sausages, if the grill's hot."],
              ["That'll do. Marge hired you quick, huh.", "Lock up right when you go."])]),
    # night 2: hot dogs and fries, the radio, June asks after Dell
    dict(call=dialog(-1, "Marge radio", [
        t("It's Marge. Keep the radio on tonight, will you?", MARGE),
        t("Hot dogs are on the menu now. Sausage, bun, done.", MARGE),
        t("The place feels less empty with a voice in it.", MARGE),
        t("If you hear scratching, it's only the pipes.", MARGE)], phone=True),
         visits=[
        visit("Wes", 7, [item(HOTDOG, MUSTARD, KETCHUP)],
              ["Wes, night radio. On the air in forty minutes.", "Hot dog, mustard and ketchup. Fuel for the voice."],
              ["A trucker called in last night. Lights in the fields.", "Third one this week. Keep listening, cook."]),
        visit("June", 9, [item(FRIES)],
              ["Hey. I'm June. Just passing through.", "Fries, if that's a thing here."],
              ["Did Dell say goodbye? When he left, I mean.", "He always said goodbye. Always."]),
        visit("Earl", 70, [item(EGGS), item(FRIES)],
              ["Radio's on. Good. Dell hated the quiet too.", "Eggs and sausages. And fries, now that you have them."],
              ["Forty years on this stool. Never saw a cook leave his apron."]),
        visit("Cole", 52, [item(EGGS)], ["Eggs and sausages, cook. Quiet night, for once."],
              ["Marge says you're doing fine. Keep it that way."]),
        visit("Gus", 72, [item(HOTDOG, KETCHUP), item(FRIES)],
              ["Pulled a car out of the ditch. Nobody in it.", "A hot dog with ketchup, and fries."],
              ["Keys in it. Engine still warm.", "Nobody walks off out here. Walks off where?"]),
        visit("Hank", 11, [item(BURGER, CHEDDAR, LETTUCE, KETCHUP), item(HOTDOG, KETCHUP)],
              ["Me again. Road's been dead quiet both ways.", "Burger, cheese, lettuce, ketchup. And a hot dog, ketchup."],
              ["Good. You're quicker than Dell was."])]),
    # night 3: coffee and pancakes, the first black-out, Cole leaves his number
    dict(call=dialog(-2, "Marge wiring", [
        t("Marge. Busy week, so listen.", MARGE),
        t("The wiring's old. If the lights go, find the electric box.", MARGE),
        t("Don't wait in the dark. Nobody likes that.", MARGE)], phone=True),
         visits=[
        visit("Rosa", 13, [item(COFFEE), item(PANCAKES)],
              ["Rosa. Night shift at County, twelve hours of it.", "Coffee and pancakes, please. I haven't eaten since noon."],
              ["Your hands shook when the lights went. Mine too.", "There was someone by the window. Did you see?"]),
        visit("Cole", 15, [item(EGGS), item(HOTDOG, MUSTARD)],
              ["Evening. Power's out on half the county road.", "Eggs and sausages. And a hot dog, mustard, for the car."],
              ["My number's on the receipt. Call if it gets odd.", "Odd like what? You'll know."]),
        visit("Earl", 74, [item(COFFEE), item(EGGS)],
              ["The lights went out like this once. Long time ago.", "Coffee. And eggs and sausages."],
              ["Nobody talks about that winter. Good coffee, though."]),
        visit("June", 54, [item(BURGER, KETCHUP)], ["A burger with ketchup. Just ketchup. I'm saving up."],
              ["You jumped when the lights went. Dell never did."]),
        visit("Wes", 17, [item(HOTDOG, KETCHUP), item(HOTDOG, KETCHUP)],
              ["Two hot dogs, ketchup on both. Long show tonight."],
              ["Callers keep asking about a man in a grey coat.", "I tell them it's just radio. Mostly it is."])]),
    # night 4: Marge repeats herself, the Quiet Man orders nothing, a thank-you turns cold
    dict(call=dialog(-3, "Marge tired", [
        t("Marge. I'm tired tonight. Keep the lights on.", MARGE),
        t("Keep the lights on. Did I say that already?", MARGE),
        t("Dell kept the lights on. Keep the lights on.", MARGE)], phone=True),
         visits=[
        visit("June", 21, [item(BURGER, LETTUCE, TOMATO), item(SALAD, LETTUCE)],
              ["June again. Still passing. It's a long road.", "A burger with lettuce and tomato, and a plain salad."],
              ["Dell drew little suns on my receipts.", "I miss that more than I should."]),
        visit("Gus", 76, [item(BURGER, CHEDDAR, ONION), item(HOTDOG, MUSTARD)],
              ["Towed another one tonight. Empty, door open.", "A burger with cheese and onion. And a hot dog, mustard."],
              ["Third car this week. Cole says it's nothing.", "Cole says a lot of things."]),
        visit("QuietMan", 23, [], ["He looks at you for a long time.", "Not hungry."], []),
        visit("Hank", 56, [item(BURGER, CHEDDAR), item(HOTDOG, KETCHUP)], ["Cheeseburger and a hot dog, ketchup. Long haul tonight."],
              ["That fella in the grey coat. Gave me the chills."]),
        visit("Earl", 78, [item(COFFEE), item(PANCAKES)],
              ["Who was that fella in the grey coat? Never blinked.", "Coffee and pancakes. Something soft tonight."],
              ["I've seen that face before. Can't think where."]),
        visit("Mother", 19, [item(BURGER, KETCHUP), item(BURGER, KETCHUP), item(HOTDOG, MUSTARD)],
              ["Three hours in the car with twins. Please.", "Two burgers, ketchup only. And a hot dog, mustard."],
              ["Thank you. You look like the man who was here before.", "He was standing right behind you a second ago."])]),
    # night 5: the busiest night, three or four items an order; the radio names the missing driver;
    # the cabinet stands open
    dict(call=dialog(-4, "Marge bus", [
        t("Marge. A bus broke down up the road. Busy night.", MARGE),
        t("Big orders. Three things each. You'll manage.", MARGE),
        t("Someone was in the back. The cabinet's open.", MARGE),
        t("Don't look in it. Cook.", MARGE)], phone=True),
         visits=[
        visit("Hank", 25, [item(BURGER, CHEDDAR, TOMATO, KETCHUP, MUSTARD), item(BURGER, CHEDDAR), item(HOTDOG, MUSTARD)],
              ["Bus people everywhere. Hurry, cook.", "Burger with everything but onion, burger with cheese, hot dog with mustard."],
              ["Dell? Dell was here Tuesday. Wasn't he?"]),
        visit("Lou", 80, [item(BURGER, CHEDDAR), item(BURGER, CHEDDAR), item(HOTDOG, KETCHUP), item(FRIES)],
              ["Lou. That's my bus dead on the shoulder.", "Two cheeseburgers, a hot dog with ketchup, and fries.",
               "The passengers can wait. I can't."],
              ["Mechanic says sugar in the tank.", "Somebody did that on purpose. Out here."]),
        visit("Wes", 27, [item(HOTDOG, KETCHUP), item(HOTDOG, MUSTARD), item(SALAD, LETTUCE, TOMATO)],
              ["Did you hear the show? I said his name on air.", "Hot dog with ketchup, hot dog with mustard, salad with tomato."],
              ["Someone called the station after. Didn't speak.", "Just breathing. Then a diner bell."]),
        visit("Rosa", 29, [item(EGGS), item(BURGER, LETTUCE), item(SALAD, LETTUCE, ONION)],
              ["Eggs and sausages, a burger with lettuce, a salad with onion.", "Don't ask. It's for the whole ward."],
              ["The back cabinet's open. You know that, right?", "Dell kept his knives in there. The roll is gone."]),
        visit("Tess", 31, [item(BURGER, CHEDDAR), item(HOTDOG, KETCHUP), item(SALAD, LETTUCE)],
              ["We're back! Heading home. He's awake this time.", "A cheeseburger, a hot dog with ketchup, a salad."],
              ["There's a man standing out by the road sign.", "He's not hitchhiking. He's just watching."])]),
    # night 6: the silent call, then Cole; the knife turns up
    dict(call=dialog(-5, "Silent line", [
        t("Nobody speaks. The line hums.", LINE),
        t("Someone breathes. Then nothing.", LINE)], phone=True),
         visits=[
        visit("June", 33, [item(BURGER, CHEDDAR), item(HOTDOG, KETCHUP)],
              ["I'm leaving tomorrow. For real this time.", "A cheeseburger and a hot dog, ketchup. Last supper."],
              ["Dell told me to leave too. Right before.", "Take care of the kitchen. It's yours now."]),
        visit("Earl", 82, [item(PANCAKES), item(COFFEE)],
              ["Going home early tonight. First time in forty years.", "Pancakes and coffee. Then I'm gone."],
              ["Dell sat right there, the night before he went.", "Said a man kept ordering and never eating."]),
        visit("Rosa", 35, [item(EGGS), item(BURGER, KETCHUP)],
              ["Double shift. Eggs and sausages, and a burger with ketchup."],
              ["Something moved at the edge of the window. Twice.", "Lock the door after me. Please."]),
        visit("Wes", 58, [item(HOTDOG, MUSTARD), item(HOTDOG, MUSTARD)], ["Two hot dogs, mustard. The station phones won't stop."],
              ["Half my callers saw a grey raincoat tonight. Half."]),
        visit("Hank", 37, [item(BURGER, CHEDDAR, KETCHUP), item(SALAD, LETTUCE, TOMATO)],
              ["Road's full of police lights tonight.", "Burger, cheese and ketchup. And a salad, no onion."],
              ["There's a knife on your counter. Dell's, I think.", "Wouldn't leave that lying around. Not tonight."])]),
    # night 7: no call; the Quiet Man comes first
    dict(call=None, visits=[
        visit("QuietMan", 39, [], ["Evening.", "I'll have what Dell had."], []),
        visit("Rosa", 44, [item(EGGS), item(BURGER, LETTUCE, TOMATO), item(HOTDOG, MUSTARD)],
              ["I came to make sure you were still here.",
               "Eggs and sausages, a burger with lettuce and tomato, a hot dog with mustard."],
              ["Cole's outside. I told him to wait for you.", "Don't come back tomorrow. Please."]),
        visit("Wes", 84, [item(HOTDOG, MUSTARD), item(COFFEE)],
              ["No show tonight. I can't say his name on air again.", "A hot dog with mustard. And a coffee for the road."],
              ["Turn the radio off tonight, cook.", "Let it be quiet. For Dell."]),
        visit("Gus", 86, [item(BURGER, CHEDDAR), item(FRIES)],
              ["Cole's got me on call. Something behind the sign.", "A cheeseburger and fries. Could be a long night."],
              ["Whatever I tow tonight, I'm not looking inside."]),
        visit("Hank", 88, [item(BURGER, CHEDDAR, KETCHUP), item(SALAD, LETTUCE, TOMATO)],
              ["Last run for a while. Then I'm off the road.", "Burger, cheese and ketchup. And a salad. Doctor's orders."],
              ["Eight hundred miles of nothing. I'll miss it.", "Not this place, though. Sorry, cook."]),
        visit("Cole", 42, [item(EGGS), item(HOTDOG, KETCHUP)],
              ["The lights were out all along the road. You all right?", "Eggs and sausages. And a hot dog, ketchup."],
              ["We found Dell's truck. Behind the sign.", "Go home, cook. Leave the rest to me."])]),
]

# Dialogs that are neither calls nor a visit's.
COLE_CALL = dialog(-6, "Cole call", [
    t("Cole here. Don't hang up.", COLE),
    t("A man in a grey raincoat, seen two miles from you.", COLE),
    t("If he walks in, you call me. Don't be brave.", COLE)], phone=True)
RADIO_NEWS = dialog(50, "Radio names Dell", [
    t("Wes here, night radio, with news from the highway.", RADIO),
    t("The missing driver has a name now. It's Dell.", RADIO),
    t("Dell, the cook at the Starlite. Call in if you saw him.", RADIO)])
# Takes over from his order as its second line begins, so that the order is never placed: the
# lights die and he goes on speaking in the dark.
DARK = dialog(41, "Killer in the dark", [t("I'll have what Dell had.", QUIET), t("The last time.", QUIET),
                                         t("He didn't say goodbye either.", QUIET)])
KNIFE = dialog(KNIFE_LINE, "Knife line", [t("Put that away.")])

# Dell's sticky notes: object name, where, facing (yaw), dialog.
NOTES = [
    ("NoteCabinet", [-2.5, 1.3, -3.43], 180, dialog(60, "Note cabinet", [t("Lock the back cabinet. Don't ask why.", NOTE)])),
    ("NoteGrill", [-3.51, 1.45, -0.95], -90, dialog(61, "Note grill", [t("The grill runs hot on the left. Don't lean on it. D.", NOTE)])),
    ("NoteClock", [-0.25, 2.05, -3.43], 180, dialog(62, "Note clock", [t("Clock says go home, you go home. D.", NOTE)])),
    ("NoteFryer", [-3.51, 1.35, -2.3], -90, dialog(63, "Note fryer", [t("Fryer's touchy. Basket up before it smokes. D.", NOTE)])),
]

# The scares of the nights, under Story/Scares. Each is armed by a reaction of its own night and
# put away by the clock if it was never met.
SCARES = "Story/Scares"
SHADOW_NIGHT, BACK_NIGHT, CORNER_NIGHT = 2, 3, 5
# night 3: a figure by the window once the lights are back, gone when it is seen
SHADOW = ("WindowShadow", [3.45, 0, 7.05], 205)
# night 4: walking along the back counter, the back door slams and the radio cuts out for a while
BACK_STEP = ("BackStep", [-0.6, 1.0, -2.35], [3.8, 2.0, 0.7])
BACK_DOOR = [1.9, 1.2, -3.2]
RADIO_QUIET = 7.0
# night 6: figures that stand where the cook is not looking and go as soon as they are glimpsed
CORNERS = [("CornerBack", [1.75, 0, -2.95], 300), ("CornerDining", [-3.0, 0, 3.6], 150)]
# The radio on the shelf, which plays every night until the back door slams.
RADIO = "Story/Radio"

# The night whose order the black-out breaks, and how long after the order the lights die.
BLACKOUT = (2, "Rosa", 20.0)
# The thank-you that turns into a scare.
SCARE_DIALOG = 20
# The nights from which Dell's knife lies on its rack and a rat runs in the kitchen.
KNIFE_NIGHT, RAT_NIGHT = 5, 1
# The Quiet Man's nights: the night he only looks, and the night he comes for the cook.
QUIET_LOOKS, QUIET_KILLS = 3, LAST_DAY
# The cabinet whose lock gives way on night 5 (an index of the kitchen's cabinet doors).
LOCKED_CABINET = 0
CABINET_OPENS = 4


def all_dialogs():
    """Every dialog of the story, in id order."""
    out = [COLE_CALL, RADIO_NEWS, DARK, KNIFE] + [n[3] for n in NOTES]
    for day, night in enumerate(NIGHTS):
        if night["call"]: out.append(night["call"])
        for v in night["visits"]:
            pay = bool(v["order"])
            out.append(dialog(v["dialog"], "%s night %d order" % (v["who"], day + 1), [t(s) for s in v["say"]]))
            if v["thanks"]:
                out.append(dialog(v["dialog"] + 1, "%s night %d thanks" % (v["who"], day + 1),
                                  [t(s, pay=pay and i == 0) for i, s in enumerate(v["thanks"])]))
    return sorted(out, key=lambda d: d["id"])


def dialog_json(d):
    return {"dialogName": d["name"], "dialogID": d["id"], "phoneCall": d["phone"], "stopNextCustomer": d["stop"],
            "dialogsChildTexts": [{"mainText": x["main"], "dialogText": x["text"], "characterID": x["speaker"],
                                   "payAnim": x["pay"]} for x in d["texts"]]}


def start_phone_numbers():
    """The telephone's calls, read by night index: one entry a night, ABSENT where nobody calls."""
    return [n["call"]["id"] if n["call"] else ABSENT for n in NIGHTS]


# The recipe book's pages in order, each with the dishes it teaches.
COOKBOOK_PAGES = [("Coffee", [COFFEE]), ("Salad", [SALAD]), ("Eggs & Sausages", [EGGS]), ("Pancakes", [PANCAKES]),
                  ("Fries/Nuggets/Onion Rings", [FRIES, NUGGETS, ONION_RINGS])]


def unlock_days():
    """The night index from which each page of the recipe book is open in Story: the night its dish is
    first ordered, so that no page is still locked when a guest asks for its dish."""
    out = []
    for title, dishes in COOKBOOK_PAGES:
        nights = [day for day, n in enumerate(NIGHTS) for v in n["visits"] for i in v["order"] if i["objectID"] in dishes]
        if not nights: raise SystemExit("story.py: no night orders %s, so its recipe page has no night to open on" % title)
        out.append(min(nights))
    return out


def days():
    """The customer queue's days: the cast's templates in order of appearance."""
    return [{"customerPrefabs": [{"template": "Customer" + v["who"], "component": "Customer"} for v in n["visits"]]}
            for n in NIGHTS]


def cast_story_fields(name):
    """dayTextDialogID and dayOrders of one cast member, one entry per night."""
    ids, orders = [ABSENT] * DAYS, [{"orderItems": []} for _ in range(DAYS)]
    for day, night in enumerate(NIGHTS):
        for v in night["visits"]:
            if v["who"] == name:
                ids[day] = v["dialog"]
                orders[day] = {"orderItems": [{"objectID": i["objectID"], "additions": i["additions"]} for i in v["order"]]}
    return ids, orders


def texts():
    """Every string-table entry the story uses, each once, in the order they first appear."""
    seen = []
    for d in all_dialogs():
        for x in d["texts"]:
            if x["text"] not in seen: seen.append(x["text"])
    for name in [c["hover"] for c in CAST] + ["Note"]:
        if name not in seen: seen.append(name)
    return seen


def call(target, component, method, arg=None):
    c = {"target": {"ref": target}, "component": component, "method": method}
    if arg is not None: c["arg"] = arg
    return c


def reaction(rid, delay, calls):
    return {"reactionID": rid, "delay": delay, "reactionEvent": calls}


def cast_reactions(name):
    """The reactions a cast member answers itself ("." is the customer)."""
    me = lambda method, arg=None: call(".", "Customer", method, arg)
    mine = lambda method, arg=None: call(".", "ReactionObject", method, arg)
    out = []
    if name == BLACKOUT[1]:
        day, _, after = BLACKOUT
        out.append(reaction("dialog%d" % visit_of(day, name)["dialog"], after, [mine("ForceInvokeReactionWithID", "TurnOffLights")]))
    if name == "Hank":
        # the radio names the missing driver once Hank has paid on night 5
        out.append(reaction("dialog%d" % (visit_of(4, name)["dialog"] + 1), 4.0, [mine("StartDialog", RADIO_NEWS["id"])]))
    if name == "Mother":
        # she stands and stares after her thanks; when she is gone the night goes on
        out.append(reaction("dialog%d" % SCARE_DIALOG, 6.0, [me("GoAway", True), me("DestroyCurrentCustomer")]))
    if name == "QuietMan":
        looks, kills = visit_of(QUIET_LOOKS, name)["dialog"], visit_of(QUIET_KILLS, name)["dialog"]
        out += [
            # night 4: he looks at the cook, says nothing worth writing down, and walks out
            reaction("dialog%d" % looks, 1.5, [me("GoAway", True)]),
            # night 7: mid-order the lights die and he finishes his sentence in the dark
            reaction("dialog%dstep1" % kills, 0, [mine("ForceInvokeReactionWithID", "TurnOffLights"), mine("StartDialog", DARK["id"])]),
            reaction("dialog%d" % DARK["id"], 0.3, [me("SetKillerEvent"), me("StartKillerSequence")]),
            # the death screen puts the cook back at the counter and him back at the door
            reaction("TurnOffKiller", 0, [mine("NextCustomer", 3.0), me("DestroyCurrentCustomer")]),
            # the lights back on in time: he is gone and the night goes on
            reaction("TurnOnLights%d" % QUIET_KILLS, 0, [mine("NextCustomerReal"), me("DestroyCurrentCustomer")]),
        ]
    return out


def visit_of(day, name):
    return next(v for v in NIGHTS[day]["visits"] if v["who"] == name)


def note_object(name, pos, yaw, d):
    return {"name": name, "position": pos, "rotation": [0, yaw, 0], "components": [
        {"type": "BoxCollider", "size": [0.1, 0.1, 0.012]},
        {"type": "MeshRenderer", "materials": [{"shader": "Retro/Lit", "properties": {"_BaseColor": "#FFFFFF", "_MainTex": {
            "recipe": "label", "text": "D", "width": 9, "height": 10, "ink": "#2A3A8A", "paper": "#F4E27A", "pixel": 1}}}],
         "mesh": {"shape": "quad", "size": [0.09, 0.09]}},
        {"type": "AudioSource", "clip": "bookPage", "output": "Sound", "playOnAwake": False, "volume": 0.5, "spatialBlend": 1},
        {"type": "AudioObject", "randomPitchRange": 0.1},
        {"type": "StickyNote", "interactableName": "Note", "dialogID": d["id"],
         "noteSound": {"ref": "Story/Notes/" + name, "component": "AudioObject"}}]}


def gate(open_):
    return [call("Kitchen/CounterGate/Closed", "GameObject", "SetActive", not open_),
            call("Kitchen/CounterGate/Open", "GameObject", "SetActive", open_)]


def lights(paths, on):
    return [call(p, "Light", "SetEnabled", on) for p in paths]


def notes():
    """Dell's notes, the nights' scares and the radio, under one "Story" object of the diner."""
    return {"name": "Story", "children": [{"name": "Notes", "children": [note_object(*n[:3], n[3]) for n in NOTES]},
                                          scares(), radio()]}


def reactions(cabinet_path, lamp_paths):
    """The story's own answers to the nights' reactions (a child of the reaction holder)."""
    door = lambda method, arg=None: call(cabinet_path, "CabinetDoor", method, arg)
    return {"name": "StoryNights", "components": [
        {"type": "ReactionObject", "reactionObjectGameMode": "Story", "allReactions": [
            # Marge's call on night 5 ends and the back cabinet stands open; it stays open after
            reaction("dialog%d" % NIGHTS[CABINET_OPENS]["call"]["id"], 0.5, [door("UnlockALittle")]),
            reaction("dialog%d" % NIGHTS[CABINET_OPENS + 1]["call"]["id"], 0.5, [door("UnlockALittle")]),
            # the killer comes through the counter gate; it is shut again when the night starts over or he is gone
            reaction("dialog%d" % DARK["id"], 0, gate(True)),
            reaction("TurnOffKiller", 0, gate(False)),
            reaction("TurnOnLights%d" % QUIET_KILLS, 0, gate(False)),
            # a black-out takes the diner's lamps; the electric box gives them back
            reaction("TurnOffLights", 0, lights(lamp_paths, False)),
            reaction("TurnOnLights", 0, lights(lamp_paths, True)),
            reaction("TurnOffKiller", 0, lights(lamp_paths, True) + [call("Kitchen/ElectricBox", "ElectricBox", "SetCanInteract", False)]),
            # night 6: nobody speaks on Marge's line, then the phone rings again and it is Cole
            reaction("dialog%d" % NIGHTS[CORNER_NIGHT]["call"]["id"], 2.5,
                     [call("Kitchen/Telephone", "Phone", "SetDialogID", COLE_CALL["id"]), call("Kitchen/Telephone", "Phone", "PhoneCall")]),
        ] + scare_reactions()}, m.sound("scareSting", 0.9, spatial=0)]}


def scare_reactions():
    """What arms each night's scares, what they do when met, and the clock clearing them away."""
    show = lambda name, on=True: call(SCARES + "/" + name, "GameObject", "SetActive", on)
    sting = call("Reactions/StoryNights", "AudioSource", "Play")
    radio = lambda method: call(RADIO, "AudioSource", method)
    out = [
        reaction("TurnOnLights%d" % SHADOW_NIGHT, 1.0, [show(SHADOW[0])]),
        reaction(SHADOW[0] + "Seen", 0, [sting]),
        reaction("dialog%d" % NIGHTS[BACK_NIGHT]["call"]["id"], 0.5, [show(BACK_STEP[0])]),
        reaction(BACK_STEP[0], 0, [call(SCARES + "/BackDoor", "AudioSource", "Play"), radio("Stop")]),
        reaction(BACK_STEP[0], RADIO_QUIET, [radio("Play")]),
        reaction("dialog%d" % COLE_CALL["id"], 1.0, [show(name + "Watch") for name, _, _ in CORNERS]),
    ]
    for name, _, _ in CORNERS:
        # the watch fires once the spot is out of sight; the figure then waits there to be glimpsed
        out += [reaction(name + "Away", 0, [show(name)]), reaction(name + "Seen", 0, [sting])]
    everything = [SHADOW[0], BACK_STEP[0]] + [n for name, _, _ in CORNERS for n in (name, name + "Watch")]
    out.append(reaction("ClockClicked", 0, [show(n, False) for n in everything]))
    # the credits have the diner to themselves
    out.append(reaction("EndCredit", 0, [radio("Stop")]))
    return out


def corner_watch(name):
    """Sends `name`Away when the player's view has left the spot of the corner figure `name`."""
    return {"name": name + "Watch", "active": False, "components": [
        {"type": "JumpScareObject", "reactionName": name + "Away", "reversed": True,
         "points": [{"ref": SCARES + "/" + name + "/Eyes"}]}]}


def radio():
    """The little radio on the pot shelf, on for the whole shift."""
    return {"name": "Radio", "position": [0.3, 1.865, -3.3], "rotation": [0, 180, 0], "components": [
        {"type": "MeshRenderer", "materials": ["Painted"], "mesh": {"shape": "group", "name": "Radio", "parts": [
            {"shape": "box", "size": [0.26, 0.14, 0.1], "position": [0, 0.07, 0], "color": "#5A3A22"},
            {"shape": "box", "size": [0.12, 0.09, 0.005], "position": [-0.05, 0.075, -0.051], "color": "#2A2A26"},
            {"shape": "cylinder", "radius": 0.025, "height": 0.01, "segments": 8, "rotation": [90, 0, 0],
             "position": [0.08, 0.08, -0.052], "color": "#D8C890"},
            {"shape": "cylinder", "radius": 0.004, "height": 0.3, "segments": 4, "rotation": [0, 0, 25],
             "position": [0.16, 0.27, 0.02], "color": "#B8B8B0"}]}},
        {"type": "AudioSource", "clip": "radioTalk", "output": "Sound", "playOnAwake": True, "loop": True, "volume": 0.3,
         "spatialBlend": 1}]}


def scares():
    """The figures, the trigger box and the back door's sound, every one hidden until its night."""
    figures = [m.shadow_guy(SHADOW[0], SHADOW[1], SHADOW[0] + "Seen", root=SCARES, yaw=SHADOW[2])]
    figures += [m.shadow_guy(name, pos, name + "Seen", root=SCARES, yaw=yaw) for name, pos, yaw in CORNERS]
    return {"name": "Scares", "children": figures + [corner_watch(name) for name, _, _ in CORNERS] + [
        m.trigger_box(BACK_STEP[0], BACK_STEP[1], BACK_STEP[2], BACK_STEP[0], active=False),
        {"name": "BackDoor", "position": BACK_DOOR, "components": [m.sound("doorClose", 1.0)]}]}


def dialog_controller():
    """The part of the interface's dialog controller that the story fills in."""
    return {"type": "DialogController", "allDialogs": [dialog_json(d) for d in all_dialogs()]}
