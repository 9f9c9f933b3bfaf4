# Debian's hardening, as dpkg-buildflags gives it with hardening=+all: stack protector, fortified
# C library calls, a position-independent executable, relocations read-only and bound at start.
# The sanitizer and fuzzer builds have their own instrumentation, and the page no C library.
if(EMSCRIPTEN OR TALMERON_SANITIZE OR TALMERON_FUZZ)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Fortification works only on optimised code, and a packager's own setting comes first.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)

# A path of the build machine is none of a binary's business, and two trees give the same bits.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
