#!/usr/bin/env python3
"""The layer check on a small source tree whose upward includes are known by hand."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scratch_tree import write_files  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layer_check.py")

LAYERS = """\
# bottom first
model: calcs pumps pump
model: catalog
graphs: graphing
windows: graphwindow
"""

# A sound tree: down and sideways only, across libraries only to what is linked.
SOUND = {
    "libraries/pumpcatalog/layers.txt": LAYERS,
    "libraries/pumpcatalog/include/tdr/pumpcatalog/pump.h": "#include <tdr/pumpcatalog/calcs/curve.h>\n",
    "libraries/pumpcatalog/include/tdr/pumpcatalog/calcs/curve.h": "#include <tdr/utility/text.h>\n",
    "libraries/pumpcatalog/include/tdr/pumpcatalog/pumps/stage.h": "#include <tdr/pumpcatalog/calcs/curve.h>\n",
    "libraries/pumpcatalog/include/tdr/pumpcatalog/catalog/catalog.h": "#include <tdr/pumpcatalog/pump.h>\n",
    "libraries/pumpcatalog/include/tdr/pumpcatalog/graphing/graph.h": "#include <tdr/pumpcatalog/catalog/catalog.h>\n",
    "libraries/pumpcatalog/src/graphwindow/window.cpp":
        "#include <tdr/pumpcatalog/graphing/graph.h>\n#include <tdr/gui/window.h>\n",
    "libraries/pumpcatalog/src/calcs/curve.cpp":
        '#include <tdr/pumpcatalog/calcs/curve.h>\n#include "local.h"\n'
        "// #include <tdr/pumpcatalog/graphing/graph.h> is not needed here\n"
        "/* nor\n#include <tdr/pumpcatalog/catalog/catalog.h>\n*/\n",
    "libraries/pumpcatalog/src/calcs/local.h": "#include <tdr/pumpcatalog/pumps/stage.h>\n",
    "libraries/pumpcatalog/src/graphing/graph.cpp": '#include "../calcs/local.h"\n',
    "libraries/utility/include/tdr/utility/text.h": "",
    "libraries/utility/src/text.cpp": "#include <tdr/utility/text.h>\n",
    "libraries/gui/include/tdr/gui/window.h": "#include <tdr/utility/text.h>\n",
}

LINK_MAP = """\
utility;{root}/libraries/utility;user32
gui;{root}/libraries/gui;utility
model;{root}/libraries/pumpcatalog;utility
graphs;{root}/libraries/pumpcatalog;model;gui
windows;{root}/libraries/pumpcatalog;graphs;gui
"""

# Each fault alone on the sound tree, with the file the check must name.
FAULTS = [
    ("a curve reaching up to a catalog",
     {"libraries/pumpcatalog/src/calcs/curve.cpp": "#include <tdr/pumpcatalog/catalog/catalog.h>\n"},
     "libraries/pumpcatalog/src/calcs/curve.cpp"),
    ("a public header reaching up to the graphs",
     {"libraries/pumpcatalog/include/tdr/pumpcatalog/pump.h": "#include <tdr/pumpcatalog/graphing/graph.h>\n"},
     "libraries/pumpcatalog/include/tdr/pumpcatalog/pump.h"),
    ("a relative include up out of its folder",
     {"libraries/pumpcatalog/src/catalog/load.cpp": '#include "../graphing/graph_private.h"\n',
      "libraries/pumpcatalog/src/graphing/graph_private.h": ""},
     "libraries/pumpcatalog/src/catalog/load.cpp"),
    ("a folder the layers do not place",
     {"libraries/pumpcatalog/src/printing/report.cpp": "#include <tdr/pumpcatalog/pump.h>\n"},
     "libraries/pumpcatalog/src/printing/report.cpp"),
    ("the model including a window header it does not link",
     {"libraries/pumpcatalog/src/catalog/load.cpp": "#include <tdr/gui/window.h>\n"},
     "libraries/pumpcatalog/src/catalog/load.cpp"),
    ("the graphs including a window header, although what they link passes gui on",
     {"libraries/pumpcatalog/src/graphing/graph.cpp": "#include <tdr/gui/window.h>\n"},
     "libraries/pumpcatalog/src/graphing/graph.cpp"),
    ("a lower library including a higher one",
     {"libraries/utility/src/text.cpp": "#include <tdr/gui/window.h>\n"},
     "libraries/utility/src/text.cpp"),
]


def write_tree(root, files):
    write_files(root, files)
    with open(os.path.join(root, "link_map.txt"), "w") as f:
        f.write(LINK_MAP.format(root=root))


def run(root):
    done = subprocess.run([sys.executable, CHECK, root, os.path.join(root, "link_map.txt")],
                          capture_output=True, text=True)
    return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND)
            self.assertEqual(run(root), (0, ""))

    def test_each_upward_include_is_refused_and_named(self):
        for what, change, culprit in FAULTS:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**SOUND, **change})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(culprit + ":"), out)

    def test_no_line_of_the_layers_lets_an_upward_include_through(self):
        # The layers hold no exceptions: a line naming the file and its include is one more
        # (unused) layer, not a pass.
        excused = LAYERS + "known: libraries/pumpcatalog/src/calcs/curve.cpp tdr/pumpcatalog/catalog/catalog.h\n"
        upward = {"libraries/pumpcatalog/src/calcs/curve.cpp": "#include <tdr/pumpcatalog/catalog/catalog.h>\n"}
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**SOUND, **upward, "libraries/pumpcatalog/layers.txt": excused})
            code, out = run(root)
            self.assertEqual(code, 1, out)
            self.assertTrue(out.startswith("libraries/pumpcatalog/src/calcs/curve.cpp: includes"), out)

    def test_count_of_a_tree_with_upward_includes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**SOUND,
                              "libraries/pumpcatalog/src/calcs/curve.cpp":
                                  "#include <tdr/pumpcatalog/catalog/catalog.h>\n"
                                  "#include <tdr/pumpcatalog/graphing/graph.h>\n",
                              "libraries/pumpcatalog/src/calcs/other.cpp":
                                  "#include <tdr/pumpcatalog/catalog/catalog.h>\n",
                              "libraries/pumpcatalog/include/tdr/pumpcatalog/pump.h":
                                  "#include <tdr/pumpcatalog/graphing/graph.h>\n"})
            out = subprocess.run([sys.executable, CHECK, root, "--count"], capture_output=True, text=True).stdout
            self.assertEqual(out.splitlines()[0], "4 upward includes, 3 arrows, 1 in public headers")


if __name__ == "__main__":
    unittest.main()
