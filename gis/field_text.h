// Texts for GIS fields: the Shift-JIS bytes of the outputs in UTF-8, through the project's one
// converter, so that a name reads the same on the console and in every export format.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace railconv {

class ShiftJisToUtf8;

class FieldText {
 public:
  // `replacement` stands for a character that does not convert.
  explicit FieldText(std::string_view replacement);
  ~FieldText();
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;

  // The UTF-8 form of `shiftJis`. A byte that does not convert (a lone lead byte, a code
  // without a character) becomes the replacement; so does NUL, which the C strings of GDAL's
  // field interface would take for the end of the text.
  std::string utf8(std::string_view shiftJis);

 private:
  std::unique_ptr<ShiftJisToUtf8> converter_;
  std::string replacement_;
};

}  // namespace railconv
