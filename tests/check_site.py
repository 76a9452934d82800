#!/usr/bin/env python3
"""The documentation site as a reader's browser shows it: headless Chromium opens every page of
SITE_DIR and fails on a console error or an uncaught exception, a link or picture that does not
resolve (a missing page or file, or an id the page lacks), a member of a reference page without
an id or without a link from the index, a name of the search's list whose link leads nowhere, and a search that does not find a member it should, typed into the box of a
reference page or given to search.html. Without script, search.html still leads to the index.
Keeps a screenshot of a reference page and one of the search in SHOTS_DIR for a person to look at.

check_site.py SITE_DIR SHOTS_DIR

Chromium is driven over --remote-debugging-pipe with the DevTools protocol, so nothing but the
standard library and Debian's chromium package is needed (scripts/setup installs it); without
chromium the check fails. Chromium's own look-ups of names are refused (--host-resolver-rules):
the site is files alone, and the browser has nothing to ask the network.
"""
import base64
import fcntl
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

TIMEOUT = 20  # seconds for one answer of the browser; a page of the site loads in milliseconds

# (query, the link a result must have, what it is): a part of each kind of name, in other case too.
SEARCHES = [
    ("egerRectZ", "reference/ZRKRectPlugin.html#integerrectzrk", "a class, by the middle of its name"),
    ("resultbutton", "reference/ZRKMenuPlugin.html#standardalertzrk.resultbutton", "a property, in lower case"),
    ("DisplayZRK.FadeGammaT", "reference/ZRKResPlugin.html#displayzrk.fadegammato", "a method, as Class.Name"),
    ("SubMenu", "reference/ZRKMenuPlugin.html#menuzrk.submenu", "a computed property"),
    ("GetHash32", "reference/ZRKMainPlugin.html#global.gethash32zrk", "a global method"),
    ("CustomIconZ", "reference/ZRKIconPlugin.html#folderitem.addcustomiconzrk", "a method added to a host class"),
]
# Collected on each page once it has loaded.
PAGE_FACTS = """(() => ({
  ids: Array.from(document.querySelectorAll('[id]'), e => e.id),
  members: Array.from(document.querySelectorAll('.member'), e => e.id),
  links: Array.from(document.querySelectorAll('a[href]'), a => a.href),
  images: Array.from(document.images, i => ({src: i.src, ok: i.complete && i.naturalWidth > 0})),
  styled: getComputedStyle(document.querySelector('header.site') || document.body).position,
}))()"""


class Browser:
    """Chromium headless, spoken to through the pipe: one JSON message per NUL-terminated line."""

    def __init__(self, profile):
        exe = shutil.which("chromium")
        if exe is None:
            sys.exit("FAIL chromium is not installed (scripts/setup installs Debian's chromium package)")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [exe, "--headless", "--remote-debugging-pipe", f"--user-data-dir={profile}", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu", "--disable-extensions", "--disable-sync",
                "--disable-background-networking", "--disable-component-update", "--mute-audio",
                "--disable-dev-shm-usage",
                "--allow-file-access-from-files", "--host-resolver-rules=MAP * ~NOTFOUND", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        # The protocol's ends are file descriptors 3 (commands) and 4 (answers) of the browser; the
        # browser's ends are first moved to 10 and up, where moving them to 3 and 4 cannot clash.
        ends = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (to_browser_r, from_browser_w)]
        os.close(to_browser_r)
        os.close(from_browser_w)
        shell = f'exec "$@" 3<&{ends[0]} 4>&{ends[1]} {ends[0]}<&- {ends[1]}>&-'
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["bash", "-c", shell, "bash", *args], pass_fds=ends,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        for fd in ends:
            os.close(fd)
        self.messages = queue.Queue()
        self.next_id = 0
        self.events = []
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        pending = b""
        while True:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                self.messages.put(None)
                return
            pending += chunk
            while b"\0" in pending:
                line, pending = pending.split(b"\0", 1)
                self.messages.put(json.loads(line))

    def send(self, method, params=None, session=None):
        """The answer to one command; events that come meanwhile are kept in self.events."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self.take()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def take(self):
        try:
            message = self.messages.get(timeout=TIMEOUT)
        except queue.Empty:
            raise RuntimeError(f"the browser said nothing for {TIMEOUT} s")
        if message is None:
            self.log.seek(0)
            said = self.log.read().decode(errors="replace").strip().splitlines()[-10:]
            raise RuntimeError("the browser ended; it said:\n" + "\n".join(said))
        return message

    def wait_for(self, method, session):
        for i, event in enumerate(self.events):
            if event.get("method") == method and event.get("sessionId") == session:
                del self.events[i]
                return event
        while True:
            event = self.take()
            if event.get("method") == method and event.get("sessionId") == session:
                return event
            self.events.append(event)

    def close(self):
        try:
            self.send("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Tab:
    def __init__(self, browser, script=True):
        self.browser = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": 1100, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        if not script:
            self.send("Emulation.setScriptExecutionDisabled", {"value": True})

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def open(self, url):
        self.browser.events = [e for e in self.browser.events if e.get("sessionId") != self.session]
        self.send("Page.navigate", {"url": url})
        self.browser.wait_for("Page.loadEventFired", self.session)
        return self.evaluate(PAGE_FACTS)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def errors(self):
        """What the console said as an error, and uncaught exceptions, since the page opened."""
        found = []
        for event in self.browser.events:
            if event.get("sessionId") != self.session:
                continue
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append(params["exceptionDetails"].get("exception", {}).get("description")
                             or params["exceptionDetails"].get("text"))
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                found.append(" ".join(str(a.get("value", a.get("description"))) for a in params.get("args", [])))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                found.append(params["entry"].get("text", "") + " " + params["entry"].get("url", ""))
        return found

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


class Check:
    def __init__(self, site):
        self.site = os.path.realpath(site)
        self.failures = []

    def fail(self, message):
        self.failures.append(message)
        print("FAIL " + message)

    def url(self, page, query=""):
        """The file: URL of PAGE (a path below the site, with or without a #fragment)."""
        path, _, fragment = page.partition("#")
        return "file://" + urllib.parse.quote(os.path.join(self.site, path)) + query + (
            "#" + fragment if fragment else "")

    def page_of(self, url):
        """The file below the site that a file: URL names, and its fragment."""
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "file":
            return None, None
        return os.path.relpath(urllib.parse.unquote(parts.path), self.site), urllib.parse.unquote(parts.fragment)

    def resolves(self, url, ids):
        page, fragment = self.page_of(url)
        if page is None or page.startswith(".."):
            return False
        if not os.path.isfile(os.path.join(self.site, page)):
            return False
        return not fragment or fragment in ids.get(page, ())


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: check_site.py SITE_DIR SHOTS_DIR")
    check = Check(argv[1])
    shots = argv[2]
    os.makedirs(shots, exist_ok=True)
    pages = sorted(os.path.relpath(os.path.join(d, f), check.site) for d, _, files in os.walk(check.site)
                   for f in files if f.endswith(".html"))
    if "reference/ZRKRectPlugin.html" not in pages or "search.html" not in pages:
        sys.exit(f"FAIL {check.site} holds no site: {pages}")
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            run(browser, check, pages, shots)
        finally:
            browser.close()
    if check.failures:
        return 1
    print(f"ok {len(pages)} pages, their links and pictures, {len(SEARCHES)} searches")
    return 0


def run(browser, check, pages, shots):
    tab = Tab(browser)
    ids, links, members = {}, {}, {}
    for page in pages:
        facts = tab.open(check.url(page))
        for error in tab.errors():
            check.fail(f"{page}: the console says: {error}")
        if facts["styled"] != "sticky":
            check.fail(f"{page}: its style sheet is not applied")
        ids[page] = set(facts["ids"])
        links[page] = facts["links"]
        members[page] = facts["members"]
        for image in facts["images"]:
            if not image["ok"]:
                check.fail(f"{page}: the picture {image['src']} does not show")
    for page in pages:
        for link in links[page]:
            if not check.resolves(link, ids):
                check.fail(f"{page}: the link {link} leads nowhere")
    # The index links to every member of every library page (overloads share their first's row).
    indexed = {check.page_of(link) for link in links["reference/index.html"]}
    for page in pages:
        if page.startswith("reference/ZRK") and not members[page]:
            check.fail(f"{page}: no member has an id")
        for ident in members[page]:
            if re.fullmatch(r".*-\d+", ident) and re.sub(r"-\d+$", "", ident) in members[page]:
                continue
            if (page, ident) not in indexed:
                check.fail(f"reference/index.html does not link to {page}#{ident}")
    # Every name the search knows leads to its member.
    names = tab.evaluate("ZRK_NAMES")
    for name, kind, library, href, _ in names:
        if not check.resolves(check.url(href), ids):
            check.fail(f"names.js: {name} ({kind}, {library}) links to {href}, which is not there")
    known = {(n[3]) for n in names}
    for _, target, what in SEARCHES:
        if target not in known:
            check.fail(f"names.js lacks {target} ({what})")

    # The box on a reference page, as a reader types into it.
    reference = "reference/ZRKRectPlugin.html"
    tab.open(check.url(reference))
    tab.screenshot(os.path.join(shots, "reference.png"))
    for query, target, what in SEARCHES:
        found = tab.evaluate(f"""(() => {{
            const box = document.getElementById('q');
            box.value = {json.dumps(query)};
            box.dispatchEvent(new Event('input'));
            const list = box.parentNode.querySelector('.results');
            return {{shown: !list.hidden, links: Array.from(list.querySelectorAll('a'), a => a.href)}};
        }})()""")
        if not found["shown"] or check.url(target) not in found["links"]:
            check.fail(f"typing {query!r} on {reference} does not offer {target} ({what}): {found['links'][:5]}")
    tab.evaluate("""(() => { const box = document.getElementById('q'); box.value = 'FadeGamma';
        box.dispatchEvent(new Event('input')); })()""")
    tab.screenshot(os.path.join(shots, "search.png"))
    # search.html?q=, where the box's form leads.
    for query, target, what in SEARCHES:
        tab.open(check.url("search.html", "?q=" + urllib.parse.quote(query)))
        found = tab.evaluate("Array.from(document.querySelectorAll('#search-results a'), a => a.href)")
        if check.url(target) not in found:
            check.fail(f"search.html?q={query} does not find {target} ({what}): {found[:5]}")
    tab.open(check.url("search.html", "?q=nosuchnamehere"))
    said = tab.evaluate("document.getElementById('search-status').textContent")
    if "No name" not in said:
        check.fail(f"search.html?q=nosuchnamehere says {said!r}, not that no name holds it")
    for error in tab.errors():
        check.fail(f"search: the console says: {error}")

    # Without script, search.html points to the index.
    plain = Tab(browser, script=False)
    facts = plain.open(check.url("search.html", "?q=Rect"))
    if check.url("reference/index.html") not in facts["links"]:
        check.fail("search.html without script offers no link to the index")
    visible = plain.evaluate("document.querySelector('main').innerText")
    if "index of every name" not in visible:
        check.fail(f"search.html without script does not say where to look: {visible!r}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
