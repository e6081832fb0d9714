#include "gis/field_text.h"

#include <algorithm>

// The converter lives with the console for now; when it moves to textio, only this include
// and utf8Of change.
#include "app/readable_console.h"

namespace railconv {
namespace {

std::string utf8Of(ShiftJisToUtf8& converter, std::string_view shiftJis) {
  std::string text;
  converter.convert(shiftJis, text);
  converter.finish(text);
  return text;
}

}  // namespace

FieldText::FieldText() : converter_(std::make_unique<ShiftJisToUtf8>()) {}

FieldText::~FieldText() = default;

std::string FieldText::utf8(std::string_view shiftJis) {
  std::string text = utf8Of(*converter_, shiftJis);
  std::replace(text.begin(), text.end(), '\0', '?');
  return text;
}

}  // namespace railconv
