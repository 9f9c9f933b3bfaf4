# What `cmake --install` puts in place: the programs with their manual pages, which also make the
# Debian package, and the libraries for other programs with their headers, a CMake package and a
# pkg-config module each.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The programs and their pages are this component, the whole of the Debian package; whatever else
# the build installs stays out of it.
set(TALMERON_INSTALL_COMPONENT talmeron)
set(TALMERON_LIBRARY_COMPONENT development)

# A program and its manual page. Debian installs pages compressed; -n keeps the name and time
# stamp out of the gzip header, so the same page always gives the same bytes.
function(talmeron_install_program target page)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${TALMERON_INSTALL_COMPONENT})
  # Stripped, as Debian strips: the compilers' names and releases (.comment) go with the symbols.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${TALMERON_INSTALL_COMPONENT})
  get_filename_component(page_name ${page} NAME)
  set(page_gz ${PROJECT_BINARY_DIR}/${page_name}.gz)
  add_custom_command(
    OUTPUT ${page_gz}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${page} > ${page_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/${page}
    COMMENT "Compressing ${page_name}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page_gz})
  install(FILES ${page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${TALMERON_INSTALL_COMPONENT})
endfunction()

# A library for other programs: `target` (Talmeron::name in CMake, talmeron-name in pkg-config)
# and the folder libraries it is made of, talmeron_FOLDER each, their headers under
# include/talmeron/FOLDER/. PKG_CONFIG_REQUIRES names the pkg-config modules it needs,
# PKG_CONFIG_LIBS any other libraries; all of them public, as the libraries are static.
function(talmeron_install_library name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DESCRIPTION" "FOLDERS;PKG_CONFIG_REQUIRES;PKG_CONFIG_LIBS")
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  set(archives)
  set(cflags)
  set(link_flags)
  foreach(folder IN LISTS arg_FOLDERS)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder}/
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talmeron/${folder}
            COMPONENT ${TALMERON_LIBRARY_COMPONENT} FILES_MATCHING PATTERN "*.hpp")
    if(NOT talmeron_${folder} STREQUAL target)
      install(TARGETS talmeron_${folder} EXPORT TalmeronTargets
              ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${TALMERON_LIBRARY_COMPONENT})
    endif()
    # A static library comes before the libraries it uses.
    list(PREPEND archives -ltalmeron_${folder})
    # What the CMake targets pass on, pkg-config passes on too.
    get_target_property(definitions talmeron_${folder} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(link_options talmeron_${folder} INTERFACE_LINK_OPTIONS)
    foreach(definition IN LISTS definitions)
      list(APPEND cflags -D${definition})
    endforeach()
    list(APPEND link_flags ${link_options})
  endforeach()
  install(TARGETS ${target} EXPORT TalmeronTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${TALMERON_LIBRARY_COMPONENT}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talmeron)

  # The module finds its prefix from where it lies, so an installed tree may move.
  file(RELATIVE_PATH PKG_CONFIG_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  set(PKG_CONFIG_NAME talmeron-${name})
  set(PKG_CONFIG_DESCRIPTION ${arg_DESCRIPTION})
  list(JOIN arg_PKG_CONFIG_REQUIRES " " PKG_CONFIG_REQUIRES)
  list(APPEND archives ${arg_PKG_CONFIG_LIBS} ${link_flags})
  list(FILTER archives EXCLUDE REGEX "-NOTFOUND$")
  list(FILTER cflags EXCLUDE REGEX "-NOTFOUND$")
  list(JOIN archives " " PKG_CONFIG_LIBS)
  list(JOIN cflags " " PKG_CONFIG_CFLAGS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/talmeron.pc.in
                 ${PROJECT_BINARY_DIR}/${PKG_CONFIG_NAME}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${PKG_CONFIG_NAME}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${TALMERON_LIBRARY_COMPONENT})
endfunction()

talmeron_install_program(talmeron docs/talmeron.1)
talmeron_install_library(core talmeron_exact FOLDERS core number solution
  DESCRIPTION "the exact core of Talmeron: its working precision, number text and solvers")
# The almanac, where the build has it from the system's ERFA and libnova (a build that makes
# them from their sources keeps them to its own programs).
if(TARGET talmeron_almanac AND NOT TARGET talmeron_erfa)
  talmeron_install_program(talmeron-nav docs/talmeron-nav.1)
  talmeron_install_library(almanac talmeron_almanac FOLDERS almanac
    PKG_CONFIG_REQUIRES talmeron-core erfa PKG_CONFIG_LIBS -lnova
    DESCRIPTION "the almanac of Talmeron: the bodies' apparent places and the marks of a day")
elseif(TARGET talmeron-nav)
  talmeron_install_program(talmeron-nav docs/talmeron-nav.1)
endif()

# find_package(Talmeron) gives every library above as Talmeron::name.
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Talmeron)
install(EXPORT TalmeronTargets NAMESPACE Talmeron:: DESTINATION ${config_dir}
        COMPONENT ${TALMERON_LIBRARY_COMPONENT})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TalmeronConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TalmeronConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TalmeronConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TalmeronConfig.cmake ${PROJECT_BINARY_DIR}/TalmeronConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT ${TALMERON_LIBRARY_COMPONENT})
