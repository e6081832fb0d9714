// The railway data file read through GDAL's virtual file system, so that the driver opens what
// every GDAL tool opens: a file on disk, /vsimem/, /vsizip/, /vsicurl/. It writes nothing: a
// writing open is refused (failure 9), and the walk with the feature collector asks for none.
#pragma once

#include <string>
#include <string_view>

#include "textio/text_file.h"

namespace railconv {

class VsiFileSystem final : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(const UnitId& unit, std::string_view name) override;
  std::unique_ptr<ByteSink> openForWriting(const UnitId& unit, std::string_view name,
                                           OpenMode mode) override;
  // A name of GDAL's virtual file system ("/vsimem/...") is shown as it is.
  std::string pathForMessages(std::string_view name) override;
};

}  // namespace railconv
