"""The developer console's window: a log, an input line and four suggestion slots. F8 opens it."""

def rt(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "anchoredPosition": list(pos),
            "sizeDelta": list(size), "pivot": list(pivot)}


def text(s, size=20, color="#D8E0D0", align="MiddleLeft", rich=False):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
            "richText": rich, "wordWrap": True}


COMMANDS = ["close", "clear", "restart", "turnOffLights", "quit", "fullscreen", "pause", "endWave", "killAll",
            "walkSpeed", "runSpeed", "crouchSpeed", "jumpSpeed", "gravity", "sensitivity", "setScore", "add"]


def window():
    W, H = 900, 520
    base = "DevConsole/Window"
    slots = []
    for i in range(4):
        slots.append({"name": "Suggestion%d" % i, "active": False, "components": [
            rt((8, -8 - 34 * i), (300, 32), (0, 1), (0, 1), (0, 1)), {"type": "UIImage", "color": "#20262AE8"},
            text("", 20)], "children": [
            {"name": "Highlight", "active": False, "components": [
                rt((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "UIImage", "color": "#5A8A4A80", "raycastTarget": False}]}]})
    return {"name": "DevConsole", "components": [
        rt(), {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
               "matchWidthOrHeight": 0.5, "sortingOrder": 100},
        {"type": "Console", "toggleKey": "f8",
         "inputField": {"ref": base + "/Input", "component": "InputField"},
         "scrollRect": {"ref": base + "/Log", "component": "ScrollRect"},
         "consoleHolder": {"ref": base}, "textPrefab": {"ref": "DevConsole/LineTemplate"},
         "contentObj": {"ref": base + "/Log/Content"},
         "suggestionsTextObjects": [{"ref": base + "/Input/Suggestions/Suggestion%d" % i, "component": "Text"} for i in range(4)],
         "suggestions": COMMANDS}],
        "children": [
            {"name": "LineTemplate", "active": False, "components": [rt((0, 0), (0, 26)), text("", 18)]},
            {"name": "Window", "components": [rt((0, -60), (W, H)), {"type": "UIImage", "color": "#0C100EE0"}], "children": [
                {"name": "Title", "components": [
                    rt((0, 0), (0, 36), (0, 1), (1, 1), (0.5, 1)), {"type": "UIImage", "color": "#1E2A22"},
                    {"type": "ConsoleUIButtonHelper", "draggable": True}], "children": [
                    {"name": "Label", "components": [rt((12, 0), (-24, 0), (0, 0), (1, 1)),
                                                      text("Console  (F8 closes, Enter runs a command)", 20, "#9FC89A")]},
                    # the frame rate is read while the console is open, never over ordinary play
                    {"name": "Fps", "components": [rt((-12, 0), (160, 0), (1, 0), (1, 1), (1, 0.5)),
                                                    text("", 20, "#E8D080", "MiddleRight"),
                                                    {"type": "FPSDisplay", "fpsText": {"ref": base + "/Title/Fps", "component": "Text"}}]}]},
                {"name": "Log", "components": [
                    rt((0, -44), (-16, H - 44 - 60), (0, 1), (1, 1), (0.5, 1)), {"type": "UIImage", "color": "#00000060"},
                    {"type": "RectMask2D"},
                    {"type": "ScrollRect", "content": {"ref": base + "/Log/Content"}, "horizontal": False,
                     "scrollSensitivity": 40}], "children": [
                    {"name": "Content", "components": [
                        rt((0, 0), (0, 0), (0, 1), (1, 1), (0.5, 1)),
                        {"type": "VerticalLayoutGroup", "spacing": 2, "childAlignment": "UpperLeft", "childControlWidth": True,
                         "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False,
                         "padding": {"left": 8, "right": 8, "top": 6, "bottom": 6}},
                        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
                {"name": "Input", "components": [
                    rt((0, 8), (-16, 40), (0, 0), (1, 0), (0.5, 0)), {"type": "UIImage", "color": "#202822"},
                    {"type": "InputField", "characterLimit": 200,
                     "textComponent": {"ref": base + "/Input/Text", "component": "Text"}}], "children": [
                    {"name": "Text", "components": [rt((10, 0), (-20, 0), (0, 0), (1, 1)), text("", 22, "#E8F0E0")]},
                    {"name": "Suggestions", "components": [rt((0, 0), (0, 150), (0, 0), (1, 0), (0.5, 1))], "children": slots}]}]}]}
