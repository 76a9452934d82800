#!/usr/bin/env python3
"""zrkhost sweep as a plug-in author runs it.

  check_sweep.py SOURCE_DIR BUILD_DIR planted
      The plug-in with planted faults and one sound member: each fault found once, named by its
      member and an argument that shows it, the sound member never; every printed reproduction,
      pasted into a shell, ends the way the fault does; --json is strict JSON with the same
      findings; --verbose, --seed, --budget, --only, and the exit codes of usage errors and of
      plug-ins that cannot be loaded; plug-ins that hold, flood, close or forge their worker's
      channel; the host entries a plug-in asks for that zrkhost does not offer.
  check_sweep.py SOURCE_DIR BUILD_DIR shipped DLL [MEMBER...]
      A shipped DLL: exit 0 and nothing but the summary, and a line for each MEMBER named, whose
      message boxes the sweep answered.
"""
import concurrent.futures
import json
import re
import subprocess
import sys

source, build, mode = sys.argv[1], sys.argv[2], sys.argv[3]
bindir = build + "/bin"
failures = []

PLANTED = "ZRKPlantedPlugin_test.dll"
PLANTED_MEMBERS = 10  # the globals of planted_plugin.cpp
VERSIONS = "host versions 2006, 5.5, 5.2 and 4.5"


def run(*args, timeout=600):
    """zrkhost with ARGS, from the bin folder: exit code, standard output, standard error."""
    p = subprocess.run([source + "/scripts/wine-run", build, bindir + "/zrkhost.exe", *args], cwd=bindir,
                       capture_output=True, timeout=timeout)
    return p.returncode, p.stdout.decode("utf-8", "replace").replace("\r\n", "\n"), p.stderr.decode("utf-8", "replace")


def fail(what):
    failures.append(what)


def expect(condition, what):
    if not condition:
        fail(what)
    return condition


def findings(text, library="ZRKPlantedPlugin_test"):
    """The findings of a text report: header line -> the lines under it, by their label."""
    out = {}
    for block in text.split("\n\n"):
        lines = block.split("\n")
        m = re.match(r"^%s: (.*)$" % library, lines[0])
        if not m:
            continue
        fields, label = {}, None
        for line in lines[1:]:
            f = re.match(r"^  ([a-z ]+): (.*)$", line)
            alike = re.match(r"^  also found by (\d+) more calls?$", line)
            if alike:
                label = None
                fields["also found by"] = alike.group(1)
            elif f:
                label = f.group(1)
                fields[label] = f.group(2)
            elif label and line.startswith("      "):
                fields[label] += "\n" + line[6:]
        if m.group(1) in out:
            fail("found twice: " + m.group(1))
        out[m.group(1)] = fields
    return out


def nonzero(code):
    return code != 0


# member -> (an argument that shows the fault, what was found, how its reproduction ends: an exit
# code, a test of it, or None for a finding no script makes)
PLANTED_FAULTS = {
    "TwiceZRK(n as Integer) as Integer": (
        r"\((-1|-2147483648|-65536)\)",
        r"^exception 0xc0000005 \(access violation writing 0x00000000\) at ZRKPlantedPlugin_test\.dll\+0x[0-9a-f]+$",
        3),
    "TagZRK(s as String) as String": (
        r'^\(.*\)$', r'^references left alive: string ".*" with 1 reference\(s\)$', 4),
    "ChecksumZRK(b as MemoryBlock) as Integer": (
        r"^\(NewMemoryBlock\(\d+\)\)$",
        r"^a read 0 bytes past the end of the data of a memory block of \d+ bytes, on its guard page: "
        r"exception 0xc0000005 \(access violation reading 0x[0-9a-f]+\) at ZRKPlantedPlugin_test\.dll\+0x[0-9a-f]+$",
        3),
    "CountOfZRK(c as CounterZRK) as Integer": (
        r"^\(Nil\)$",
        r"^exception 0xc0000005 \(access violation reading 0x000000[0-9a-f]{2}\) at ZRKPlantedPlugin_test\.dll\+0x[0-9a-f]+$",
        3),
    "SettleZRK(n as Integer) as Integer": (r"^\(3\)$", r"^did not return within 2 s \(--timeout\)$", 5),
    # Ends of the process that are no fault: the call is named, not the one before it. What
    # zrkhost run makes of a plug-in that ends its process is the runner's: not 0 for the exit.
    "ExitZRK(n as Integer) as Integer": (r"^\(65536\)$", r"^the process ended with exit code 9$", nonzero),
    "ForgeZRK(n as Integer) as Integer": (
        r"^\(2147483647\)$", r"^the process ended with exit code 0$", lambda code: True),
    # What it wrote to the channel, refused: no "done" ended the sweep early, no "found" was taken.
    "(the worker's channel)": (
        r"^$",
        r'^\d+ records on the worker\'s channel that the worker did not write \(the plug-in, or a process it started, '
        r'did\) were refused; its worker ended in call \d+, ForgeZRK\(n as Integer\) as Integer on - \(2147483647\); '
        r'the first: "found\\tleak\\treferences left alive: none, honestly"$',
        None),
    # Under Wine, zrkhost run waits for its --timeout after an overflow in a plug-in: the command is
    # checked, not run.
    "DeepZRK(n as Integer) as Integer": (
        r"^\(255\)$", r"^exception 0xc00000fd \(stack overflow\) at ZRKPlantedPlugin_test\.dll\+0x[0-9a-f]+$", None),
    "ScrubZRK(b as MemoryBlock)": (
        r"^\(NewMemoryBlock\(\d+\)\)$",
        r"^overwrote a host record: the reference count, mark, class, data address and size of a record of "
        r"MemoryBlock, and 3 unused words of its header$",
        1),
}


def reproduce(command):
    """The command as printed, run by a shell in which zrkhost is the one of this build."""
    shell = 'zrkhost() { "%s/scripts/wine-run" "%s" "%s/zrkhost.exe" "$@"; }\n%s' % (source, build, bindir, command)
    p = subprocess.run(["bash", "-c", shell], cwd=bindir, capture_output=True, timeout=120)
    return p.returncode, p.stderr.decode("utf-8", "replace")


def check_planted_text():
    code, out, err = run("sweep", "--seed", "7", "--timeout", "2", PLANTED)
    expect(code == 1, "planted: exit %d, not 1: %s" % (code, err))
    expect("PrefixZRK" not in out, "planted: the sound member is named:\n" + out)
    # Nothing but the report: the plug-in's workers cannot write to the sweep's own output.
    expect(out.startswith("ZRKPlantedPlugin_test: "), "planted: the report starts with %r" % out[:200])
    found = findings(out)
    expect(sorted(found) == sorted(PLANTED_FAULTS), "planted: found %s, not %s" % (sorted(found), sorted(PLANTED_FAULTS)))
    summary = out.rstrip("\n").split("\n")[-1]
    expect(re.match(r"^%d findings in \d+ calls over %d members \(seed 7; %s\)$" % (len(PLANTED_FAULTS), PLANTED_MEMBERS,
                                                                                  VERSIONS), summary),
           "planted: summary " + repr(summary))
    for member, (argument, what, ends) in PLANTED_FAULTS.items():
        f = found.get(member)
        if not f:
            continue
        expect(re.search(argument, f.get("arguments", "")), "%s: arguments %r" % (member, f.get("arguments")))
        expect(f.get("fault point") == "none", "%s: fault point %r" % (member, f.get("fault point")))
        expect(re.match(what, f.get("found", "")), "%s: found %r" % (member, f.get("found")))
        command = f.get("reproduce", "")
        if member.startswith("("):
            expect(command == "no script makes this call", "%s: reproduce %r" % (member, command))
            continue
        expect(" --stand-ins " in command and " --select-cancel " in command,
               "%s: reproduced without the sweep's stand-ins: %r" % (member, command))
        if expect(command.startswith("zrkhost run "), "%s: reproduce %r" % (member, command)) and ends is not None:
            code, err = reproduce(command)
            ok = ends(code) if callable(ends) else code == ends
            expect(ok, "%s: the reproduction ended with %d, not %r:\n%s\n%s" % (member, code, ends, command, err))
    return out


def strict(text):
    def pairs(p):
        keys = [k for k, _ in p]
        if len(keys) != len(set(keys)):
            raise ValueError("duplicate key in %r" % keys)
        return dict(p)

    def constant(name):
        raise ValueError("not JSON: " + name)

    return json.loads(text, strict=True, object_pairs_hook=pairs, parse_constant=constant)


def check_planted_json(text, json_run):
    code, out, err = json_run
    expect(code == 1, "--json: exit %d" % code)
    try:
        doc = strict(out)
    except ValueError as e:
        return fail("--json: not strict JSON: %s\n%s" % (e, out))
    for key, value in (("plugin", PLANTED), ("hostVersion", 2006), ("methodRecord", "MethodDefinition"), ("seed", 7)):
        expect(doc.get(key) == value, "--json: %s is %r" % (key, doc.get(key)))
    expect(re.match(r"^zrkhost \d+\.\d+\.\d+$", doc.get("tool", "")), "--json: tool %r" % doc.get("tool"))
    members = sorted(f["member"] for f in doc["findings"])
    expect(members == sorted(PLANTED_FAULTS), "--json: findings of %s" % members)
    printed = findings(text)
    for f in doc["findings"]:
        shown = printed.get(f["member"], {}).get("reproduce", "").replace("\n      ", "\n")
        expect((f["reproduce"] or "no script makes this call") == shown, "--json: %s reproduced by %r, printed %r" % (f["member"], f["reproduce"], shown))
    expect(doc["summary"]["text"] == text.rstrip("\n").split("\n")[-1], "--json: summary " + repr(doc["summary"]))


def check_options():
    code, out, err = run("sweep", "--verbose", "--seed", "7", "--host-version", "2006", "--only", "TwiceZRK", PLANTED)
    calls = re.search(r"in (\d+) calls over 1 member \(seed 7; host version 2006\)$", out.rstrip("\n"))
    listed = re.findall(r"^call (\d+): ", out, re.M)
    if expect(calls, "--verbose --only: summary of %r" % out[-300:]):
        expect(len(listed) == int(calls.group(1)), "--verbose lists %d calls of %s" % (len(listed), calls.group(1)))
    # TwiceZRK is the first member: every worker starts at its first case, the first at case 0.
    expect(listed[:1] == ["0"], "--verbose --only: the first call listed is %r" % listed[:1])
    expect(re.search(r"^call \d+: TwiceZRK\(n as Integer\) as Integer on - \(-1\): exception 0xc0000005", out, re.M),
           "--verbose: the crashing call is not listed with what it found")
    expect(code == 1 and "TagZRK" not in out, "--only TwiceZRK: exit %d, other members: %s" % (code, out[-500:]))
    code, out, err = run("sweep", "--budget", "1", "--timeout", "5", "--seed", "7", PLANTED)
    budget = re.search(r"; the budget of 1 s ran out( in .+)?: (\d) of %d members reached$" % PLANTED_MEMBERS,
                       out.rstrip("\n"))
    expect(budget and int(budget.group(2)) < PLANTED_MEMBERS, "--budget 1: %r" % out[-300:])
    ramstream = "../dist/ZRKRamStreamPlugin.dll"
    code, first, err = run("sweep", "--verbose", "--host-version", "2006", ramstream)
    seed = re.search(r"\(seed (\d+); host version 2006\)$", first.rstrip("\n"))
    if expect(code == 0 and seed, "no seed printed: exit %d %r %s" % (code, first[-300:], err)):
        code, again, err = run("sweep", "--verbose", "--host-version", "2006", "--seed", seed.group(1), ramstream)
        expect(again == first, "--seed %s: another sweep than the one that printed it" % seed.group(1))
        code, other, err = run("sweep", "--verbose", "--host-version", "2006", "--seed", str(int(seed.group(1)) + 1),
                               ramstream)
        expect(other != first, "--seed: another seed, the same sequences")


def check_fault_point():
    """A leak only when the host fails to make a string: the reproduction fails it too, counting the
    strings the receiver made first."""
    code, out, err = run("sweep", "--json", "--seed", "7", "--host-version", "2006", "--only", "HolderZRK.Pair",
                         "ZRKEchoPlugin_test.dll")
    expect(code == 1, "fault point: exit %d %s" % (code, err))
    try:
        doc = strict(out)
    except ValueError as e:
        return fail("fault point: not strict JSON: %s" % e)
    if not expect(len(doc["findings"]) == 1, "fault point: findings %r" % doc["findings"]):
        return
    f = doc["findings"][0]
    expect(f["member"] == "HolderZRK.Pair as String" and f["kind"] == "leak" and 'string "first"' in f["what"],
           "fault point: found %r" % f)
    expect(f["faultPoint"] == {"entry": "REALBuildString", "call": 2, "scriptCall": 3},
           "fault point: %r" % f["faultPoint"])
    code, err = reproduce(f["reproduce"])
    expect(code == 4 and 'string "first" with 1 reference(s)' in err, "fault point: reproduced with %d %s" % (code, err))
    code, err = reproduce(f["reproduce"].replace(" --fail REALBuildString:3", ""))
    expect(code == 0, "fault point: without it the script ends with %d %s" % (code, err))


def check_refusals():
    rows = [
        ("no plug-in", ["sweep"], "no plug-in given"),
        ("two plug-ins", ["sweep", PLANTED, PLANTED], "one plug-in at a time"),
        ("unknown option", ["sweep", "--fast", PLANTED], "unknown option --fast"),
        ("a seed that is no number", ["sweep", "--seed", "x", PLANTED],
         '--seed takes a whole number from 0 to 4294967295, not "x"'),
        ("a seed in exponent form", ["sweep", "--seed", "1e2", PLANTED],
         '--seed takes a whole number from 0 to 4294967295, not "1e2"'),
        ("no budget", ["sweep", "--budget", "0", PLANTED],
         '--budget takes a number of seconds above 0 and up to 604800, not "0"'),
        ("a button no message box has", ["sweep", "--press", "8", PLANTED],
         '--press takes a button number from 1 to 7, not "8"'),
        ("a member it does not register", ["sweep", "--only", "NoSuchZRK", PLANTED], "--only NoSuchZRK names no member"),
        ("a missing file", ["sweep", "none.dll"], "zrkhost sweep: cannot load none.dll: no such file"),
        ("a file that is no DLL", ["sweep", "../CMakeCache.txt"],
         "zrkhost sweep: cannot load ../CMakeCache.txt: not a 32-bit Windows DLL (no executable header)"),
        ("a plug-in that crashes as it registers", ["sweep", "ZRKCrashPlugin_test.dll"],
         "ZRKCrashPlugin_test.dll: it crashed while loading: exception 0xc0000005"),
        ("a plug-in that never finishes registering", ["sweep", "--timeout", "1", "ZRKStuckPlugin_test.dll"],
         "ZRKStuckPlugin_test.dll: loading did not finish within 1 s"),
    ]
    for name, args, message in rows:
        code, out, err = run(*args)
        expect(code == 2 and message in err and out == "", "%s: exit %d, %r %r" % (name, code, out, err))


# plug-in, options -> the findings (member: what was found, its host version or None), by rows
WORKER_TROUBLE = [
    # One that crashes while registering at 4.5 alone: what the other versions found stays, and
    # the refused record is one finding, not one for each worker.
    ("ZRKLatePlugin", ["--timeout", "2"], {
        "(registration)": (r"^global method: method 0 has no readable declaration$", None),
        "CrashZRK(n as Integer) as Integer": (r"^exception 0xc0000005 ", None),
        "(loading the plug-in)": (r"^it crashed while loading: exception 0xc0000005 ", "4.5")}),
    # Processes it starts hold the crashed worker's channel (an inheritable copy made by hand), one
    # silent, one writing without end: the sweep goes on at once, not after --timeout, and what
    # was written is refused.
    ("ZRKSpawnPlugin", ["--timeout", "900", "--host-version", "2006"], {
        "SpawnZRK() as Integer": (r"^exception 0xc0000005 ", None),
        "FloodZRK() as Integer": (r"^exception 0xc0000005 ", None),
        "(the worker's channel)": (r'^\d+ records? on the worker\'s channel .* the first: "flood"$', None)}),
    # It closes its worker's channel and goes on: the worker is ended after --timeout, and what it
    # could no longer send names the call.
    ("ZRKClosePlugin", ["--timeout", "2", "--host-version", "2006"], {
        "CloseZRK() as Integer": (r"^did not return within 2 s \(--timeout\)$", None)}),
    # It learns the secret of the worker's records and says, in the worker's name, that the sweep
    # is done: the member the sweep never got to is a finding, not a clean sweep.
    ("ZRKStealPlugin", ["--timeout", "5", "--host-version", "2006"], {
        "StealZRK() as Integer": (
            r"^the process ended with exit code 0 after its channel said the sweep was done, with 1 member never called$",
            None),
        "CrashZRK(n as Integer) as Integer": (r"^never called: the sweep's workers ended without getting to it$", None)}),
    # It learns the secret too and writes, in the worker's name, a start record of too few fields:
    # refused as the worker never sends it, and the call that wrote it is no finding of its own.
    ("ZRKMisfitPlugin", ["--timeout", "5", "--host-version", "2006"], {
        "(the worker's channel)": (
            r'^1 record on the worker\'s channel that the worker did not write \(the plug-in, or a process it started, '
            r'did\) were refused; the first: "start\\t999999", a start record of 2 fields, not 15$', None)}),
    # It keeps its worker from setting up the sweep, before the worker lists the members to call:
    # the one finding says so.
    ("ZRKHeldPlugin", ["--timeout", "2", "--host-version", "2006"], {
        "(setting up the sweep)": (
            r"^the worker did not get to its first call within 2 s \(--timeout\): reading the plug-in's registration "
            r"and making the sweep's cases took longer$", None)}),
]


def check_worker_trouble():
    for library, options, expected in WORKER_TROUBLE:
        try:
            code, out, err = run("sweep", "--seed", "1", *options, library + "_test.dll", timeout=120)
        except subprocess.TimeoutExpired:
            fail("%s: the sweep did not end" % library)
            continue
        found = findings(out, library + "_test")
        expect(code == 1 and sorted(found) == sorted(expected),
               "%s: exit %d, found %s, not %s\n%s" % (library, code, sorted(found), sorted(expected), err))
        for member, (what, version) in expected.items():
            f = found.get(member, {})
            expect(re.match(what, f.get("found", "")), "%s: %s found %r" % (library, member, f.get("found")))
            expect(f.get("host version") == version, "%s: %s at %r" % (library, member, f.get("host version")))
        refused = found.get("(registration)", {})
        expect("also found by" not in refused,
               "%s: the refused record also found by %s" % (library, refused.get("also found by")))


# What the plug-in asks for that zrkhost has not: one while registering, one in its call.
HOST_ENTRIES = ["REALRegisterNoSuchThingZRK", "REALGetArrayValueZRK"]


def check_host_entries():
    """Each host entry the plug-in asks for that zrkhost does not offer: one finding for the sweep
    (its four host versions, each worker), and none else."""
    code, out, err = run("sweep", "--seed", "1", "ZRKAskingPlugin_test.dll", timeout=300)
    blocks = [b.split("\n") for b in out.rstrip("\n").split("\n\n")]
    found = [[l[len("  found: "):] for l in b if l.startswith("  found: ")] for b in blocks[:-1]]
    expected = [["asks for host entry %s, which zrkhost does not offer" % e] for e in HOST_ENTRIES]
    expect(code == 1 and [b[0] for b in blocks[:-1]] == ["ZRKAskingPlugin_test: (host entries)"] * 2 and
           found == expected and "also found by" not in out,
           "host entries: exit %d, not once each:\n%s%s" % (code, out, err))
    expect(re.match(r"^2 findings in \d+ calls over 1 member \(seed 1; %s\)$" % VERSIONS, blocks[-1][-1]),
           "host entries: summary %r" % blocks[-1][-1])
    code, out, err = run("sweep", "--json", "--seed", "1", "ZRKAskingPlugin_test.dll", timeout=300)
    try:
        listed = [(f["member"], f["kind"], f["what"], f["alike"]) for f in json.loads(out)["findings"]]
    except (ValueError, KeyError) as e:
        listed = "not the JSON of a sweep: %s" % e
    expect(listed == [("(host entries)", "host entry", e[0], 0) for e in expected],
           "host entries: --json lists %s" % (listed,))


def check_shipped(dll, answered):

    code, out, err = run("sweep", "--seed", "1", "../dist/" + dll)
    lines = out.rstrip("\n").split("\n")
    expect(code == 0 and err == "", "%s: exit %d\n%s%s" % (dll, code, out, err))
    expect(re.match(r"^0 findings in \d+ calls over \d+ members \(seed 1; %s\)$" % VERSIONS, lines[-1]),
           "%s: summary %r" % (dll, lines[-1]))
    listed = [re.match(r"^answered: (.*) \(its message boxes and dialogs, with button 1\)$", l) for l in lines[:-1]]
    expect(all(listed), "%s: more than the summary:\n%s" % (dll, out))
    expect(sorted(m.group(1) for m in listed if m) == sorted(answered),
           "%s: answered %s, not %s" % (dll, [m.group(1) for m in listed if m], answered))


if mode == "planted":
    # Apart from one another, so they run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        text = pool.submit(check_planted_text)
        json_run = pool.submit(run, "sweep", "--json", "--seed", "7", "--timeout", "2", PLANTED)
        others = [pool.submit(f) for f in (check_options, check_refusals, check_fault_point, check_worker_trouble,
                                           check_host_entries)]
        check_planted_json(text.result(), json_run.result())
        for f in others:
            f.result()
else:
    check_shipped(sys.argv[4], sys.argv[5:])

for f in failures:
    print("FAIL " + f)
print("ok" if not failures else "%d failures" % len(failures))
sys.exit(1 if failures else 0)
