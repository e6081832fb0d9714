# Install packages, made by CPack from the install components: on Linux two Debian packages,
# railconv_VERSION_ARCH.deb (the converter alone: libc and libstdc++) and
# railconv-export_VERSION_ARCH.deb (the export, with GDAL and PROJ); for Windows a zip,
# railconv-VERSION-win64.zip. The dates of the files inside come from SOURCE_DATE_EPOCH when
# it is set (`make package` sets it from the last commit), so that a package is the same
# bytes whoever builds it.
set(CPACK_PACKAGE_NAME railconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "railconv")
# The packager: `make package MAINTAINER="Name <address>"` or -DRAILCONV_MAINTAINER=... .
set(RAILCONV_MAINTAINER "railconv developers <railconv@example.org>"
    CACHE STRING "The packages' Maintainer field, \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${RAILCONV_MAINTAINER}")
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put that one synopsis before each
# package's description, whose first line is its own synopsis.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# File modes and dates in the packages: the staged files get the packages' own modes, and
# the date SOURCE_DATE_EPOCH when it is set.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_file_modes.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/package_file_dates.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME railconv-${PROJECT_VERSION}-win64)
  # railconv.exe is linked stripped: strip would stamp the time into it again.
  set(CPACK_STRIP_FILES OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL railconv)
  if(TARGET railconv-export)
    list(APPEND CPACK_COMPONENTS_ALL railconv-export)
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link against, as dpkg-shlibdeps finds them (dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The control files (control, md5sums) 0644 whatever the umask, as dpkg-deb requires.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  set(CPACK_DEBIAN_RAILCONV_PACKAGE_NAME railconv)
  set(CPACK_DEBIAN_RAILCONV_PACKAGE_SECTION utils)
  # Line editing and file-name completion at the prompt, where libedit is there: railconv
  # loads it when a terminal asks for it and runs on libc alone without it.
  set(CPACK_DEBIAN_RAILCONV_PACKAGE_RECOMMENDS libedit2)
  string(CONCAT CPACK_DEBIAN_RAILCONV_DESCRIPTION
    "converter of railway network data to PCX5 track files\n"
    "railconv reads a fixed-column Shift-JIS railway data file (nodes, links,\n"
    "lines, a station ledger and a route ledger) and writes the revised route\n"
    "ledger, the station point file station.pot and one PCX5 track file per\n"
    "route, for GPS receivers and mapping programs.")

  set(CPACK_DEBIAN_RAILCONV-EXPORT_PACKAGE_NAME railconv-export)
  set(CPACK_DEBIAN_RAILCONV-EXPORT_PACKAGE_SECTION science)
  string(CONCAT CPACK_DEBIAN_RAILCONV-EXPORT_DESCRIPTION
    "railway network data in GIS formats and as maps\n"
    "railconv-export reads the same railway data files as railconv and writes\n"
    "the network in the vector formats of GDAL (GeoPackage, GeoJSON, KML, GPX,\n"
    "Shapefile and more) on the WGS84 datum, or draws it as an SVG picture or\n"
    "an HTML map that works without a network.")
endif()

include(CPack)
