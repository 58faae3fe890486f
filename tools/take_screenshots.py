#!/usr/bin/env python3
"""Takes the pictures in docs/screenshots/ again.

Installs a build into a temporary prefix and starts the desktop program on a
virtual X server (Xvfb, 1280x800, 24 bits) under a private D-Bus session, with
a fresh user configuration each time; waits for what each picture shows
through AT-SPI, drives the program with xdotool key presses and grabs the
whole screen with ImageMagick's `import -window root`:

  main-window-english.png, main-window-german.png
                      the main window as it starts, Edit > Language open
  toolbar.png, toolbar-german.png
                      the toolbar as it starts (top 640x70 of the screen)

Every other picture is taken in English and in German, the German one with
"-german" before ".png":

  profile-zr4480-display.png, profile-zr4400-rotary.png
                      a display and a rotary model's template opened
  new-profile-dialog.png
                      File > New (Ctrl+N)
  read-progress.png   Device > Read (Ctrl+R) from the radio simulator, sending
                      at the cable's pace, while the progress dialog shows
  audio-settings-zr4400-rotary.png
                      the rotary template's Audio Settings, chosen in the tree
  channels-zr4400-rotary.png
                      the Channels overview of the rotary template with three
                      of its four channels in use (so Add is offered)
  rf-frequency-zr4480-display.png, channel-zr4480-display.png,
  channel-zr4400-rotary.png
                      the display model's frequency table and repeater channel
                      RPT1, the rotary model's one-column channel CH01
  general-settings-zr4480-display.png, general-settings-zr4400-repeater.png
                      the General Settings of a display and a repeater model
  scan-list-zr4480-display.png, customized-pl-zr4480-display.png,
  customized-dpl-zr4480-display.png
                      the display model's scan list (some channels left out
                      of it) and customised code forms, chosen in the tree
  report-options.png  the Report command's dialog
  compare-window.png, compare-window-german.png
                      File > Compare With File... of the display template
                      against an edited copy (a channel renamed and moved to
                      another frequency, a general setting changed)
  report-handout-zr4480-display.png, report-detailed-zr4480-display.png,
  report-handout-zr4400-rotary.png, report-detailed-zr4400-rotary.png
                      each report of the display and the rotary template in
                      the report window
  report-handout-pdf-page1.png, report-detailed-pdf-page1.png
                      the first pages of the display template's reports as
                      PDF (tarncps-cli); "-zr4400-rotary" before ".png" for
                      the rotary template
  backups-dialog.png  Device > Backups... after a read from the simulator
  rf-frequency-dark.png, channel-dark.png
                      the display model's frequency table and first channel
                      under a dark desktop palette (Breeze Dark's colours),
                      pictures of the form-colour test run on the virtual
                      screen (English only)

Needs the Debian packages xvfb, xauth, dbus, python3-pyatspi, xdotool,
x11-utils and imagemagick (scripts/packages.sh), and Debian's python3.

Usage: tools/take_screenshots.py [--build-dir BUILD] [--out DIR] [--only NAME ...]
  --only takes just the named pictures (file names as above).
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
APP_NAME = "ZR4400 & ZR4480 Distributor CPS"
USER_CONFIG = "Velmora/Tarn QX Dealer Asia CPS.conf"
DISPLAY_MODEL = "ZR4480 UHF 16CH Display (ZUD51610).ra9"
ROTARY_MODEL = "ZR4400 UHF 4CH Rotary (ZUR50420).ra9"
REPEATER_MODEL = "ZR4400 UHF 4CH Repeater (ZUR50470).ra9"
# The Edit menu's mnemonic per language.
EDIT_MENU_KEY = {"English": "alt+e", "German": "alt+b"}
# Every picture is taken in each language; the German ones carry "-german"
# before ".png".
LANGUAGES = (("English", ""), ("German", "-german"))


def german(name):
    return name.replace(".png", "-german.png")
TIMEOUT_S = 20


def outer(args):
    with tempfile.TemporaryDirectory(prefix="tarncps-screenshots.") as work:
        prefix = os.path.join(work, "prefix")
        subprocess.run(["cmake", "--install", args.build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        os.makedirs(args.out, exist_ok=True)
        run = subprocess.Popen(["dbus-run-session", "--", "xvfb-run", "-a", "-f", os.path.join(work, "Xauthority"),
                                "-s", "-screen 0 1280x800x24", sys.executable, os.path.abspath(__file__),
                                "--inner", "--prefix", prefix, "--work", work, "--out", os.path.abspath(args.out),
                                "--build-dir", os.path.abspath(args.build_dir)]
                               + (["--only"] + args.only if args.only else []),
                               env=dict(os.environ, TMPDIR=work), start_new_session=True)
        try:
            return run.wait()
        finally:
            # Whatever the run started and left behind (Xvfb, the buses) ends with it.
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            run.wait()


class Session:
    """One start of the program with its own configuration."""

    counter = 0

    def __init__(self, prefix, work, files=(), language="English", cable=False):
        import pyatspi
        from gi.repository import Atspi
        self.pyatspi = pyatspi
        self.Atspi = Atspi
        Session.counter += 1
        home = os.path.join(work, "run%d" % Session.counter)
        self.cables = os.path.join(home, "cables")
        config = os.path.join(home, "config")
        for folder in (self.cables, os.path.join(config, "Velmora"), os.path.join(home, "tmp")):
            os.makedirs(folder)
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        with open(os.path.join(config, USER_CONFIG), "w", encoding="utf-8") as settings:
            settings.write("[General]\nCurrentLanguage=%s\n" % language)
        self.env = dict(os.environ, XDG_CONFIG_DIRS=os.path.join(prefix, "etc", "xdg"), XDG_CONFIG_HOME=config,
                        XDG_RUNTIME_DIR=os.path.join(home, "runtime"), TMPDIR=os.path.join(home, "tmp"),
                        XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                        TARNCPS_VIRTUAL_CABLES=self.cables, QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.simulator = None
        if cable:
            # Every byte at the cable's speed: a read takes about a second.
            self.simulator = subprocess.Popen([os.path.join(prefix, "bin", "tarncps-radiosim"), "--folder",
                                               self.cables, "--pace", "--quiet"], env=self.env,
                                              stdout=subprocess.DEVNULL)
        self.program = subprocess.Popen([os.path.join(prefix, "bin", "tarncps")] + list(files), env=self.env)
        self.app = self.wait("the program on the AT-SPI bus", self.application)
        self.frame = self.wait("the main window", lambda: self.find("frame", lambda name: name.startswith(APP_NAME)))
        self.window = self.wait("the main window on the X server", lambda: self.x_window("^%s" % APP_NAME))
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)

    def wait(self, what, probe, timeout=TIMEOUT_S):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.program.poll() is not None:
                raise RuntimeError("the program ended while waiting for %s" % what)
            try:
                result = probe()
                if result:
                    return result
            except Exception:  # the accessible tree changes under us
                pass
            time.sleep(0.05)
        raise RuntimeError("waited %d s for %s" % (timeout, what))

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.program.pid:
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app
        return None

    def find(self, role, accept, root=None):
        stack = [root or self.app]
        while stack:
            node = stack.pop()
            if node.getRoleName() == role and accept(node.name):
                return node
            stack.extend(child for child in (node.getChildAtIndex(i) for i in range(node.childCount)) if child)
        return None

    def x_window(self, name_pattern):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", key], check=True)
            time.sleep(0.3)

    def close(self):
        for process in (self.program, self.simulator):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait(timeout=10)


def grab(out, name, crop=None, settle=1.0):
    time.sleep(settle)  # painting done
    command = ["import", "-window", "root"]
    if crop:
        command += ["-crop", crop, "+repage"]
    subprocess.run(command + [os.path.join(out, name)], check=True)
    print("took %s" % name)


def shoot_display_forms(prefix, work, out, wanted):
    """The forms at the end of the display model's tree, from the last up,
    in English and German."""
    names = ("customized-dpl-zr4480-display.png", "customized-pl-zr4480-display.png", "scan-list-zr4480-display.png")
    if not any(wanted(name) or wanted(german(name)) for name in names):
        return
    source = os.path.join(ROOT, "installation", "templates", DISPLAY_MODEL.replace(".ra9", ".xml"))
    with open(source, encoding="utf-8") as f:
        text = f.read()
    # A scan list with channels on both sides: CH03, CH05 and the repeater
    # channels left out.
    for name in ("CH03", "CH05", "RPT1", "RPT2", "RPT3", "RPT4"):
        marker = 'name="%s"' % name
        start = text.index(marker)
        end = text.index("/>", start)
        text = text[:start] + text[start:end].replace('in_scanlist="1"', 'in_scanlist="0"') + text[end:]
    plain = os.path.join(work, "scan-list.xml")
    profile = os.path.join(work, "Scan List.ra9")
    with open(plain, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_profile_file.py"), plain, profile], check=True)

    # What each form is known by: its last code's caption, the scan list's Add button.
    texts = {"English": ("PL Code 219 (OCT)", "PL Code 129 (Hz)", "Add"),
             "German": ("PL-Code 219 (OKT)", "PL-Code 129 (Hz)", "Hinzufügen")}
    for language, suffix in LANGUAGES:
        shown = tuple(name.replace(".png", suffix + ".png") for name in names)
        if not any(wanted(name) for name in shown):
            continue
        dpl, pl, add = texts[language]
        session = Session(prefix, work, files=[profile], language=language)
        try:
            session.wait("the profile's title", lambda: session.find("frame", lambda title: "Scan List.ra9" in title))
            session.keys("End")
            session.wait("the customised DPL form", lambda: session.find("label", lambda text: text == dpl))
            if wanted(shown[0]):
                grab(out, shown[0])
            session.keys("Up")
            session.wait("the customised PL form", lambda: session.find("label", lambda text: text == pl))
            if wanted(shown[1]):
                grab(out, shown[1])
            session.keys("Up")
            session.wait("the scan list form", lambda: session.find("push button", lambda text: add in text))
            if wanted(shown[2]):
                grab(out, shown[2])
        finally:
            session.close()


def shoot_main_windows(prefix, work, out, wanted):
    for language, name, toolbar in (("English", "main-window-english.png", "toolbar.png"),
                                    ("German", "main-window-german.png", "toolbar-german.png")):
        if not wanted(name) and not wanted(toolbar):
            continue
        session = Session(prefix, work, language=language)
        try:
            if wanted(toolbar):
                grab(out, toolbar, crop="640x70+0+0")
            if wanted(name):
                # The menu opens on its first enabled entry; Up wraps to Language.
                session.keys(EDIT_MENU_KEY[language], "Up", "Right")
                grab(out, name)
        finally:
            session.close()


def shoot_profiles(prefix, work, out, wanted):
    templates = os.path.join(prefix, "share", "tarncps", "profiletemplate")
    for template, english in ((DISPLAY_MODEL, "profile-zr4480-display.png"),
                              (ROTARY_MODEL, "profile-zr4400-rotary.png")):
        for language, suffix in LANGUAGES:
            name = english.replace(".png", suffix + ".png")
            if not wanted(name):
                continue
            session = Session(prefix, work, files=[os.path.join(templates, template)], language=language)
            try:
                session.wait("the profile's title", lambda: session.find("frame", lambda title: template in title))
                grab(out, name)
            finally:
                session.close()


def shoot_new_profile(prefix, work, out, wanted):
    for language, suffix, title in (("English", "", "New Profile"), ("German", "-german", "Neues Profil")):
        name = "new-profile-dialog%s.png" % suffix
        if not wanted(name):
            continue
        session = Session(prefix, work, language=language)
        try:
            session.keys("ctrl+n")
            session.wait("the New Profile dialog", lambda: session.x_window("^%s$" % title))
            grab(out, name)
        finally:
            session.close()


# The cable pane's text and the Read dialog's title per language.
READ_TEXTS = {"English": ("USB Cable Connected", "Read"), "German": ("USB-Kabel angeschlossen", "Lesen")}


def shoot_read_progress(prefix, work, out, wanted):
    for language, suffix in LANGUAGES:
        name = "read-progress%s.png" % suffix
        if not wanted(name):
            continue
        connected, title = READ_TEXTS[language]
        session = Session(prefix, work, language=language, cable=True)
        try:
            session.wait("the cable pane to read '%s'" % connected,
                         lambda: session.find("label", lambda text: text == connected, session.frame))
            session.keys("ctrl+r")
            session.wait("the Read progress dialog", lambda: session.x_window("^%s$" % title))
            # Grabbed once the bar has moved, well before the read ends.
            session.wait("the progress bar to pass 20%", lambda: session.find("progress bar", lambda name: True)
                         .queryValue().currentValue >= 20, timeout=10)
            grab(out, name, settle=0)
        finally:
            session.close()


def shoot_forms(prefix, work, out, wanted):
    """Forms chosen in the tree with the keyboard: the tree has the focus and
    the root selected when a profile opens, and its nodes are the root,
    General Settings, Audio Settings, Buttons, RF Frequency, Channels, ..."""
    import make_profile_file
    templates = os.path.join(prefix, "share", "tarncps", "profiletemplate")
    rotary = os.path.join(templates, ROTARY_MODEL)
    # Three of the rotary template's four channels in use.
    with open(rotary, "rb") as f:
        text = make_profile_file.decode(f.read())
    three = os.path.join(work, "three-channels", ROTARY_MODEL)
    os.makedirs(os.path.dirname(three))
    with open(three, "wb") as f:
        f.write(make_profile_file.encode(text.replace('numberChannels="4"', 'numberChannels="3"', 1)))

    display = os.path.join(templates, DISPLAY_MODEL)
    repeater = os.path.join(templates, REPEATER_MODEL)
    # Each picture: its English name, the profile, the Down presses from the
    # root, what it waits for, and the role and name (English, German) of
    # the control that shows the form is there.
    shots = (
        ("audio-settings-zr4400-rotary.png", rotary, 2, "the Audio Settings form",
         "label", ("Audio Settings", "Audioeinstellungen")),
        ("channels-zr4400-rotary.png", three, 5, "the Channels form's Add button",
         "push button", ("Add Channel", "Kanal hinzufügen")),
        ("buttons-zr4400-rotary.png", rotary, 3, "the Buttons form",
         "push button", ("Button Reset", "Tasten zurücksetzen")),
        ("buttons-zr4480-display.png", display, 3, "the Buttons form",
         "push button", ("Button Reset", "Tasten zurücksetzen")),
        ("rf-frequency-zr4480-display.png", display, 4, "the RF Frequency form",
         "label", ("RF Frequency", "HF-Frequenz")),
        # RPT1, the first repeater channel: both columns in use.
        ("channel-zr4480-display.png", display, 18, "the channel form of RPT1", "label", ("RPT1 (13)", "RPT1 (13)")),
        ("channel-zr4400-rotary.png", rotary, 6, "the channel form of CH01", "label", ("CH01 (1)", "CH01 (1)")),
        ("general-settings-zr4480-display.png", display, 1, "the General Settings form",
         "label", ("General Settings", "Allgemeine Einstellungen")),
        ("general-settings-zr4400-repeater.png", repeater, 1, "the General Settings form",
         "label", ("General Settings", "Allgemeine Einstellungen")),
    )
    pictures = []
    for english, profile, downs, what, role, names in shots:
        for (language, suffix), shown in zip(LANGUAGES, names):
            pictures.append((english.replace(".png", suffix + ".png"), profile, downs, what, role, shown, language))
    for name, profile, downs, what, role, shown, language in pictures:
        if not wanted(name):
            continue
        session = Session(prefix, work, files=[profile], language=language)
        try:
            session.wait("the profile's title",
                         lambda: session.find("frame", lambda title: os.path.basename(profile) in title))
            session.keys(*["Down"] * downs)
            session.wait(what, lambda: session.find(role, lambda text: text == shown, session.frame))
            grab(out, name)
        finally:
            session.close()


# What the report windows are found by, per language: the Report menu's key,
# the options dialog's label and the report window's first button.
REPORT_TEXTS = {
    "English": ("alt+r", "Choose a report template.", "Print Preview"),
    "German": ("alt+r", "Wählen Sie eine Berichtsvorlage.", "Druckvorschau"),
}
# The reports' pictures: model, its template and the part of the names that
# tells it; the language and the part of the names that tells it.
REPORT_MODELS = ((DISPLAY_MODEL, "zr4480-display"), (ROTARY_MODEL, "zr4400-rotary"))
REPORT_LANGUAGES = (("English", ""), ("German", "-german"))


def shoot_reports(prefix, work, out, wanted):
    """The Report menu's dialog, then each report in its window, of a display
    and a rotary template, in English and German."""
    for template, model in REPORT_MODELS:
        profile = os.path.join(prefix, "share", "tarncps", "profiletemplate", template)
        for language, suffix in REPORT_LANGUAGES:
            key, label, button = REPORT_TEXTS[language]
            for downs, kind in ((0, "handout"), (1, "detailed")):
                name = "report-%s-%s%s.png" % (kind, model, suffix)
                options_name = "report-options%s.png" % suffix
                options = downs == 0 and template == DISPLAY_MODEL and wanted(options_name)
                if not wanted(name) and not options:
                    continue
                session = Session(prefix, work, files=[profile], language=language)
                try:
                    session.wait("the profile's title", lambda: session.find("frame", lambda title: template in title))
                    session.keys(key)  # the menu bar's Report is a command of its own
                    session.wait("the Reports dialog", lambda: session.find("list", lambda text: text == label))
                    if options:
                        grab(out, options_name)
                    session.keys(*["Down"] * downs, "Return")
                    session.wait("the report window", lambda: session.find("push button", lambda text: text == button))
                    grab(out, name)
                finally:
                    session.close()


# What the Backups picture waits for per language: the cable pane's text,
# the read's message, the read profile's title, the Device menu's name and
# its Backups entry's key, and the dialog's list.
BACKUPS_TEXTS = {
    "English": ("USB Cable Connected", "Read Successfully!", "Profile1", ("Device", "b"), "Backups"),
    "German": ("USB-Kabel angeschlossen", "Erfolgreich gelesen!", "Profil1", ("Gerät", "c"), "Sicherungen"),
}


def shoot_backups(prefix, work, out, wanted):
    """Device > Backups... after a read from the radio simulator (every read
    is kept)."""
    for language, suffix in LANGUAGES:
        name = "backups-dialog%s.png" % suffix
        if not wanted(name):
            continue
        connected, done, profile, (menu, key), backups = BACKUPS_TEXTS[language]
        session = Session(prefix, work, language=language, cable=True)
        try:
            session.wait("the cable pane to read '%s'" % connected,
                         lambda: session.find("label", lambda text: text == connected, session.frame))
            session.keys("ctrl+r")
            session.wait("the read to succeed", lambda: session.find("label", lambda text: text == done), timeout=30)
            session.keys("Return")
            session.wait("the radio's profile window", lambda: session.find("frame", lambda title: profile in title))
            # The Device menu opened with the mouse where the menu bar shows it,
            # then Backups... by its key.
            device = session.wait("the Device menu", lambda: session.find("menu item", lambda text: text == menu))
            x, y, width, height = device.queryComponent().getExtents(session.pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"],
                           check=True)
            time.sleep(0.5)
            session.keys(key)
            session.wait("the Backups dialog", lambda: session.find("tree table", lambda text: text == backups)
                         or session.find("tree", lambda text: text == backups))
            grab(out, name)
        finally:
            session.close()


# The File menu's key and Compare With File's key, per language.
COMPARE_KEYS = {"English": ("alt+f", "m"), "German": ("alt+d", "v")}
COMPARE_TITLES = {"English": "compared with", "German": "verglichen mit"}
COMPARE_DIALOGS = {"English": r"Compare With File\.\.\.", "German": r"Mit Datei vergleichen\.\.\."}


def shoot_compare(prefix, work, out, wanted):
    """File > Compare With File... of the display template against a copy
    edited as a dealer would, the compare window's first line chosen."""
    import make_profile_file
    names = (("English", "compare-window.png"), ("German", "compare-window-german.png"))
    if not any(wanted(name) for _, name in names):
        return
    template = os.path.join(prefix, "share", "tarncps", "profiletemplate", DISPLAY_MODEL)
    with open(template, "rb") as f:
        text = make_profile_file.decode(f.read())
    start = text.index('name="CH03"')
    record = text.rindex("<channel ", 0, start)
    end = text.index("/>", start)
    edited = text[record:end].replace('name="CH03"', 'name="YARD"').replace('rx_freq_ndx="2"', 'rx_freq_ndx="5"')
    edited = edited.replace('tx_freq_ndx="2"', 'tx_freq_ndx="5"')
    text = text[:record] + edited + text[end:]
    text = text.replace('timeoutTimer="60"', 'timeoutTimer="120"', 1)
    copy = os.path.join(work, "compare", "Yard Plan.ra9")
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    with open(copy, "wb") as f:
        f.write(make_profile_file.encode(text))
    for language, name in names:
        if not wanted(name):
            continue
        session = Session(prefix, work, files=[template], language=language)
        try:
            session.wait("the profile's title", lambda: session.find("frame", lambda title: DISPLAY_MODEL in title))
            session.keys(*COMPARE_KEYS[language])
            dialog = session.wait("the file dialog", lambda: session.x_window("^%s$" % COMPARE_DIALOGS[language]))
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
            time.sleep(0.5)  # the file name field takes the focus once the dialog is shown
            subprocess.run(["xdotool", "type", "--delay", "20", copy], check=True)
            session.keys("Return")
            title = COMPARE_TITLES[language]
            compare = session.wait("the compare window", lambda: session.x_window(title))
            subprocess.run(["xdotool", "windowfocus", "--sync", compare], check=True)
            session.keys("Down")  # the first group's first line: its node shown in the profile window
            grab(out, name)
        finally:
            session.close()


def shoot_pdf_pages(prefix, work, out, wanted):
    """First pages of the PDF reports as tarncps-cli writes them, rendered
    by pdftoppm, of a display and a rotary template in English and German."""
    config = os.path.join(work, "pdf-config")
    os.makedirs(os.path.join(config, "Velmora"), exist_ok=True)
    with open(os.path.join(config, USER_CONFIG), "w", encoding="utf-8") as settings:
        settings.write("[Language]\nEnglish\\DealerInfoLeft=Authorised Velmora dealer\n"
                       "English\\DealerInfoMiddle=Open Monday to Saturday\nEnglish\\DealerInfoRight=Service and support\n")
    env = dict(os.environ, XDG_CONFIG_DIRS=os.path.join(prefix, "etc", "xdg"), XDG_CONFIG_HOME=config,
               XDG_CACHE_HOME=os.path.join(work, "pdf-cache"), LANG="en_GB.UTF-8")
    for template, model in REPORT_MODELS:
        profile = os.path.join(prefix, "share", "tarncps", "profiletemplate", template)
        for language, suffix in REPORT_LANGUAGES:
            for kind in ("handout", "detailed"):
                # The display model's English pages keep their first names.
                name = "report-%s-pdf-page1%s%s.png" % (kind, "" if template == DISPLAY_MODEL else "-" + model, suffix)
                if not wanted(name):
                    continue
                pdf = os.path.join(work, name.replace(".png", ".pdf"))
                subprocess.run([os.path.join(prefix, "bin", "tarncps-cli"), "report", profile, "--" + kind,
                                "--language", language, "-o", pdf], env=env, check=True)
                subprocess.run(["pdftoppm", "-r", "80", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
                                os.path.join(out, name[:-len(".png")])], check=True)
                print("took %s" % name)


# The forms under a dark desktop palette come from the test that checks them
# (tests/views/test_form_colours.cpp sets Breeze Dark's colours on the
# application and keeps a picture of each form when TARN_FORM_PICTURES names a
# folder), run on this virtual screen.
DARK_FORMS = (("rf-frequency-dark.png", "RFFrequency"), ("channel-dark.png", "Channel"))


def shoot_dark_forms(build_dir, work, out, wanted):
    wanted_forms = [(name, form) for name, form in DARK_FORMS if wanted(name)]
    if not wanted_forms:
        return
    folder = os.path.join(work, "dark-forms")
    os.makedirs(folder, exist_ok=True)
    test = "Forms/FormColours.EveryTextReadsOnItsBackgroundUnderADarkTheme/"
    subprocess.run([os.path.join(build_dir, "tests", "views_test_form_colours"),
                    "--gtest_filter=" + ":".join(test + form for _, form in wanted_forms)],
                   env=dict(os.environ, TARN_FORM_PICTURES=folder, QT_QPA_PLATFORM="xcb"), check=True,
                   stdout=subprocess.DEVNULL)
    for name, form in wanted_forms:
        os.replace(os.path.join(folder, "EveryTextReadsOnItsBackgroundUnderADarkTheme-%s.png" % form),
                   os.path.join(out, name))
        print("took %s" % name)


def inner(args):
    only = set(args.only or [])

    def wanted(name):
        return not only or name in only

    for shoot in (shoot_main_windows, shoot_profiles, shoot_new_profile, shoot_read_progress, shoot_forms,
                  shoot_display_forms, shoot_reports, shoot_backups, shoot_compare, shoot_pdf_pages):
        shoot(args.prefix, args.work, args.out, wanted)
    shoot_dark_forms(args.build_dir, args.work, args.out, wanted)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    parser.add_argument("--only", nargs="+", metavar="NAME", help="take only these pictures")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--prefix", help=argparse.SUPPRESS)
    parser.add_argument("--work", help=argparse.SUPPRESS)
    args = parser.parse_args()
    return inner(args) if args.inner else outer(args)


if __name__ == "__main__":
    sys.exit(main())
