#include "app/railconv-export/export_command_line.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/railconv-export/export_build.h"
#include "app/railconv-export/export_help_text.h"
#include "app/railconv/command_line.h"
#include "messages/messages.h"
#include "network/datum.h"

#ifndef RAILCONV_VERSION
#error "RAILCONV_VERSION must be defined by the build (the project version)"
#endif

namespace railconv {
namespace {

// Options that shape the written files, which --check refuses.
constexpr std::array<std::string_view, 5> kWritingOnly = {"--simplify", "--split", "--max-points",
                                                          "--max-features", "--max-bytes"};

// Reads the options one word at a time, as getopt_long does.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  ExportCommandLine read() {
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    for (next_ = 0; next_ < arguments_.size();) {
      std::string_view word = arguments_[next_++];
      if (optionsEnded || word == "-" || !word.starts_with("-")) {
        positional.push_back(word);
      } else if (word == "--") {
        optionsEnded = true;
      } else if (!(word.starts_with("--") ? readLong(word) : readShortBundle(word))) {
        return usage(problem_);
      }
    }
    if (standAlone_ > 0) {
      if (standAlone_ > 1 || !positional.empty() || others_ > 0) {
        return usage(tr("--formats, --help and --version stand alone"));
      }
      return line_;
    }
    if (line_.options.checkJson && !line_.options.check) {
      return usage(tr("--json goes with --check"));
    }
    if (given("--fail-on") && !line_.options.check) return usage(tr("--fail-on goes with --check"));
    if (line_.options.check) return checkLine(positional);
    if (positional.size() != 2) {
      return usage(positional.size() < 2
                       ? tr("RAILWAY_DATA_FILE and OUTPUT are both needed")
                       : formatText(tr("unexpected argument '%s'"), {positional[2]}));
    }
    nameRailwayDataFile(positional[0]);
    line_.options.output = std::string(positional[1]);
    return line_;
  }

 private:
  // The railway data file, and its datum decided once and for the whole run: --datum's
  // (wherever it stands on the line), else the one the name marks.
  void nameRailwayDataFile(std::string_view name) {
    line_.options.railwayDataFile = std::string(name);
    line_.options.inputDatum = datumOfRailwayDataFile(name, line_.options.datum);
  }

  // --check takes the railway data file alone; of the other options only --datum applies.
  ExportCommandLine checkLine(const std::vector<std::string_view>& positional) {
    if (positional.size() != 1) {
      return usage(
          positional.empty()
              ? tr("--check needs RAILWAY_DATA_FILE")
              : formatText(tr("--check takes RAILWAY_DATA_FILE alone, not '%s'"), {positional[1]}));
    }
    for (std::string_view name : kWritingOnly) {
      if (given(name))
        return usage(std::string(name) + " shapes what is written; --check writes nothing");
    }
    line_.action = ExportAction::checkData;
    nameRailwayDataFile(positional[0]);
    return line_;
  }

  // "--name", "--name value" or "--name=value".
  bool readLong(std::string_view word) {
    const size_t equals = word.find('=');
    const ExportOptionRow* row = longOption(word.substr(0, equals));
    if (row == nullptr || (equals != std::string_view::npos && row->argument.empty())) {
      return fail(formatText(tr("unrecognized option '%s'"), {word}));
    }
    if (row->argument.empty()) return apply(*row, {});
    if (equals != std::string_view::npos) return apply(*row, word.substr(equals + 1));
    return applyNextWord(*row, word);
  }

  // "-q", "-qf NAME", "-fNAME", "-qfNAME": short options run together, the first that takes a
  // value taking the rest of the word, or the next word when the rest is empty.
  bool readShortBundle(std::string_view word) {
    for (size_t at = 1; at < word.size(); ++at) {
      const ExportOptionRow* row = shortOption(word[at]);
      // "-x" made whole, not as "-" + a string, which GCC 12 takes for an overlapping copy.
      const std::string shownLetter{'-', word[at]};
      if (row == nullptr) {
        return fail(formatText(tr("unrecognized option '%s'"), {shownLetter}));
      }
      if (row->argument.empty()) {
        if (!apply(*row, {})) return false;
        continue;
      }
      if (at + 1 < word.size()) return apply(*row, word.substr(at + 1));
      return applyNextWord(*row, shownLetter);
    }
    return true;
  }

  bool applyNextWord(const ExportOptionRow& row, std::string_view shown) {
    if (next_ == arguments_.size()) {
      return fail(formatText(tr("option '%s' needs a value"), {shown}));
    }
    return apply(row, arguments_[next_++]);
  }

  bool apply(const ExportOptionRow& row, std::string_view value) {
    if (row.standsAlone) {
      ++standAlone_;
    } else {
      ++others_;
    }
    if (!given(row.name)) line_.options.given.push_back(row.name);
    return row.set(value, line_, problem_);
  }

  bool given(std::string_view name) const {
    const std::vector<std::string_view>& names = line_.options.given;
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  static ExportCommandLine usage(const std::string& problem) {
    ExportCommandLine line;
    line.action = ExportAction::usageError;
    line.exitStatus = kUsageErrorStatus;
    line.standardError = exportUsageError(problem);
    return line;
  }

  std::span<const std::string_view> arguments_;
  size_t next_ = 0;
  ExportCommandLine line_;
  int standAlone_ = 0;  // --help, --version, --formats given
  int others_ = 0;      // any other option given
  std::string problem_;
};

}  // namespace

ExportCommandLine interpretExportCommandLine(std::span<const std::string_view> arguments) {
  return ArgumentReader(arguments).read();
}

std::string exportUsageError(std::string_view problem) {
  std::string text = "railconv-export: ";
  text += problem;
  text += '\n';
  text += exportUsageLines();
  text += tr("Try 'railconv-export --help' for more information.");
  text += '\n';
  return text;
}

std::string exportVersionText() {
  return std::string("railconv-export ") + RAILCONV_VERSION + "\n";
}

std::optional<std::string> formatMisfit(const ExportFormat& format, const ExportOptions& options) {
  if (format.use.wgs84Only && options.crs == CrsChoice::native &&
      options.inputDatum == Datum::tokyo) {
    return formatText(tr("%s holds WGS84 positions only; --crs native would write "
                         "Tokyo-datum positions as if they were WGS84"),
                      {format.name});
  }
  for (std::string_view name : options.given) {
    const ExportOptionRow* row = longOption(name);
    if (row == nullptr || row->misfit.empty() || format.takes(name)) continue;
    std::vector<std::string> taking;
    for (const ExportFormat& other : exportBuild().formats) {
      if (other.takes(name)) taking.push_back(other.name);
    }
    if (taking.empty()) {
      return formatText(tr("%s is for formats that this build does not have"), {name});
    }
    return formatText(tr(row->misfit.data()), {namesListed(taking), format.name});
  }
  if (options.split.any() && !format.writtenByGdal()) {
    for (std::string_view name : {"--split", "--max-points", "--max-features", "--max-bytes"}) {
      if (std::find(options.given.begin(), options.given.end(), name) == options.given.end()) {
        continue;
      }
      return formatText(tr("%1$s makes a folder of files of one of GDAL's formats; %2$s draws "
                           "one map"),
                        {name, format.name});
    }
  }
  if (options.layersGiven) {
    for (NetworkLayer layer : options.write.layers) {
      if (format.holds(layer)) continue;
      return formatText(tr("%s has no place for the layer %s"),
                        {format.name, layerSchema(layer).name});
    }
  }
  return std::nullopt;
}

}  // namespace railconv
