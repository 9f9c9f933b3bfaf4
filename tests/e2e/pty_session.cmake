# The pseudo-terminal driver with libvterm as the terminal, for the end-to-end tests and the
# terminal benchmark alike.
if(NOT TARGET talmeron_pty_session)
  find_package(PkgConfig REQUIRED)
  if(NOT TARGET PkgConfig::VTERM)
    pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
  endif()
  add_library(talmeron_pty_session STATIC ${CMAKE_CURRENT_LIST_DIR}/pty_session.cpp)
  target_include_directories(talmeron_pty_session PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  # forkpty lives in libutil.
  target_link_libraries(talmeron_pty_session PUBLIC PkgConfig::VTERM util)
endif()
