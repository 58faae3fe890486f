#!/bin/sh
# Runs a test program of the emulated USB cable once more as an ordinary user
# (nobody) when the suite runs as root, as CI does: a user opens the device
# node by its permission bits, root by its capabilities, and both must work.
# Exit status 77 (skipped) when there is nothing to do or it cannot be done,
# with the reason.
#
# Usage: run_as_user.sh WRAPPER PROGRAM [ARGUMENTS...]
set -u
wrapper="$1"
program="$2"
shift 2
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the suite runs as an ordinary user already"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: setpriv (util-linux) is missing"
    exit 77
fi
user=nobody
uid=$(id -u "$user" 2>/dev/null) || { echo "skipped: there is no user $user"; exit 77; }
gid=$(id -g "$user")
as_user() {
    setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
}
if ! as_user test -x "$program"; then
    echo "skipped: $user may not run $program (a folder on its path is closed to other users)"
    exit 77
fi
runtime=$(mktemp -d)
home=$(mktemp -d)
chown "$uid:$gid" "$runtime" "$home"
chmod 700 "$runtime" "$home"
HOME="$home" XDG_RUNTIME_DIR="$runtime" as_user "$wrapper" "$program" "$@"
status=$?
rm -rf "$runtime" "$home"
exit $status
