# cmake -DSOURCE_DIR=<project> -P CheckLayout.cmake
# Fails when a file of the core, db or platform folders includes a widget
# header, names the application object or reaches up into the shared widgets, the application, the views
# or the dialogs. (A plain <QWidget> include there does not compile anyway:
# those libraries do not see Qt Widgets.)
set(offences)
foreach(folder core db platform)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX
      "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets/|app/|views/|dialogs/|widgets/)|(^|[^A-Za-z_])theApp([^A-Za-z_]|$)")
    foreach(line ${lines})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
      list(APPEND offences "${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Core, db and platform code must run without widgets or the application:\n  ${text}")
endif()
