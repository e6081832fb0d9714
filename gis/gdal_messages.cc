#include "gis/gdal_messages.h"

#include <cstring>
#include <exception>
#include <new>

#include "messages/messages.h"

namespace railconv {

GdalMessages::GdalMessages() {
  CPLPushErrorHandlerEx(&GdalMessages::collect, this);
}

GdalMessages::~GdalMessages() {
  CPLPopErrorHandler();
}

std::string GdalMessages::failure(const std::string& fallback) const {
  return failure_.empty() ? fallback : failure_;
}

std::string GdalMessages::failureShown(const std::string& fallback) const {
  // Translators: what GDAL said when it failed, in its own words (English).
  return formatText(tr("GDAL: %s"), {failure(fallback)});
}

void CPL_STDCALL GdalMessages::collect(CPLErr level, CPLErrorNum number, const char* text) {
  auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
  // SQLite (GPKG) and other libraries under the drivers tell of it in words only.
  if (number == CPLE_OutOfMemory ||
      (level == CE_Failure && text != nullptr && std::strstr(text, "out of memory") != nullptr)) {
    self->outOfMemory_ = true;
    // GDAL aborts after a fatal error (CPLMalloc short of memory): end the program the way every
    // other want of memory ends it where no exception may pass, through std::terminate with the
    // exception that names it.
    if (level == CE_Fatal) {
      try {
        throw std::bad_alloc();
      } catch (...) {
        std::terminate();
      }
    }
  }
  std::string message = text ? text : "";
  // Some drivers say more on a second line; the user gets one line.
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (level == CE_Failure || level == CE_Fatal) {
    if (self->failure_.empty()) self->failure_ = message.empty() ? tr("failed") : message;
  } else if (level == CE_Warning) {
    self->warnings_.push_back(message);
  }
}

}  // namespace railconv
