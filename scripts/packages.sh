# Debian 12 packages the project builds, tests and runs with (qt6-translations-l10n
# gives Qt's own dialogs and buttons their German; imagemagick and
# librsvg2-bin redraw the pictures: tools/draw_*.sh; dbus-daemon, at-spi2-core,
# python3-pyatspi, xdotool and x11-utils serve the smoke run on Xvfb,
# tests/smoke/run_smoke.py, and tools/take_screenshots.py; poppler-utils checks
# the PDF reports, xdg-utils hands reports to the mail program; umockdev and
# libumockdev-dev put an emulated FTDI chip below libusb for the tests and the
# benchmark of the USB cable; dpkg-dev, lintian, appstream, man-db and
# bash-completion make and check the Debian package, its metainfo, manual
# pages and completion; libqt6sql6-sqlite keeps the radio register,
# libqt6sql6-psql reaches a shop's register on a PostgreSQL server, and
# postgresql runs one for the tests).
# Sourced by the set-up and test scripts; installs only what is missing.
TARN_PACKAGES="build-essential cmake ninja-build pkg-config python3 xvfb xauth fonts-dejavu-core
  qt6-base-dev qt6-declarative-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev libx11-dev libxml2-dev libxml2-utils libxslt1-dev libftdi1-dev libgtest-dev libbenchmark-dev
  desktop-file-utils shared-mime-info libglib2.0-bin imagemagick librsvg2-bin
  dbus-daemon at-spi2-core python3-pyatspi xdotool x11-utils poppler-utils xdg-utils
  umockdev libumockdev-dev dpkg-dev lintian appstream man-db bsdextrautils bash-completion libqt6sql6-sqlite
  libqt6sql6-psql postgresql"

tarn_install_packages() {
    missing=""
    for package in $TARN_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}
