# The page's shell with the chart's script inside it, as a script element of its own: emscripten's
# minifier of this version cannot print some of its syntax (BigInt literals), and the script needs
# no part of what the minifier does.
#   cmake -DSHELL=page.html -DCHART=chart.js -DOUT=page_shell.html -P inline_chart.cmake
file(READ ${SHELL} shell)
file(READ ${CHART} chart)
string(FIND "${chart}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${CHART} holds </script, which would end its script element early")
endif()
set(marker "<!-- chart.js -->")
string(FIND "${shell}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SHELL} has no ${marker} to put the chart's script at")
endif()
string(REPLACE "${marker}" "<script>\n${chart}</script>" shell "${shell}")
file(WRITE ${OUT} "${shell}")
