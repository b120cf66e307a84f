#!/usr/bin/env python3
"""The text-number scanner on a small source tree whose numbers are known by hand."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import language_texts  # noqa: E402
from scratch_tree import write_files  # noqa: E402

SOURCES = {
    "src/window.cpp": r'''
#include "window.h"
constexpr int TEXT_TITLE = 401;
const int parallel_text = 405;
const int series_text = 406;

std::string say(HWND owner, int number, UINT style)
{
    return ShowMessageBoxText(title, owner, number, style, nullptr);
}

void open(bool air)
{
    SetWindowTextA(w, GetLanguage().GetStdString(TEXT_TITLE).c_str());
    say(owner, 402, MB_OK);
    text = language.GetStdString(air ? 403 : 404);
    const int number = air ? parallel_text : series_text;
    label = utility::language_text(*language, number);
    // GetStdString(999) in a comment asks for nothing
    std::string text(128, '\0');
    status = GetLanguage().GetStdString(2000 + command);
    const int method_texts[] = {0, 407, 408};
    caption = language_text(method_texts[method], 100);
    SetWindowTextA(w, "GetStdString(998)");
}
''',
    "src/window.h": r'''
// Opens the window.
void open(bool air);
''',
    "src/pages.cpp": r'''
struct Step {
    int template_id;
    DLGPROC procedure;
    int title;
};
void run()
{
    std::vector<Step> steps;
    steps.push_back({IDD_ONE, one_proc, 409});
    steps.push_back({IDD_TWO, two_proc, 410});
    for (auto& s : steps) GetLanguage().LoadString(s_list[i].title, buffer, size);
    GetLanguage().LoadString(steps[i].title, buffer, size);
}
''',
    "src/critics.cpp": r'''
critique_list check() { return {std::make_shared<critique>(321, action, 3)}; }
critique_list other() { return {raise(on ? 322 : 323, action)}; }
constexpr int default_color_names[3] = {411, 412, 0};
const int widths[] = {413, 414};
''',
    "resources/toolbar_main.xml": "<Toolbar><Button><idCommand>20</idCommand></Button></Toolbar>\n",
    "tests/window_test.cpp": "TEST(A, B) { GetLanguage().GetStdString(997); }\n",
}

EXPECTED = {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 10321, 10322, 10323, 2020}


class LanguageTexts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        write_files(cls.folder.name, SOURCES)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_finds_every_kind_of_use_and_nothing_else(self):
        found = language_texts.Scanner([self.folder.name]).scan()
        self.assertEqual(set(found), EXPECTED)

    def run_check(self, numbers, blank=()):
        table = os.path.join(self.folder.name, "LANGUAGE_c.DAT")
        with open(table, "wb") as f:
            f.write(b"IDS\t09-01\r\nL\tEnglish\r\nL_CODE\ten\r\n")
            f.write(b"".join(b"%d\tText %d\r\n" % (n, n) for n in sorted(numbers)))
            f.write(b"".join(b"%d\t\r\n" % n for n in blank))
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "language_texts.py")
        return subprocess.run([sys.executable, script, table, os.path.join(self.folder.name, "src"),
                               os.path.join(self.folder.name, "resources")], capture_output=True, text=True)

    def test_check_fails_for_each_missing_number(self):
        for missing in (402, 405, 409, 411, 2020, 10323):
            result = self.run_check(EXPECTED - {missing})
            self.assertEqual(result.returncode, 1, missing)
            self.assertIn("text %d is missing" % missing, result.stdout)
            self.assertEqual(result.stdout.count("is missing"), 1, result.stdout)

    def test_row_without_english_text_counts_as_missing(self):
        # It shows "###" just as a missing row does.
        result = self.run_check(EXPECTED - {410}, blank=[410])
        self.assertEqual(result.returncode, 1)
        self.assertIn("text 410 is missing", result.stdout)

    def test_check_passes_with_every_number(self):
        result = self.run_check(EXPECTED)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
