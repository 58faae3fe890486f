#!/usr/bin/env python3
"""Smoke run of the installed desktop program on a real X server.

Installs the build into a temporary prefix, starts tarncps under Xvfb (the
xcb platform, as on a desktop) with a profile template named on the command
line, and looks at it the way a screen reader does, over AT-SPI:

- the main window's caption names the profile, and its X window is mapped and
  fills the screen;
- the navigation tree has its accessible name and shows the profile's nodes
  and every channel by name; once the window has the input focus, the
  keyboard is in the tree and Down moves to General Settings and its form;
- the status bar's cable pane reads "USB Cable Not Connected", and "USB Cable
  Connected" once a simulated radio appears on a virtual cable, which also
  enables the Read button;
- every toolbar button has its name;
- a second start hands over a profile the running copy refuses: the copy
  shows its message box, and once the box is closed it runs on;

then closes it as a user would, with File > Exit, and expects exit status 0
within a few seconds and the window geometry saved on the way out.

Usage: run_smoke.py --cmake CMAKE --build-dir BUILD
Exit status 0 passed, 1 failed, 77 skipped (no xvfb-run).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

SKIPPED = 77
APP_NAME = "ZR4400 & ZR4480 Distributor CPS"
TEMPLATE = "ZR4480 UHF 16CH Display (ZUD51610).ra9"
TOOLBAR = ["New", "Open", "Save", "Undo", "Redo", "Add", "Delete", "Cut", "Copy", "Paste", "Read", "Write", "Report",
           "About"]
FIXED_NODES = ["ZR4400 & ZR4480 Distributor", "General Settings", "Audio Settings", "Buttons", "RF Frequency",
               "Channels", "Scan List"]
USER_CONFIG = "Velmora/Tarn QX Dealer Asia CPS.conf"

# Whole run, install included; the CTest time-out is above it.
RUN_TIMEOUT_S = 75
START_TIMEOUT_S = 20
CABLE_TIMEOUT_S = 8
EXIT_TIMEOUT_S = 8


class Failure(Exception):
    pass


# ---------------------------------------------------------------------------
# Outside: install, then run the checks under a private D-Bus session and Xvfb.

def outer(args):
    if not shutil.which("xvfb-run"):
        print("SKIPPED: xvfb-run is not installed (Debian package xvfb)")
        return SKIPPED
    for tool, package in (("dbus-run-session", "dbus-daemon"), ("xdotool", "xdotool"), ("xwininfo", "x11-utils")):
        if not shutil.which(tool):
            print("FAILED: %s is missing (Debian package %s; scripts/packages.sh installs it)" % (tool, package))
            return 1
    with tempfile.TemporaryDirectory(prefix="tarncps-smoke.") as work:
        prefix = os.path.join(work, "prefix")
        install = subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", prefix],
                                 capture_output=True, text=True, timeout=60)
        if install.returncode != 0:
            print("FAILED: cmake --install into %s ended with status %d:\n%s%s"
                  % (prefix, install.returncode, install.stdout, install.stderr))
            return 1
        # The X authority file in the run's own folder: xvfb-run then makes
        # no folder of its own, whose failed removal would leave Xvfb running.
        command = ["dbus-run-session", "--", "xvfb-run", "-a", "-f", os.path.join(work, "Xauthority"),
                   "-s", "-screen 0 1280x800x24",
                   sys.executable, os.path.abspath(__file__), "--inner", "--prefix", prefix, "--work", work]
        # Its own session, so that whatever the run started and left behind
        # ends with it.
        run = subprocess.Popen(command, start_new_session=True, env=dict(os.environ, TMPDIR=work))
        try:
            return run.wait(timeout=RUN_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            print("FAILED: the smoke run did not end within %d s" % RUN_TIMEOUT_S)
            return 1
        finally:
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            run.wait()


# ---------------------------------------------------------------------------
# Inside: the program on the X server, looked at through AT-SPI.

class Smoke:
    def __init__(self, prefix, work):
        import pyatspi
        from gi.repository import Atspi
        self.pyatspi = pyatspi
        self.Atspi = Atspi
        # A program that stops answering fails the run instead of hanging it.
        Atspi.set_timeout(5000, 15000)
        self.prefix = prefix
        self.work = work
        self.config_home = os.path.join(work, "config")
        self.cables = os.path.join(work, "cables")
        private_tmp = os.path.join(work, "tmp")
        runtime = os.path.join(work, "runtime")
        for folder in (self.config_home, self.cables, private_tmp):
            os.makedirs(folder)
        os.makedirs(runtime, mode=0o700)
        self.template = os.path.join(prefix, "share", "tarncps", "profiletemplate", TEMPLATE)
        self.env = dict(os.environ,
                        XDG_CONFIG_DIRS=os.path.join(prefix, "etc", "xdg"),
                        XDG_CONFIG_HOME=self.config_home,
                        TARNCPS_VIRTUAL_CABLES=self.cables,
                        TMPDIR=private_tmp,
                        # The objects the copies share (the cable status and
                        # its locks, the second-start socket) live in the
                        # runtime folder: this run keeps its own and leaves
                        # nothing behind. A copy of the program running beside
                        # it keeps to its own objects in any case (another
                        # cable folder, another configuration).
                        XDG_RUNTIME_DIR=runtime,
                        QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = None
        self.simulator = None
        self.stderr_path = os.path.join(work, "tarncps.stderr")

    # -- helpers -------------------------------------------------------------

    def wait_for(self, what, probe, timeout):
        deadline = time.monotonic() + timeout
        last = None
        while True:
            try:
                result = probe()
                if result:
                    return result
            except Exception as error:  # the accessible tree changes under us
                last = error
            if self.program.poll() is not None:
                raise Failure("the program ended with status %d while waiting for %s"
                              % (self.program.returncode, what))
            if time.monotonic() > deadline:
                raise Failure("waited %d s for %s%s" % (timeout, what, " (last error: %s)" % last if last else ""))
            time.sleep(0.2)

    def descendants(self, node, depth=0):
        yield node
        if depth > 40:
            return
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                yield from self.descendants(child, depth + 1)

    def find_all(self, root, role, name=None):
        return [node for node in self.descendants(root)
                if node.getRoleName() == role and (name is None or node.name == name)]

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.program.pid:
                # Names and states are read fresh from the program each time.
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app
        return None

    def expected_channels(self):
        decoded = subprocess.run([os.path.join(self.prefix, "bin", "tarncps-cli"), "decode", self.template],
                                 env=self.env, capture_output=True, timeout=20)
        if decoded.returncode != 0:
            raise Failure("tarncps-cli decode %s: %s" % (self.template, decoded.stderr.decode(errors="replace")))
        # The profile's elements are in its namespace; their local names count.
        elements = list(ElementTree.fromstring(decoded.stdout).iter())
        local = lambda element: element.tag.rsplit("}", 1)[-1]
        names = [element.get("name") for element in elements if local(element) == "channel"]
        setting = next((element for element in elements if local(element) == "setting"), None)
        in_use = int(setting.get("numberChannels")) if setting is not None else len(names)
        if not names[:in_use]:
            raise Failure("the template %s has no channels to look for" % TEMPLATE)
        return names[:in_use]

    # -- the run -------------------------------------------------------------

    def run(self):
        if not os.path.isfile(self.template):
            raise Failure("the installed template is missing: %s" % self.template)
        channels = self.expected_channels()
        with open(self.stderr_path, "wb") as output:
            self.program = subprocess.Popen([os.path.join(self.prefix, "bin", "tarncps"), self.template],
                                            env=self.env, stdout=output, stderr=output)
        app = self.wait_for("the program on the AT-SPI bus", self.application, START_TIMEOUT_S)

        title = "%s - [%s]" % (APP_NAME, TEMPLATE)
        frame = self.wait_for("a main window titled %r" % title,
                              lambda: (self.find_all(app, "frame", title) or [None])[0], START_TIMEOUT_S)
        window = self.check_x_window(title)
        print("main window: %r, mapped and 1280x800" % frame.name)

        tree = self.check_tree(frame, channels)
        self.check_keyboard(window, frame, tree)
        self.check_cable_pane(frame, "USB Cable Not Connected")
        self.check_toolbar(frame)
        read = self.toolbar_button(frame, "Read")
        if read.getState().contains(self.pyatspi.STATE_SENSITIVE):
            raise Failure("the Read button is enabled without a cable")

        # A radio appears on a virtual cable: the monitor reports it within a
        # second or two, and the Device commands follow.
        self.simulator = subprocess.Popen([os.path.join(self.prefix, "bin", "tarncps-radiosim"),
                                           "--folder", self.cables, "--quiet"],
                                          env=self.env, stdout=subprocess.DEVNULL)
        self.wait_for("the cable pane to read 'USB Cable Connected'",
                      lambda: self.cable_pane_text(frame) == "USB Cable Connected", CABLE_TIMEOUT_S)
        self.wait_for("the Read button to be enabled with the cable connected",
                      lambda: read.getState().contains(self.pyatspi.STATE_SENSITIVE), CABLE_TIMEOUT_S)
        print("status bar: the cable pane follows the simulated radio; Read is enabled")

        self.check_second_start_with_message(app, frame, title)

        started = time.monotonic()
        answer = self.close_through_file_exit(frame)
        try:
            status = self.program.wait(timeout=EXIT_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after File > Exit%s"
                          % (EXIT_TIMEOUT_S, " (the action answered: %s)" % answer if answer else ""))
        if status != 0:
            raise Failure("the program ended with status %d after File > Exit" % status)
        print("closed through File > Exit: status 0 after %.1f s" % (time.monotonic() - started))
        settings = os.path.join(self.config_home, USER_CONFIG)
        if not os.path.isfile(settings) or "WindowGeometry" not in open(settings, encoding="utf-8").read():
            raise Failure("the window geometry was not saved on the way out (%s)" % settings)

    def check_second_start_with_message(self, app, frame, title):
        # A second start hands over a profile that the running copy refuses
        # with a message box; closing the box leaves the copy running with
        # its window as it was.
        cli = os.path.join(self.prefix, "bin", "tarncps-cli")
        decoded = subprocess.run([cli, "decode", self.template], env=self.env, capture_output=True, timeout=20)
        text = decoded.stdout.decode("utf-8")
        model = text.split('model="', 1)[1].split('"', 1)[0]
        refused_xml = os.path.join(self.work, "region.xml")
        refused = os.path.join(self.work, "region.ra9")
        with open(refused_xml, "w", encoding="utf-8") as out:
            out.write(text.replace('model="%s"' % model, 'model="%s30"' % model[:6]))
        subprocess.run([cli, "encode", refused_xml, "-o", refused], env=self.env, check=True, capture_output=True,
                       timeout=20)
        second = subprocess.run([os.path.join(self.prefix, "bin", "tarncps"), refused], env=self.env,
                                capture_output=True, timeout=START_TIMEOUT_S)
        if second.returncode != 0:
            raise Failure("the second start ended with status %d: %s"
                          % (second.returncode, second.stderr.decode(errors="replace")))

        def message_box():
            for node in self.descendants(app):
                if node.getRoleName() in ("alert", "dialog") and node.name == APP_NAME:
                    buttons = [b for b in self.descendants(node) if b.getRoleName() == "push button"]
                    if buttons:
                        return node, buttons[0]
            return None
        box, ok = self.wait_for("the running copy's message about the handed-over file", message_box, START_TIMEOUT_S)
        texts = [node.name for node in self.descendants(box) if node.getRoleName() == "label" and node.name]
        if not any("region" in text for text in texts):
            raise Failure("the message box does not tell about the region: %s" % texts)
        ok.queryAction().doAction(0)
        self.wait_for("the message box to close", lambda: message_box() is None, START_TIMEOUT_S)
        time.sleep(1)
        if self.program.poll() is not None:
            raise Failure("the running copy ended (status %d) once the message was closed" % self.program.returncode)
        self.wait_for("the main window titled %r after the message" % title,
                      lambda: self.find_all(app, "frame", title), START_TIMEOUT_S)
        print("second start: the refused file's message shown and closed; the running copy goes on")

    def check_x_window(self, title):
        # The X server's own view: the top-level window with this name is
        # mapped and, maximised without a window manager, covers the screen.
        tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=10).stdout
        ids = [line.split()[0] for line in tree.splitlines() if '"%s"' % title in line]
        if not ids:
            raise Failure("no top-level X window is named %r:\n%s" % (title, tree))
        info = subprocess.run(["xwininfo", "-id", ids[0]], capture_output=True, text=True, timeout=10).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        if fields.get("Map State") != "IsViewable":
            raise Failure("the main window is not viewable: %s" % fields.get("Map State"))
        size = (int(fields["Width"]), int(fields["Height"]))
        if size != (1280, 800):
            raise Failure("the main window is %dx%d, not the screen's 1280x800" % size)
        return ids[0]

    def check_tree(self, frame, channels):
        trees = [node for node in self.descendants(frame) if node.getRoleName() in ("tree", "tree table")]
        if len(trees) != 1:
            raise Failure("expected one navigation tree, found %d" % len(trees))
        tree = trees[0]
        if tree.name != "Navigation":
            raise Failure("the navigation tree's accessible name is %r, not 'Navigation'" % tree.name)
        items = [node.name for node in self.descendants(tree) if node is not tree and node.name]
        missing = [name for name in FIXED_NODES + channels if name not in items]
        if missing:
            raise Failure("the navigation tree lacks %s; AT-SPI shows %s" % (missing, items))
        print("navigation tree %r: %d items, among them %s" % (tree.name, len(items), FIXED_NODES + channels))
        return tree

    def check_keyboard(self, window, frame, tree):
        # Xvfb has no window manager to give the window the input focus, so
        # it is given the way one would; then the keyboard is in the tree and
        # moves through it, and the form follows.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        focused = self.pyatspi.STATE_FOCUSED
        self.wait_for("the navigation tree to hold the keyboard focus",
                      lambda: tree.getState().contains(focused), START_TIMEOUT_S)
        subprocess.run(["xdotool", "key", "Down"], check=True, timeout=10)

        def moved():
            current = [node.name for node in self.descendants(tree)
                       if node is not tree and node.getState().contains(focused)]
            forms = [node.name for node in self.find_all(frame, "label") if node.name == "General Settings"]
            return current == ["General Settings"] and forms
        self.wait_for("Down to move the tree to 'General Settings' and show its form", moved, START_TIMEOUT_S)
        print("keyboard: the focus is in the navigation tree; Down selects 'General Settings' and its form")

    def cable_pane_text(self, frame):
        bars = self.find_all(frame, "status bar")
        if len(bars) != 1:
            raise Failure("expected one status bar, found %d" % len(bars))
        texts = [node.name for node in self.descendants(bars[0]) if node is not bars[0]]
        return next((text for text in texts if text.startswith("USB Cable")), None)

    def check_cable_pane(self, frame, expected):
        text = self.wait_for("a status bar pane naming the cable", lambda: self.cable_pane_text(frame), CABLE_TIMEOUT_S)
        if text != expected:
            raise Failure("the cable pane reads %r, not %r" % (text, expected))
        print("status bar: %r" % text)

    def toolbar_buttons(self, frame):
        bars = self.find_all(frame, "tool bar")
        if len(bars) != 1:
            raise Failure("expected one toolbar, found %d" % len(bars))
        return [node for node in self.descendants(bars[0]) if node.getRoleName() == "push button"]

    def toolbar_button(self, frame, name):
        return next(button for button in self.toolbar_buttons(frame) if button.name == name)

    def check_toolbar(self, frame):
        names = [button.name for button in self.toolbar_buttons(frame)]
        if names != TOOLBAR:
            raise Failure("the toolbar buttons are named %s, expected %s" % (names, TOOLBAR))
        print("toolbar: %s" % names)

    def close_through_file_exit(self, frame):
        bars = self.find_all(frame, "menu bar")
        if len(bars) != 1:
            raise Failure("expected one menu bar, found %d" % len(bars))
        files = [node for node in self.descendants(bars[0]) if node.name == "File"]
        exits = [node for menu in files for node in self.descendants(menu)
                 if node.getRoleName() == "menu item" and node.name == "Exit"]
        if not exits:
            raise Failure("the File menu has no Exit item")
        action = exits[0].queryAction()
        if action.nActions == 0:
            raise Failure("the Exit item offers no action")
        try:
            action.doAction(0)
        except Exception as error:
            # The program may be gone before it answers; its exit tells.
            return str(error)
        return None

    def finish(self):
        for process in (self.program, self.simulator):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def inner(args):
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("FAILED: %s cannot import pyatspi (Debian package python3-pyatspi, used with Debian's python3)"
              % sys.executable)
        return 1
    smoke = Smoke(args.prefix, args.work)
    try:
        smoke.run()
        print("PASSED")
        return 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        smoke.finish()
        if os.path.exists(smoke.stderr_path):
            output = open(smoke.stderr_path, encoding="utf-8", errors="replace").read().strip()
            if output:
                print("--- the program's output ---\n%s" % output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cmake")
    parser.add_argument("--build-dir")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--prefix", help=argparse.SUPPRESS)
    parser.add_argument("--work", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inner:
        return inner(args)
    if not args.cmake or not args.build_dir:
        parser.error("--cmake and --build-dir are needed")
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())
