# The Windows program (cmake/mingw-w64.cmake, scripts/build-windows.sh): a
# windowed program with the console's icon and version, its folder with
# every DLL, plugin and translation it needs (build/stage/Tolvane), the
# installer tolvane-<version>-setup.exe (NSIS) and the zip
# tolvane-<version>-windows.zip, made by the target tolvane_windows_package.
set(TOLVANE_WINDOWS_PREFIX "" CACHE PATH
  "The folder holding the Windows builds of Qt, OpenSSL, curl and libxlsxwriter")
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
find_program(MAKENSIS makensis)
find_program(ZIP zip)

# The icon: the SVG drawn at Windows' icon sizes, in one .ico.
set(TOLVANE_WINDOWS_ICON ${CMAKE_BINARY_DIR}/tolvane.ico)
set(icon_pngs)
foreach(size 16 24 32 48 64 256)
  list(APPEND icon_pngs ${CMAKE_BINARY_DIR}/icon/${size}.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon/${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size}
            --output=${CMAKE_BINARY_DIR}/icon/${size}.png ${CMAKE_SOURCE_DIR}/src/res/icons/tolvane.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/src/res/icons/tolvane.svg)
endforeach()
add_custom_command(OUTPUT ${TOLVANE_WINDOWS_ICON}
  COMMAND ${ICOTOOL} --create --output=${TOLVANE_WINDOWS_ICON} ${icon_pngs}
  DEPENDS ${icon_pngs}
  COMMENT "Making the Windows icon")
add_custom_target(tolvane_windows_icon DEPENDS ${TOLVANE_WINDOWS_ICON})

string(REGEX REPLACE "^[0-9]+\\.0*([0-9]+)$" "\\1" TOLVANE_VERSION_MINOR ${TOLVANE_PACKAGE_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tolvane.rc.in
  ${CMAKE_BINARY_DIR}/tolvane.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tolvane.rc PROPERTIES
  OBJECT_DEPENDS ${TOLVANE_WINDOWS_ICON})
target_sources(tolvane PRIVATE ${CMAKE_BINARY_DIR}/tolvane.rc)
add_dependencies(tolvane tolvane_windows_icon)
# A windowed program: no console window opens beside it.
set_target_properties(tolvane PROPERTIES WIN32_EXECUTABLE ON)
# Only wide or plain ODBC functions (packaging/windows/check-odbc-imports.sh).
add_custom_command(TARGET tolvane POST_BUILD
  COMMAND ${CMAKE_SOURCE_DIR}/packaging/windows/check-odbc-imports.sh $<TARGET_FILE:tolvane>
  COMMENT "Checking that the program calls no ANSI ODBC function")

set(stage ${CMAKE_BINARY_DIR}/stage/Tolvane)
set(setup ${CMAKE_BINARY_DIR}/tolvane-${TOLVANE_PACKAGE_VERSION}-setup.exe)
set(zip ${CMAKE_BINARY_DIR}/tolvane-${TOLVANE_PACKAGE_VERSION}-windows.zip)
add_custom_target(tolvane_windows_stage
  COMMAND ${CMAKE_SOURCE_DIR}/packaging/windows/stage.sh $<TARGET_FILE:tolvane>
          ${TOLVANE_WINDOWS_PREFIX} ${stage}
  DEPENDS tolvane
  COMMENT "Laying out the program's folder")
if(MAKENSIS AND ZIP)
  add_custom_target(tolvane_windows_package
    COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${TOLVANE_PACKAGE_VERSION}
            -DSTAGE=${stage} -DICON=${TOLVANE_WINDOWS_ICON} -DOUTFILE=${setup} ${CMAKE_SOURCE_DIR}/packaging/windows/tolvane.nsi
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND cd ${CMAKE_BINARY_DIR}/stage && ${ZIP} -qr9 ${zip} Tolvane
    DEPENDS tolvane_windows_stage
    COMMENT "Making the installer and the zip")
endif()
