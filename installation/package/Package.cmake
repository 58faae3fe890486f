# The Debian package: `cpack -G DEB` in the build folder makes
# tarncps_<version>_amd64.deb. Everything goes where a system-wide install
# puts it (prefix /usr, the machine configuration in /etc/xdg, kept as a
# configuration file on upgrade). The MIME, desktop and icon databases are
# refreshed by the file triggers of shared-mime-info, desktop-file-utils and
# the icon themes, which watch the folders our files go to; postinst and
# postrm have udev read its rules again.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tarncps")
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Velmora <support@velmora.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dealer programming software for ZR4400 and ZR4480 radios")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "The dealer's programming application for the ZR4400 and ZR4480 family of\n"
       "handheld two-way business radios and their repeater model: profiles\n"
       "edited in forms, radios read and written over the USB programming cable,\n"
       "reports for dealer and customer. Includes the command-line tool\n"
       "tarncps-cli and the radio simulator tarncps-radiosim.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmora.com/tarncps")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugin for X and the SQLite driver of the radio register are
# plugins: no binary links them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# A shop keeping one register on a PostgreSQL server needs Qt's driver for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
set(CPACK_STRIP_FILES ON)
# Installed with the prefix /usr into the package's folder, so that the
# machine configuration lands in /etc and names /usr/share/tarncps. A
# configuration file's name may hold no blank, so the file is
# /etc/tarncps/machine.conf and the name the program reads,
# /etc/xdg/Velmora/Tarn QX Dealer Asia CPS.conf, links to it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/conffiles;${CMAKE_CURRENT_LIST_DIR}/postinst;${CMAKE_CURRENT_LIST_DIR}/postrm")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
