#!/bin/sh
# The Debian package as a dealer's machine gets it: lintian finds no error in
# it; installed into a clean root (dpkg --root) it puts every file in place,
# its programs answer --version, tarncps-cli validates a template with the
# installation and configuration from the package, `man tarncps-cli` shows
# its page; installed again, it keeps a changed configuration file; removed
# again (purge), nothing of it is left.
# Usage: check_package.sh PACKAGE.deb
set -u
deb=$1
[ -f "$deb" ] || { echo "no package: $deb"; exit 1; }
fail() { echo "FAIL: $*"; status=1; }
status=0

if command -v lintian >/dev/null 2>&1; then
    # Run as root lintian refuses to work; it only reads the package.
    report=$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1)
    echo "$report"
    echo "$report" | grep -q '^E: ' && fail "lintian reports errors"
else
    fail "lintian is not installed"
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/tarncps-root.XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The root holds no other package: its dependencies are the host's.
out=$(dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" 2>&1) || fail "dpkg -i: $out"

conf="$root/etc/tarncps/machine.conf"
for file in usr/bin/tarncps usr/bin/tarncps-cli usr/bin/tarncps-radiosim \
            usr/share/tarncps/profiletemplate/DataProfile.xsd usr/share/tarncps/languages/tarncps_de.qm \
            usr/share/applications/tarncps.desktop usr/share/mime/packages/tarncps-profile.xml \
            usr/share/icons/hicolor/scalable/apps/tarncps.svg usr/share/metainfo/com.velmora.tarncps.metainfo.xml \
            usr/share/man/man1/tarncps-cli.1.gz usr/share/bash-completion/completions/tarncps-cli \
            usr/lib/udev/rules.d/60-tarncps-cable.rules usr/share/doc/tarncps/copyright; do
    [ -e "$root/$file" ] || fail "$file is not installed"
done
[ -f "$conf" ] || fail "the machine configuration is not installed"
[ "$(readlink "$root/etc/xdg/Velmora/Tarn QX Dealer Asia CPS.conf")" = ../../tarncps/machine.conf ] ||
    fail "the name the program reads does not lead to the machine configuration"
grep -q '^InstallPath="/usr/share/tarncps"' "$conf" || fail "InstallPath does not name /usr/share/tarncps"
grep -qx '/etc/tarncps/machine.conf' "$root/var/lib/dpkg/info/tarncps.conffiles" ||
    fail "the machine configuration is no configuration file of the package"

"$root/usr/bin/tarncps-cli" --version | grep -q '^tarncps-cli ' || fail "tarncps-cli --version"
"$root/usr/bin/tarncps" --version | grep -q '^tarncps ' || fail "tarncps --version"
# The package's configuration, with its InstallPath moved into the root.
config=$(mktemp -d "${TMPDIR:-/tmp}/tarncps-config.XXXXXX")
mkdir -p "$config/machine/Velmora" "$config/user"
sed "s|^InstallPath=\"/usr|InstallPath=\"$root/usr|" "$conf" > "$config/machine/Velmora/Tarn QX Dealer Asia CPS.conf"
template=$(ls "$root"/usr/share/tarncps/profiletemplate/*.ra9 | head -n 1)
XDG_CONFIG_DIRS="$config/machine" XDG_CONFIG_HOME="$config/user" \
    "$root/usr/bin/tarncps-cli" validate "$template" | grep -qx valid || fail "tarncps-cli validate $template"
rm -rf "$config"
MANPATH="$root/usr/share/man" man -P cat tarncps-cli 2>/dev/null | grep -q 'tarncps-cli' || fail "man tarncps-cli"

out=$(# An upgrade (the same package again) keeps the dealer's changes to the
# configuration file.
echo "; changed by the dealer" >> "$conf"
out=$(dpkg --root="$root" --force-depends --force-script-chrootless --force-confold -i "$deb" 2>&1) ||
    fail "dpkg -i again: $out"
grep -qx '; changed by the dealer' "$conf" || fail "the upgrade replaced the changed machine configuration"

dpkg --root="$root" --force-script-chrootless --purge tarncps 2>&1) || fail "dpkg --purge: $out"
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left after the purge: $left"
dirs=$(cd "$root" && find . -mindepth 1 -type d ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg*')
[ -z "$dirs" ] || fail "folders left after the purge: $dirs"
exit $status
