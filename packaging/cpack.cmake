# make deb: build/valtrin_VERSION_ARCH.deb, one package with everything the install rules put
# in place. Included from the top level after every install rule.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valtrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Valtrin developers")
set(CPACK_PACKAGE_CONTACT "${VALTRIN_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact calculator for annuity (mortgage) loans")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VALTRIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VALTRIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binaries link, from dpkg-shlibdeps; and what they load at run time, which
# it cannot see: Qt's own German texts for its dialogs and the SVG icon engine and image
# plugin (libqt6svg6). The xcb platform plugin and the other image plugins are in libqt6gui6,
# which the binaries link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6svg6")
# The long description; CPack puts the summary above it as the synopsis and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Valtrin computes annuity loans with monthly interest and repayment: the
monthly payment, the term, the sums of interest and repayment and the
remaining debt, in four modes, with a month-by-month repayment schedule
that copies to the clipboard.
.
Its financing plan window works out a bank's offer to the cent as you type
(year and month tables, a chart, special repayments, the effective rate)
and keeps it as a plan file, exported as CSV or PDF. valtrin-plan computes
the same plan on the command line. The user interface is German.
.
Valtrin berechnet Annuitätendarlehen und Finanzierungspläne auf den Cent
genau, wie eine Bank sie rechnet.")

include(CPack)
