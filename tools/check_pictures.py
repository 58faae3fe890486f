#!/usr/bin/env python3
"""The program's pictures have the shapes the program cuts them into.

  toolbar.png, toolbar_disabled.png   fourteen 17 x 17 pictures in a row
  tree.png                            eleven 25 x 20 pictures in a row
  add.png                             one 16 x 16 picture (the channels form's Add)
  report.png                          one 25 x 20 picture (the report list's items)
  tarncps-48.png, tarncps-256.png     the program's icon, square

Every picture is 8-bit RGBA (the program draws them on its own ground, so the
transparency must be real), every cell of a strip holds a picture on a
transparent ground, the disabled strip is grey and has the same shapes as the
normal one, the two channel badges leave the place of the channel number
light, and the resource file names every picture under /bitmaps.

The customer handout's pictures in installation/Report are colour JPEGs
(baseline, extended or progressive, three components) of these sizes:

  HandoutHeader.jpg, HandoutFooter.jpg  700 x 110 and 700 x 36, the bands' ends
  Rotary.jpg, Display.jpg               440 x 880, the radios standing upright
  1.jpg ... 11.jpg                      48 x 48, the number badges

Usage: check_pictures.py [REPO]     (default: the folder above this script)
       check_pictures.py --self-test
Exit status 0 when all holds, 1 with one line per fault otherwise.
"""

import os
import struct
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGBA = 6

# (file below the repository, cell width, cell height, cells)
STRIPS = [
    ("src/app/resources/toolbar.png", 17, 17, 14),
    ("src/app/resources/toolbar_disabled.png", 17, 17, 14),
    ("src/app/resources/tree.png", 25, 20, 11),
    ("src/app/resources/add.png", 16, 16, 1),
    ("src/app/resources/report.png", 25, 20, 1),
]
ICONS = [("installation/desktop/tarncps-48.png", 48), ("installation/desktop/tarncps-256.png", 256)]
# Tree images that get the channel number drawn over x 8-22 (a 12-pixel font,
# right-aligned near the right edge, about rows 5-15).
BADGES = [6, 10]
NUMBER_AREA = (8, 22, 5, 15)
# The aliases the program loads as :/bitmaps/<alias>.
# A picture shows at least this many pixels at half opacity or more.
MINIMUM_SHOWN = 8
RESOURCES = ["toolbar.png", "toolbar_disabled.png", "tree.png", "add.png", "report.png", "tarncps.png"]
# (file below the repository, width, height) of the handout's pictures.
HANDOUT = [
    ("installation/Report/HandoutHeader.jpg", 700, 110),
    ("installation/Report/HandoutFooter.jpg", 700, 36),
    ("installation/Report/Rotary.jpg", 440, 880),
    ("installation/Report/Display.jpg", 440, 880),
] + [(f"installation/Report/{n}.jpg", 48, 48) for n in range(1, 12)]
HANDOUT_COMPONENTS = 3
# Frame markers of the JPEG processes a browser or Qt shows: baseline,
# extended sequential and progressive (Huffman coded).
SHOWN_FRAMES = (0xC0, 0xC1, 0xC2)
# The other frame markers (lossless, hierarchical, arithmetic coded); 0xC4,
# 0xC8 and 0xCC among them are DHT, JPG and DAC, not frames.
OTHER_FRAMES = (0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF)


class Picture:
    def __init__(self, width, height, colour_type, depth, pixels):
        self.width, self.height = width, height
        self.colour_type, self.depth = colour_type, depth
        self.pixels = pixels  # rows of (r, g, b, a), only for 8-bit RGBA

    def at(self, x, y):
        return self.pixels[y][x]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at, header, idat = len(SIGNATURE), None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if colour_type != RGBA or depth != 8 or interlace:
        return Picture(width, height, colour_type, depth, None)
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up, corner = prior[i], (prior[i - 4] if i >= 4 else 0)
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 0xFF
        rows.append([tuple(row[x : x + 4]) for x in range(0, stride, 4)])
        prior = row
    return Picture(width, height, colour_type, depth, rows)


def read_jpeg_frame(path):
    """(width, height, components) from a JPEG's frame header.

    Walks the marker segments from the start of the file up to the first scan;
    the frame header is the segment the walk meets, not the first FF C0 bytes
    in the file (an embedded thumbnail has frame headers of its own).
    Raises ValueError with a phrase that follows the file's name.
    """
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xff\xd8"):
        raise ValueError("is not a JPEG")
    at = 2
    while True:
        if at >= len(data):
            raise ValueError("is cut short before its frame header")
        if data[at] != 0xFF:
            raise ValueError(f"has no marker at byte {at}")
        while at < len(data) and data[at] == 0xFF:  # fill bytes before a marker
            at += 1
        if at >= len(data):
            raise ValueError("is cut short before its frame header")
        marker, at = data[at], at + 1
        if marker == 0x01 or 0xD0 <= marker <= 0xD7:  # TEM and RSTn stand alone
            continue
        if marker in (0xD9, 0xDA):
            raise ValueError("has no frame header before its image data")
        if marker in (0x00, 0xD8):
            raise ValueError(f"has a stray marker FF {marker:02X} at byte {at - 2}")
        if at + 2 > len(data):
            raise ValueError("is cut short before its frame header")
        length = struct.unpack(">H", data[at : at + 2])[0]
        if length < 2 or at + length > len(data):
            raise ValueError("is cut short before its frame header")
        if marker in SHOWN_FRAMES:
            if length < 8:
                raise ValueError("has a frame header too short to hold the size")
            _, height, width, components = struct.unpack(">BHHB", data[at + 2 : at + 8])
            return width, height, components
        if marker in OTHER_FRAMES:
            raise ValueError(f"is not a baseline or progressive JPEG (frame marker FF {marker:02X})")
        at += length


def cell_pixels(picture, index, width, height):
    for y in range(height):
        for x in range(index * width, (index + 1) * width):
            yield x, y, picture.at(x, y)


def check_format(name, picture, width, height):
    faults = []
    if (picture.width, picture.height) != (width, height):
        faults.append(f"{name}: {picture.width} x {picture.height}, expected {width} x {height}")
    if (picture.colour_type, picture.depth) != (RGBA, 8):
        faults.append(f"{name}: colour type {picture.colour_type}, depth {picture.depth}; expected 8-bit RGBA")
    return faults


def check_cells(name, picture, width, height, cells):
    faults = []
    for index in range(cells):
        alphas = [p[3] for _, _, p in cell_pixels(picture, index, width, height)]
        if sum(a >= 128 for a in alphas) < MINIMUM_SHOWN:
            faults.append(f"{name}: picture {index} is (nearly) empty")
        if min(alphas) > 0:
            faults.append(f"{name}: picture {index} has no transparent ground")
    return faults


def check_disabled(normal, disabled):
    faults = []
    for y in range(normal.height):
        for x in range(normal.width):
            r, g, b, a = disabled.at(x, y)
            if (a == 0) != (normal.at(x, y)[3] == 0):
                faults.append(f"toolbar_disabled.png: pixel {x},{y} differs in shape from toolbar.png")
                return faults
            if a and max(r, g, b) - min(r, g, b) > 8:
                faults.append(f"toolbar_disabled.png: pixel {x},{y} is coloured, not grey")
                return faults
    return faults


def check_badges(tree):
    faults = []
    x0, x1, y0, y1 = NUMBER_AREA
    for index in BADGES:
        for y in range(y0, y1 + 1):
            for x in range(index * 25 + x0, index * 25 + x1 + 1):
                r, g, b, a = tree.at(x, y)
                if a < 255 or min(r, g, b) < 160:
                    faults.append(f"tree.png: image {index} is not plain and light at {x - index * 25},{y}, "
                                  "where the channel number goes")
                    break
            else:
                continue
            break
    return faults


def check_resources(repo):
    qrc = os.path.join(repo, "src/app/resources.qrc")
    aliases = {}
    for resource in ET.parse(qrc).getroot().iter("qresource"):
        if resource.get("prefix") == "/bitmaps":
            for entry in resource.iter("file"):
                aliases[entry.get("alias") or os.path.basename(entry.text)] = entry.text
    faults = []
    for alias in RESOURCES:
        if alias not in aliases:
            faults.append(f"resources.qrc: no :/bitmaps/{alias}")
        elif not os.path.isfile(os.path.join(repo, "src/app", aliases[alias])):
            faults.append(f"resources.qrc: :/bitmaps/{alias} names a missing file {aliases[alias]}")
    return faults


def check_handout(repo):
    faults = []
    for path, width, height in HANDOUT:
        try:
            found_width, found_height, components = read_jpeg_frame(os.path.join(repo, path))
        except FileNotFoundError:
            faults.append(f"{path} is missing")
            continue
        except OSError as e:
            faults.append(f"{path}: {e.strerror}")
            continue
        except ValueError as e:
            faults.append(f"{path} {e}")
            continue
        if (found_width, found_height) != (width, height):
            faults.append(f"{path}: {found_width} x {found_height}, expected {width} x {height}")
        if components != HANDOUT_COMPONENTS:
            faults.append(f"{path}: colour components {components}, expected {HANDOUT_COMPONENTS}")
    return faults


def check(repo):
    faults, pictures = [], {}
    for path, width, height, cells in STRIPS:
        name = os.path.basename(path)
        try:
            picture = read_png(os.path.join(repo, path))
        except (OSError, ValueError, zlib.error) as e:
            faults.append(f"{name}: {e}")
            continue
        format_faults = check_format(name, picture, width * cells, height)
        faults += format_faults
        if not format_faults:
            pictures[name] = picture
            faults += check_cells(name, picture, width, height, cells)
    if "toolbar.png" in pictures and "toolbar_disabled.png" in pictures:
        faults += check_disabled(pictures["toolbar.png"], pictures["toolbar_disabled.png"])
    if "tree.png" in pictures:
        faults += check_badges(pictures["tree.png"])
    for path, size in ICONS:
        try:
            faults += check_format(os.path.basename(path), read_png(os.path.join(repo, path)), size, size)
        except (OSError, ValueError, zlib.error) as e:
            faults.append(f"{os.path.basename(path)}: {e}")
    return faults + check_resources(repo) + check_handout(repo)


# --- self-test: the checker finds the faults it is there for -----------------

def write_png(path, width, height, pixel, colour_type=RGBA):
    channels = {RGBA: 4, 2: 3}[colour_type]
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)[:channels]) for x in range(width)) for y in range(height))
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def good_pixel(width, height, colour):
    """A filled square in the middle of every cell, transparent around it."""
    def pixel(x, y):
        inside = 2 <= x % width < width - 2 and 2 <= y < height - 2
        return colour if inside else (0, 0, 0, 0)
    return pixel


def jpeg_bytes(width, height, components=3, frame=0xC0):
    """Just the marker segments the checker reads: SOI, an APP1 holding a
    thumbnail whose own frame header gives another size, the frame header, EOI."""
    segment = lambda marker, body: bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body
    header = lambda w, h, n: struct.pack(">BHHB", 8, h, w, n) + b"".join(bytes((i + 1, 0x11, 0)) for i in range(n))
    thumbnail = b"\xff\xd8" + segment(0xC0, header(160, 120, 3)) + b"\xff\xd9"
    return (b"\xff\xd8" + segment(0xE1, b"Exif\0\0" + thumbnail) + segment(frame, header(width, height, components))
            + b"\xff\xd9")


def make_repo(root, overrides):
    """A repository with good pictures, but for the overrides: a file's PNG
    (width, height, pixel[, colour type]), its bytes, or None to leave it out."""
    files = {
        "src/app/resources/toolbar.png": (238, 17, good_pixel(17, 17, (200, 40, 40, 255))),
        "src/app/resources/toolbar_disabled.png": (238, 17, good_pixel(17, 17, (190, 190, 190, 180))),
        "src/app/resources/tree.png": (275, 20, good_pixel(25, 20, (220, 240, 220, 255))),
        "src/app/resources/add.png": (16, 16, good_pixel(16, 16, (30, 150, 40, 255))),
        "src/app/resources/report.png": (25, 20, good_pixel(25, 20, (255, 255, 255, 255))),
        "installation/desktop/tarncps-48.png": (48, 48, good_pixel(48, 48, (60, 60, 60, 255))),
        "installation/desktop/tarncps-256.png": (256, 256, good_pixel(256, 256, (60, 60, 60, 255))),
        # all three shown processes: baseline, extended sequential, progressive
        "installation/Report/Display.jpg": jpeg_bytes(440, 880, frame=0xC1),
        "installation/Report/Rotary.jpg": jpeg_bytes(440, 880, frame=0xC2),
    }
    for path, width, height in HANDOUT:
        files.setdefault(path, jpeg_bytes(width, height))
    files.update(overrides)
    for path, spec in files.items():
        if spec is None:
            continue
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        if isinstance(spec, bytes):
            with open(os.path.join(root, path), "wb") as f:
                f.write(spec)
        else:
            write_png(os.path.join(root, path), *spec)
    entries = "".join(f'<file alias="{a}">{p}</file>' for a, p in [
        ("toolbar.png", "resources/toolbar.png"), ("toolbar_disabled.png", "resources/toolbar_disabled.png"),
        ("tree.png", "resources/tree.png"), ("add.png", "resources/add.png"), ("report.png", "resources/report.png"),
        ("tarncps.png", "../../installation/desktop/tarncps-256.png")])
    with open(os.path.join(root, "src/app/resources.qrc"), "w") as f:
        f.write(f'<RCC version="1.0"><qresource prefix="/bitmaps">{entries}</qresource></RCC>')


def self_test():
    def blank_third(width, height, colour):
        inner = good_pixel(width, height, colour)
        return lambda x, y: (0, 0, 0, 0) if x // width == 3 else inner(x, y)

    def dark_badge_mark(x, y):
        inner = good_pixel(25, 20, (220, 240, 220, 255))(x, y)
        return (20, 20, 20, 255) if x == 6 * 25 + 20 and y == 10 else inner

    def mark_through_badge_number(x, y):
        return (20, 20, 20, 255) if (x // 25 == 10 and x % 25 == 15 and y == 10) else \
            good_pixel(25, 20, (220, 240, 220, 255))(x, y)

    cases = [
        ("good pictures", {}, None),
        ("strip one picture short", {"src/app/resources/toolbar.png":
                                     (221, 17, good_pixel(17, 17, (200, 40, 40, 255)))}, "expected 238 x 17"),
        ("tree cell too low", {"src/app/resources/tree.png":
                               (275, 19, good_pixel(25, 19, (220, 240, 220, 255)))}, "expected 275 x 20"),
        ("no alpha channel", {"src/app/resources/tree.png":
                              (275, 20, good_pixel(25, 20, (220, 240, 220, 255)), 2)}, "expected 8-bit RGBA"),
        ("empty picture", {"src/app/resources/toolbar.png":
                           (238, 17, blank_third(17, 17, (200, 40, 40, 255)))}, "picture 3 is (nearly) empty"),
        ("opaque ground", {"src/app/resources/tree.png":
                           (275, 20, lambda x, y: (255, 0, 255, 255))}, "has no transparent ground"),
        ("coloured disabled strip", {"src/app/resources/toolbar_disabled.png":
                                     (238, 17, good_pixel(17, 17, (200, 40, 40, 255)))}, "coloured, not grey"),
        ("disabled shapes shifted", {"src/app/resources/toolbar_disabled.png":
                                     (238, 17, lambda x, y: good_pixel(17, 17, (190, 190, 190, 255))(x + 1, y))},
         "differs in shape"),
        ("mark where the number goes", {"src/app/resources/tree.png": (275, 20, dark_badge_mark)}, "image 6"),
        ("mark on the disabled badge", {"src/app/resources/tree.png": (275, 20, mark_through_badge_number)},
         "image 10"),
        ("icon of the wrong size", {"installation/desktop/tarncps-48.png":
                                    (32, 32, good_pixel(32, 32, (60, 60, 60, 255)))}, "expected 48 x 48"),
        ("band on its side", {"installation/Report/HandoutHeader.jpg": jpeg_bytes(110, 700)},
         "installation/Report/HandoutHeader.jpg: 110 x 700, expected 700 x 110"),
        ("badge missing", {"installation/Report/11.jpg": None}, "installation/Report/11.jpg is missing"),
        ("PNG named .jpg", {"installation/Report/1.jpg": (48, 48, good_pixel(48, 48, (18, 58, 99, 255)))},
         "installation/Report/1.jpg is not a JPEG"),
        ("grey JPEG", {"installation/Report/7.jpg": jpeg_bytes(48, 48, components=1)},
         "installation/Report/7.jpg: colour components 1, expected 3"),
        ("lossless JPEG", {"installation/Report/Rotary.jpg": jpeg_bytes(440, 880, frame=0xC3)},
         "installation/Report/Rotary.jpg is not a baseline or progressive JPEG"),
        ("JPEG cut short in its frame header", {"installation/Report/HandoutFooter.jpg": jpeg_bytes(700, 36)[:-8]},
         "installation/Report/HandoutFooter.jpg is cut short"),
    ]
    failures = 0
    for title, overrides, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            make_repo(root, overrides)
            faults = check(root)
        ok = not faults if expected is None else any(expected in f for f in faults)
        if not ok:
            failures += 1
            print(f"self-test '{title}': expected {expected or 'no fault'}, got {faults}")
    with tempfile.TemporaryDirectory() as root:
        make_repo(root, {})
        os.remove(os.path.join(root, "src/app/resources/tree.png"))
        with open(os.path.join(root, "src/app/resources.qrc"), "w") as f:
            f.write('<RCC version="1.0"><qresource prefix="/bitmaps">'
                    '<file alias="tree.png">resources/tree.png</file></qresource></RCC>')
        faults = check(root)
        missed = [e for e in ["no :/bitmaps/toolbar.png", "names a missing file", "tree.png: "]
                  if not any(e in f for f in faults)]
        if missed:
            failures += 1
            print(f"self-test 'resource file': expected {missed}, got {faults}")
    print(f"{len(cases) + 1 - failures} passed, {failures} failed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(repo)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
