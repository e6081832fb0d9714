// The lines of --formats, as both builds list their formats: a heading, then a line a format
// with its name, OUTPUT's extensions for it and its description in columns.
#pragma once

#include <string>
#include <string_view>

#include "features/format_row.h"

namespace railconv {

// "Formats (-f NAME; without -f, ...):" and its line end.
std::string formatListingHeading();

// The extensions of `format` as the listing shows them: ".html .htm".
std::string listedExtensions(const ExportFormat& format);

// Appends the line of the format `name`.
void appendListingLine(std::string& text, std::string_view name, std::string_view extensions,
                       std::string_view description);

}  // namespace railconv
