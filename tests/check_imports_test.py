#!/usr/bin/env python3
"""The import check itself: what it accepts for each Windows version, and that it refuses, by
file, DLL and function, a built DLL that imports newer functions.
check_imports_test.py LISTS_DIR NEWER_IMPORTS_DLL"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_imports  # noqa: E402

LISTS, NEWER = sys.argv[1], sys.argv[2]


class Verdicts(unittest.TestCase):
    LIST = check_imports.read_list([
        "# kernel32.dll: header line\n",
        "# source: header line\n",
        "# columns: header line\n",
        "Old\t0x500\n",
        "Stubbed\t0x500\tstub\n",
        "OfXp\t0x501\n",
        "OfXpDroppedLater\t0x501\tmax=0x502\n",
        "DroppedBeforeXp\t0x500\tmax=0x500\n",
        "OfServer2003\t0x502\n",
        "OfVista\t0x600\n",
        "GetModuleHandleExA\t0x500\n",
    ])

    def test_rows(self):
        rows = [
            # dll, name, target, refused
            ("kernel32.dll", "Old", 0x500, False),
            ("kernel32.dll", "Stubbed", 0x500, False),
            ("kernel32.dll", "OfXp", 0x500, True),
            ("kernel32.dll", "OfXp", 0x501, False),
            ("kernel32.dll", "OfXpDroppedLater", 0x501, False),
            ("kernel32.dll", "DroppedBeforeXp", 0x500, True),
            ("kernel32.dll", "OfServer2003", 0x501, True),
            ("kernel32.dll", "OfVista", 0x501, True),
            ("kernel32.dll", "Missing", 0x501, True),
            ("kernel32.dll", "#12", 0x501, True),
            ("kernel32.dll", "GetModuleHandleExA", 0x500, True),  # listed too low
            ("kernel32.dll", "GetModuleHandleExA", 0x501, False),
            ("ole32.dll", "CoInitialize", 0x501, True),  # no list for the DLL
        ]
        lists = {"kernel32.dll": self.LIST}
        for dll, name, target, refused in rows:
            with self.subTest(dll=dll, name=name, target=hex(target)):
                self.assertEqual(refused, check_imports.verdict(lists, dll, name, target) is not None)

    def test_allowed_names_pass(self):
        lists = {"kernel32.dll": self.LIST}
        saved = dict(check_imports.ALLOWED)
        try:
            check_imports.ALLOWED[("kernel32.dll", "OfVista")] = ("a reason", "where it was checked")
            self.assertIsNone(check_imports.verdict(lists, "kernel32.dll", "OfVista", 0x500))
            self.assertIsNotNone(check_imports.verdict(lists, "kernel32.dll", "Missing", 0x500))
        finally:
            check_imports.ALLOWED.clear()
            check_imports.ALLOWED.update(saved)


class BuiltFile(unittest.TestCase):
    def failures(self, target):
        return check_imports.check_file(check_imports.read_lists(LISTS), NEWER, target)

    def test_newer_imports_are_named(self):
        name = os.path.basename(NEWER)
        rows = [
            (0x500, ["kernel32.dll GetModuleHandleExA", "kernel32.dll GetTickCount64"]),
            (0x501, ["kernel32.dll GetTickCount64"]),
        ]
        for target, refused in rows:
            with self.subTest(target=hex(target)):
                found = self.failures(target)
                named = sorted(re.sub(r"^FAIL %s: (\S+ \S+): .*" % re.escape(name), r"\1", s) for s in found)
                self.assertEqual(refused, named, found)

    def test_a_file_that_is_no_program_fails(self):
        text = os.path.join(LISTS, "README.md")
        found = check_imports.check_file(check_imports.read_lists(LISTS), text, 0x500)
        self.assertEqual(["FAIL README.md: cannot read its imports: no MZ header"], found)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
