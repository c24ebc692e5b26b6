# Installation and the Debian package.
#
# `cmake --install build [--prefix DIR]` puts the executable in bin/, its
# print modules in lib/zulpager/, the manual page in share/man/man1/ and the
# delivered texts in share/zulpager/, where the executable finds them
# (../lib/zulpager and ../share/zulpager beside itself); it makes
# the tables, index, pictures and forms of a program directory itself
# (`zulpager --init DIR`).
#
# `cpack -G DEB` (in the build directory) makes zulpager_<release>-1_<arch>.deb
# with the same files under /usr; the run-time dependencies come from the
# shared libraries the executable and its print modules link (dpkg-shlibdeps,
# Debian's dpkg-dev),
# plus the font package of the PDF output.
install(TARGETS zulpager RUNTIME DESTINATION bin)
install(TARGETS zulpager-pdf zulpager-cups LIBRARY DESTINATION lib/zulpager)
install(FILES ${ZUL_MAN_PAGE}.gz DESTINATION share/man/man1)
install(DIRECTORY ${ZUL_SHARE_DIR}/ DESTINATION share/zulpager)

set(ZUL_PACKAGE_MAINTAINER "Zulmark Software <zulpager@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zulpager)
set(CPACK_PACKAGE_VERSION ${ZUL_VERSION})
set(CPACK_PACKAGE_VENDOR "Zulmark Software")
set(CPACK_PACKAGE_CONTACT ${ZUL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "automated numeric-paging station for a Hayes modem")
set(CPACK_PACKAGE_DESCRIPTION
  "Zulmark Zulpage keeps a table of pager owners with scheduled numeric pages,\
 weekly wake-up calls and group pages, and dials them through a Hayes modem on\
 a serial port when they fall due. It runs full-screen in a terminal, with a\
 browse-and-edit database, modem setup, backup, import and export, reports,\
 mailing labels, help and small tools; several stations may share one program\
 directory.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
