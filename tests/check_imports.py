#!/usr/bin/env python3
"""Every name a DLL or program imports must be exported by the oldest Windows it is meant to load
on, and still by Windows XP: the system DLLs' export lists in LISTS_DIR give, per name, the lowest
Windows NT version that exports it (and, for a few, the last).

check_imports.py LISTS_DIR --windows VERSION FILE... [--windows VERSION FILE...]

VERSION is 0x500 (Windows 2000) or 0x501 (Windows XP). A failure names the file, the DLL and the
function, and why; ALLOWED is the only way past it."""
import os
import struct
import sys

XP = 0x501
VERSIONS = {0x500: "Windows 2000", 0x501: "Windows XP", 0x502: "Windows Server 2003", 0x600: "Windows Vista",
            0x601: "Windows 7", 0x602: "Windows 8", 0xA00: "Windows 10"}

# Imports that may pass although the lists do not show them on the file's Windows:
# (dll, name): (why the file may import it, where that was checked). None today.
ALLOWED = {}

# Names the lists give at 0x500 that came later. The lists' source flags no version for them:
# (dll, name): (the first version that exports it, where that is known from).
XP_DOCUMENTED = "Microsoft's documentation of the function: Windows XP and later"
LATER = {
    ("kernel32.dll", "InitializeConditionVariable"): (0x600, "the lists' README"),
    ("advapi32.dll", "RegDeleteTreeW"): (0x600, "the lists' README"),
    ("advapi32.dll", "EventRegister"): (0x600, "the lists' README"),
    ("version.dll", "GetFileVersionInfoExW"): (0x600, "the lists' README"),
    ("kernel32.dll", "GetModuleHandleExA"): (0x501, XP_DOCUMENTED),
    ("kernel32.dll", "GetModuleHandleExW"): (0x501, XP_DOCUMENTED),
    ("kernel32.dll", "AddVectoredExceptionHandler"): (0x501, XP_DOCUMENTED),
    ("kernel32.dll", "RemoveVectoredExceptionHandler"): (0x501, XP_DOCUMENTED),
}


class BadFile(Exception):
    pass


def named(version):
    return "0x%X (%s)" % (version, VERSIONS.get(version, "unknown"))


def read_lists(folder):
    """{dll: {name: (lowest, last or None)}} from every <dll>.txt of the folder."""
    lists = {}
    for file in sorted(os.listdir(folder)):
        if file.endswith(".txt"):
            with open(os.path.join(folder, file), encoding="ascii") as f:
                lists[file[:-4] + ".dll"] = read_list(f)
    return lists


def read_list(lines):
    names = {}
    for line in lines:
        if line.startswith("#"):
            continue
        columns = line.rstrip("\n").split("\t")
        last = None
        for note in columns[2:]:
            if note.startswith("max="):
                last = int(note[4:], 16)
        names[columns[0]] = (int(columns[1], 16), last)
    return names


def verdict(lists, dll, name, target):
    """None when `name` of `dll` is exported from `target` through Windows XP, else why not."""
    if (dll, name) in ALLOWED:
        return None
    if (dll, name) in LATER:
        lowest, last = LATER[(dll, name)][0], None
    elif dll not in lists:
        return "no export list for this DLL"
    elif name not in lists[dll]:
        return "not in the export list"
    else:
        lowest, last = lists[dll][name]
    if lowest > target:
        return "exported from %s on" % named(lowest)
    if last is not None and last < XP:
        return "last exported by %s" % named(last)
    return None


def pe_imports(path):
    """[(dll in lower case, name or "#ordinal")] from the import table of a PE32 file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        raise BadFile("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise BadFile("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x10B:
        raise BadFile("not PE32")
    table_rva = struct.unpack_from("<I", data, optional + 104)[0]  # data directory 1: imports
    headers = optional + optional_size
    spans = [struct.unpack_from("<IIII", data, headers + 40 * i + 8) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise BadFile("address 0x%x lies in no section" % rva)

    def text(rva):
        start = offset(rva)
        return data[start:data.index(b"\0", start)].decode("ascii")

    imports = []
    descriptor = offset(table_rva) if table_rva else None
    while descriptor is not None:
        lookup, _, _, name, thunks = struct.unpack_from("<5I", data, descriptor)
        if not (lookup or name or thunks):
            break
        dll = text(name).lower()
        entry = offset(lookup or thunks)
        while struct.unpack_from("<I", data, entry)[0]:
            value = struct.unpack_from("<I", data, entry)[0]
            imports.append((dll, "#%d" % (value & 0xFFFF) if value & 0x80000000 else text(value + 2)))
            entry += 4
        descriptor += 20
    return imports


def check_file(lists, path, target):
    """The failure lines of one file, empty when every import is there on its Windows."""
    shown = os.path.basename(path)
    try:
        imports = pe_imports(path)
    except (OSError, BadFile, struct.error, ValueError) as e:
        return ["FAIL %s: cannot read its imports: %s" % (shown, e)]
    # Every program imports kernel32: without it the table was not read.
    if not any(dll == "kernel32.dll" for dll, _ in imports):
        return ["FAIL %s: no import of kernel32.dll read" % shown]
    failures = []
    for dll, name in imports:
        why = verdict(lists, dll, name, target)
        if why:
            failures.append("FAIL %s: %s %s: %s; the file must load on %s" % (shown, dll, name, why,
                                                                              named(target)))
    return failures


def targets(arguments):
    """[(file, version)] from groups of `--windows VERSION FILE...`."""
    pairs, target, rest = [], None, list(arguments)
    while rest:
        argument = rest.pop(0)
        if argument == "--windows":
            target = int(rest.pop(0), 16)
        elif target is None:
            raise ValueError("--windows VERSION must come before " + argument)
        else:
            pairs.append((argument, target))
    return pairs


def main(arguments):
    lists = read_lists(arguments[0])
    files = targets(arguments[1:])
    failures = [] if files else ["FAIL no file named"]
    for path, target in files:
        found = check_file(lists, path, target)
        if not found:
            also = "" if target == XP else " and Windows XP"
            print("ok %s: every import exported by %s%s" % (os.path.basename(path), named(target), also))
        failures += found
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
