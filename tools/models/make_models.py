#!/usr/bin/env python3
"""Writes the demo X models of data/data/skinmeshes in the text form.

Every mesh carries normals, texture coordinates and a material list; the
materials name no texture, so the game draws them with the object's own
material (or "Default"). Run from anywhere: python3 tools/models/make_models.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "data", "skinmeshes")

HEADER = "xof 0303txt 0032\n"


def fmt(v):
    return ("%.6f" % v).rstrip("0").rstrip(".") if "." in ("%.6f" % v) else "%.6f" % v


def box(cx, cy, cz, sx, sy, sz):
    """Six quads of a box centred at (cx, cy, cz) with half sizes (sx, sy, sz)."""
    faces = [
        ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
        ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
        ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
        ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
        ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
        ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
    ]
    verts, normals, uvs, quads = [], [], [], []
    for normal, corners in faces:
        base = len(verts)
        for i, (x, y, z) in enumerate(corners):
            verts.append((cx + x * sx, cy + y * sy, cz + z * sz))
            normals.append(normal)
            uvs.append([(0, 1), (0, 0), (1, 0), (1, 1)][i])
        quads.append([base, base + 1, base + 2, base + 3])
    return verts, normals, uvs, quads


def sphere(radius, rings=8, segments=12):
    verts, normals, uvs, faces = [], [], [], []
    for r in range(rings + 1):
        theta = math.pi * r / rings
        for s in range(segments + 1):
            phi = 2 * math.pi * s / segments
            n = (math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi))
            verts.append(tuple(radius * c for c in n))
            normals.append(n)
            uvs.append((s / segments, r / rings))
    row = segments + 1
    for r in range(rings):
        for s in range(segments):
            a = r * row + s
            faces.append([a, a + 1, a + row + 1, a + row])
    return verts, normals, uvs, faces


def inside(part):
    """The part seen from within: faces wound the other way, normals inward."""
    verts, normals, uvs, faces = part
    return verts, [tuple(-c for c in n) for n in normals], uvs, [list(reversed(f)) for f in faces]


def mesh(name, parts, indent="  ", textures=None):
    """One Mesh of one or more parts; part i uses material i, named after
    textures[i] when given (the game finds the material of that name)."""
    verts, normals, uvs, faces, face_material = [], [], [], [], []
    for m, (v, n, t, f) in enumerate(parts):
        base = len(verts)
        verts += v
        normals += n
        uvs += t
        for face in f:
            faces.append([base + i for i in face])
            face_material.append(m)
    p = indent
    out = [f"{p}Mesh {name} {{", f"{p}  {len(verts)};"]
    out.append(",\n".join(f"{p}  {fmt(x)};{fmt(y)};{fmt(z)};" for x, y, z in verts) + ";")
    out.append(f"{p}  {len(faces)};")
    out.append(",\n".join(f"{p}  {len(f)};" + ",".join(map(str, f)) + ";" for f in faces) + ";")
    out.append(f"{p}  MeshNormals {{")
    out.append(f"{p}    {len(normals)};")
    out.append(",\n".join(f"{p}    {fmt(x)};{fmt(y)};{fmt(z)};" for x, y, z in normals) + ";")
    out.append(f"{p}    {len(faces)};")
    out.append(",\n".join(f"{p}    {len(f)};" + ",".join(map(str, f)) + ";" for f in faces) + ";")
    out.append(f"{p}  }}")
    out.append(f"{p}  MeshTextureCoords {{")
    out.append(f"{p}    {len(uvs)};")
    out.append(",\n".join(f"{p}    {fmt(u)};{fmt(v)};" for u, v in uvs) + ";")
    out.append(f"{p}  }}")
    out.append(f"{p}  MeshMaterialList {{")
    out.append(f"{p}    {len(parts)};")
    out.append(f"{p}    {len(faces)};")
    out.append(",\n".join(f"{p}    {m}" for m in face_material) + ";;")
    for i in range(len(parts)):
        texture = f' TextureFilename {{ "{textures[i]}"; }}' if textures else ""
        out.append(f"{p}    Material {{ 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;{texture} }}")
    out.append(f"{p}  }}")
    out.append(f"{p}}}")
    return "\n".join(out)


def frame(name, body, indent=""):
    return f"{indent}Frame {name} {{\n{indent}  FrameTransformMatrix {{ 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }}\n{body}\n{indent}}}"


def write(name, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w", newline="\n") as f:
        f.write(HEADER + text + "\n")


def main():
    # The board: the playing floor (also the mirror's stencil), the bottom slab
    # below it and the three walls of the border.
    # It reaches from behind the bat's rest point (z -20.5) to the far wall.
    floor = box(0, -0.05, -1, 22, 0.05, 22)
    # The floor is half transparent (its material blends), so the mirror's
    # reflections show through it; the dark bottom slab backs it elsewhere.
    write("board.x", frame("Board", "\n".join([
        frame("Stencil", mesh("StencilMesh", [floor], "    ", ["boardfloor.png"]), "  "),
        frame("Bottom", mesh("BottomMesh", [box(0, -1.1, -1, 23, 1.0, 23)], "    ", ["boardbottom"]), "  "),
        frame("Border", mesh("BorderMesh", [box(-23, 1, -1, 1, 1, 23), box(23, 1, -1, 1, 1, 23),
                                             box(0, 1, 22, 24, 1, 1)], "    ",
                             ["boardborder", "boardborder", "boardborder"]), "  "),
    ])))
    # The backdrop: a sky dome seen from inside, far beyond the board (the
    # camera stays within it at three quarters of its size).
    write("backdrop.x", frame("Backdrop", mesh("BackdropMesh", [inside(sphere(220, 12, 24))], "  ")))
    write("ball.x", frame("Ball", mesh("BallMesh", [sphere(0.6)], "  ")))
    # The powerful and the explosive ball: the same sphere in their own colours.
    white = "1.0;1.0;1.0;1.0;;"
    write("ball-powerfull.x", frame("Ball", mesh("BallMesh", [sphere(0.6)], "  ").replace(white, "1.0;0.3;0.3;1.0;;")))
    write("ball-explosive.x", frame("Ball", mesh("BallMesh", [sphere(0.6)], "  ").replace(white, "1.0;0.6;0.1;1.0;;")))
    write("bat.x", frame("Bat", mesh("BatMesh", [box(0, 0, 0, 3, 0.5, 0.6)], "  ")))
    write("brick.x", frame("Brick", mesh("BrickMesh", [box(0, 0, 0, 1.5, 0.6, 0.75)], "  ")))

    # The objects of data/data/objects (tools/objects/make_object_files.py):
    # each model matches its object's shapes.
    write("prize.x", frame("Prize", mesh("PrizeMesh", [sphere(0.7, 6, 10)], "  ")))
    write("almaz.x", frame("Almaz", mesh("AlmazMesh", [sphere(0.7, 2, 4)], "  ")))  # an octahedron
    write("shot.x", frame("Shot", mesh("ShotMesh", [sphere(0.25, 4, 6)], "  ")))
    write("kernel.x", frame("Kernel", mesh("KernelMesh", [sphere(0.5, 6, 8)], "  ")))
    write("rocket.x", frame("Rocket", mesh("RocketMesh", [box(0, 0, 0, 0.2, 0.2, 0.6)], "  ")))
    write("rock.x", frame("Rock", mesh("RockMesh", [sphere(1.0, 5, 7)], "  ")))
    write("bolt.x", frame("Bolt", mesh("BoltMesh", [box(0, 0, 0, 0.3, 3, 0.3)], "  ")))
    write("dynamite.x", frame("Dynamite", mesh("DynamiteMesh", [box(0, 0, 0, 0.3, 0.8, 0.3)], "  ")))
    write("firerocket.x", frame("FireRocket", mesh("FireRocketMesh", [box(0, 0, 0, 0.3, 1, 0.3)], "  ")))
    write("robot.x", frame("Robot", mesh("RobotMesh", [box(0, 0, 0, 0.8, 1, 0.8)], "  ")))
    write("ula.x", frame("Ula", mesh("UlaMesh", [sphere(1.2, 4, 8)], "  ")))
    write("flyer.x", frame("Flyer", mesh("FlyerMesh", [box(0, 0, 0, 2, 0.5, 2), box(0, 0.7, 0, 1, 0.2, 1)], "  ")))
    # The saucer's beam is its own frame, drawn apart while it steals a brick.
    write("ufo.x", frame("Ufo", "\n".join([
        mesh("UfoMesh", [box(0, 0, 0, 2, 0.5, 2)], "  "),
        frame("Cylinder02", mesh("BeamMesh", [box(0, -5, 0, 0.8, 5, 0.8)], "    "), "  "),
    ])))
    write("wall.x", frame("Wall", mesh("WallMesh", [box(0, 1, -13, 22, 1, 0.5)], "  ")))
    write("pregrada.x", frame("Pregrada", mesh("PregradaMesh", [box(0, 0.75, -4, 8, 0.75, 0.3)], "  ")))
    write("pinball.x", frame("Pinball", mesh("PinballMesh", [box(-7, 0.5, -11, 3, 0.5, 0.4),
                                                            box(7, 0.5, -11, 3, 0.5, 0.4)], "  ")))

    # The brick family's own models (data/data/objects/bricks). The firework
    # bobs through its launch animation (1000 ticks, a quarter second of its clock).
    write("firework.x", frame("Firework", mesh("FireworkMesh", [box(0, 1, 0, 0.5, 1, 0.5)], "  ")) + """
AnimationSet Launch {
  Animation { { Firework }
    AnimationKey { 2; 3; 0; 3; 0,0,0;;, 500; 3; 0,0.6,0;;, 1000; 3; 0,0,0;;; }
  }
}""")
    write("tree.x", frame("Tree", mesh("TreeMesh", [box(0, 2, 0, 0.5, 2, 0.5), box(0, 4.5, 0, 1.5, 1, 1.5)], "  ")))
    write("train.x", frame("Train", mesh("TrainMesh", [box(0, 0.8, 0, 1, 0.8, 2)], "  ")))
    write("flicker.x", frame("Flicker", mesh("FlickerMesh", [box(0, 1.5, 0, 0.4, 1.5, 0.4)], "  ")))
    write("smoker.x", frame("Smoker", mesh("SmokerMesh", [box(0, 1.2, 0, 0.6, 1.2, 0.6)], "  ")))
    # The splinter of shattering bricks, drawn at the size of each piece.
    write("chips.x", frame("Chips", mesh("ChipsMesh", [sphere(1.0, 3, 5)], "  ")))


if __name__ == "__main__":
    main()
