# Installation and the Debian package.
#
# `cmake --install build [--prefix DIR]` puts the executable and the
# network gateway zulsnppd in bin/, the gateway's systemd unit in
# lib/systemd/system/, its manual page in share/man/man8/, the station's
# print modules in libexec/zulpager/, the manual page in share/man/man1/ and
# the delivered texts in share/zulpager/, where the executable finds them
# (../libexec/zulpager and ../share/zulpager beside itself); it makes
# the tables, index, pictures and forms of a program directory itself
# (`zulpager --init DIR`).
#
# `cpack -G DEB` (in the build directory) makes zulpager_<release>-1_<arch>.deb
# with the same files under /usr; the run-time dependencies come from the
# shared libraries the executable and its print modules link (dpkg-shlibdeps,
# Debian's dpkg-dev), plus the font package of the PDF output. The install
# and the package both carry share/doc/zulpager/ with the copyright (the
# licence of LICENSE at the root) and the changelog, and the package's
# lintian overrides (packaging/); lintian finds no error in the package
# (tests/packaging).
set(ZUL_PACKAGE_MAINTAINER "Zulmark Software <zulpager@zulmark.example>"
    CACHE STRING "The Maintainer field of the Debian package")
# A build tree configured before keeps the earlier default, an address at
# localhost that lintian refuses; it moves on to the new default.
if(ZUL_PACKAGE_MAINTAINER STREQUAL "Zulmark Software <zulpager@localhost>")
  set_property(CACHE ZUL_PACKAGE_MAINTAINER PROPERTY VALUE "Zulmark Software <zulpager@zulmark.example>")
endif()
# The day of the release, as the changelog's trailer gives it.
set(ZUL_RELEASE_DATE "Tue, 22 Dec 2026 12:00:00 +0000")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(ZUL_PACKAGE_DOC_DIR ${CMAKE_BINARY_DIR}/share/doc/zulpager)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ZUL_LICENCE_TEXT)
string(STRIP "${ZUL_LICENCE_TEXT}" ZUL_LICENCE_TEXT)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${ZUL_PACKAGE_DOC_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian > ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian.gz
  DEPENDS ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian
  COMMENT "Debian changelog changelog.Debian.gz")
add_custom_target(package_changelog ALL DEPENDS ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian.gz)

install(TARGETS zulpager zulsnppd RUNTIME DESTINATION bin)
install(TARGETS zulpager-pdf zulpager-cups zulpager-ical LIBRARY DESTINATION libexec/zulpager)
install(FILES ${ZUL_MAN_PAGE}.gz DESTINATION share/man/man1)
install(FILES ${ZUL_GATEWAY_MAN_PAGE}.gz DESTINATION share/man/man8)
# The network gateway's systemd unit, where the system's units stand.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zulsnppd.service DESTINATION lib/systemd/system)
install(DIRECTORY ${ZUL_SHARE_DIR}/ DESTINATION share/zulpager)
install(FILES ${ZUL_PACKAGE_DOC_DIR}/copyright ${ZUL_PACKAGE_DOC_DIR}/changelog.Debian.gz
        DESTINATION share/doc/zulpager)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
        RENAME zulpager)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zulpager)
set(CPACK_PACKAGE_VERSION ${ZUL_VERSION})
set(CPACK_PACKAGE_VENDOR "Zulmark Software")
set(CPACK_PACKAGE_CONTACT ${ZUL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "automated numeric-paging station for a Hayes modem")
# The extended description in lines of at most 80 columns, as Debian wants
# it (CPack indents each line by one blank).
set(CPACK_PACKAGE_DESCRIPTION
  "Zulmark Zulpage keeps a table of pager owners with scheduled numeric pages,
weekly wake-up calls and group pages, and dials them through a Hayes modem
on a serial port when they fall due. It runs full-screen in a terminal, with
a browse-and-edit database, modem setup, backup, import and export, reports,
mailing labels, help and small tools; several stations may share one
program directory. A network gateway, zulsnppd, takes pages over SNPP
(RFC 1861) on the loopback address and arms them for the station's service.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
