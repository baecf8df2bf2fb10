#!/usr/bin/env python3
"""The Windows program under wine: the real host pavlune.exe starting the real editor library
data/pavlune_app.dll, on the X display of a virtual screen (scripts/check-windows runs this under
Xvfb with the wine server started), every click and key sent through the X server by xdotool.

    editor_under_wine.py <program folder>

Checks, each printed as one line:
  - a start with the start-up probe set writes "<epoch ms> <start-up ms>" into the probe file,
    says its window titled "Pavlune" was visible and ends with 0;
  - the settings live in the user's application-data folder (the known folder of wine's user):
    a settings file there listing a project among the recent ones shows the home page, and a
    click on the project's card opens it (the window's title names it);
  - a second start hands over to the running editor and ends with 0, the first one keeps running;
  - an edit end to end: the text selected, typed into the inspector, Ctrl+S writes exactly that
    line into the CRLF file; Ctrl+Z and Ctrl+S give the file's first bytes back;
  - the project folder is watched: a file changed outside the editor shows the conflict banner.
  - a larger project (sixty pages, read on several threads) opens, its first page is drawn and
    the editor keeps running.

PAVLUNE_WINE_SHOTS names a folder for screenshots of the screen at each step (optional). When a
check fails, wine's log of the editor's waits on locks that timed out is printed (a thread that
hangs holding the loader's lock shows there; tools/wine_stacks.py reads the threads' stacks).
"""

import getpass
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

program_folder = pathlib.Path(sys.argv[1]).resolve()
program = program_folder / "pavlune.exe"
wine = os.environ.get("wine") or shutil.which("wine64") or "/usr/lib/wine/wine64"
prefix = pathlib.Path(os.environ["WINEPREFIX"])
shots = os.environ.get("PAVLUNE_WINE_SHOTS")
failures = []


def say(text):
    print(text, flush=True)


def check(condition, text):
    say(("ok   " if condition else "FAIL ") + text)
    if not condition:
        failures.append(text)
    return condition


def windows_path(path):
    """The path as the Windows program sees it: wine maps the Linux root to drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def xdotool(*arguments):
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30)
    return done.stdout.strip() if done.returncode == 0 else None


def editor_windows():
    """The visible X windows whose title starts with "Pavlune"."""
    found = xdotool("search", "--onlyvisible", "--name", "^Pavlune")
    return found.split() if found else []


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.25)
    return condition()


def screenshot(name):
    if shots:
        pathlib.Path(shots).mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(pathlib.Path(shots) / (name + ".png"))],
                       capture_output=True, timeout=60)


def start_editor(name):
    """An editor start whose wine log keeps the waits on locks that time out (a thread that
    hangs holding one, such as the loader's lock), printed if a check fails."""
    log = open(work / f"{name}.wine.log", "wb")
    logs.append(log.name)
    return subprocess.Popen([wine, str(program)], cwd=program_folder,
                            env={**os.environ, "WINEDEBUG": "-all,err+sync"},
                            stdout=subprocess.DEVNULL, stderr=log)


def fill_screen(window):
    """The editor's window given the screen's size; sets the window's place and size.

    Once the splash, also titled Pavlune, has gone, the one window left is the editor's.
    It opens maximized; with no window manager on the virtual display, its X window keeps the
    size it had before (wine marks it full-screen and leaves the resizing to the manager), so
    it is given the screen's size here, as a window manager would."""
    global left, top, width, height
    screen_size = (xdotool("getdisplaygeometry") or "1920 1080").split()
    xdotool("windowsize", window, *screen_size)
    time.sleep(2)
    geometry = dict(line.split("=", 1) for line in
                    (xdotool("getwindowgeometry", "--shell", window) or "").splitlines())
    left, top = int(geometry.get("X", 0)), int(geometry.get("Y", 0))
    width, height = int(geometry.get("WIDTH", 0)), int(geometry.get("HEIGHT", 0))
    say(f"info the window is {width}x{height} at {left},{top}")
    return window


def recent_settings(folder, name):
    """A settings file that lists the project in `folder` as the one recent project."""
    return ('{"welcomeDone": true, "dailyVersion": false, "formatOnSave": false, '
            '"recent": [{"path": "' + windows_path(folder).replace("\\", "\\\\") +
            '", "name": "' + name + '", "openedAt": "2026-01-02T10:00:00.000"}]}')


def write_larger_project(folder, pages=60, rows=40):
    """A project of many pages, each a screen of rows under an app bar of one colour: its files
    are parsed on several threads, which then end (the way a real export of a hundred files
    is read)."""
    (folder / "lib" / "pages").mkdir(parents=True)
    (folder / "pubspec.yaml").write_text(
        "name: vendas\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n  flutter:\n"
        "    sdk: flutter\n")
    for number in range(pages):
        row_sources = "".join(
            "              Padding(\n"
            "                padding: const EdgeInsets.symmetric(horizontal: 16, vertical: 4),\n"
            "                child: Row(\n"
            "                  children: [\n"
            "                    const Icon(Icons.shopping_cart, size: 20),\n"
            f"                    Expanded(child: Text('Produto {number}.{row}')),\n"
            f"                    Text('R\\$ {row},90', style: const TextStyle(fontSize: 12)),\n"
            "                  ],\n"
            "                ),\n"
            "              ),\n" for row in range(rows))
        (folder / "lib" / "pages" / f"pagina_{number:02}_widget.dart").write_text(
            "import 'package:flutter/material.dart';\n\n"
            f"class Pagina{number:02}Widget extends StatefulWidget {{\n"
            f"  const Pagina{number:02}Widget({{super.key}});\n\n"
            "  @override\n"
            f"  State<Pagina{number:02}Widget> createState() => _Pagina{number:02}WidgetState();\n"
            "}\n\n"
            f"class _Pagina{number:02}WidgetState extends State<Pagina{number:02}Widget> {{\n"
            "  @override\n"
            "  Widget build(BuildContext context) {\n"
            "    return Scaffold(\n"
            "      appBar: AppBar(\n"
            "        backgroundColor: const Color(0xFF2E7D32),\n"
            f"        title: const Text('Página {number}'),\n"
            "      ),\n"
            "      body: SingleChildScrollView(\n"
            "        child: Column(\n"
            "          children: [\n"
            f"{row_sources}"
            "          ],\n"
            "        ),\n"
            "      ),\n"
            "    );\n"
            "  }\n"
            "}\n")


def roaming_folder():
    """The user's roaming application-data folder in the wine prefix."""
    return prefix / "drive_c" / "users" / getpass.getuser() / "AppData" / "Roaming"


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGKILL)
        process.wait(timeout=30)
    # The editor's wine process ends with the host's; what is left of it goes with the server's
    # next start (scripts/check-windows keeps one server for every check).
    wait_for(lambda: not editor_windows(), 30)


work = pathlib.Path(tempfile.mkdtemp(prefix="pavlune-wine-"))
logs = []
data = roaming_folder() / "Pavlune"
shutil.rmtree(data, ignore_errors=True)

# 1. The start-up probe, on a fresh data folder (the welcome page).
probe = work / "probe"
began = time.monotonic()
first = subprocess.run([wine, str(program)], cwd=program_folder, capture_output=True, timeout=300,
                       env={**os.environ, "TESKWORKS_STARTUP_PROBE": windows_path(probe)})
elapsed = time.monotonic() - began
out = first.stdout.decode("utf-8", "replace")
check(first.returncode == 0, f"the start with the probe ends with 0 (it ended with {first.returncode})")
line = probe.read_text().strip() if probe.exists() else ""
if check(re.fullmatch(r"\d+ \d+", line) is not None, f"the probe file holds its line ({line!r})"):
    say(f"info the first frame under wine after {line.split()[1]} ms "
        f"(the whole run {elapsed:.1f} s)")
check('janela "Pavlune' in out and "visível" in out,
      f"the program says its window titled Pavlune was visible ({out.strip()!r})")


# 2. A normal start over a data folder that lists a CRLF project among the recent ones.
project = work / "loja"
(project / "lib").mkdir(parents=True)
(project / "pubspec.yaml").write_bytes(
    b"name: loja\r\nenvironment:\r\n  sdk: ^3.4.0\r\ndependencies:\r\n  flutter:\r\n"
    b"    sdk: flutter\r\n")
page = project / "lib" / "home_page.dart"
page_source = (b"import 'package:flutter/material.dart';\r\n\r\n"
               b"class HomePage extends StatelessWidget {\r\n"
               b"  const HomePage({super.key});\r\n\r\n"
               b"  @override\r\n"
               b"  Widget build(BuildContext context) {\r\n"
               b"    return Scaffold(\r\n"
               b"      body: Column(\r\n"
               b"        children: [\r\n"
               b"          Text('um'),\r\n"
               b"        ],\r\n"
               b"      ),\r\n"
               b"    );\r\n"
               b"  }\r\n"
               b"}\r\n")
page.write_bytes(page_source)
data.mkdir(parents=True, exist_ok=True)
settings = data / "settings.json"
settings_text = recent_settings(project, "loja")
settings.write_text(settings_text)

editor = start_editor("small")
try:
    shown = wait_for(editor_windows, 180)
    check(bool(shown), "the window titled Pavlune is visible on the display")
    if not shown:
        screenshot("no-window")
        raise SystemExit(1)
    window = shown[0]
    time.sleep(3)
    screenshot("home")

    # 3. A second start hands over to the running editor.
    second = subprocess.run([wine, str(program)], cwd=program_folder, capture_output=True,
                            timeout=120)
    check(second.returncode == 0,
          f"a second start hands over and ends with 0 (it ended with {second.returncode})")
    time.sleep(2)
    check(editor.poll() is None and len(editor_windows()) == 1,
          "the first editor keeps running, with one window")

    window = fill_screen((editor_windows() or [window])[0])

    def click(x, y):
        """A left click at (x, y) in the window's coordinates."""
        return xdotool("mousemove", str(left + x), str(top + y), "click", "1") is not None

    def key(*keys):
        return xdotool("key", "--clearmodifiers", *keys) is not None

    def type_text(text):
        return xdotool("type", "--delay", "60", text) is not None

    def grab():
        """The screen's pixels, one RGB triple each."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             capture_output=True, timeout=60).stdout
        screen_width = int(subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                          text=True).stdout.split()[0])
        return lambda x, y: raw[((top + y) * screen_width + left + x) * 3:][:3]

    # The settings come from the user's application-data folder: the home page lists the
    # project, and a click on its card (the first of the recent ones) opens it. The card is
    # found on the screen: the first run of the card's colour on the page's, as wide as a card.
    def park_pointer():
        xdotool("mousemove", str(left + width - 20), str(top + height - 20))

    def find_card():
        pixel = grab()
        page, card = bytes((12, 13, 15)), bytes((17, 18, 21))
        for y in range(100, min(height, 700), 4):
            run = 0
            for x in range(0, width):
                here = pixel(x, y)
                if here == card:
                    run += 1
                    continue
                # Its frame may be a pixel or two of another colour; the page lies beyond it.
                if (250 <= run <= 500 and pixel(x + 3, y) == page
                        and pixel(x - run - 4, y) == page):
                    return x - run // 2, y + 10
                run = 0
        return None

    # Under load the page may still be laying out when the window shows, and a click sent while
    # wine moves the window may not reach it: the card is looked for until it shows, and clicked
    # again while the title does not name the project.
    def titled():
        return (xdotool("getwindowname", window) or "") == "Pavlune — loja"

    # The pointer is moved off the page first: a card under it is drawn in its hover colour,
    # and the display keeps the pointer where an earlier run of this check left it.
    park_pointer()
    card_spot = wait_for(find_card, 90)
    check(card_spot is not None, f"the home page shows the recent project's card (at {card_spot})")
    opened = False
    for _ in range(3):
        if not card_spot:
            # The home page is gone: the project is opening.
            opened = wait_for(titled, 80)
            break
        click(*card_spot)
        opened = wait_for(titled, 40)
        if opened:
            break
        card_spot = find_card()
    check(bool(opened), "a click on the recent project's card opens it (the title names it)")

    # The title names the project as soon as its reading starts; the settings are written back
    # as the opening's last step, which under wine on a busy machine takes more than a moment.
    def settings_written():
        try:
            return settings.read_text() != settings_text
        except OSError:
            return False
    written = wait_for(settings_written, 90)
    time.sleep(1)
    screenshot("editor")
    check(bool(written),
          "the editor wrote its settings back into %APPDATA%\\Pavlune\\settings.json")

    # The text selected through the quick find (Ctrl+P, its type, Enter), then its value typed
    # into the inspector's first field, found on the screen below the inspector's header.
    canvas_spot = (width // 2 - 250, height - 60)
    click(*canvas_spot)
    time.sleep(1)
    key("ctrl+p")
    time.sleep(2)
    type_text("Text")
    time.sleep(1)
    key("Return")
    time.sleep(2)
    pixel = grab()
    field_x = width - 100
    field_bg = bytes((17, 18, 21))
    run_start, field_y = None, None
    for y in range(150, min(height, 400)):
        if pixel(field_x, y) == field_bg:
            run_start = y if run_start is None else run_start
            if y - run_start >= 20:
                field_y = run_start + 12
                break
        else:
            run_start = None
    screenshot("selected")
    if check(field_y is not None, f"the inspector shows the text's field (at y {field_y})"):
        click(field_x, field_y)
        time.sleep(1)
        key("ctrl+a")
        type_text("tres")
        time.sleep(2)
        click(*canvas_spot)
        time.sleep(1)
        key("ctrl+s")
        expected = page_source.replace(b"Text('um')", b"Text('tres')")
        saved = wait_for(lambda: page.read_bytes() == expected, 30)
        on_disk = page.read_bytes()
        crlf = on_disk.count(b"\r\n")
        bare = on_disk.count(b"\n") - crlf
        check(saved, "Ctrl+S wrote exactly the edited line, CRLF kept "
              f"({len(on_disk)} bytes, {crlf} CRLF, {bare} bare LF)")
        screenshot("saved")
        key("ctrl+z")
        time.sleep(2)
        key("ctrl+s")
        check(wait_for(lambda: page.read_bytes() == page_source, 30),
              "Ctrl+Z and Ctrl+S give the file its first bytes back")

        # The project folder is watched: with an unsaved edit held, a change made outside
        # shows the conflict banner (a second band below the top bar, beside the SDK's).
        banner_column = 4
        def banner_rows():
            current = grab()
            colour = current(banner_column, 70)
            return sum(1 for y in range(40, 200) if current(banner_column, y) == colour)
        rows_before = banner_rows()
        click(field_x, field_y)
        time.sleep(1)
        key("ctrl+a")
        type_text("quatro")
        time.sleep(2)
        page.write_bytes(page_source + b"// mudado fora do editor\r\n")
        grew = wait_for(lambda: banner_rows() > rows_before + 10, 30)
        screenshot("conflict")
        check(bool(grew), "a change made outside shows the conflict banner "
              f"(banner rows {rows_before} before)")
finally:
    stop(editor)

# 6. A larger project opens: its files are parsed on helper threads that end once they are read,
# and its first page is drawn on the canvas (its app bar's green on the screen).
larger = work / "vendas"
write_larger_project(larger)
settings.write_text(recent_settings(larger, "vendas"))
editor = start_editor("larger")
try:
    # The editor's window, not the host's splash (also titled Pavlune, a few hundred pixels wide).
    def wide_windows():
        def window_width(found):
            geometry = xdotool("getwindowgeometry", "--shell", found) or ""
            return int(dict(line.split("=", 1) for line in geometry.splitlines()).get("WIDTH", 0))
        return [found for found in editor_windows() if window_width(found) >= 800]
    shown = wait_for(wide_windows, 180)
    if check(bool(shown), "the editor starts again, listing the larger project"):
        time.sleep(3)
        window = fill_screen(shown[0])
        park_pointer()
        card_spot = wait_for(find_card, 30)
        click(*(card_spot or (370, 266)))
        app_bar = bytes((0x2E, 0x7D, 0x32))

        def page_drawn():
            pixel = grab()
            return any(pixel(x, y) == app_bar
                       for y in range(100, height - 100, 10) for x in range(300, width - 300, 10))
        drawn = wait_for(lambda: editor.poll() is not None or page_drawn(), 180)
        time.sleep(5)
        screenshot("larger")
        check(drawn and editor.poll() is None and bool(editor_windows()),
              f"the larger project ({len(list(larger.glob('lib/pages/*.dart')))} pages) opens, "
              "its first page is drawn and the editor keeps running")
finally:
    stop(editor)

say("skip storing a secret through the editor's screens: the Supabase token is stored only "
    "after a download from Supabase's API succeeds, which this machine cannot reach; the "
    "user's data protection (DPAPI) itself is checked under wine by platform_win32_check")
if failures:
    for name in logs:
        waits = [line for line in pathlib.Path(name).read_text(errors="replace").splitlines()
                 if "err:" in line][:20]
        if waits:
            say(f"info wine's log of {pathlib.Path(name).name}:")
            for line in waits:
                say("     " + line)
    sys.exit(1)
say("all checks hold")
