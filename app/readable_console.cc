#include "app/readable_console.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "textio/posix_file_system.h"
#include "textio/shift_jis.h"

namespace railconv {
namespace {

// Windows' table gives these JIS symbols other code points than JIS X 0208 does; they keep
// their JIS meaning here, the way Japanese text is written in UTF-8.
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

ShiftJisToUtf8::ShiftJisToUtf8()
    : converter_(iconv_open("UTF-8", "CP932")),
      usable_(converter_ != reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) {}

ShiftJisToUtf8::~ShiftJisToUtf8() {
  if (usable()) iconv_close(converter_);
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
    position += 2;
  }
  convertRun(bytes.substr(runStart, position - runStart), out);
}

void ShiftJisToUtf8::finish(std::string& out) {
  if (!waiting_.empty()) out.push_back('?');
  waiting_.clear();
}

void ShiftJisToUtf8::convertRun(std::string_view run, std::string& out) {
  if (!usable()) {
    out.append(run);
    return;
  }
  // iconv does not change its input; its interface just predates const.
  char* in = const_cast<char*>(run.data());
  size_t inLeft = run.size();
  std::array<char, 512> buffer;
  while (inLeft > 0) {
    char* next = buffer.data();
    size_t room = buffer.size();
    size_t result = iconv(converter_, &in, &inLeft, &next, &room);
    out.append(buffer.data(), static_cast<size_t>(next - buffer.data()));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // This character does not convert: a lead byte with its trail byte, or one lone byte.
    size_t width = isShiftJisLeadByte(in[0]) && inLeft >= 2 && isShiftJisTrailByte(in[1]) ? 2 : 1;
    out.push_back('?');
    in += width;
    inLeft -= width;
  }
}

bool Utf8ConsoleSink::write(std::string_view bytes) {
  converted_.clear();
  converter_.convert(bytes, converted_);
  return converted_.empty() || target_->write(converted_);
}

bool Utf8ConsoleSink::close() {
  converted_.clear();
  converter_.finish(converted_);
  bool written = converted_.empty() || target_->write(converted_);
  // close() stands first, so the target is closed even when the last write failed.
  return target_->close() && written;
}

bool consoleShowsUtf8(bool isTerminal, std::string_view codeset) {
  if (!isTerminal) return false;
  return (codeset.size() == 5 && strncasecmp(codeset.data(), "UTF-8", 5) == 0) ||
         (codeset.size() == 4 && strncasecmp(codeset.data(), "UTF8", 4) == 0);
}

std::string environmentCodeset() {
  // A locale object of its own, so that the program's locale (and with it the C conventions
  // for reading numbers) is not touched.
  locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return "";
  std::string codeset = nl_langinfo_l(CODESET, environment);
  freelocale(environment);
  return codeset;
}

std::unique_ptr<ByteSink> makeConsoleSink(int fd, std::string_view codeset) {
  auto plain = std::make_unique<ConsoleSink>(fd);
  if (!consoleShowsUtf8(isatty(fd) == 1, codeset)) return plain;
  auto readable = std::make_unique<Utf8ConsoleSink>(std::move(plain));
  if (!readable->usable()) return std::make_unique<ConsoleSink>(fd);
  return readable;
}

}  // namespace railconv
