#!/usr/bin/env python3
"""Writes the demo object files of data/data/objects: every object the game
places or spawns by path (balls, bats and their aids, shots, hazards, prizes).

Each file is one Object element with no XML declaration (the reader takes the
document's first node). Shapes match the models that tools/models/make_models.py
writes, and every material is one of data/data/materials/materials.xml.
Rules the factory relies on: a shot (bullet, kometa) has exactly two shapes
and no trigger attribute (the factory makes the second the trigger); a ball
and an ula have two shapes (the first is the core); planes are never used.
Run from anywhere: python3 tools/objects/make_object_files.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "data", "objects")

# The comets' and meteors' fall: along (-10, -30, 10) / sqrt(1100) at 30 units a second.
_D = [c / math.sqrt(1100) for c in (-10, -30, 10)]
FALL = " ".join("%.3f" % (30 * c) for c in _D)


def sphere(radius, at=None):
    t = f' translation="{at}"' if at else ""
    return f'<sphere radius="{radius}"{t}/>'


def box(dimensions, at=None):
    t = f' translation="{at}"' if at else ""
    return f'<box dimensions="{dimensions}"{t}/>'


def obj(keyword, name, material, shapes, model, extra=None, shapes_attrs="", cloth=None):
    lines = [f'<Object type="{keyword}" name="{name}">', f'  <material name="{material}"/>',
             f'  <Shapes{shapes_attrs}>']
    lines += [f"    {s}" for s in shapes]
    lines += ["  </Shapes>"]
    if model:
        lines.append(f'  <mesh name="{model}"/>')
    if extra:
        lines.append("  <Extra " + " ".join(f'{k}="{v}"' for k, v in extra.items()) + "/>")
    if cloth:
        lines.append("  <Cloth " + " ".join(f'{k}="{v}"' for k, v in cloth.items()) + "/>")
    lines.append("</Object>")
    return "\n".join(lines) + "\n"


def shot(name, material, radius, model, extra):
    """A bullet: the first shape rides along, the factory makes the second the trigger."""
    return obj("bullet", name, material, [sphere(radius), sphere(radius)], model, extra)


FILES = {
    "balls/ball.xml": obj("ball", "ball", "BallMaterial", [sphere(0.6), sphere(0.6)], "ball.x"),
    "bats/bat.xml": obj("bat", "bat", "BatMaterial", [box("6 1 1.2")], "bat.x",
                        shapes_attrs=' rotfrozen="1" disableGravity="1"'),
    # The aids stand at the origin; their shapes and models carry their place on the board.
    "bats/wall.xml": obj("wall", "wall", "wall", [box("44 2 1", "0 1 -13")], "wall.x"),
    "bats/pregrada.xml": obj("pregrada", "pregrada", "pregrada", [box("16 1.5 0.6", "0 0.75 -4")], "pregrada.x"),
    "bats/pinball.xml": obj("pinball", "pinball", "pinball",
                            [box("6 1 0.8", "-7 0.5 -11"), box("6 1 0.8", "7 0.5 -11")], "pinball.x"),
    "bullets/bullets.xml": shot("bullet", "shot", 0.25, "shot.x",
                                {"bulletType": 1, "disableGravity": 1, "velocity": "0 0 30"}),
    "bullets/kernel.xml": shot("kernel", "kernel", 0.5, "kernel.x",
                               {"bulletType": 4, "disableGravity": 1, "velocity": "0 0 25"}),
    "bullets/rocket.xml": shot("rocket", "rocket", 0.3, "rocket.x",
                               {"bulletType": 4, "disableGravity": 1, "velocity": "0 0 25"}),
    "bullets/lazer.xml": shot("lazer", "laser_shot", 0.25, "shot.x",
                              {"bulletType": 3, "disableGravity": 1, "velocity": "0 0 40"}),
    "bullets/samonavodka.xml": shot("samonavodka", "homing_rocket", 0.3, "rocket.x",
                                    {"bulletType": 5, "disableGravity": 1, "velocity": "0 0 20"}),
    "bullets/lazernik_lazer.xml": shot("lazernik_lazer", "laser_shot", 0.25, "shot.x",
                                       {"bulletType": 1, "disableGravity": 1}),
    "bullets/dinamitnik-dinamit.xml": obj("dynamite-a", "dinamit", "dynamite", [box("0.6 1.6 0.6")], "dynamite.x",
                                          {"radius": 5, "explose": "explosebig"}),
    "interactive/lazernik.xml": obj("lazernik", "lazernik", "enemy", [box("4 1 4")], "flyer.x", {"bulletType": 1}),
    "interactive/dinamitnik.xml": obj("dinamitnik", "dinamitnik", "enemy", [box("4 1 4")], "flyer.x",
                                      {"bulletType": 1}),
    "interactive/kosmolet.xml": obj("kosmolet", "kosmolet", "enemy", [box("4 1 4")], "flyer.x"),
    "interactive/ufo.xml": obj("ufo", "ufo", "enemy", [box("4 1 4")], "ufo.x"),
    "interactive/ula.xml": obj("ula", "ula", "ula", [sphere(1.2), sphere(1.2)], "ula.x"),
    "interactive/granata.xml": obj("granata", "granata", "grenade", [sphere(0.5)], "kernel.x",
                                   {"radius": 5, "explose": "explosebig"}),
    "interactive/meteor.xml": obj("bullet", "meteor", "meteor", [sphere(1.0), sphere(1.0)], "rock.x",
                                  {"bulletType": 1, "disableGravity": 1, "velocity": FALL}),
    "interactive/kometa.xml": obj("kometa", "kometa", "kometa", [sphere(1.0), sphere(1.0)], "rock.x",
                                  {"disableGravity": 1, "velocity": FALL}),
    "interactive/thunderbolt.xml": shot("thunderbolt", "thunderbolt", 0.4, "bolt.x",
                                        {"bulletType": 3, "disableGravity": 1, "velocity": "0 -40 0"}),
    # The cannon's kernel: one solid shape, placed just outside the cannon's box
    # (2 x 2 x 2 over the cannon's place), so it leaves the muzzle before it touches anything.
    "interactive/yadro.xml": obj("bullet", "yadro", "kernel", [sphere(0.5, "0 1 1.6")], "kernel.x",
                                 {"bulletType": 4, "disableGravity": 1, "velocity": "0 0 20"}),
    "interactive/fire-rocket.xml": obj("firerocket", "fire-rocket", "firerocket", [box("0.6 2 0.6")],
                                       "firerocket.x"),
    # The kosmolet's robot: a contact dynamite that its material names the robot.
    "interactive/robot.xml": obj("dynamite", "robot", "robot.jpg", [box("1.6 2 1.6")], "robot.x",
                                 {"radius": 5, "explose": "explosebig"}),
}

# What the level builder places: the scene's singletons, every brick kind and
# every level device. Bricks are the brick model's size (3 x 1.2 x 1.5); the
# board's first shape is the floor that only bricks meet, its second the floor
# prizes and shots meet, then the border's three walls (the near side is open).
BRICK = box("3 1.2 1.5")
LEVEL_FILES = {
    "level/board.xml": obj("board", "board", "BoardMaterial",
                           [box("44 0.1 44", "0 -0.05 -1"), box("44 0.1 44", "0 -0.05 -1"),
                            box("2 2 46", "-23 1 -1"), box("2 2 46", "23 1 -1"), box("48 2 2", "0 1 22")], "board.x"),
    # The light and the shadow caster are places only: no model, so they cast
    # no shadow of their own.
    "level/light.xml": obj("light", "light", "lightMaterial", [sphere(0.5)], None),
    "level/shadowcaster.xml": obj("shadowcaster", "shadowcaster", "Default", [sphere(0.5)], None,
                                  {"shadowType": "dxdirectional"}),
    "level/shadowcaster_mirror.xml": obj("shadowcaster", "shadowcaster", "Default", [sphere(0.5)], None,
                                         {"shadowType": "mirrors"}),
    "level/background.xml": obj("background", "background", "backdrop", [box("1 1 1")], "backdrop.x",
                                {"speed": "0.0003"}),
    "bricks/brick_red.xml": obj("brick", "brick", "brick_red", [BRICK], "brick.x"),
    "bricks/brick_green.xml": obj("brick", "brick", "brick_green", [BRICK], "brick.x"),
    "bricks/brick_blue.xml": obj("brick", "brick", "brick_blue", [BRICK], "brick.x"),
    "bricks/brick_glass.xml": obj("brick", "brick", "brick_glass", [BRICK], "brick.x"),
    # Swinging about 0.05 radians a frame, up to 30 degrees either way.
    "bricks/brick_swing.xml": obj("brick", "brick", "brick_red", [BRICK], "brick.x",
                                  {"angleSpeed": "0.05", "maxAngle": 30}),
    "bricks/brick_light.xml": obj("brick", "brick", "brick_blue", [BRICK], "brick.x",
                                  {"light": 1, "Diffuse": "1 0.4 0.6 1", "Specular": "1 1 1 1", "Range": 8}),
    # Shrinking away, texture frames that count the energy, a flash on each hit.
    "bricks/brick_metal.xml": obj("brick", "brick", "brick_metal", [BRICK], "brick.x"),
    "bricks/brick_frames.xml": obj("brick", "brick", "brick_frames", [BRICK], "brick.x"),
    "bricks/brick_flash.xml": obj("brick", "brick", "brick_flash", [BRICK], "brick.x"),
    "bricks/firework.xml": obj("firework", "firework", "firework", [box("1 2 1", "0 1 0")], "firework.x"),
    "bricks/tree.xml": obj("tree", "tree", "tree", [box("1 4 1", "0 2 0"), box("3 2 3", "0 4.5 0")], "tree.x",
                           {"standUp": 1}),
    # A sheet of 10 x 8 nodes standing up over its place, pushed by gusts of wind.
    "bricks/cloth.xml": obj("cloth", "cloth", "brick_glass", [box("4 0.2 2", "0 0.1 0")], "brick.x",
                            cloth={"cloth": 1, "width": 10, "height": 8, "fWidth": 10, "fWidth2": 12,
                                   "fHeight": 6, "translation": "0 4 0", "wind": "0 0 2"}),
    "bricks/vibro.xml": obj("vibro", "vibro", "vibro", [BRICK], "brick.x"),
    "bricks/flicker.xml": obj("flicker", "flicker", "flicker", [box("0.8 3 0.8", "0 1.5 0")], "flicker.x",
                              {"light": 1, "Diffuse": "1 1 0.6 0.2", "Range": 10}),
    "bricks/smoker.xml": obj("smoker", "smoker", "smoker", [box("1.2 2.4 1.2", "0 1.2 0")], "smoker.x",
                             {"particles1": "smoke"}),
    "bricks/train.xml": obj("train", "train", "train", [box("2 1.6 4", "0 0.8 0")], "train.x"),
    "devices/metall.xml": obj("metall", "metall", "brick_metal", [BRICK], "brick.x"),
    "devices/cannon.xml": obj("cannon", "cannon", "brick_metal", [box("2 2 2", "0 1 0")], "kernel.x"),
    "devices/spring.xml": obj("spring", "spring", "brick_metal", [box("2 0.5 2", "0 0.25 0")], "brick.x"),
    "devices/volcano.xml": obj("volcano", "volcano", "brick_metal", [box("3 1.5 3", "0 0.75 0")], "rock.x"),
    "devices/teleportsrc.xml": obj("teleportsrc", "teleportsrc", "brick_metal",
                                   [box("2 1 2", "0 0.5 0")], "ula.x"),
    "devices/teleportdest.xml": obj("teleportdest", "teleportdest", "brick_metal",
                                    [box("2 1 2", "0 0.5 0")], "ula.x"),
    "devices/generatorgood.xml": obj("generatorgood", "generatorgood", "brick_metal",
                                     [box("2 2 2", "0 1 0")], "prize.x"),
    "devices/generatorbad.xml": obj("generatorbad", "generatorbad", "brick_metal",
                                    [box("2 2 2", "0 1 0")], "prize.x"),
    "devices/dynamite.xml": obj("dynamite", "dynamite", "dynamite", [box("0.6 1.6 0.6", "0 0.8 0")], "dynamite.x",
                                {"radius": 5, "explose": "explosebig"}),
}
FILES.update(LEVEL_FILES)

# Prize files by their names; the material names the kind (some differ from the file).
PRIZES = ["incbat", "slowdown", "tripple", "powerfull", "life", "magnit", "gun", "cannon", "bazuka", "lazer",
          "samonavodka", "granata", "wall", "meteor", "quake", "flash", "wind", "bonus", "bigball",
          "explosiveball", "dinamitnik", "kometa", "lazernik", "pregrada", "robot", "ufo", "yla", "decbat",
          "speedup", "scull", "commonball", "smallball", "drunken", "night", "cameraquake", "zamutnenie",
          "random", "almaz", "endlevel"]
PRIZE_MATERIAL = {"yla": "ula", "zamutnenie": "zamytnenie", "cameraquake": "kamera", "bonus": "pingpong"}


def main():
    files = dict(FILES)
    for name in PRIZES:
        model = "almaz.x" if name == "almaz" else "prize.x"
        kind = PRIZE_MATERIAL.get(name, name)
        # The halo of oreol.xml follows every prize; the caption is the kind's text.
        files[f"prizes/{name}.xml"] = obj("prize", name, kind, [sphere(0.7)], model,
                                          {"oreol": "oreol", "description": f"Prize_{kind}"},
                                          shapes_attrs=' rotfrozen="1"')
    for path, text in files.items():
        full = os.path.join(OUT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
