#!/usr/bin/env python3
"""The desktop entry and the profile file type hold, and desktops read them
as meant.

  check_desktop_files.py [REPO]
      The desktop entry passes desktop-file-validate and names the profile
      type and the icon that the installation provides; the shared-MIME
      definition is well-formed XML (xmllint) with the type, comment, glob and
      magic the program relies on; built into a MIME database of its own
      (update-mime-database) it makes desktops (gio) recognise profile files,
      by name and by content, and no other UTF-16 files.

  check_desktop_files.py --installed CMAKE BUILD_DIR
      Installs the build into a temporary prefix and checks that the entry,
      the type and the icons land where desktops look, with the MIME
      database rebuilt.

Needs desktop-file-validate (desktop-file-utils), xmllint (libxml2-utils),
update-mime-database (shared-mime-info) and gio (libglib2.0-bin).
Exit status 0 when all holds, 1 with one line per fault otherwise.
"""

import configparser
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"
PROFILE_TYPE = "application/x-tarncps-profile"
ICON = "tarncps"
INSTALLED = [
    "share/applications/tarncps.desktop",
    "share/mime/packages/tarncps-profile.xml",
    "share/mime/mime.cache",
    "share/icons/hicolor/scalable/apps/tarncps.svg",
    "share/icons/hicolor/48x48/apps/tarncps.png",
    "share/icons/hicolor/256x256/apps/tarncps.png",
]


def run(command, **kwargs):
    try:
        return subprocess.run(command, capture_output=True, text=True, **kwargs)
    except FileNotFoundError:
        sys.exit(f"{command[0]} is not installed (scripts/packages.sh installs it)")


def utf16_file(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def scrambled_profile(repo, folder):
    """A profile file as the program writes it, made from a template."""
    templates = os.path.join(repo, "installation/templates")
    source = os.path.join(templates, sorted(n for n in os.listdir(templates) if n.endswith(".xml"))[0])
    target = os.path.join(folder, "scrambled.bin")
    subprocess.run([sys.executable, os.path.join(repo, "tools/make_profile_file.py"), source, target], check=True)
    with open(target, "rb") as f:
        return f.read()


def content_type(data_dir, path):
    # Only the database under data_dir is consulted, so the answer shows
    # what the definition alone does.
    env = dict(os.environ, XDG_DATA_DIRS=data_dir, XDG_DATA_HOME=os.path.join(data_dir, "no-user-data"),
               GIO_USE_VFS="local")
    result = run(["gio", "info", "-a", "standard::content-type", path], env=env)
    for line in result.stdout.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    return f"(gio: {result.stderr.strip()})"


def check_entry(repo):
    faults = []
    path = os.path.join(repo, "installation/desktop/tarncps.desktop")
    result = run(["desktop-file-validate", path])
    for line in (result.stdout + result.stderr).splitlines():
        if "error:" in line or "warning:" in line:
            faults.append(f"desktop-file-validate: {line}")
    if result.returncode != 0 and not faults:
        faults.append(f"desktop-file-validate failed: {result.stdout}{result.stderr}")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    group = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    expected = {"Name": "ZR4400 & ZR4480 Distributor CPS", "GenericName": "Radio Programming",
                "Exec": "tarncps %F", "Icon": ICON, "MimeType": PROFILE_TYPE + ";"}
    for key, value in expected.items():
        if group.get(key) != value:
            faults.append(f"tarncps.desktop: {key} is {group.get(key)!r}, expected {value!r}")
    # A German desktop shows the entry in German.
    for key in ("GenericName", "Comment", "Keywords"):
        german = group.get(key + "[de]", "")
        if not german or german == group.get(key):
            faults.append(f"tarncps.desktop: no German {key}[de]")
    for icon in ("tarncps.svg", "tarncps-48.png", "tarncps-256.png"):
        if not os.path.isfile(os.path.join(repo, "installation/desktop", icon)):
            faults.append(f"the icon {icon} named by the entry is missing")
    return faults


def check_definition(path):
    faults = []
    result = run(["xmllint", "--noout", path])
    if result.returncode != 0:
        return [f"xmllint: {result.stderr.strip()}"]
    root = ET.parse(path).getroot()
    if root.tag != MIME_NS + "mime-info":
        return [f"tarncps-profile.xml: root element {root.tag}, expected {MIME_NS}mime-info"]
    types = root.findall(MIME_NS + "mime-type")
    if [t.get("type") for t in types] != [PROFILE_TYPE]:
        return [f"tarncps-profile.xml: defines {[t.get('type') for t in types]}, expected [{PROFILE_TYPE!r}]"]
    profile = types[0]
    comments = [c.text for c in profile.findall(MIME_NS + "comment") if c.get("{http://www.w3.org/XML/1998/namespace}lang") is None]
    if comments != ["Radio profile"]:
        faults.append(f"tarncps-profile.xml: comment {comments}, expected ['Radio profile']")
    german = [c.text for c in profile.findall(MIME_NS + "comment")
              if c.get("{http://www.w3.org/XML/1998/namespace}lang") == "de"]
    if german != ["Funkgeräteprofil"]:
        faults.append(f"tarncps-profile.xml: German comment {german}, expected ['Funkgeräteprofil']")
    globs = [g.get("pattern") for g in profile.findall(MIME_NS + "glob")]
    if globs != ["*.ra9"]:
        faults.append(f"tarncps-profile.xml: globs {globs}, expected ['*.ra9']")
    outer = profile.findall(f"{MIME_NS}magic/{MIME_NS}match")
    if [(m.get("type"), m.get("offset"), m.get("value")) for m in outer] != [("string", "0", r"\xff\xfe")]:
        faults.append("tarncps-profile.xml: the magic does not start with the byte-order mark FF FE at offset 0")
    return faults


def check_recognition(repo):
    """Builds a database from the definition alone and asks gio about samples."""
    faults = []
    with tempfile.TemporaryDirectory() as root:
        packages = os.path.join(root, "mime", "packages")
        os.makedirs(packages)
        with open(os.path.join(repo, "installation/desktop/tarncps-profile.xml"), "rb") as f:
            definition = f.read()
        with open(os.path.join(packages, "tarncps-profile.xml"), "wb") as f:
            f.write(definition)
        result = run(["update-mime-database", os.path.join(root, "mime")], env=dict(os.environ, XDG_DATA_DIRS=root))
        if result.returncode != 0 or result.stderr.strip():
            return [f"update-mime-database: {result.stderr.strip() or result.returncode}"]

        samples = [
            # name (the .bin ones are judged by content alone), content, is a profile
            ("scrambled.bin", scrambled_profile(repo, root), True),
            ("plain.bin", utf16_file('<?xml version="1.0" encoding="utf-8"?>\n<TarnProfile/>'), True),
            ("script.bin", utf16_file("Option Explicit\n"), False),
            ("text.bin", utf16_file("Channel list\n"), False),
            ("utf8.bin", b'<?xml version="1.0"?>\n<TarnProfile/>', False),
            ("named.ra9", b"anything", True),
        ]
        for name, content, is_profile in samples:
            path = os.path.join(root, "samples", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
            found = content_type(root, path)
            if (found == PROFILE_TYPE) != is_profile:
                expected = PROFILE_TYPE if is_profile else f"anything but {PROFILE_TYPE}"
                faults.append(f"{name}: recognised as {found}, expected {expected}")
    return faults


def check_installed(cmake, build_dir):
    faults = []
    with tempfile.TemporaryDirectory() as prefix:
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        result = run([cmake, "--install", build_dir, "--prefix", prefix], env=env)
        if result.returncode != 0:
            return [f"cmake --install failed: {result.stdout}{result.stderr}"]
        for path in INSTALLED:
            if not os.path.isfile(os.path.join(prefix, path)):
                faults.append(f"not installed: {path}")
        if not faults:
            sample = os.path.join(prefix, "sample.ra9")
            with open(sample, "wb") as f:
                f.write(b"anything")
            found = content_type(os.path.join(prefix, "share"), sample)
            if found != PROFILE_TYPE:
                faults.append(f"the installed MIME database gives {found} for a .ra9 file")
    return faults


def main(argv):
    if len(argv) == 4 and argv[1] == "--installed":
        faults = check_installed(argv[2], argv[3])
    else:
        repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        faults = check_entry(repo)
        faults += check_definition(os.path.join(repo, "installation/desktop/tarncps-profile.xml"))
        if not faults:
            faults += check_recognition(repo)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
