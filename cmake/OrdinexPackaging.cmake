# The Debian package (CPack, DEB generator) made from the install rules: the program and
# what dist/ installs. scripts/package.sh builds and runs it; only the program is
# installed, never the test binaries or the static libraries of the packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ordinex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORDINEX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "choose among options by comparing them in pairs")
set(CPACK_PACKAGE_DESCRIPTION
    "ordinex helps a person choose among several options. The user lists
the options (tasks) and the criteria that matter, gives each criterion a
weight from 1 to 5, and then, criterion by criterion, says for every pair
of tasks which of the two is better. ordinex computes a score per
criterion and an overall score for every task and shows the tasks in a
table ordered by overall score.

A decision is kept in a JSON document; the results table can be exported
as CSV.")
set(CPACK_STRIP_FILES ON)
# A Debian package installs into /usr, whatever prefix the build was configured with: the
# desktop entry takes the launcher's path from the prefix it is installed under (see
# dist/CMakeLists.txt), so any Release build makes the same package.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORDINEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORDINEX_WEB_URL}")
# Tcl/Tk and the C++ run-time come from the shared libraries the program links. The
# screens ask for "Arial": Liberation Sans has its metrics, so widths match everywhere.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")

include(CPack)
