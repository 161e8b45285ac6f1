#!/usr/bin/env python3
"""Writes the game's screens and dialogs as form files of data/data/menu.

Usage: make_menu_forms.py [output folder]
(default: data/data/menu beside this checkout's tools folder)

Screens are shown by their bare file name, so the first form of a file gives
the name the game compares ("entername" -> "entername\\game-over"). Buttons
that open a screen are named after it and carry the action "Navigate". The
coordinates are fractions of the screen from its lower left corner; every
screen keeps its texts at 16 points or more, readable at 800 x 600.
Files made by hand (intro, cursors, addprofile, the test form set) are left
as they are.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

FONT = 'font_name="FontNameCommon" font_size="18" font_color="0xFFFFFFFF"'
TITLE = 'font_name="FontName" font_size="28" font_color="0xFFFFE080" font_shadow="2 2"'
SOUNDS = 'sound_mouse_in="mouse_in" sound_mouse_down="click"'
LEVELS = 12


def attrs(**kw):
    return " ".join("%s=%s" % (k.rstrip("_"), quoteattr(str(v))) for k, v in kw.items())


def pos(x, y, w, h):
    return 'pos="%g %g" size="%g %g"' % (x, y, w, h)


def label(name, x, y, w, h, text="", font=FONT, extra=""):
    t = ' text=%s' % quoteattr(text) if text else ""
    return '<label name="%s" %s color="0x00000000"%s %s %s/>' % (name, pos(x, y, w, h), t, font, extra)


def button(name, x, y, w, h, text, action="", image="menu/button.png", extra=""):
    a = ' user_data="%s"' % action if action else ""
    return ('<button name="%s" %s img_name="%s" img_params="1 4 0 1 2 3" mouse_over_offset="2" '
            'press_offset="1 1" text=%s%s %s %s %s/>' % (name, pos(x, y, w, h), image, quoteattr(text), a, FONT,
                                                          SOUNDS, extra))


def nav(name, x, y, text, w=0.3, h=0.07):
    return button(name, x, y, w, h, text, "Navigate")


def form(name, body, x=0.0, y=0.0, w=1.0, h=1.0, image="menu/panel.png", fade=200, extra=""):
    img = ' img_name="%s"' % image if image else ' color="0x00000000"'
    return ('<form name="%s" %s%s fade_time_msec="%d" %s %s>\n    %s\n  </form>'
            % (name, pos(x, y, w, h), img, fade, FONT, extra, "\n    ".join(body)))


def write(folder, file_name, comment, *forms):
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<!-- %s (written by tools/menu/make_menu_forms.py) -->\n'
            '<forms>\n  %s\n</forms>\n' % (comment, "\n  ".join(forms)))
    with open(os.path.join(folder, file_name), "w", encoding="utf-8") as f:
        f.write(text)


def level_panel(first, count):
    """Level buttons "first".."first+count-1" in rows of 6, with their badges.

    The badges are disabled labels, which draw their frame slot 1: the slot
    the game sets from the level's results."""
    items = []
    for i in range(count):
        n = first + i
        col, row = i % 6, i // 6
        x, y = 0.12 + col * 0.13, 0.66 - row * 0.17
        items.append(button(str(n), x, y, 0.1, 0.08, str(n + 1), "SelectLevel"))
        items.append('<label name="almaz_%d" %s img_name="menu/diamond.png" disabled="yes" user_data="almaz"/>'
                     % (n, pos(x, y - 0.05, 0.03, 0.04)))
        items.append('<label name="medal_%d" %s img_name="menu/hudmedal.png" img_params="1 4 0 0 0 0" disabled="yes" user_data="medal"/>'
                     % (n, pos(x + 0.035, y - 0.05, 0.03, 0.04)))
        items.append('<label name="kubok_%d" %s img_name="menu/cup.png" img_params="1 3 0 0 0 0" disabled="yes" user_data="kubok"/>'
                     % (n, pos(x + 0.07, y - 0.05, 0.03, 0.04)))
    return '<label name="levpanel" %s color="0x00000000">\n      %s\n    </label>' % (
        pos(0.05, 0.2, 0.9, 0.65), "\n      ".join(items))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "data", "menu")
    os.makedirs(out, exist_ok=True)

    write(out, "background.xml", "Behind every menu screen: the backdrop and its blinking light",
          form("bg", ['<label name="Light" %s img_name="menu/light.png" no_fading="yes"/>' % pos(0.8, 0.82, 0.12, 0.16)],
               image="menu/background.png", fade=0))

    write(out, "mainmenu.xml", "The main menu",
          form("main", [
              '<logo name="logo" %s img_name="menu/logo.png"/>' % pos(0.3, 0.74, 0.4, 0.2),
              label("playername", 0.3, 0.66, 0.4, 0.06, "", 'font_name="FontName" font_size="22" font_color="0xFFFFE080"',
                    'text_align="center" show_value="yes"'),
              button("QuickStart", 0.35, 0.56, 0.3, 0.07, "QuickStart"),
              button("stage", 0.35, 0.48, 0.3, 0.07, "Select level", "SelectStage"),
              nav("Options", 0.35, 0.40, "Options"),
              nav("HighScores", 0.35, 0.32, "High scores"),
              button("changeprofile", 0.35, 0.24, 0.3, 0.07, "Change player"),
              nav("personal", 0.35, 0.16, "Credits"),
              button("Exit", 0.35, 0.08, 0.3, 0.07, "Exit"),
          ], image="", fade=0))

    write(out, "options.xml", "Options: display mode, sound volumes and the picture's extras",
          form("options", [
              label("title", 0.1, 0.8, 0.8, 0.08, "Options", TITLE, 'text_align="center"'),
              '<list name="videomode" %s img_name="menu/field.png" cycled="no" %s/>' % (pos(0.15, 0.62, 0.3, 0.07), FONT),
              button("ApplyVideo", 0.5, 0.62, 0.3, 0.07, "Apply mode", "ApplyVideo"),
              '<label name="Opt" %s color="0x00000000">\n      <label name="CenterSmallPanel" %s color="0x00000000">\n'
              '        <label name="musictrack" pos="0.3 0.52" size="0.3 0.03" img_name="menu/track.png"/>\n'
              '        <label name="soundtrack" pos="0.3 0.44" size="0.3 0.03" img_name="menu/track.png"/>\n'
              '        <slider name="MusicVolume" %s size_pos="0.025 0.04" img_name="menu/thumb.png" params="0 100 1"/>\n'
              '        <slider name="SoundVolume" %s size_pos="0.025 0.04" img_name="menu/thumb.png" params="0 100 1"/>\n'
              '      </label>\n    </label>' % (pos(0.1, 0.3, 0.8, 0.3), pos(0.1, 0.3, 0.8, 0.3),
                                                pos(0.3, 0.52, 0.3, 0.03), pos(0.3, 0.44, 0.3, 0.03)),
              label("musiclabel", 0.12, 0.5, 0.18, 0.06, "Music"),
              button("musicdown", 0.62, 0.5, 0.06, 0.06, "-"),
              label("MusicVolume", 0.69, 0.5, 0.1, 0.06, "", FONT),
              button("musicup", 0.8, 0.5, 0.06, 0.06, "+"),
              label("soundlabel", 0.12, 0.42, 0.18, 0.06, "Sound"),
              button("sounddown", 0.62, 0.42, 0.06, 0.06, "-"),
              label("SoundVolume", 0.69, 0.42, 0.1, 0.06, "", FONT),
              button("soundup", 0.8, 0.42, 0.06, 0.06, "+"),
          ] + ['<checkbox name="%s" %s img_name="menu/checkbox.png" img_params="2 2 0 1 2 3" text="%s" '
               'text_align="right" text_offset="8" %s/>' % (n, pos(0.15 + 0.35 * (i % 2), 0.3 - 0.08 * (i // 2), 0.04, 0.05), t, FONT)
               for i, (n, t) in enumerate([("Shadow", "Shadows"), ("Mirror", "Mirror"), ("Camera", "Camera follows"),
                                           ("BG", "Still background")])]
            + [nav("MainMenu", 0.35, 0.06, "Back")], image="", fade=0))

    write(out, "entername.xml", "The name entry after a game with a record",
          form("game-over", [
              label("title", 0.2, 0.66, 0.6, 0.08, "A new record!", TITLE, 'text_align="center"'),
              label("score", 0.2, 0.56, 0.6, 0.07, "", 'font_name="FontName" font_size="26" font_color="0xFFFFFFFF"',
                    'text_align="center"'),
              '<textedit name="Name" %s img_name="menu/field.png" text_align="center_left" text_offset="6" %s/>'
              % (pos(0.3, 0.44, 0.4, 0.07), FONT),
              button("ApplyRecord", 0.35, 0.32, 0.3, 0.07, "OK", "ApplyRecord"),
          ], 0.15, 0.25, 0.7, 0.5, fade=0))

    write(out, "gameover.xml", "The end of a game without a record",
          form("gameover", [
              label("title", 0.2, 0.62, 0.6, 0.08, "Game over", TITLE, 'text_align="center"'),
              label("score", 0.2, 0.52, 0.6, 0.07, "", FONT, 'text_align="center"'),
              nav("HighScores", 0.35, 0.4, "High scores"),
              nav("MainMenu", 0.35, 0.31, "Main menu"),
          ], 0.15, 0.25, 0.7, 0.5, fade=0))

    write(out, "statistics.xml", "The results of a level just won",
          form("statistics", [
              label("statisticscaption", 0.2, 0.74, 0.6, 0.08, "", TITLE, 'text_align="center"'),
              label("lives", 0.22, 0.64, 0.5, 0.06),
              label("time", 0.22, 0.57, 0.5, 0.06),
              label("scores", 0.22, 0.50, 0.5, 0.06),
              '<label name="kubok" %s img_name="menu/cup.png" img_params="1 3 0 0 0 0"/>' % pos(0.66, 0.6, 0.08, 0.1),
              '<label name="medal" %s img_name="menu/medal.png" img_params="1 3 0 0 0 0"/>' % pos(0.66, 0.48, 0.08, 0.1),
              '<progress name="AlmazProgress" %s img_name="menu/diamond.png" params="0 10 1 0" tiled="yes"/>'
              % pos(0.22, 0.42, 0.4, 0.05),
              '<label name="almazbounty" %s img_name="menu/diamond.png"/>' % pos(0.64, 0.41, 0.05, 0.07),
              label("diamonds", 0.22, 0.35, 0.56, 0.06),
              label("bonus", 0.22, 0.29, 0.56, 0.06),
              button("playNext", 0.18, 0.18, 0.2, 0.07, "Next level", "playNext"),
              button("replay", 0.40, 0.18, 0.2, 0.07, "Replay", "replay"),
              button("quit", 0.62, 0.18, 0.2, 0.07, "Menu", "ExitFromGame"),
          ], 0.15, 0.15, 0.7, 0.7, fade=0))

    write(out, "endgame.xml", "Past the last level",
          form("endgame", [
              label("title", 0.2, 0.6, 0.6, 0.08, "Every level is won!", TITLE, 'text_align="center"'),
              button("MainMenu", 0.35, 0.4, 0.3, 0.07, "Go on", "FinishGame"),
          ], 0.15, 0.25, 0.7, 0.5, fade=0))

    write(out, "highscores.xml", "The high-score table (the game draws the rows over it)",
          form("highscores", [
              label("title", 0.2, 0.86, 0.6, 0.08, "High scores", TITLE, 'text_align="center"'),
              '<label name="paper" %s img_name="menu/paper.png"/>' % pos(0.18, 0.2, 0.7, 0.64),
              label("PleaseWait", 0.3, 0.5, 0.4, 0.07, "Please wait...", FONT, 'text_align="center" invisible="yes"'),
              label("FetchFailed", 0.2, 0.5, 0.6, 0.07, "The online table could not be fetched", FONT,
                    'text_align="center" invisible="yes"'),
              label("TextOnline", 0.62, 0.08, 0.3, 0.05, "Online tables", FONT, 'text_align="center"'),
              button("PrevPage", 0.06, 0.08, 0.12, 0.07, "<"),
              button("NextPage", 0.2, 0.08, 0.12, 0.07, ">"),
              button("LocalScores", 0.34, 0.08, 0.14, 0.07, "Local"),
              button("7", 0.62, 0.01, 0.14, 0.06, "Week", "OnlineScore"),
              button("0", 0.78, 0.01, 0.14, 0.06, "All", "OnlineScore"),
              nav("MainMenu", 0.5, 0.08, "Back", 0.1),
          ], image="", fade=0))

    profile_body = lambda accept, cancel, field: [
        field,
        button(cancel, 0.33, 0.38, 0.16, 0.06, "Cancel"),
        button(accept, 0.51, 0.38, 0.16, 0.06, "OK"),
    ]
    text_field = ('<textedit name="profile_name" %s img_name="menu/field.png" text_align="center_left" '
                  'text_offset="6" %s/>' % (pos(0.33, 0.47, 0.34, 0.06), FONT))
    write(out, "renameprofile.xml", "Renaming a player",
          form("profile", [label("title", 0.32, 0.56, 0.36, 0.06, "New name")] +
               profile_body("rename_profile_accept", "rename_profile_cancel", text_field), 0.3, 0.35, 0.4, 0.3))
    write(out, "deleteprofile.xml", "Deleting a player",
          form("profile", [label("title", 0.32, 0.56, 0.36, 0.06, "Delete this player?")] +
               profile_body("delete_profile_accept", "delete_profile_cancel",
                            label("profile_name", 0.33, 0.47, 0.34, 0.06, "", FONT, 'text_align="center" show_value="yes"')),
               0.3, 0.35, 0.4, 0.3))
    write(out, "selectprofile.xml", "The list of players",
          form("selectprofile", [
              label("title", 0.27, 0.74, 0.46, 0.06, "Players", 'font_name="FontName" font_size="22" font_color="0xFFFFFFFF"'),
              '<list name="NameList" %s img_name="menu/field.png" cycled="no" visible_rows="6" %s/>'
              % (pos(0.28, 0.4, 0.3, 0.32), FONT),
              button("add_profile", 0.6, 0.64, 0.13, 0.06, "Add"),
              button("rename_profile", 0.6, 0.56, 0.13, 0.06, "Rename"),
              button("delete_profile", 0.6, 0.48, 0.13, 0.06, "Delete"),
              button("accept_profile", 0.4, 0.3, 0.16, 0.06, "OK"),
              button("cancel_profile", 0.58, 0.3, 0.16, 0.06, "Cancel"),
          ], 0.25, 0.25, 0.5, 0.55))

    write(out, "history_strgm.xml", "The story before the first level; it leads to the level choice",
          form("story", [
              '<textblock name="story" %s color="0x00000000" text="StoryText" text_align="center_multiline" %s/>'
              % (pos(0.1, 0.3, 0.8, 0.5), FONT),
              nav("Selectlevel", 0.35, 0.12, "Choose a level"),
              nav("MainMenu", 0.35, 0.04, "Back"),
          ], image="", fade=0))

    for i, (file_name, first) in enumerate([("selectlevel.xml", 0), ("selectlevel2.xml", 25), ("selectlevel3.xml", 50),
                                            ("selectlevel4.xml", 75)]):
        count = max(0, min(25, LEVELS - first))
        write(out, file_name, "Level choice, levels %d to %d" % (first + 1, first + 25),
              form("levels", [label("title", 0.2, 0.86, 0.6, 0.08, "Choose a level", TITLE, 'text_align="center"'),
                              level_panel(first, count), nav("MainMenu", 0.35, 0.06, "Back")], image="", fade=0))

    write(out, "loading.xml", "Shown while the game loads",
          form("loading", [
              label("title", 0.3, 0.52, 0.4, 0.07, "Loading", TITLE, 'text_align="center"'),
              '<progress name="Progress" %s img_name="menu/cell.png" params="0 10 1 0.2" tiled="yes"/>'
              % pos(0.3, 0.42, 0.4, 0.05),
          ], image="menu/background.png", fade=0))

    write(out, "game.xml", "The indicators of play: lives, the time medal and the diamonds",
          form("hud", [
              label("Life", 0.86, 0.9, 0.12, 0.06, "", 'font_name="FontName" font_size="22" font_color="0xFFFFFFFF"',
                    'text_align="center"'),
              '<label name="medal" %s img_name="menu/hudmedal.png" img_params="1 4 0 0 0 0"/>' % pos(0.01, 0.84, 0.04, 0.06),
              label("medal_text", 0.06, 0.84, 0.3, 0.06, "", 'font_name="FontNameCommon" font_size="16" font_color="0xFFFFFF00"'),
              '<label name="almaz_count" %s img_name="menu/diamonds.png" img_params="1 11 0 0 0 0"/>' % pos(0.86, 0.84, 0.12, 0.04),
          ], image="", fade=0, extra='no_fading="yes"'))

    write(out, "personal.xml", "The people who made the game",
          form("bg", [
              label("title", 0.2, 0.7, 0.6, 0.08, "Quorvexallin", TITLE, 'text_align="center"'),
              label("text", 0.1, 0.45, 0.8, 0.2, "Made by its own small team.", FONT, 'text_align="center"'),
              nav("MainMenu", 0.35, 0.1, "Back"),
          ], image="", fade=0))


if __name__ == "__main__":
    main()
