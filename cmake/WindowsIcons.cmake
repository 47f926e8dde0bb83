# The resources of the Windows build. Qt's Svg module is not built there
# (Debian serves no source tarball of it), so each SVG icon is drawn into a
# 64-pixel PNG at build time by rsvg-convert (librsvg2-bin) and linked under
# the SVG's own resource name: the code asks for ":/icons/<name>.svg" on
# both systems, and Qt reads the picture by its content. 64 pixels is twice
# the largest size the console shows, so icons stay sharp at 200%.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(TOLVANE_WINDOWS_RESOURCES)
foreach(file ${TOLVANE_RESOURCE_FILES})
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/src/res ${file})
  if(name MATCHES "\\.svg$")
    set(png ${CMAKE_BINARY_DIR}/res/${name}.png)
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${RSVG_CONVERT} --width=64 --height=64 --keep-aspect-ratio
              --output=${png} ${file}
      DEPENDS ${file}
      COMMENT "Drawing ${name} for Windows")
    set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND TOLVANE_WINDOWS_RESOURCES ${png})
  else()
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND TOLVANE_WINDOWS_RESOURCES ${file})
  endif()
endforeach()
qt_add_resources(tolvane_console tolvane_resources PREFIX "/"
  FILES ${TOLVANE_WINDOWS_RESOURCES})
