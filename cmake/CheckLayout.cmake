# cmake -DSOURCE_DIR=<project> -P CheckLayout.cmake
# Fails when a room of src/ includes from a room it may not use (see the
# table of rooms in ARCHITECTURE.md), or when a room other than app, widgets
# and dialogs names the application object. Lowest first:
#   log, platform  nothing of ours
#   db             log, platform
#   core           db, log, platform
#   widgets        core, log, platform; never the database
#   calls          db, core, widgets, log, platform
#   views          everything but app: the frame hands them what they need
#   app, dialogs   everything
# (A plain <QWidget> include in core, db, log or platform does not compile
# anyway: their library does not see Qt Widgets.)
set(forbidden_log "QtWidgets|app|views|dialogs|widgets|core|db|platform")
set(forbidden_platform "QtWidgets|app|views|dialogs|widgets|core|db|log")
set(forbidden_db "QtWidgets|app|views|dialogs|widgets|core")
set(forbidden_core "QtWidgets|app|views|dialogs|widgets")
set(forbidden_widgets "app|views|dialogs|db|calls")
set(forbidden_calls "app|views|dialogs")
set(forbidden_views "app")
set(offences)
foreach(room log platform db core widgets calls views)
  set(pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden_${room}})/")
  if(NOT room STREQUAL "widgets")
    string(APPEND pattern "|(^|[^A-Za-z_])theApp([^A-Za-z_]|$)")
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${room}/*.cpp ${SOURCE_DIR}/src/${room}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
      list(APPEND offences "${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR
    "These includes run against the order of the rooms (ARCHITECTURE.md):\n  ${text}")
endif()
