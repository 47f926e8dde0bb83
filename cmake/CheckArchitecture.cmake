# cmake -DSOURCE_DIR=<project> -P CheckArchitecture.cmake
# Keeps ARCHITECTURE.md true: every room of its "## Rooms" table (the path
# in backticks in the table's first column) must be a folder of the project.
# Fails naming each room that is gone, and when the table itself is gone or
# names no room, so that a renamed heading cannot switch the check off.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckArchitecture.cmake needs -DSOURCE_DIR=<project folder>")
endif()
set(page ${SOURCE_DIR}/ARCHITECTURE.md)
if(NOT EXISTS ${page})
  message(FATAL_ERROR "ARCHITECTURE.md is missing: ${page}")
endif()

# file(STRINGS) splits at ";" too, which a Markdown line may hold: read the
# page whole and split it at line ends only.
file(READ ${page} text)
string(REPLACE ";" "," text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(rooms)
set(in_rooms FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line MATCHES "^## Rooms[ \t]*$")
      set(in_rooms TRUE)
    else()
      set(in_rooms FALSE)
    endif()
  elseif(in_rooms AND line MATCHES "^\\|[ \t]*`([^`]+)`[ \t]*\\|")
    list(APPEND rooms "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT rooms)
  message(FATAL_ERROR "ARCHITECTURE.md has no rooms table: a \"## Rooms\" section whose table "
                      "names each room in backticks in its first column")
endif()

set(missing)
foreach(room IN LISTS rooms)
  # Rooms are folders below the project; nothing outside it counts.
  if(IS_ABSOLUTE "${room}" OR room MATCHES "(^|/)\\.\\.(/|$)" OR
     NOT IS_DIRECTORY "${SOURCE_DIR}/${room}")
    list(APPEND missing "${room}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " names)
  message(FATAL_ERROR "ARCHITECTURE.md names rooms that are not folders of the project:\n"
                      "  ${names}\n"
                      "Bring the rooms table of ARCHITECTURE.md up to date with the tree.")
endif()
