#!/usr/bin/env python3
"""zrkhost over every shipped DLL and the test plug-in with unusual declarations: the JSON (for
the default host and for one that reads short method records) parses
with a strict parser (no NaN or Infinity, no duplicate keys, no control characters, strings that
are valid Unicode), --check finds nothing in a shipped DLL, and --diff of a DLL against itself and
against its committed reference finds no differences.  check_zrkhost.py SOURCE_DIR BUILD_DIR DLL..."""
import concurrent.futures
import json
import subprocess
import sys

source, build, dlls = sys.argv[1], sys.argv[2], sys.argv[3:]
tool = build + "/bin/zrkhost.exe"
failures = []


def run(*args):
    p = subprocess.run([source + "/scripts/wine-run", build, tool, *args], capture_output=True)
    return p.returncode, p.stdout, p.stderr.decode("utf-8", errors="replace")


def no_duplicates(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key in " + repr(keys))
    return dict(pairs)


def refuse_constant(name):
    raise ValueError("not JSON: " + name)


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def check_json(dll, *options):
    code, out, err = run("--json", *options, dll)
    if code != 0:
        return "exit %d: %s" % (code, err)
    try:
        doc = json.loads(out.decode("utf-8"), strict=True, object_pairs_hook=no_duplicates, parse_constant=refuse_constant)
        for s in strings(doc):
            s.encode("utf-8")  # a lone surrogate is not text
    except ValueError as e:
        return "not strict JSON: %s" % e
    for key in ("tool", "plugin", "hostVersion", "methodRecord", "registrations"):
        if key not in doc:
            return "no %r" % key
    for r in doc["registrations"]:
        for m in r.get("methods", []) + ([r] if r["kind"] == "global" else []):
            if m["valid"] and not isinstance(m["parameters"], list):
                return "declaration %r not read" % m["declaration"]
    return None


def check(dll):
    found = []
    for options in ((), ("--host-version", "5.5")):
        problem = check_json(dll, *options)
        if problem:
            found.append("%s: --json %s: %s" % (dll, " ".join(options), problem))
    if "/dist/" in dll:
        code, out, err = run("--check", dll)
        if code != 0:
            found.append("%s: --check (exit %d):\n%r%s" % (dll, code, out, err))
    same = b"no differences\n"
    code, out, err = run("--diff", dll, dll)
    if code != 0 or out != same:
        found.append("%s: --diff against itself (exit %d): %r%s" % (dll, code, out, err))
    if "/dist/" in dll:
        page = "%s/docs/reference/%s.md" % (source, dll.rsplit("/", 1)[1][:-4])
        code, out, err = run("--diff", page, dll)
        if code != 0 or out != same:
            found.append("%s: --diff against its committed reference (exit %d): %r%s" % (dll, code, out, err))
    return found


with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
    for found in pool.map(check, dlls):
        failures.extend(found)

for f in failures:
    print("FAIL " + f)
print("ok %d plug-ins" % len(dlls) if not failures else "")
sys.exit(1 if failures else 0)
