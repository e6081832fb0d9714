#include "gis/field_text.h"

#include "textio/shift_jis_utf8.h"

namespace railconv {
namespace {

// One converter for all of a layer's texts: the platform's converter is opened once.
std::string utf8Of(ShiftJisToUtf8& converter, std::string_view shiftJis) {
  std::string text;
  converter.convert(shiftJis, text);
  converter.finish(text);
  return text;
}

}  // namespace

FieldText::FieldText(std::string_view replacement)
    : converter_(std::make_unique<ShiftJisToUtf8>(replacement)), replacement_(replacement) {}

FieldText::~FieldText() = default;

std::string FieldText::utf8(std::string_view shiftJis) {
  std::string text = utf8Of(*converter_, shiftJis);
  for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    text.replace(at, 1, replacement_);
    at += replacement_.size();
  }
  return text;
}

}  // namespace railconv
