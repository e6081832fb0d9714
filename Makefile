# Thin wrapper over CMake. `make demo` builds railconv, converts the bundled sample and
# exports it to demo-out/sample.gpkg with railconv-export;
# `make test` builds everything and runs every test. Each first installs the Debian packages
# it needs and no more (tools/setup.sh build, package or test).
BUILD ?= build
WINDOWS_BUILD ?= build-windows
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup setup-package setup-test build windows package demo test sanitize tsan bench install clean format lint map-picture qgis-picture qgis-scales

all: build

setup:
	./tools/setup.sh build

setup-package:
	./tools/setup.sh package

setup-test:
	./tools/setup.sh test

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# railconv.exe and railconv-export.exe (the maps and --check, no GDAL) for 64-bit Windows,
# cross-built with mingw-w64 and linked statically.
$(WINDOWS_BUILD)/CMakeCache.txt: | setup-package
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)

windows: setup-package $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The install packages, gathered in packages/: railconv_VERSION_amd64.deb,
# railconv-export_VERSION_amd64.deb and railconv-VERSION-win64.zip. The packages' Maintainer
# is MAINTAINER="Name <address>" (by default "railconv developers <railconv@example.org>");
# the files in them carry the date SOURCE_DATE_EPOCH, by default the last commit's, so that
# the same commit gives the same packages. CPack runs under umask 022, which the members of a
# .deb take their modes from (the files inside get the packages' own modes whatever the umask:
# cmake/package_file_modes.cmake); the folder may have any name, blanks included.
MAINTAINER ?=
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2> /dev/null)
package: build windows
	rm -rf packages
	cd "$(BUILD)" && umask 022 && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) \
	  cpack -G DEB -B "$(CURDIR)/packages" \
	  $(if $(MAINTAINER),-D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$(MAINTAINER)")
	cd "$(WINDOWS_BUILD)" && umask 022 && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) \
	  cpack -G ZIP -B "$(CURDIR)/packages"
	rm -rf packages/_CPack_Packages
	@ls -l packages

demo: build
	./tools/demo.sh $(BUILD)/app/railconv $(BUILD)/app/railconv-export

# docs/sample-map.png, the README's picture of the sample's map, drawn again from the sample.
map-picture: build
	./tools/map_picture.sh $(BUILD)/app/railconv-export

# docs/sample-qgis.png, QGIS's render of the sample's GeoPackage with its stored styles.
qgis-picture: build
	./tools/qgis_picture.sh $(BUILD)/app/railconv-export

# docs/qgis-national.png and docs/qgis-city.png: a generated national network's GeoPackage as
# QGIS draws it with its stored styles, at the country's extent and at a city.
qgis-scales: build
	./tools/qgis_scales.sh $(BUILD)/app/railconv-export $(BUILD)/tools/railgen/railgen

# The tests are turned on even where the first configure (make build on a machine without
# GoogleTest) left them off.
test: setup-test $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DRAILCONV_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) demo-out packages

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

# railconv's tests under ThreadSanitizer, in their own build (railconv alone, without the export,
# whose libraries are not built for it, and without the packages, which the plain build tests):
# `make tsan`. The address space limit tests skip there.
TSAN_BUILD ?= build-tsan
tsan: setup-test
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAILCONV_TESTS=ON \
	  -DRAILCONV_TSAN=ON -DRAILCONV_EXPORT=OFF -DRAILCONV_WINE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -E 'install_and_run|deb_package|lintian|reproducible'

# The style checks of .ci/run: clang-format (nothing to change) and clang-tidy (.clang-tidy).
lint: setup-test $(BUILD)/CMakeCache.txt
	./tools/lint.sh $(BUILD)
