# Installing the program and its manual page, and the Debian package.
include(GNUInstallDirs)

# Everything the package holds is in this one component, so that whatever else the build may
# install (test or benchmark libraries) stays out of the package.
set(TALMERON_INSTALL_COMPONENT talmeron)

install(TARGETS talmeron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT ${TALMERON_INSTALL_COMPONENT})

# Debian installs manual pages compressed; -n keeps the name and time stamp out of the gzip
# header, so the same page always gives the same bytes.
set(TALMERON_MAN_PAGE ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmeron.1)
set(TALMERON_MAN_PAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/talmeron.1.gz)
add_custom_command(
  OUTPUT ${TALMERON_MAN_PAGE_GZ}
  COMMAND gzip -9n -c ${TALMERON_MAN_PAGE} > ${TALMERON_MAN_PAGE_GZ}
  DEPENDS ${TALMERON_MAN_PAGE}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(talmeron_man_page ALL DEPENDS ${TALMERON_MAN_PAGE_GZ})
install(FILES ${TALMERON_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT ${TALMERON_INSTALL_COMPONENT})

# talmeron-nav, its manual page and the licences of what it carries, where the build has the
# almanac (a target with ERFA and libnova).
if(TARGET talmeron-nav)
  install(TARGETS talmeron-nav RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${TALMERON_INSTALL_COMPONENT})
  set(TALMERON_NAV_MAN_PAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/talmeron-nav.1.gz)
  add_custom_command(
    OUTPUT ${TALMERON_NAV_MAN_PAGE_GZ}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmeron-nav.1 > ${TALMERON_NAV_MAN_PAGE_GZ}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmeron-nav.1
    VERBATIM)
  add_custom_target(talmeron_nav_man_page ALL DEPENDS ${TALMERON_NAV_MAN_PAGE_GZ})
  install(FILES ${TALMERON_NAV_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${TALMERON_INSTALL_COMPONENT})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/almanac.copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talmeron RENAME copyright
          COMPONENT ${TALMERON_INSTALL_COMPONENT})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talmeron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Talmeron developers <talmeron@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console calculator for the prime-vertical crossing of a celestial body")
# Debian wants the description's lines shorter than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "For an observer's latitude and a body's declination, Talmeron reports
the body's altitude, meridian angle, local hour angles, azimuth angle and
true azimuths where it crosses the prime vertical, or its nearest approach
when it never does. It draws a modelled 80x25 PC text screen of code page
437 characters on the terminal, with a line editor of its own for the six
entries of each pass.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the program's component, from this build tree.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${TALMERON_INSTALL_COMPONENT};/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(CMAKE_CROSSCOMPILING)
  # The target's architecture, not the build machine's; dpkg-shlibdeps knows only the build
  # machine's libraries, so a cross build names what it works out for the native build of the
  # same compiler and C library releases.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TALMERON_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
else()
  # dpkg-shlibdeps (dpkg-dev) works out the libraries the binary needs, sanitizer runtimes
  # included in a sanitized build.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
