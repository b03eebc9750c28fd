#!/usr/bin/env python3
"""Checks the layers: lower never includes or links higher, and Qt stays in its two folders.

  check_layers.py [SRC_DIR]          each folder below src/ includes only the folders its line allows,
                                     and names no Qt header unless it may
  check_layers.py --binary FILE...   the programs do not link Qt
  check_layers.py --graph [TREE]     the libraries' link graph (cmake --graphviz of the tree, configured
                                     afresh in a temporary folder) has allowed edges only and no cycle
"""
import os
import re
import subprocess
import sys
import tempfile

# Folder below src/ and the folders it may include besides itself. A folder without a line fails the
# check until it is given one. Nested folders (lyrics/tags) are libraries of their own.
LAYERS = """
base
platform          base
runtime           base platform
window            base platform runtime
window/qt         base platform runtime window
tags              base platform
settings          base platform
xml               base platform
lang              base platform runtime settings
engine            base platform runtime settings tags
lyrics            base platform runtime settings
lyrics/tags       base platform runtime tags lyrics
lyrics/search     base platform runtime settings tags lyrics lyrics/tags
playlist          base platform runtime settings xml engine
player            base platform engine playlist
skin              base platform runtime settings xml window
display           base runtime settings window lyrics skin
net               base platform runtime
filedb            base runtime
lyricsserver      base platform runtime settings xml lyrics net
download          base platform runtime settings net
online            base platform runtime settings tags lyrics lyrics/tags lyrics/search lyricsserver filedb download
update            base platform runtime settings xml download online
app               base platform runtime settings lyrics lyrics/tags lyrics/search playlist player online update
ui/windows        base platform runtime settings window lyrics/search skin display player app
ui                base platform runtime settings lang window window/qt skin player download online update app ui/windows
cli               base platform settings tags lang engine lyrics lyrics/tags lyrics/search playlist player window skin
                  display lyricsserver online update app
lyricsd           base platform settings tags xml lyrics lyrics/search lyricsserver online
"""
TREE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
QT_FOLDERS = {"window/qt", "ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
QT_HEADER = re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|q[a-z_]+\.h)$")


def parse_layers():
    allowed, folder = {}, None
    for line in LAYERS.strip().splitlines():
        words = line.split()
        if not line.startswith(" "):
            folder = words.pop(0)
            allowed[folder] = {folder}
        allowed[folder].update(words)
    return allowed


ALLOWED = parse_layers()


def owner(rel_dir):
    """The listed folder a folder below src/ belongs to: the longest listed prefix."""
    best = None
    for folder in ALLOWED:
        if (rel_dir + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check_includes(src):
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            here = owner(os.path.dirname(rel))
            if here is None:
                faults.append(f"src/{rel}: folder {os.path.dirname(rel)} has no line in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quote, target = m.groups()
                    if quote == "<":
                        if here not in QT_FOLDERS and QT_HEADER.match(target):
                            faults.append(f"src/{rel}:{number}: Qt <{target}> belongs in "
                                          + " or ".join(sorted(QT_FOLDERS)))
                        continue
                    if "/" not in target:
                        continue  # a file beside this one
                    there = owner(os.path.dirname(target))
                    if there is None:
                        if os.path.exists(os.path.join(src, target)):
                            faults.append(f"src/{rel}:{number}: \"{target}\" is in a folder without a line "
                                          "in the layer table")
                    elif there not in ALLOWED[here]:
                        faults.append(f"src/{rel}:{number}: {here} must not include {there} (\"{target}\")")
    return faults


def check_binaries(paths):
    faults = []
    for path in paths:
        dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
        qt = re.findall(r"NEEDED.*\[(libQt[^\]]*)\]", dynamic)
        if qt:
            faults.append(f"{path} links Qt: {' '.join(qt)}")
    return faults


def library_folder(target):
    """cz_NAME is the library of folder NAME; of a nested folder, cz_lyrics_tags or cz_qt."""
    nested = None
    for folder in ALLOWED:
        if target == "cz_" + folder.replace("/", "_"):
            return folder
        if "/" in folder and target == "cz_" + folder.rsplit("/", 1)[1]:
            nested = folder
    return nested


def check_graph(tree):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["cmake", "-S", tree, "-B", f"{tmp}/build", f"--graphviz={tmp}/graph.dot",
                        "-DCADENZO_TESTS=OFF", "-DCADENZO_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
        with open(f"{tmp}/graph.dot") as f:
            text = f.read()
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
    edges = {(names[a], names[b]) for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text)}
    faults = []
    graph = {}
    for a, b in sorted(edges):
        fa, fb = library_folder(a), library_folder(b)
        if fa is None or fb is None:
            continue  # programs, test and benchmark support, outside libraries
        graph.setdefault(a, set()).add(b)
        if fb not in ALLOWED[fa]:
            faults.append(f"{a} links {b}: {fa} must not depend on {fb}")
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                faults.append("the libraries link in a cycle: " + " -> ".join(path[path.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    if not graph:
        faults.append(f"no libraries found in the build graph of {tree}")
    return faults


def main(argv):
    if argv[:1] == ["--binary"]:
        faults = check_binaries(argv[1:])
    elif argv[:1] == ["--graph"] and len(argv) <= 2:
        faults = check_graph(os.path.abspath(argv[1] if len(argv) == 2 else TREE))
    elif len(argv) <= 1 and argv[:1] != ["--help"]:
        faults = check_includes(os.path.abspath(argv[0] if argv else os.path.join(TREE, "src")))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
