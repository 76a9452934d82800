#!/usr/bin/env python3
"""The Markdown documents of an unpacked package name only files that are in it, or say plainly
that a file is in the source tree: every path written in code (`docs/sweep.md`, `dist/`, a
name with a slash) either lies in the package, beside the document or from the package's top, or
stands in a paragraph that says "source tree" or "the sources". A placeholder (`NAME.rbs`,
`<Library>.md`) is no file and is let be.

check_doc_names.py PACKAGE_ROOT
"""
import glob
import os
import re
import sys

SAYS_SOURCE = re.compile(r"source tree|the sources")


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: check_doc_names.py PACKAGE_ROOT")
    root = argv[1]
    documents = sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    if not documents:
        sys.exit(f"FAIL no Markdown documents under {root}/docs")
    failures = 0
    for document in documents:
        with open(document, encoding="utf-8") as f:
            text = f.read()
        for paragraph in re.split(r"\n\s*\n", text):
            flat = " ".join(paragraph.split())
            for name in re.findall(r"`([^`\s]+)`", paragraph):
                if "/" not in name or "<" in name or "NAME" in name or "//" in name:
                    continue
                name = name.lstrip("./") if name.startswith("./") else name
                here = os.path.join(os.path.dirname(document), name)
                if os.path.exists(os.path.join(root, name)) or os.path.exists(here) or SAYS_SOURCE.search(flat):
                    continue
                failures += 1
                print(f"FAIL {os.path.relpath(document, root)} names `{name}`, which is not in the package, "
                      f"in a paragraph that does not say it is in the source tree:\n  {flat[:300]}")
    if failures:
        return 1
    print(f"ok {len(documents)} documents name only what the package holds, or the source tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
