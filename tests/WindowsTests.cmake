# The tests the Windows build runs under Wine. The others need what Wine's
# Windows cannot give them here: a private PostgreSQL cluster started by the
# test (a Linux program), the loopback FTP and HTTPS servers (Python
# programs of this machine), or the Debian package; the table export's test
# reads the files back with this machine's Python and openpyxl, which cannot
# open a Windows path. tst_reportgrid is left out for now: four of its
# cases on columns sized and cut from their measured texts come out a few
# pixels apart under Wine, not yet looked into. tst_mainframe opens a
# database session.
set(TOLVANE_WINDOWS_TESTS
  tst_formatting tst_fuzzregressions tst_mapsearchpage tst_records
  tst_logfile tst_fileaccess
  tst_commandline
  tst_imagepreview tst_reportgridbiglist)

# Wine finds the DLLs on WINEPATH and Qt its plugins on QT_PLUGIN_PATH, as
# Windows paths (Z: is this machine's root). Wine hands no QT_ variable of
# this machine to Windows programs; WINEQT_<name> arrives as QT_<name>.
set(dll_folders ${TOLVANE_WINDOWS_PREFIX}/bin /usr/x86_64-w64-mingw32/lib)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_folder ${libgcc} DIRECTORY)
list(APPEND dll_folders ${gcc_folder})
set(wine_path)
foreach(folder ${dll_folders})
  list(APPEND wine_path "Z:${folder}")
endforeach()
string(REPLACE ";" "\\;" wine_path "${wine_path}")
set(TOLVANE_WINDOWS_TEST_ENVIRONMENT
  ";WINEPATH=${wine_path};WINEQT_PLUGIN_PATH=Z:${TOLVANE_WINDOWS_PREFIX}/plugins"
  ";WINEQT_QPA_PLATFORM=offscreen;WINEQT_FORCE_STDERR_LOGGING=1;WINEDEBUG=-all")
