#!/usr/bin/env python3
"""The layer check passes on the tree and fails on small trees that break a layer."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(TOP, "scripts", "check_layers.py")


def run_check(*args):
    done = subprocess.run([sys.executable, CHECK, *args], capture_output=True, text=True)
    return done.returncode, done.stdout


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(textwrap.dedent(text))


# A small tree that keeps every rule; each case below adds one file to it.
GOOD = {
    "src/base/text.h": "#pragma once\n#include <string>\n",
    "src/platform/files.cpp": '#include "platform/files.h"\n#include "base/text.h"\n',
    "src/platform/files.h": '#pragma once\n#include "base/text.h"\n',
    "src/engine/decoders/mp3/mp3_decoder.cpp": '#include "tags/id3v1.h"\n#include "engine/engine.h"\n'
                                               '#include "local_helper.h"\n',
    "src/tags/id3v1.h": '#pragma once\n#include "platform/files.h"\n',
    "src/lyrics/tags/sylt.cpp": '#include "lyrics/kz_data.h"\n#include "tags/id3v1.h"\n',
    "src/window/qt/bridge.cpp": "#include <QObject>\n#include <QtCore/QTimer>\n#include \"platform/files.h\"\n",
    "src/ui/main_window.cpp": '#include <QWidget>\n#include "app/cadenzo_main.h"\n',
    "src/cli/main.cpp": '#include "app/cadenzo_main.h"\n#include "engine/engine.h"\n',
}

BAD = [
    # (file added to the good tree, its text, what the failure names)
    ("src/engine/decoders/mp3/id3.cpp", '#include "lyrics/tags/sylt.h"\n', "engine must not include lyrics/tags"),
    ("src/base/format.cpp", '  #  include "platform/files.h"\n', "base must not include platform"),
    ("src/platform/text_edge.cpp", '#include "runtime/log.h"\n', "platform must not include runtime"),
    ("src/lyrics/kz_data.cpp", '#include "lyrics/tags/sylt.h"\n', "lyrics must not include lyrics/tags"),
    ("src/app/cadenzo_main.cpp", '#include "ui/main_window.h"\n', "app must not include ui"),
    ("src/ui/playlist_window.cpp", '#include "engine/media/playlist.h"\n', "ui must not include engine"),
    ("src/skin/skin_image.cpp", "#include <QImage>\n", "Qt <QImage>"),
    ("src/display/lyrics_view.cpp", "#include <QtGui/QPainter>\n", "Qt <QtGui/QPainter>"),
    ("src/net/socket.cpp", "#include <qglobal.h>\n", "Qt <qglobal.h>"),
    ("src/cli/show_verb.cpp", "#include <QApplication>\n", "Qt <QApplication>"),
    ("src/gadgets/gadget.cpp", '#include "base/text.h"\n', "no line in the layer table"),
]


class IncludeCheck(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        code, out = run_check()
        self.assertEqual((code, out), (0, ""))

    def test_a_tree_that_keeps_the_rules_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            make_tree(tmp, GOOD)
            self.assertEqual(run_check(os.path.join(tmp, "src")), (0, ""))

    def test_each_forbidden_include_fails_and_is_named(self):
        for path, text, named in BAD:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as tmp:
                make_tree(tmp, {**GOOD, path: text})
                code, out = run_check(os.path.join(tmp, "src"))
                self.assertEqual(code, 1)
                self.assertIn(path, out)
                self.assertIn(named, out)
                self.assertEqual(len(out.splitlines()), 1, out)


class GraphCheck(unittest.TestCase):
    """The link graph as cmake --graphviz draws it: a forbidden edge and a cycle fail."""

    def graph(self, links):
        with tempfile.TemporaryDirectory() as tmp:
            lines = ["cmake_minimum_required(VERSION 3.25)", "project(layers NONE)"]
            for lib in sorted({lib for edge in links for lib in edge}):
                lines.append(f"add_library({lib} INTERFACE)")
            for a, b in links:
                lines.append(f"target_link_libraries({a} INTERFACE {b})")
            make_tree(tmp, {"CMakeLists.txt": "\n".join(lines) + "\n"})
            return run_check("--graph", tmp)

    def test_allowed_edges_pass(self):
        self.assertEqual(self.graph([("cz_engine", "cz_tags"), ("cz_lyrics_tags", "cz_tags"),
                                     ("cz_tags", "cz_platform"), ("cz_qt", "cz_window")]), (0, ""))

    def test_the_engine_linking_the_lyrics_fails(self):
        code, out = self.graph([("cz_engine", "cz_lyrics_tags"), ("cz_lyrics_tags", "cz_lyrics")])
        self.assertEqual(code, 1)
        self.assertIn("cz_engine links cz_lyrics_tags", out)

    def test_a_cycle_fails(self):
        code, out = self.graph([("cz_platform", "cz_runtime"), ("cz_runtime", "cz_platform")])
        self.assertEqual(code, 1)
        self.assertIn("cycle", out)
        self.assertIn("cz_platform links cz_runtime", out)


class BinaryCheck(unittest.TestCase):
    def test_the_command_line_program_does_not_link_qt(self):
        cli = os.environ.get("CADENZO_CLI_PATH")
        if not cli or not os.path.exists(cli):
            self.skipTest("cadenzo-cli is not built")
        self.assertEqual(run_check("--binary", cli), (0, ""))

    def test_a_program_that_links_qt_fails(self):
        qt = "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6"
        if not os.path.exists(qt):
            self.skipTest("Qt is not installed")
        code, out = run_check("--binary", qt)  # a library that needs Qt's core library
        self.assertEqual(code, 1)
        self.assertIn("libQt6Core", out)


if __name__ == "__main__":
    unittest.main()
