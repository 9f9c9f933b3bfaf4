# Configures and builds the build machine's checker of the emulated program, in the default
# preset's tree (with its tests: the checker is one), so that a cross build's tests pass alone.
#   cmake -DSOURCE_DIR=... -DHOST_BUILD_DIR=... -P build_checker.cmake
foreach(step "--preset;default;-B;${HOST_BUILD_DIR}"
             "--build;${HOST_BUILD_DIR};--target;talmeron_emulated_pass_test")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake ${step} failed:\n${output}")
  endif()
endforeach()
