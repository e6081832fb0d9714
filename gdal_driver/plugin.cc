// The plugin's entry points: GDAL calls GDALRegister_Railway (after the file's name,
// ogr_Railway.so) when it loads the plugin from its plugin folder or GDAL_DRIVER_PATH, and
// GDALRegisterMe when it finds no function of that name.
#include <cpl_port.h>

#include "gdal_driver/railway_driver.h"

extern "C" CPL_DLL void GDALRegister_Railway();
extern "C" CPL_DLL void GDALRegisterMe();

void GDALRegister_Railway() {
  railconv::registerRailwayDriver();
}

void GDALRegisterMe() {
  railconv::registerRailwayDriver();
}
