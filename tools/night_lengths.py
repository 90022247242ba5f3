#!/usr/bin/env python3
"""How long each story night lasts, for the built-in bot and for a player who knows the kitchen.

Plays the whole story headless with the bot (`--ending gift` unless told otherwise), takes a
snapshot at every night's start and end and at the end of every dialog and the start of every
thank-you of the nights (tools/content/story.py), and prints per night:

  bot      seconds of game time from the day screen fading out to the clock's press (the last
           night: to the credits)
  lines    texts of the dialogs that played that night
  cooking  seconds from each order going up on the board to its thank-you, summed
  player   bot + 2.5 s for each line (the bot reads a text in half a second, a player in about
           three) + 75 % of the cooking again (a player's hands are slower than the bot's), in
           minutes

Usage: python3 tools/night_lengths.py [--game build/nightgrill] [--ending gift|knife] [-- game switches]
"""
import argparse, json, os, re, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "content"))
import story  # noqa: E402

READ_EXTRA = 2.5     # seconds a player spends on a line beyond the bot's half second
COOK_EXTRA = 0.75    # a player's cooking takes this much longer than the bot's


def measure(game, ending, extra):
    dialogs = {d["id"]: len(d["texts"]) for d in story.all_dialogs()}
    orders = [v["dialog"] for n in story.NIGHTS for v in n["visits"] if v["order"]]
    ids = ["NewDayStarted", "ClockClicked", "EndCredit"] + ["dialog%d" % d for d in dialogs] + \
          ["dialog%dstep0" % (d + 1) for d in orders]
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [game, "--headless", "--seed", "1", "--mode", "story", "--autoplay", "--ending", ending,
               "--max-seconds", "3600", "--quit-on", "EndCredit", "--data-dir", os.path.join(tmp, "data"),
               "--dump-state", os.path.join(tmp, "state.json")]
        for i in ids: cmd += ["--dump-state-on", i]
        cmd += extra
        started = time.time()
        run = subprocess.run(cmd, capture_output=True, text=True)
        wall = time.time() - started
        if run.returncode != 0: sys.exit("%s exited with %d:\n%s" % (game, run.returncode, run.stdout[-2000:]))
        events = []
        for n, rid, path in re.findall(r"Snapshot (\d+) on (\S+): (\S+)", run.stdout):
            with open(path) as f: events.append((json.load(f)["time"], rid))
        # the run stops in the frame the credits start, before their own snapshot
        if "Quit on EndCredit" in run.stdout:
            with open(os.path.join(tmp, "state.json")) as f: events.append((json.load(f)["time"], "EndCredit"))
    return events, dialogs, orders, wall


def nights(events, dialogs, orders):
    """Per night: (bot seconds, lines, cooking seconds)."""
    out, start, night = [], None, []
    for t, rid in events:
        if rid == "NewDayStarted": start, night = t, []
        elif rid in ("ClockClicked", "EndCredit") and start is not None:
            out.append(tally(start, t, night, dialogs, orders))
            start = None
        else: night.append((t, rid))
    return out


def tally(start, end, events, dialogs, orders):
    at = {rid: t for t, rid in events}
    lines = sum(dialogs[int(rid[6:])] for rid in at if re.fullmatch(r"dialog-?\d+", rid))
    cooking = sum(at["dialog%dstep0" % (o + 1)] - at["dialog%d" % o] for o in orders
                  if "dialog%d" % o in at and "dialog%dstep0" % (o + 1) in at)
    return end - start, lines, cooking


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(os.path.dirname(HERE), "build", "nightgrill"))
    ap.add_argument("--ending", default="gift", choices=["gift", "knife"])
    ap.add_argument("extra", nargs="*", help="further switches for the game (after --)")
    a = ap.parse_args()
    events, dialogs, orders, wall = measure(a.game, a.ending, a.extra)
    rows = nights(events, dialogs, orders)
    print("night  bot s  lines  cooking s  player min")
    for i, (bot, lines, cooking) in enumerate(rows):
        player = bot + READ_EXTRA * lines + COOK_EXTRA * cooking
        print("%5d  %5.0f  %5d  %9.0f  %10.1f" % (i + 1, bot, lines, cooking, player / 60))
    print("story: %.0f s of game time, %.0f s wall" % (events[-1][0] if events else 0, wall))
    if len(rows) != story.DAYS: sys.exit("only %d of %d nights were played to their end" % (len(rows), story.DAYS))


if __name__ == "__main__":
    main()
