# The Debian package: the programs and their pages (cmake/Installing.cmake), the copyright file
# and the changelog, built so that the same sources give the same bytes.

# Whoever builds the package for a distribution names themselves here.
set(TALMERON_MAINTAINER "Talmeron developers <maintainer@talmeron.example>"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/talmeron)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc_dir}
        COMPONENT ${TALMERON_INSTALL_COMPONENT})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(talmeron_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir}
        COMPONENT ${TALMERON_INSTALL_COMPONENT})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talmeron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TALMERON_MAINTAINER}")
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
# Only the programs' component, from this build tree.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${TALMERON_INSTALL_COMPONENT};/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALMERON_MAINTAINER}")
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

# The files' times in the package are SOURCE_DATE_EPOCH's; when the packager gives none, the time
# of the last commit, or of this configuration outside git.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE TALMERON_COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE git_status ERROR_QUIET)
if(NOT git_status EQUAL 0)
  string(TIMESTAMP TALMERON_COMMIT_TIME "%s" UTC)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake.in
               ${PROJECT_BINARY_DIR}/PackageTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/PackageTime.cmake)

include(CPack)
