#!/usr/bin/env python3
"""Writes the menu scenes of Ricochet Rink: the main menu, the settings and the language, the game
modes and the stage list.

    python3 tools/gen_menus.py [ASSET_DIR]      (default: assets)
    python3 tools/gen_menus.py --check          (exit 1 if assets/ has drifted)

Each scene keeps its registry root and its camera (the main menu also the rink behind the
menu) and gets a canvas whose buttons call the screen components' operations. Labels are
message keys that a Localizator translates; the parts, palette and sizes are the dialogs' own
(tools/gen_dialogs.py), so menus and dialogs look alike. Layout is in canvas units
(1080 x 1920, y up).

Only the screens whose next screen exists are offered: the main menu plays (the game modes) and
opens the settings (the language screen), the game modes open the stage list, and the stage
list starts a stage. The team, tournament and legendary-game screens get their buttons with
their screens.
"""

import os
import sys

from gen_dialogs import (BUTTON_GAP, BUTTON_HEIGHT, GOLD, LABEL_SIZE, PANEL, TITLE_SIZE, UI_DARK, WIDE,
                         button, call, check, image, label, node, plain_text, rect, stretch, text, write)

CAMERA = {"name": "Main Camera", "position": [0, 0, -10],
          "components": [{"type": "Camera", "OrthographicSize": 8, "BackgroundColor": "#1B2A3A"}]}
RINK = {"name": "Rink", "components": [{"type": "SpriteRenderer", "Sprite": "Rink", "SortingLayer": "Default",
                                        "OrderInLayer": 0, "Color": [1, 1, 1, 0.35]}]}

TITLE_Y = 620  # from the canvas centre, y up
COLUMN_TOP = 120
STAGE_COLUMNS = 3
STAGE_ROWS = 4
BLOCK = 280
BLOCK_GAP = 40


def canvas(children):
    return node("Canvas", [{"type": "Canvas", "SortOrder": 0}], children)


def scene(root_name, children, with_rink=False):
    root = {"name": root_name, "components": [{"type": "GameSupport", "Objects": []}], "children": [canvas(children)]}
    roots = [root, CAMERA]
    if with_rink:
        roots.append(RINK)
    return {"roots": roots}


def heading(key):
    return label("Title", key, rect((0, TITLE_Y), (960, 200)), TITLE_SIZE + 8, GOLD, bold=True)


def nft_link(screen_path, screen_type):
    """The remote link button: standing on the column's bottom edge, a gap lower, so that it comes
    below the others when the screen grows the column by its height to show it. Its caption is
    the button's own text."""
    return node("NFT Link", [rect((0, -BUTTON_GAP), (WIDE, BUTTON_HEIGHT), anchor=(0.5, 0), pivot=(0.5, 0)),
                             image(sprite="Button", raycast=True, keep_aspect=False),
                             {"type": "Button", "OnClick": [call(screen_path, screen_type, "NTF")]},
                             text("", LABEL_SIZE, bold=True)], active=False)


def column(name, screen_type, scene_root, entries):
    """A column of wide buttons from COLUMN_TOP down, carrying the screen component."""
    path = scene_root + "/Canvas/" + name
    height = len(entries) * BUTTON_HEIGHT + (len(entries) - 1) * BUTTON_GAP
    buttons = []
    for i, (button_name, key, method) in enumerate(entries):
        y = -BUTTON_HEIGHT / 2 - i * (BUTTON_HEIGHT + BUTTON_GAP)
        buttons.append(button(button_name, key, rect((0, y), (WIDE, BUTTON_HEIGHT), anchor=(0.5, 1)),
                              [call(path, screen_type, method)]))
    buttons.append(nft_link(path, screen_type))
    screen = {"type": screen_type, "NFTLink": {"node": path + "/NFT Link", "component": "Text"}}
    return node(name, [rect((0, COLUMN_TOP), (WIDE, height), pivot=(0.5, 1)), screen], buttons)


def back_button(target, screen_type):
    return button("Back", "Back", rect((0, 140), (WIDE, BUTTON_HEIGHT), anchor=(0.5, 0), pivot=(0.5, 0)),
                  [call(target, screen_type, "Back")])


def main_menu():
    return scene("MainMenu", [
        heading("Ricochet Rink"),
        column("Menu", "MainMenuScreen", "MainMenu", [("Play", "Play", "Play"), ("Settings", "Settings", "Settings")]),
    ], with_rink=True)


def settings():
    screen = node("Screen", [stretch(), {"type": "SettingsScreen"}], [
        button("Language", "Language", rect((0, COLUMN_TOP - BUTTON_HEIGHT / 2), (WIDE, BUTTON_HEIGHT)),
               [call("Settings/Canvas/Screen", "SettingsScreen", "Language")]),
        back_button("Settings/Canvas/Screen", "SettingsScreen"),
    ])
    return scene("Settings", [heading("Settings"), screen])


def language():
    # The language in use reads in gold; picking the other one reloads the screen in it.
    languages = [("English", "en_EN"), ("Русский", "ru_RU")]
    rows = []
    for i, (key, code) in enumerate(languages):
        y = COLUMN_TOP - BUTTON_HEIGHT / 2 - i * (BUTTON_HEIGHT + BUTTON_GAP)
        path = "Language/Canvas/Screen/" + key
        row = button(key, key, rect((0, y), (WIDE, BUTTON_HEIGHT)), [call(path, "LanguageSelector", "LanguageSelected")])
        row["components"].append({"type": "LanguageSelector", "Language": code, "Color": GOLD})
        rows.append(row)
    screen = node("Screen", [stretch(), {"type": "LanguageScreen"}],
                  rows + [back_button("Language/Canvas/Screen", "LanguageScreen")])
    return scene("Language", [heading("Language"), screen])


def game_modes():
    return scene("GameModes", [
        heading("Game modes"),
        column("Modes", "GameModesScreen", "GameModes", [("Stages", "Stages", "Stages")]),
        back_button("GameModes/Canvas/Modes", "GameModesScreen"),
    ])


def stage_block(i):
    name = "Stage %d" % (i + 1)
    path = "StageSelection/Canvas/Screen/Stages/" + name
    row, col = divmod(i, STAGE_COLUMNS)
    x = (col - (STAGE_COLUMNS - 1) / 2) * (BLOCK + BLOCK_GAP)
    y = -BLOCK / 2 - row * (BLOCK + BLOCK_GAP)
    slots = []
    for s, sx in enumerate((-72, 0, 72)):
        slots.append(node("Slot %d" % (s + 1), [rect((sx, 0), (64, 64)), image(sprite="Star Empty")], [
            node("Star", [stretch(), image(sprite="Star")], scale=[0, 0]),  # shown at scale 1 once earned
        ]))
    block = {"type": "StageBlock", "Text": {"node": path + "/Number", "component": "Text"},
             "Stars": path + "/Stars", "Bonus": path + "/Bonus", "StageNumber": i}
    return node(name, [rect((x, y), (BLOCK, BLOCK), anchor=(0.5, 1)),
                       image(UI_DARK, raycast=True),
                       {"type": "Button", "OnClick": [call(path, "StageBlock", "Click")]}, block], [
        node("Inner", [stretch(8), image(PANEL)]),
        plain_text("Number", str(i + 1), rect((0, 30), (BLOCK, 150)), 110, bold=True),
        node("Stars", [rect((0, -70), (220, 64))], slots),
        label("Bonus", "Bonus!", rect((0, 112), (BLOCK - 20, 44)), 34, GOLD, bold=True, active=False),
    ])


def stage_selection():
    height = STAGE_ROWS * BLOCK + (STAGE_ROWS - 1) * BLOCK_GAP
    blocks = [stage_block(i) for i in range(STAGE_COLUMNS * STAGE_ROWS)]
    stages = node("Stages", [rect((0, 430), (1000, height), pivot=(0.5, 1))], blocks)
    screen = node("Screen", [stretch(), {"type": "StageSelectionScreen", "Stages": "StageSelection/Canvas/Screen/Stages"}],
                  [stages, back_button("StageSelection/Canvas/Screen", "StageSelectionScreen")])
    return scene("StageSelection", [heading("Choose a stage"), screen])


def files():
    return {
        "Scenes/02-MainMenu.json": main_menu(),
        "Scenes/03-Settings.json": settings(),
        "Scenes/04-Language.json": language(),
        "Scenes/07-GameModes.json": game_modes(),
        "Scenes/08-StageSelection.json": stage_selection(),
    }


def main(argv):
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    if len(argv) > 1 and argv[1] == "--check":
        return check(assets, files(), "menu scenes")
    write(argv[1] if len(argv) > 1 else assets, files())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
