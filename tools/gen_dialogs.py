#!/usr/bin/env python3
"""Scaffolds the dialog templates of Ricochet Rink and their animations.

    python3 tools/gen_dialogs.py [ASSET_DIR]      (default: assets)

A scaffold: it writes only the files that do not exist yet. The files in assets/ are the
source once written and are edited by hand; to start one again from here, delete it first.

Templates go to Prefabs/Dialogs, the star animation and the bonus timeline to
Animations/Dialogs and Timelines/Dialogs. Every label is a message key that a
Localizator translates when the dialog first opens, so the texts live in
Localizations/, never here. Layout is in canvas units (1080 x 1920, y up).

The stage-end and pause screens and the dialog manager fill the game scene's
canvas; they are its last children, so they draw over the interface and take
the taps meant for it. The hint dialogs are contents for the dialog manager and
fill its container.
"""

import json
import os
import sys

# Palette: the blue of the buttons, a dark panel and gold titles.
UI_DARK = "#173A63"
# Opaque: a translucent panel costs a blended fill of every pixel it covers on the software renderer.
PANEL = "#1B2A3A"
BACKDROP = "#0A121C66"
# The stage-end screens take the rink's taps without dimming it: the figure brought forward
# celebrates above their card in full colour.
CLEAR = "#0A121C00"
GOLD = "#FFD54A"
WHITE = "#FFFFFF"
SOFT = "#C9D6E6"
RED = "#FF7A6B"

BUTTON_HEIGHT = 140
BUTTON_GAP = 28
WIDE = 640
NARROW = 380
LABEL_SIZE = 56
TITLE_SIZE = 80
TITLE_HEIGHT = 190  # two lines: the Russian titles are longer


def title(key, top, color=GOLD):
    """The card's title below its top edge; a long one wraps onto a second line."""
    return label("Title", key, rect((0, top - 40 - TITLE_HEIGHT / 2), (880, TITLE_HEIGHT)), TITLE_SIZE, color,
                 bold=True)


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "AnchorMin": list(anchor), "AnchorMax": list(anchor_max or anchor),
            "Pivot": list(pivot), "AnchoredPosition": list(pos), "SizeDelta": list(size)}


def stretch(inset=0):
    return rect(size=(-2 * inset, -2 * inset), anchor=(0, 0), anchor_max=(1, 1))


def node(name, components=(), children=(), active=True, scale=None):
    out = {"name": name}
    if not active:
        out["active"] = False
    if scale is not None:
        out["scale"] = scale
    out["components"] = list(components)
    if children:
        out["children"] = list(children)
    return out


def image(color=WHITE, sprite=None, raycast=False, keep_aspect=True):
    out = {"type": "Image", "Color": color, "RaycastTarget": raycast}
    if sprite:
        out["Sprite"] = sprite
        out["PreserveAspect"] = keep_aspect
    return out


def text(value, size, color=WHITE, bold=False, alignment="MiddleCenter"):
    return {"type": "Text", "Text": value, "FontSize": size, "Color": color, "Bold": bold, "Alignment": alignment}


def label(name, key, layout, size, color=WHITE, bold=False, code=None, active=True, alignment="MiddleCenter"):
    """A translated text: by its message code, or by its own text as the key."""
    localizator = {"type": "Localizator"}
    if code:
        localizator["Code"] = code
    return node(name, [layout, text(key, size, color, bold, alignment), localizator], active=active)


def plain_text(name, value, layout, size, color=WHITE, bold=False, active=True, alignment="MiddleCenter"):
    """A text the game writes itself (a stage number, a series message)."""
    return node(name, [layout, text(value, size, color, bold, alignment)], active=active)


def call(target, component, method):
    return {"Target": target, "Component": component, "Method": method}


def button(name, key, layout, on_click, code=None):
    # Stretched to the row: the labels differ in length from one language to the other.
    return node(name, [layout, image(sprite="Button", raycast=True, keep_aspect=False),
                       {"type": "Button", "OnClick": on_click}],
                [label("Label", key, stretch(), LABEL_SIZE, bold=True, code=code)])


def panel(size, pos, children):
    """The dialog's card: a dark-blue rim around the panel colour."""
    return node("Panel", [rect(pos, size), image(UI_DARK, raycast=True)],
                [node("Inner", [stretch(10), image(PANEL)])] + children)


def row_y(top, index):
    """Centre of the index-th button row below `top` (the panel's y up)."""
    return top - BUTTON_HEIGHT / 2 - index * (BUTTON_HEIGHT + BUTTON_GAP)


def wide(y):
    return rect((0, y), (WIDE, BUTTON_HEIGHT))


def left(y):
    return rect((-(NARROW / 2 + BUTTON_GAP / 2), y), (NARROW, BUTTON_HEIGHT))


def right(y):
    return rect((NARROW / 2 + BUTTON_GAP / 2, y), (NARROW, BUTTON_HEIGHT))


def screen(name, panel_node, extra_components=(), screen_type="ScreenDialog", screen_fields=None, backdrop=CLEAR):
    """A full-screen stage-end or pause screen: a dimmed backdrop that takes the taps meant for
    the rink, and the card."""
    fields = {"type": screen_type}
    if any(child["name"] == "Message" for child in panel_node["children"]):
        fields["Text"] = name + "/Panel/Message"
    fields.update(screen_fields or {})
    return node(name,
                [stretch(), fields] + list(extra_components),
                [node("Backdrop", [stretch(), image(backdrop, raycast=True)]), panel_node], active=False)


def screen_call(dialog, method, component="ScreenDialog"):
    return [call(dialog, component, method)]


# --- the stage-end screens ---

def win_dialog():
    name = "Win Dialog"
    h = 1180
    top = h / 2
    stars = []
    for i, x in enumerate((-250, 0, 250), start=1):
        lift = 20 if i == 2 else 0  # the middle star sits higher, as on a podium
        stars.append(node("Star %d" % i, [rect((x, top - 380 + lift), (220, 220))], [
            node("Empty", [stretch(), image(sprite="Star Empty")]),
            node("Full", [stretch(), image(sprite="Star")], scale=0),
        ]))
    first_row = top - 620
    p = panel((920, h), (0, -300), [
        title("Stage clear!", top),
        node("Stars", [rect((0, 0), (0, 0), anchor=(0.5, 0.5))], stars),
        label("Bonus", "Bonus!", rect((0, top - 545), (860, 90)), 64, GOLD, bold=True, active=False),
        button("Next", "Next", wide(row_y(first_row, 0)), screen_call(name, "StartNextStage")),
        button("Repeat", "Repeat", left(row_y(first_row, 1)), screen_call(name, "RepeatStage")),
        button("Stages", "Stages", right(row_y(first_row, 1)), screen_call(name, "GameLobby")),
        button("Main Menu", "Main menu", wide(row_y(first_row, 2)), screen_call(name, "MainMenu")),
    ])
    director = {"type": "PlayableDirector", "Timeline": {"asset": "Timelines/Dialogs/Win Bonus"},
                "PlayOnAwake": False, "WrapMode": "Hold", "UpdateMode": "Frame",
                "Bindings": [{"Track": "Bonus", "Target": name + "/Panel/Bonus"},
                             {"Track": "Bonus Pop", "Target": name + "/Panel/Bonus"}]}
    animator = {"type": "Animator", "Controller": {"asset": "Animations/Dialogs/Win Stars"}}
    return screen(name, p, [animator, director], screen_fields={"Timeline": {"node": name, "component": "PlayableDirector"}})


def lose_dialog():
    name = "Lose Dialog"
    h = 860
    top = h / 2
    first_row = top - 280
    p = panel((920, h), (0, -300), [
        title("Stage failed", top, RED),
        button("Repeat", "Repeat", wide(row_y(first_row, 0)), screen_call(name, "RepeatStage")),
        button("Demo", "DEMO", left(row_y(first_row, 1)), screen_call(name, "DemoStage"), code="Demo"),
        button("Stages", "Stages", right(row_y(first_row, 1)), screen_call(name, "GameLobby")),
        button("Main Menu", "Main menu", wide(row_y(first_row, 2)), screen_call(name, "MainMenu")),
    ])
    return screen(name, p)


def series_dialog(name, title_key, next_key, next_method):
    """Between the stages of a series and at its end: the controller writes the heading, the
    series score and the result of the stage just played."""
    h = 960
    top = h / 2
    first_row = top - 480
    p = panel((920, h), (0, -300), [
        label("Header", title_key, rect((0, top - 135), (880, 190)), TITLE_SIZE, GOLD, bold=True),
        plain_text("Score", "0:0", rect((0, top - 260), (860, 130)), 110, WHITE, bold=True),
        plain_text("Message", "", rect((0, top - 390), (860, 120)), 72, SOFT, bold=True),
        button("Next", next_key, wide(row_y(first_row, 0)), screen_call(name, next_method)),
        button("Main Menu", "Main menu", wide(row_y(first_row, 1)), screen_call(name, "MainMenu")),
    ])
    return screen(name, p)


# --- the pause screen ---

def pause_dialog():
    name = "Pause Dialog"
    h = 1260
    top = h / 2
    first_row = top - 490
    resume = button("Resume", "Resume", wide(row_y(first_row, 0)), screen_call(name, "Pause", "PauseDialog"))

    def button_set(set_name, buttons):
        # Stacked in one place: the controller shows the one set that fits the game.
        return node(set_name, [rect((0, 0), (0, 0))], buttons, active=False)

    def set_row(index, key, method, code=None, place=wide):
        return button(key if not code else code.title(), key, place(row_y(first_row, index)),
                      screen_call(name, method, "PauseDialog"), code=code)

    main_menu = lambda index: button("Main Menu", "Main menu", wide(row_y(first_row, index)),
                                     screen_call(name, "MainMenu", "PauseDialog"))
    sets = [
        button_set("Pause Buttons Stages", [
            set_row(1, "Repeat", "RepeatStage", place=left),
            set_row(1, "DEMO", "DemoStage", code="Demo", place=right),
            set_row(2, "Stages", "GameLobby"),
            main_menu(3),
        ]),
        button_set("Pause Buttons Legendary Game", [set_row(1, "Legendary games", "GameLobby"), main_menu(2)]),
        button_set("Pause Buttons Tournament", [set_row(1, "TOURNAMENT", "GameLobby", code="Tournament"), main_menu(2)]),
        button_set("Pause Buttons Demo", [
            set_row(1, "Play it yourself", "StartNextStage"),
            set_row(2, "Stages", "GameLobby"),
            main_menu(3),
        ]),
    ]
    # The caption ends where the number starts, either side of the middle.
    p = panel((920, h), (0, 0), [
        title("Pause", top),
        label("Stage Caption", "Stage", rect((-20, top - 280), (400, 90), pivot=(1, 0.5)), 60, SOFT, bold=True,
              alignment="MiddleRight"),
        plain_text("Stage Number", "000", rect((20, top - 280), (400, 90), pivot=(0, 0.5)), 60, WHITE, bold=True,
                   alignment="MiddleLeft"),
        label("Challenge Caption", "Challenge", rect((0, top - 365), (860, 70)), 44, SOFT, active=False),
        plain_text("Challenge Name", "", rect((0, top - 430), (860, 70)), 50, GOLD, bold=True, active=False),
        resume,
    ] + sets)
    fields = {"StageNumber": name + "/Panel/Stage Number",
              "ChallengeText": name + "/Panel/Challenge Caption",
              "Challenge": name + "/Panel/Challenge Name"}
    return screen(name, p, screen_type="PauseDialog", screen_fields=fields, backdrop=BACKDROP)


# --- the hint dialogs and the manager that shows them ---

def dialog_manager():
    name = "Dialog Manager"
    # The tap-catcher over the whole screen stays clear: dimming it would blend every pixel of the
    # frame while a hint is up (about 10 ms a frame on the software renderer).
    trigger = node("Trigger", [stretch(), image(CLEAR, raycast=True),
                               {"type": "Button", "OnClick": [call(name + "/Trigger", "DialogButton", "Click")],
                                "PressedColor": "#FFFFFF"},
                               {"type": "DialogButton", "Action": "Yes"}])
    container = node("Container", [rect((0, -120), (920, 760))])
    return node(name, [stretch(),
                       {"type": "DialogManager", "DialogContainer": name + "/Container",
                        "Trigger": {"node": name + "/Trigger", "component": "DialogButton"}}],
                [trigger, container], active=False)


HINTS = [
    ("Puck", "Pull the joystick back to aim and let go to shoot"),
    ("Rotation", "Turn the figure with its joystick. The puck bounces off it the way it faces"),
    ("PuckRandomAngle", "The aim swings by itself. Let go at the right moment"),
    ("Semafor", "Hit the semaphore to raise or lower the posts"),
    ("IronGate", "The iron gate swings open and shut. Shoot while it is open"),
    ("Teleport", "Into one ring, out of the other at the same speed. The path shows which way it leaves"),
    ("Glass", "A fast puck breaks the glass. One pane may hide a bonus"),
    ("Mover", "The skater keeps skating its path. Aim where it will be"),
    ("Spinner", "The bar spins by itself. Time the shot to slip past it or be knocked on"),
]


def hint_dialog(kind, key):
    name = "Hint " + kind
    ok = name + "/Got It"
    ok_button = node("Got It", [rect((0, -380 + 40 + BUTTON_HEIGHT / 2), (WIDE, BUTTON_HEIGHT)),
                                image(sprite="Button", raycast=True, keep_aspect=False),
                                {"type": "Button", "OnClick": [call(ok, "DialogButton", "Click")]},
                                {"type": "DialogButton", "Action": "Yes", "Text": ok + "/Label"}],
                     [label("Label", "Got it", stretch(), LABEL_SIZE, bold=True)])
    return node(name, [stretch(),
                       {"type": "DialogContent", "Title": name + "/Title", "Content": name + "/Content",
                        "ButtonAction": {"node": ok, "component": "DialogButton"}}], [
        node("Card", [stretch(), image(UI_DARK, raycast=True)], [node("Inner", [stretch(10), image(PANEL)])]),
        label("Title", "Hint", rect((0, 380 - 100), (860, 120)), TITLE_SIZE, GOLD, bold=True),
        label("Content", key, rect((0, 40), (860, 320)), 46, WHITE),
        ok_button,
    ])


# --- the star animation and the bonus timeline ---

STAR_STATES = [("Empty", 0), ("One Star", 1), ("Two Stars", 2), ("Three Stars", 3)]


def star_clip(count):
    """Star i pops at 0.5 * i s after the clip starts, when its sound plays."""
    tracks = []
    for i in (1, 2, 3):
        path = "Panel/Stars/Star %d/Full" % i
        if i <= count:
            t = 0.5 * i
            keys = [[0, 0], [round(t - 0.2, 3), 0], [t, 1.25], [round(t + 0.15, 3), 1]]
        else:
            keys = [[0, 0]]
        tracks.append({"Path": path, "Property": "scale", "Keys": keys})
    length = 0.5 * count + 0.15 if count else 0.1
    return {"type": "AnimationClip", "Length": round(length, 3), "Loop": False, "Tracks": tracks}


def star_controller():
    return {"type": "AnimatorController", "Parameters": [],
            "Layers": [{"Name": "Stars", "Default": "Empty",
                        "States": [{"Name": state, "Clip": {"asset": "Animations/Dialogs/" + clip_name(state)}}
                                   for state, _ in STAR_STATES],
                        "Transitions": []}]}


def clip_name(state):
    return "Stars " + state


def bonus_timeline():
    return {"type": "TimelineAsset", "Duration": 0.6,
            "Tracks": [{"Name": "Bonus", "Kind": "Activation", "Start": 0, "End": 1000000},
                       {"Name": "Bonus Pop", "Kind": "Animation",
                        "Clips": [{"Start": 0, "Clip": {"asset": "Animations/Dialogs/Bonus Pop"}}]}]}


def bonus_pop():
    return {"type": "AnimationClip", "Length": 0.6, "Loop": False,
            "Tracks": [{"Path": "", "Property": "scale", "Keys": [[0, 0.2], [0.35, 1.3], [0.6, 1]]}]}


def files():
    out = {
        "Prefabs/Dialogs/Win Dialog.json": win_dialog(),
        "Prefabs/Dialogs/Lose Dialog.json": lose_dialog(),
        "Prefabs/Dialogs/Series Intermediate Dialog.json":
            series_dialog("Series Intermediate Dialog", "Game Score", "Next", "StartNextStage"),
        "Prefabs/Dialogs/Series Final Dialog.json":
            series_dialog("Series Final Dialog", "Game Score", "Next", "GameLobby"),
        "Prefabs/Dialogs/Pause Dialog.json": pause_dialog(),
        "Prefabs/Dialogs/Dialog Manager.json": dialog_manager(),
        "Animations/Dialogs/Win Stars.json": star_controller(),
        "Animations/Dialogs/Bonus Pop.json": bonus_pop(),
        "Timelines/Dialogs/Win Bonus.json": bonus_timeline(),
    }
    for kind, key in HINTS:
        out["Prefabs/Dialogs/Hint %s.json" % kind] = hint_dialog(kind, key)
    for state, count in STAR_STATES:
        out["Animations/Dialogs/%s.json" % clip_name(state)] = star_clip(count)
    return out


def render(content):
    return json.dumps(content, indent=2, ensure_ascii=False) + "\n"


def write(root, produced=None):
    """Writes each of `produced` (path: content; the dialogs by default) under `root` that is
    not there yet; a file that exists is left as it is."""
    for path, content in (produced or files()).items():
        full = os.path.join(root, path)
        if os.path.exists(full):
            print("kept: " + path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(render(content))


def main(argv):
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    write(argv[1] if len(argv) > 1 else assets)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
