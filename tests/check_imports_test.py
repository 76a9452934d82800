#!/usr/bin/env python3
"""The import check itself: what it accepts for each Windows version; that it refuses, by file,
DLL and function, a built DLL that imports newer functions; and, over import tables made here,
that it refuses an import by ordinal by its number and fails a file whose table reads as empty.
check_imports_test.py LISTS_DIR NEWER_IMPORTS_DLL"""
import os
import re
import shutil
import struct
import sys
import tempfile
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
        "EndsAtXp\t0x500\tmax=0x501\n",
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
            ("kernel32.dll", "EndsAtXp", 0x500, False),  # still there on XP
            ("kernel32.dll", "EndsAtXp", 0x501, False),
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


def pe32(imports, table=True):
    """A PE32 file of one section whose import table holds IMPORTS, [(dll, [name or ordinal])],
    in that order; with TABLE false its directory entry for imports is zero."""
    section_rva, section_raw = 0x1000, 0x200
    body = bytearray(20 * (len(imports) + 1))  # the descriptors, then a zero one
    for i, (dll, entries) in enumerate(imports):
        lookup = len(body)
        body += bytes(4 * (len(entries) + 1))
        words = []
        for entry in entries:
            if isinstance(entry, int):
                words.append(0x80000000 | entry)
            else:
                words.append(section_rva + len(body))
                body += b"\0\0" + entry.encode("ascii") + b"\0"
        struct.pack_into("<%dI" % len(words), body, lookup, *words)
        name = section_rva + len(body)
        body += dll.encode("ascii") + b"\0"
        struct.pack_into("<5I", body, 20 * i, section_rva + lookup, 0, 0, name, section_rva + lookup)
    pe = 0x40
    data = bytearray(section_raw) + body
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, pe)
    data[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", data, pe + 4, 0x14C, 1, 0, 0, 0, 224, 0x2102)
    optional = pe + 24
    struct.pack_into("<H", data, optional, 0x10B)
    struct.pack_into("<II", data, optional + 104, section_rva if table else 0, len(body))
    struct.pack_into("<IIII", data, optional + 224 + 8, len(body), section_rva, len(body), section_raw)
    return bytes(data)


class MadeFile(unittest.TestCase):
    """Import tables made here, each in a file of its own."""

    def failures(self, imports, table=True):
        folder = tempfile.mkdtemp()
        try:
            path = os.path.join(folder, "made.dll")
            with open(path, "wb") as f:
                f.write(pe32(imports, table))
            return check_imports.check_file(check_imports.read_lists(LISTS), path, 0x501)
        finally:
            shutil.rmtree(folder)

    def test_names_of_the_lists_pass(self):
        self.assertEqual([], self.failures([("KERNEL32.dll", ["GetTickCount", "ExitProcess"]),
                                            ("user32.dll", ["MessageBoxA"])]))

    def test_an_import_by_ordinal_is_refused_by_its_number(self):
        found = self.failures([("kernel32.dll", ["GetTickCount", 12]), ("user32.dll", [0x1234])])
        self.assertEqual(["kernel32.dll #12", "user32.dll #4660"],
                         [re.sub(r"^FAIL made\.dll: (\S+ \S+): not in the export list; .*", r"\1", s)
                          for s in found])

    def test_a_table_that_reads_as_empty_fails(self):
        rows = [
            ("no import table", [("kernel32.dll", ["GetTickCount"])], False),
            ("a table of no descriptor", [], True),
            ("a DLL with no entries", [("kernel32.dll", [])], True),
        ]
        for name, imports, table in rows:
            with self.subTest(name):
                self.assertEqual(["FAIL made.dll: no import of kernel32.dll read"],
                                 self.failures(imports, table))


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
