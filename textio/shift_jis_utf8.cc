#include "textio/shift_jis_utf8.h"

#include <array>

#include "textio/shift_jis.h"
#include "textio/utf8_from_code_page_932.h"

namespace railconv {
namespace {

// Windows' table gives these JIS symbols other code points than JIS X 0208 does.
struct JisSymbol {
  char lead;
  char trail;
  std::string_view utf8;
};
constexpr std::array<JisSymbol, 6> kJisSymbols = {{
    {'\x81', '\x60', "\xE3\x80\x9C"},  // 〜 WAVE DASH (not the full-width tilde)
    {'\x81', '\x61', "\xE2\x80\x96"},  // ‖ DOUBLE VERTICAL LINE (not the parallel sign)
    {'\x81', '\x7C', "\xE2\x88\x92"},  // − MINUS SIGN (not the full-width hyphen-minus)
    {'\x81', '\x91', "\xC2\xA2"},      // ¢ CENT SIGN (not its full-width form)
    {'\x81', '\x92', "\xC2\xA3"},      // £ POUND SIGN (not its full-width form)
    {'\x81', '\xCA', "\xC2\xAC"},      // ¬ NOT SIGN (not its full-width form)
}};

std::string_view jisSymbol(char lead, char trail) {
  for (const JisSymbol& symbol : kJisSymbols) {
    if (symbol.lead == lead && symbol.trail == trail) return symbol.utf8;
  }
  return {};
}

}  // namespace

ShiftJisToUtf8::ShiftJisToUtf8(std::string_view replacement)
    : platform_(std::make_unique<Utf8FromCodePage932>()), replacement_(replacement) {}

ShiftJisToUtf8::~ShiftJisToUtf8() = default;

bool ShiftJisToUtf8::usable() const {
  return platform_->usable();
}

void ShiftJisToUtf8::convert(std::string_view bytes, std::string& out) {
  std::string joined;
  if (!waiting_.empty()) {
    joined = waiting_;
    joined.append(bytes);
    waiting_.clear();
    bytes = joined;
  }
  size_t runStart = 0;
  size_t position = 0;
  while (position < bytes.size()) {
    if (!isShiftJisLeadByte(bytes[position])) {
      ++position;
      continue;
    }
    if (position + 1 == bytes.size()) {
      waiting_.assign(1, bytes[position]);
      break;
    }
    std::string_view symbol = jisSymbol(bytes[position], bytes[position + 1]);
    if (!symbol.empty()) {
      convertRun(bytes.substr(runStart, position - runStart), out);
      out.append(symbol);
      runStart = position + 2;
    }
    // A lead byte before a byte that is no trail byte is a character of its own.
    position += isShiftJisTrailByte(bytes[position + 1]) ? 2 : 1;
  }
  convertRun(bytes.substr(runStart, position - runStart), out);
}

void ShiftJisToUtf8::finish(std::string& out) {
  if (!waiting_.empty()) out.append(replacement_);
  waiting_.clear();
}

void ShiftJisToUtf8::convertRun(std::string_view run, std::string& out) {
  if (usable()) {
    platform_->convert(run, replacement_, out);
  } else {
    out.append(run);
  }
}

namespace {

// The one conversion of a whole text: every other one comes here.
std::string wholeText(ShiftJisToUtf8& converter, std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  converter.convert(text, out);
  converter.finish(out);
  return out;
}

}  // namespace

Utf8Text::Utf8Text(TextRule rule)
    : rule_(rule), converter_(rule == TextRule::fileName ? "_" : "?") {}

std::string Utf8Text::utf8Of(std::string_view shiftJis) {
  std::string text = wholeText(converter_, shiftJis);
  if (rule_ == TextRule::name) replaceControlCharacters(text);
  return text;
}

void replaceControlCharacters(std::string& utf8) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  size_t kept = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(utf8[i]);
    size_t length = 0;
    if (byte < 0x20 || byte == 0x7F) {
      length = 1;
    } else if (byte == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      length = 2;  // C1: U+0080-U+009F
    }
    if (length == 0) continue;
    out.append(utf8, kept, i - kept);
    out.append(kReplacement);
    kept = i + length;
    i += length - 1;
  }
  if (kept == 0) return;
  out.append(utf8, kept, std::string::npos);
  utf8 = std::move(out);
}

}  // namespace railconv
