# Install packages, made by CPack from the install rules: a Debian package on Linux
# (railconv_VERSION_amd64.deb) and a zip for Windows (railconv-VERSION-win64.zip).
set(CPACK_PACKAGE_NAME railconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "railconv")
set(CPACK_PACKAGE_CONTACT "railconv developers <railconv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts railway network data into a route ledger, station points and PCX5 track files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "railconv reads a fixed-column Shift-JIS railway data file (nodes, links, lines, a station\n"
  "ledger and a route ledger) and writes the revised route ledger, the station point file\n"
  "station.pot and one PCX5 track file per route. railconv-export writes the same network\n"
  "in GIS formats through GDAL.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME railconv-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link against, as dpkg-shlibdeps finds them (dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
