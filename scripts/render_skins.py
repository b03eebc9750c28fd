#!/usr/bin/env python3
"""Builds the resources folder the program reads: data/ copied as it is, and each skin that has
drawings (SKIN/art/*.svg with art/palette.txt) rendered into bitmaps at 1x (NAME.png) and 2x
(NAME@2x.png) with rsvg-convert, once per variant of its palette; cursor.svg becomes NAME.cur.

    render_skins.py SOURCE_DATA OUTPUT_DATA
"""
import os
import re
import shutil
import struct
import subprocess
import sys

CURSOR_HOT_SPOT = (3, 2)  # where cursor.svg's pointer tip is


def read_palette(path):
    names, colours = None, {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0] if line.lstrip().startswith("#") else line
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "skins":
            names = fields[1:]
        else:
            colours[fields[0]] = fields[1:]
    if not names or any(len(v) != len(names) for v in colours.values()):
        sys.exit(f"render_skins: {path}: every colour needs one value per skin")
    return names, colours


def fill(svg_text, colours, column, where):
    def one(m):
        if m.group(1) not in colours:
            sys.exit(f"render_skins: {where}: unknown colour @{m.group(1)}@")
        return colours[m.group(1)][column]
    return re.sub(r"@([A-Z0-9]+)@", one, svg_text)


def render(svg_text, out_png, zoom):
    subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--format", "png", "--output", out_png],
                   input=svg_text.encode("utf-8"), check=True)


def write_cursor(png_path, cur_path):
    """A cursor file holding one PNG image (the form the cursor reader takes besides DIBs)."""
    png = open(png_path, "rb").read()
    width, height = struct.unpack(">II", png[16:24])
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, *CURSOR_HOT_SPOT, len(png), 6 + 16)
    with open(cur_path, "wb") as f:
        f.write(header + entry + png)


def bgr_decimal(hex_colour):
    v = int(hex_colour[1:], 16)
    return str(((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16))


def variant_xml(xml_text, colours, column):
    """The first column's colours in a skin file replaced by the variant's."""
    swap = {}
    for values in colours.values():
        for key, value in ((values[0].upper(), values[column].upper()), (bgr_decimal(values[0]), bgr_decimal(values[column]))):
            swap.setdefault(key, value)
    return re.sub(r'(?<=")(#[0-9A-Fa-f]{6}|\d{4,9})(?=")', lambda m: swap.get(m.group(1).upper(), m.group(1)), xml_text)


def build_skin(src_skin, out_skins, skin_name):
    art = os.path.join(src_skin, "art")
    names, colours = read_palette(os.path.join(art, "palette.txt"))
    if names[0] != skin_name:
        sys.exit(f"render_skins: {art}/palette.txt: the first column must be the skin itself ({skin_name})")
    drawings = sorted(f for f in os.listdir(art) if f.endswith(".svg"))
    xml_text = open(os.path.join(src_skin, "cadenzo.xml"), encoding="utf-8").read()
    for column, name in enumerate(names):
        out = os.path.join(out_skins, name)
        os.makedirs(out, exist_ok=True)
        if column > 0:
            for f in os.listdir(src_skin):
                if f not in ("art", "cadenzo.xml") and os.path.isfile(os.path.join(src_skin, f)):
                    shutil.copy2(os.path.join(src_skin, f), out)
            with open(os.path.join(out, "cadenzo.xml"), "w", encoding="utf-8") as f:
                f.write(variant_xml(xml_text, colours, column))
        for drawing in drawings:
            stem = drawing[:-4]
            text = fill(open(os.path.join(art, drawing), encoding="utf-8").read(), colours, column, drawing)
            if stem == "cursor":
                png = os.path.join(out, "cursor.png.tmp")
                render(text, png, 1)
                write_cursor(png, os.path.join(out, skin_name + ".cur"))
                os.remove(png)
                continue
            render(text, os.path.join(out, stem + ".png"), 1)
            render(text, os.path.join(out, stem + "@2x.png"), 2)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    if os.path.isdir(out):
        shutil.rmtree(out)
    shutil.copytree(src, out, ignore=shutil.ignore_patterns("art"))
    skins = os.path.join(src, "skins")
    for skin in sorted(os.listdir(skins)) if os.path.isdir(skins) else []:
        if os.path.isfile(os.path.join(skins, skin, "art", "palette.txt")):
            build_skin(os.path.join(skins, skin), os.path.join(out, "skins"), skin)


if __name__ == "__main__":
    main()
