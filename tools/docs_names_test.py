#!/usr/bin/env python3
"""The documentation name check on a small tree whose missing names are known by hand."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scratch_tree import write_files  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "docs_names.py")

TREE = {
    "tools/build.sh": ': "${VORTANO_OPT:=-O1}"\n',
    "tools/wine-run": "export VORTANO_IN_SCRIPT=1\n",
    "tools/print/cups.sh": "",
    "cmake/Rules.cmake": "option(VORTANO_IN_CMAKE on)\n",
    "app/CMakeLists.txt": "set(VORTANO_IN_CMAKELISTS 1)\n",
    "app/src/main.cpp": "const char* dir = VORTANO_IN_SOURCE;\n",
    # Names that occur only here are no evidence: generated, or other documentation.
    "build/x86_64/CMakeCache.txt": "VORTANO_IN_BUILD:BOOL=ON\n",
    "build-o3/app/unity/app_tests_0.cpp": "// VORTANO_IN_OTHER_BUILD\n",
    "out/CMakeCache.txt": "",
    "out/app/test-paths.cpp": "// VORTANO_IN_OUT_OF_TREE_BUILD\n",
    "app/NOTES.md": "VORTANO_IN_NOTES\n",
}

SOUND_README = """\
Build with `VORTANO_OPT=-O3 tools/build.sh`, run with tools/wine-run. `VORTANO_IN_SCRIPT`,
VORTANO_IN_CMAKE, VORTANO_IN_CMAKELISTS and VORTANO_IN_SOURCE exist; so does tools/print/cups.sh.
Scripts live in `tools/` and tools/print/; every `VORTANO_*` variable is checked.
"""


def check(files):
    with tempfile.TemporaryDirectory() as root:
        write_files(root, {**TREE, **files})
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()


class DocsNames(unittest.TestCase):
    def test_sound_pages_pass(self):
        rc, out = check({"README.md": SOUND_README, "docs/building.md": "See tools/build.sh.\n"})
        self.assertEqual((rc, out), (0, []))

    def test_each_unknown_name_is_reported_with_its_page(self):
        cases = [
            ("README.md", "Set VORTANO_MISSING=1.", "README.md: VORTANO_MISSING occurs nowhere"),
            ("docs/testing.md", "`VORTANO_IN_BUILD`", "docs/testing.md: VORTANO_IN_BUILD occurs nowhere"),
            ("docs/testing.md", "VORTANO_IN_OTHER_BUILD", "docs/testing.md: VORTANO_IN_OTHER_BUILD occurs nowhere"),
            ("docs/testing.md", "VORTANO_IN_OUT_OF_TREE_BUILD",
             "docs/testing.md: VORTANO_IN_OUT_OF_TREE_BUILD occurs nowhere"),
            ("docs/a.md", "VORTANO_IN_NOTES", "docs/a.md: VORTANO_IN_NOTES occurs nowhere"),
            # The name must be whole: a longer one does not vouch for its prefix.
            ("docs/a.md", "VORTANO_IN", "docs/a.md: VORTANO_IN occurs nowhere"),
            ("docs/a.md", "Run tools/gone.sh.", "docs/a.md: tools/gone.sh does not exist"),
            ("docs/a.md", "(`tools/print/gone.sh`)", "docs/a.md: tools/print/gone.sh does not exist"),
            ("README.md", "tools/build.py", "README.md: tools/build.py does not exist"),
        ]
        for page, text, expected in cases:
            with self.subTest(text=text):
                rc, out = check({"README.md": SOUND_README, page: text + "\n"} if page != "README.md"
                                else {"README.md": SOUND_README + text + "\n"})
                self.assertEqual(rc, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(expected), out)

    def test_a_page_does_not_vouch_for_another(self):
        rc, out = check({"README.md": SOUND_README + "VORTANO_ONLY_IN_PAGES\n",
                         "docs/a.md": "VORTANO_ONLY_IN_PAGES\n"})
        self.assertEqual(rc, 1)
        self.assertEqual(sorted(line.split(":")[0] for line in out), ["README.md", "docs/a.md"])


if __name__ == "__main__":
    unittest.main()
