# ERFA and libnova built from Debian's source packages, for a target where Debian has no build of
# them (the page): the same upstream sources and versions as the installed -dev packages, unpacked
# once into build/debian-sources. libnova's lunar theory comes with the terms the almanac never
# sums left out (truncate_lunar_series.py), which takes the page's Moon from 2.7 MB of tables to
# 60 kB and changes none of its sums.
# Defines ERFA_INCLUDE_DIR, ERFA_LIBRARY, NOVA_INCLUDE_DIR and NOVA_LIBRARY as the system's would be.
enable_language(C)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(debian_sources ${PROJECT_SOURCE_DIR}/build/debian-sources)
foreach(package IN ITEMS "erfa;liberfa-dev;erfa" "libnova;libnova-dev;nova")
  list(GET package 0 source_name)
  list(GET package 1 binary)
  list(GET package 2 prefix)
  execute_process(
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/debian_source.sh ${source_name} ${binary}
            ${debian_sources}
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Debian's source of ${source_name} could not be had (see above)")
  endif()
  set(${prefix}_source ${folder})
endforeach()

# ERFA: every routine but the test program; its versions as its configure names them.
file(GLOB erfa_sources ${erfa_source}/src/*.c)
list(FILTER erfa_sources EXCLUDE REGEX "/t_erfa_c[^/]*\\.c$")
file(STRINGS ${erfa_source}/configure.ac sofa_define REGEX "SOFA_VERSION")
string(REGEX MATCH "\\[\"([0-9]+)\"\\]" sofa_version "${sofa_define}")
set(sofa_version ${CMAKE_MATCH_1})
file(STRINGS ${erfa_source}/configure.ac erfa_init REGEX "^AC_INIT")
string(REGEX MATCH "\\[([0-9]+)\\.([0-9]+)\\.([0-9]+)\\]" erfa_version "${erfa_init}")
add_library(talmeron_erfa STATIC ${erfa_sources})
target_compile_definitions(talmeron_erfa PRIVATE SOFA_VERSION="${sofa_version}"
  PACKAGE_VERSION="${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}"
  PACKAGE_VERSION_MAJOR=${CMAKE_MATCH_1} PACKAGE_VERSION_MINOR=${CMAKE_MATCH_2}
  PACKAGE_VERSION_MICRO=${CMAKE_MATCH_3})
target_compile_options(talmeron_erfa PRIVATE -w)

# libnova: its sources with the truncated Moon, cut where position.cpp cuts it; the C library has
# round() and the long double functions, which its configure would have found.
set(lunar_c ${CMAKE_CURRENT_BINARY_DIR}/lunar_truncated.c)
set(lunar_bound ${CMAKE_CURRENT_BINARY_DIR}/lunar_truncation.txt)
add_custom_command(
  OUTPUT ${lunar_c} ${lunar_bound}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/truncate_lunar_series.py
          ${nova_source}/src/lunar.c ${CMAKE_CURRENT_SOURCE_DIR}/position.cpp ${lunar_c}
          ${lunar_bound}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/truncate_lunar_series.py ${nova_source}/src/lunar.c
          ${CMAKE_CURRENT_SOURCE_DIR}/position.cpp
  VERBATIM)
file(GLOB nova_sources ${nova_source}/src/*.c)
# misc.c, text to angles and the system clock, is of no use here and wants a Unix of its own.
list(FILTER nova_sources EXCLUDE REGEX "/(lunar|misc)\\.c$")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/nova_config/config.h
     "/* What libnova's configure finds on this target. */\n#define HAVE_ROUND 1\n")
add_library(talmeron_nova STATIC ${nova_sources} ${lunar_c})
target_include_directories(talmeron_nova PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/nova_config
                                                 ${nova_source}/src)
target_compile_definitions(talmeron_nova PRIVATE HAVE_COSL HAVE_SINL HAVE_ACOSL HAVE_ASINL
                                                 HAVE_ATAN2L)
target_compile_options(talmeron_nova PRIVATE -w)

set(ERFA_INCLUDE_DIR ${erfa_source}/src)
set(ERFA_LIBRARY talmeron_erfa)
set(NOVA_INCLUDE_DIR ${nova_source}/src)
set(NOVA_LIBRARY talmeron_nova)
