/*
 * Turns the figures of a finished export into its closing text. The layers and the output share
 * the first line; rows without positions, split files and simplification follow on lines of their
 * own, each only when there is something to tell. The text ends with a line break, so it can be
 * printed as it stands.
 */
#include "features/export_summary.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "messages/messages.h"

namespace railconv {
namespace {

// "10", "2.5": the distance as given, without trailing zeros.
std::string metresText(double metres) {
  // The classic locale keeps the decimal point a "." and adds no digit grouping. Fifteen digits
  // show 0.1 as "0.1" and keep 1234567.5 whole, which the default six would round.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::setprecision(15) << metres;
  return text.str();
}

}  // namespace

std::string summaryLine(const ExportSummary& summary, const std::string& output) {
  std::string line;
  for (const WrittenLayer& layer : summary.layers) {
    if (!line.empty()) line += tr(", ");
    // Translators: a layer's name as --layers and GIS programs know it (kept as it is), and
    // the number of its features.
    line += formatText(tr("%1$s %2$s"), {layer.name, std::to_string(layer.features)});
    // Three features with one left out read "stations 3 (1 without positions left out)".
    if (layer.leftOut > 0) {
      line += formatText(tr(" (%s without positions left out)"), {std::to_string(layer.leftOut)});
    }
  }
  const std::string epsg = std::to_string(summary.crs.epsg);
  // Without an operation there is no conversion to name, so the input's EPSG code is left out too.
  if (summary.crs.operation.empty()) {
    line += formatText(tr(" -> %s (%s, EPSG:%s)"), {output, summary.format, epsg});
  } else {
    line += formatText(
        tr(" -> %s (%s, EPSG:%s from EPSG:%s by %s)"),
        {output, summary.format, epsg, std::to_string(summary.sourceEpsg), summary.crs.operation});
  }
  line += "\n";
  for (const std::string& row : summary.withoutPositions) {
    line += "  " + formatText(tr("%s: written without it"), {row}) + "\n";
  }
  if (summary.parts > 0) {
    // trCount picks the singular or plural form by the number, which is above 0 here and so
    // survives the cast to unsigned.
    line += formatText(trCount("%1$s file and %2$s in %3$s", "%1$s files and %2$s in %3$s",
                               static_cast<uint64_t>(summary.parts)),
                       {std::to_string(summary.parts), kSplitIndexName, output}) +
            "\n";
  }
  if (summary.partsOverBytes > 0) {
    line += formatText(trCount("%1$s file over --max-bytes, one feature that cannot be cut: "
                               "see %2$s",
                               "%1$s files over --max-bytes, each one feature that cannot be "
                               "cut: see %2$s",
                               static_cast<uint64_t>(summary.partsOverBytes)),
                       {std::to_string(summary.partsOverBytes), kSplitIndexName}) +
            "\n";
  }
  if (summary.simplifyMetres > 0) {
    line +=
        formatText(tr("points %1$s -> %2$s, simplified within %3$s m"),
                   {std::to_string(summary.simplified.before),
                    std::to_string(summary.simplified.after), metresText(summary.simplifyMetres)}) +
        "\n";
  }
  return line;
}

}  // namespace railconv
