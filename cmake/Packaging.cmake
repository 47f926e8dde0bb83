# Installation and the Debian packages: `cmake --install` puts the program,
# its desktop entry, its icons and its documents in the usual places (the
# "console" component), and the database command with its migrations,
# procedures and demo data (the "database" component); cpack
# (scripts/package.sh) makes tolvane_<version>_<arch>.deb and
# tolvane-database_<version>_all.deb from them.
include(GNUInstallDirs)

# The icon theme's PNG sizes, rendered from the SVG with Qt's own renderer.
add_executable(tolvane_render_icon ${CMAKE_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(tolvane_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(TOLVANE_ICON_SVG ${CMAKE_SOURCE_DIR}/src/res/icons/tolvane.svg)
set(TOLVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TOLVANE_ICON_PNGS)
foreach(size ${TOLVANE_ICON_SIZES})
  list(APPEND TOLVANE_ICON_PNGS ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tolvane.png)
endforeach()
add_custom_command(OUTPUT ${TOLVANE_ICON_PNGS}
  COMMAND tolvane_render_icon ${TOLVANE_ICON_SVG} ${CMAKE_BINARY_DIR}/icons ${TOLVANE_ICON_SIZES}
  DEPENDS tolvane_render_icon ${TOLVANE_ICON_SVG}
  COMMENT "Rendering the application icon")
add_custom_target(tolvane_icons ALL DEPENDS ${TOLVANE_ICON_PNGS})

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT console)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tolvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT console)
install(FILES ${TOLVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT console)
foreach(size ${TOLVANE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tolvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT console)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane COMPONENT console)

# The database side, for the server's people: no console, no source tree.
# tolvane-db finds its files in ../share/tolvane-database/postgresql.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/database/tolvane-db DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT database)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/database/postgresql/migrations
  ${CMAKE_SOURCE_DIR}/database/postgresql/procedures ${CMAKE_SOURCE_DIR}/database/postgresql/demo
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane-database/postgresql COMPONENT database
  FILES_MATCHING PATTERN "*.sql")
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane-database COMPONENT database)

set(TOLVANE_PACKAGE_MAINTAINER "Brisvale" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL console database)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR Brisvale)
set(CPACK_PACKAGE_VERSION ${TOLVANE_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "administration console of a local food-delivery ordering service")
set(CPACK_PACKAGE_DESCRIPTION
  "Tolvane is the operator's console (Korean user interface) for the shops, menus,\n\
advertisements, customers and statistics of a local food-delivery ordering\n\
service. Every read and write is a stored procedure call over ODBC, to SQL\n\
Server or to the PostgreSQL reference database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links come from dpkg-shlibdeps; the plugins Qt
# loads at run time (SVG icons, picture formats), the Korean font it must have
# and Qt's own Korean texts are named here. The database drivers are the
# operator's choice.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, fonts-nanum, qt6-translations-l10n")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_RECOMMENDS "odbc-postgresql")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SUGGESTS "tdsodbc")
# The summary line of both packages is CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

# The command runs psql on the server it is given; it installs nothing there
# but the database itself.
set(CPACK_DEBIAN_DATABASE_PACKAGE_NAME tolvane-database)
set(CPACK_DEBIAN_DATABASE_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATABASE_PACKAGE_DEPENDS "postgresql-client (>= 13), coreutils, findutils")
set(CPACK_DEBIAN_DATABASE_PACKAGE_SUGGESTS "postgresql (>= 13)")
set(CPACK_DEBIAN_DATABASE_DESCRIPTION
  "The PostgreSQL database of the Tolvane console, for the server's people.\n\
The tables (numbered migrations), stored procedures and demo data of the\n\
database the Tolvane console works on, and tolvane-db, the command that\n\
creates that database on a PostgreSQL server and upgrades it without\n\
losing a row.")
include(CPack)
