#!/usr/bin/env python3
"""zrkhost sweep over members that end its workers, and over a plug-in of 30,000 members.

  check_workers.py SOURCE_DIR BUILD_DIR

ZRKEndingsPlugin: a computed property's setter that faults on a negative value is found with a
negative value; a member is left out once it has ended a worker three times at one place, and not
before, with the other calls that found the same counted in "also found by N more calls"; a crash
under one failing entry does not keep the member's other failing entries from being tried.
ZRKManyPlugin: with 30,000 members the sweep gets past its setup and sweeps the member named.
"""
import re
import subprocess
import sys

source, build = sys.argv[1], sys.argv[2]
bindir = build + "/bin"
failures = []


def run(*args):
    """zrkhost with ARGS, from the bin folder: exit code, standard output, standard error."""
    p = subprocess.run([source + "/scripts/wine-run", build, bindir + "/zrkhost.exe", *args], cwd=bindir,
                       capture_output=True, timeout=600)
    out = p.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    return p.returncode, out, p.stderr.decode("utf-8", "replace")


def expect(condition, what):
    if not condition:
        failures.append(what)
    return condition


def findings(text, library):
    """The findings of a text report, in order: (member, {label: value}), where a line with no
    label ("also found by ...", "left out: ...") is kept under its first words."""
    out = []
    for block in text.split("\n\n"):
        lines = block.split("\n")
        m = re.match(r"^%s: (.*)$" % library, lines[0])
        if not m:
            continue
        fields = {}
        for line in lines[1:]:
            also = re.match(r"^  also found by (\d+) more calls?$", line)
            labelled = re.match(r"^  ([a-z ]+): (.*)$", line)
            if also:
                fields["also found by"] = int(also.group(1))
            elif labelled:
                fields[labelled.group(1)] = labelled.group(2)
        out.append((m.group(1), fields))
    return out


# (member, fault point, an argument that shows it, further calls alike, left out)
ENDINGS = [
    ("GaugeZRK.Level as Integer (set)", "none", r"^\(-\d+\)$", 2, True),
    ("EndZRK(n as Integer) as Integer", "none", r"^\(1\)$", 2, True),
    # Both failing entries are tried in the benign call and in each call after it, until the
    # first place has ended three workers; the second has ended two by then.
    ("TwoPlacesZRK(n as Integer) as Integer", "REALBuildString fails at its 1st call within the call",
     r"^\(1\)$", 2, True),
    ("TwoPlacesZRK(n as Integer) as Integer", "newMemoryBlock fails at its 1st call within the call",
     r"^\(1\)$", 1, False),
]


def check_endings():
    code, out, err = run("sweep", "--seed", "1", "--host-version", "2006", "ZRKEndingsPlugin_test.dll")
    expect(code == 1, "endings: exit %d, not 1: %s" % (code, err))
    found = findings(out, "ZRKEndingsPlugin_test")
    got = [(member, f.get("fault point")) for member, f in found]
    expect(got == [(e[0], e[1]) for e in ENDINGS], "endings: found %s\n%s" % (got, out))
    for member, fault, argument, alike, left_out in ENDINGS:
        f = next((f for m, f in found if m == member and f.get("fault point") == fault), None)
        if f is None:
            continue
        what = "%s under %s" % (member, fault)
        expect(re.match(argument, f.get("arguments", "")), "%s: arguments %r" % (what, f.get("arguments")))
        expect(re.match(r"^exception 0xc0000005 \(access violation writing 0x0000000[04]\) at "
                        r"ZRKEndingsPlugin_test\.dll\+0x[0-9a-f]+$", f.get("found", "")),
               "%s: found %r" % (what, f.get("found")))
        expect(f.get("also found by", 0) == alike,
               "%s: also found by %s more calls, not %d" % (what, f.get("also found by", 0), alike))
        expect(("left out" in f) == left_out, "%s: left out %s, not %s" % (what, "left out" in f, left_out))


def check_many():
    code, out, err = run("sweep", "--seed", "1", "--host-version", "2006", "--only", "ManyZRK29000",
                         "ZRKManyPlugin_test.dll")
    summary = out.rstrip("\n").split("\n")[-1]
    expect(code == 0 and err == "", "many: exit %d\n%s%s" % (code, out, err))
    expect(re.match(r"^0 findings in [1-9]\d* calls over 1 member \(seed 1; host version 2006\)$", summary),
           "many: summary %r\n%s" % (summary, out))


check_endings()
check_many()
for f in failures:
    print("FAIL " + f)
print("ok" if not failures else "%d failures" % len(failures))
sys.exit(1 if failures else 0)
