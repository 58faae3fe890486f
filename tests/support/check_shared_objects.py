#!/usr/bin/env python3
"""The test run's shared objects: before the run, a fresh private runtime
folder for the tests; after it, nothing of the tests left behind.

The tests find XDG_RUNTIME_DIR pointing at the folder given here (a test
that sets up configuration folders of its own uses a runtime folder of its
own inside them). Every scope a test makes carries this build's tag. After
the run, the folder must hold no object, and no object with the tag may be
found in /dev/shm or in the program's runtime folder under the temporary
folder (where it goes when XDG_RUNTIME_DIR is unset).

Usage: check_shared_objects.py --setup FOLDER
       check_shared_objects.py --check FOLDER --tag TAG
       check_shared_objects.py --self-test
Exit status 0 when all is clean, 1 with one line per object left otherwise.
"""

import argparse
import os
import shutil
import sys
import tempfile


def setup(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, mode=0o700)
    os.chmod(folder, 0o700)
    return 0


def left_in_runtime(folder):
    """Every file or folder below FOLDER but the program's own empty folder."""
    left = []
    for root, dirs, files in os.walk(folder):
        for name in files:
            left.append(os.path.join(root, name))
        for name in dirs:
            path = os.path.join(root, name)
            if os.path.islink(path):
                left.append(path)
            elif os.path.relpath(path, folder) != "tarncps":
                left.append(path)
    return sorted(left)


def left_with_tag(folder, tag):
    try:
        names = os.listdir(folder)
    except OSError:
        return []
    return sorted(os.path.join(folder, name) for name in names if tag in name)


def check(folder, tag, shm="/dev/shm", temporary=None):
    temporary = temporary or tempfile.gettempdir()
    fallback = os.path.join(temporary, "tarncps-%d" % os.geteuid())
    left = left_in_runtime(folder) + left_with_tag(shm, tag) + left_with_tag(fallback, tag)
    for path in left:
        print("left behind by the tests: %s" % path)
    if not left:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if left else 0


def self_test():
    with tempfile.TemporaryDirectory() as work:
        runtime = os.path.join(work, "runtime")
        shm = os.path.join(work, "shm")
        temporary = os.path.join(work, "tmp")
        os.makedirs(shm)
        os.makedirs(os.path.join(temporary, "tarncps-%d" % os.geteuid()))
        cases = []
        setup(runtime)
        os.makedirs(os.path.join(runtime, "tarncps"))
        cases.append(("an empty program folder", 0))
        open(os.path.join(shm, "someone-else"), "w").close()
        cases.append(("another program's object in /dev/shm", 0))
        for what, expected in cases:
            got = check(runtime, "abc123", shm, temporary)
            if got != expected:
                print("self-test: %s gave %d, expected %d" % (what, got, expected))
                return 1
            setup(runtime)
            os.makedirs(os.path.join(runtime, "tarncps"))
        for place in ("runtime", "shm", "fallback"):
            setup(runtime)
            target = {"runtime": os.path.join(runtime, "tarncps", "tarncps-test-x"),
                      "shm": os.path.join(shm, "tarncps-test-abc123-1-TarnCPSFileMap"),
                      "fallback": os.path.join(temporary, "tarncps-%d" % os.geteuid(), "tarncps-test-abc123-2")}[place]
            os.makedirs(os.path.dirname(target), exist_ok=True)
            open(target, "w").close()
            if check(runtime, "abc123", shm, temporary) != 1:
                print("self-test: an object left in %s was not found" % place)
                return 1
            os.remove(target)
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", metavar="FOLDER")
    parser.add_argument("--check", metavar="FOLDER")
    parser.add_argument("--tag")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.setup:
        return setup(args.setup)
    if args.check and args.tag:
        return check(args.check, args.tag)
    parser.print_usage()
    return 2


if __name__ == "__main__":
    sys.exit(main())
