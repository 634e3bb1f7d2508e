/*
 * Condenses a finished probe into one report and renders it as JSON or as a row of a Markdown
 * table. The constructor copies the counts, derives the ratios from the tally's time shares and
 * only then asks the rules for a verdict, which rests on those ratios. The header, separator and
 * row of the table depend on one shared column order. Reading JSON restores the stored ratios and
 * verdict as they are and does not judge again.
 */
#include "VideoAnalysis/ProbeReport.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Product/QuorvelCore.h"

namespace quorvel {
namespace {

// Limits handed to sanitisedTitle: the longer one for window titles, the shorter one for app names
// and for a source named by the caller.
constexpr std::int64_t reportTitleLength = 80;
constexpr std::int64_t reportNameLength = 40;

// Bars would split the cell and line breaks the row; a carriage return breaks it as a line feed does.
std::string markdownCell(const std::string& text) {
  // Going byte by byte does not harm UTF-8 text, since the bytes of a multi-byte character are all
  // above the ASCII range and cannot match a bar or a line break.
  std::string cell;
  cell.reserve(text.size());
  for (const char character : text) {
    if (character == '|') {
      cell += "\\|";
    } else if (character == '\n' || character == '\r') {
      cell += ' ';
    } else {
      cell += character;
    }
  }
  return cell;
}

}  // namespace

// A duration that is not finite or not positive is stored as 0, which later switches off the
// divisions. Complete, idle, blank and other frames add up to the delivered ones for a tally
// filled through add; uniform frames and unreadable pictures are further marks on complete or
// started frames and must not be added to that sum. The resolution is "-" when no picture had a
// size.
ProbeReport::ProbeReport(const ProbeWindow& window, const FrameTally& tally, const AudioLevelSummary& audio,
                         double durationSeconds, std::chrono::system_clock::time_point date,
                         const std::string& timeZone, std::string systemVersion, std::optional<std::string> appVersion,
                         const VerdictRules& rules, std::optional<std::string> endNote,
                         std::optional<FrameGeometry> frameGeometry)
    : probeVersion(QuorvelCore::version),
      date(dayString(date, timeZone)),
      systemVersion(std::move(systemVersion)),
      windowTitle(sanitisedTitle(window.title, reportTitleLength)),
      appName(sanitisedTitle(window.appName, reportNameLength)),
      bundleID(window.bundleID),
      appVersion(std::move(appVersion)),
      windowID(window.windowID),
      durationSeconds(std::isfinite(durationSeconds) && durationSeconds > 0 ? durationSeconds : 0.0),
      framesDelivered(tally.framesDelivered()),
      completeFrames(tally.completeFrames()),
      idleFrames(tally.idleFrames()),
      blankFrames(tally.blankFrames()),
      uniformFrames(tally.uniformFrames()),
      otherFrames(tally.startedFrames() + tally.suspendedFrames() + tally.stoppedFrames() + tally.unknownFrames()),
      unreadablePictures(tally.unreadablePictures()),
      resolution(tally.mostCommonSize().value_or("-")),
      windowSizePoints(window.sizeText()),
      audioPresent(audio.isPresent()),
      audioAudibleSeconds(audio.audibleSeconds()),
      audioPeakDBFS(audio.peakDBFS()),
      audioLoudestRMSDBFS(audio.loudestRMSDBFS()),
      audioBuffers(audio.bufferCount()),
      endNote(std::move(endNote)),
      frameGeometry(std::move(frameGeometry)),
      rules(rules) {
  // The parameter hides the member of the same name, so this-> is needed to get the checked
  // duration. It is passed as a point in time, which means the sample times have to count from 0
  // at the start of the probe.
  const TimeShares shares = tally.shares(this->durationSeconds);
  uniformRatio = shares.uniformRatio().value_or(0.0);
  // Without a duration both values keep their initial state. Otherwise 9.5 picture seconds in 10
  // give a coverage of 0.95, and 300 complete frames give 30 FPS; started frames do not count
  // towards the rate. The cap at 1 covers samples that lie beyond the given duration.
  if (this->durationSeconds > 0) {
    pictureCoverage = std::min(shares.pictureSeconds() / this->durationSeconds, 1.0);
    measuredFPS = static_cast<double>(completeFrames) / this->durationSeconds;
  }
  // Has to follow the ratios above, because they are its input. It gets the checked duration too,
  // never the raw parameter.
  VerdictRules::Judgement judgement = rules.verdict(this->durationSeconds, pictureCoverage, uniformRatio, measuredFPS,
                                                    audioPresent, audio.audibleSeconds());
  verdict = judgement.verdict;
  verdictReason = std::move(judgement.reason);
}

// Gives the calendar day in the named time zone, not in UTC: 23:30 UTC on 31 December is already 1
// January in Europe/Berlin.
std::string ProbeReport::dayString(std::chrono::system_clock::time_point date, const std::string& timeZone) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar takes ownership of the new time zone, so it must not be deleted here.
  icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)), status);
  // ICU counts time as a double of milliseconds since the Unix epoch.
  const auto milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
  calendar.setTime(milliseconds, status);
  // ICU calls do nothing once status holds a failure, so the steps can run on and one check at the
  // end covers them all. Until then a failed field reads as 0.
  const auto field = [&](UCalendarDateFields which) {
    const std::int32_t value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
  };
  // The extended year runs on through zero and below, whereas the plain year field restarts with
  // the era.
  const std::int32_t year = field(UCAL_EXTENDED_YEAR);
  // ICU numbers months from 0, so January needs the added 1.
  const std::int32_t month = field(UCAL_MONTH) + 1;
  const std::int32_t day = field(UCAL_DATE);
  // The placeholder has the shape of a real date, so the report's date field keeps its form.
  if (U_FAILURE(status)) return "0000-00-00";
  return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

// A failure to write the text comes back as an error value for the caller to check.
Expected<std::string, Json::Error> ProbeReport::jsonData() const {
  return Json::dump(nlohmann::json(*this), {.pretty = true});
}

// Built once on first use, which C++ makes safe across threads, and then shared by reference. The
// order here has to match the cells in markdownRow, as nothing else ties the two lists together.
const std::vector<std::string>& ProbeReport::markdownColumns() {
  static const std::vector<std::string> columns{"Browser", "Source",  "Resolution", "FPS",  "Uniform/blank",
                                                "Audio",   "Verdict", "Notes",      "Date", "Linux / browser"};
  return columns;
}

std::string ProbeReport::markdownHeader() {
  return "| " + fmt::format("{}", fmt::join(markdownColumns(), " | ")) + " |";
}

std::string ProbeReport::markdownSeparator() {
  std::string separator = "|";
  // One marker for each column keeps the separator in step when a column is added or removed.
  for (std::size_t column = 0; column < markdownColumns().size(); ++column) separator += " --- |";
  return separator;
}

std::string ProbeReport::markdownRow(const std::optional<std::string>& source) const {
  std::string audio;
  // Three cases are kept apart: audible sound with its length and peak, buffers that arrived but
  // did not count as present audio, and no buffers at all. In the second case a known peak is
  // shown, as in "no (peak -72.0 dBFS)"; without one the cell says "silent".
  if (audioPresent) {
    audio = fmt::format("yes, {:.1f} s audible, peak ", audioAudibleSeconds) +
            (audioPeakDBFS ? fmt::format("{:.1f} dBFS", *audioPeakDBFS) : "-");
  } else if (audioBuffers != 0) {
    audio = "no (" + (audioPeakDBFS ? fmt::format("peak {:.1f} dBFS", *audioPeakDBFS) : "silent") + ")";
  } else {
    audio = "no (no audio buffers)";
  }
  // The reason and the raw counts stand together so that a reader of the table can follow the
  // verdict without the JSON.
  std::string notes = fmt::format("{}; {} complete, {} idle, {} blank, {} uniform in {:.1f} s", verdictReason,
                                  completeFrames, idleFrames, blankFrames, uniformFrames, durationSeconds);
  if (endNote) notes += "; " + *endNote;
  // Same order as markdownColumns. A given source replaces the window title and is shortened here,
  // while the title was already treated in the constructor. The ratio is stored as a share and
  // shown in percent, so 0.125 becomes "12.5 %".
  const std::vector<std::string> cells{appName,
                                       source ? sanitisedTitle(*source, reportNameLength) : windowTitle,
                                       resolution,
                                       fmt::format("{:.1f}", measuredFPS),
                                       fmt::format("{:.1f} %", uniformRatio * 100),
                                       audio,
                                       std::string(toString(verdict)),
                                       notes,
                                       date,
                                       systemVersion + " / " + appName + (appVersion ? " " + *appVersion : "")};
  std::string row = "|";
  // Escaping happens here for every cell, so free text such as the end note or the system version
  // cannot break the table, and nothing has to be escaped earlier.
  for (const std::string& cell : cells) row += " " + markdownCell(cell) + " |";
  return row;
}

void to_json(nlohmann::json& json, const ProbeReport& report) {
  json = {{"probeVersion", report.probeVersion},
          {"date", report.date},
          {"systemVersion", report.systemVersion},
          {"windowTitle", report.windowTitle},
          {"appName", report.appName},
          {"bundleID", report.bundleID},
          {"windowID", report.windowID},
          {"durationSeconds", report.durationSeconds},
          {"framesDelivered", report.framesDelivered},
          {"completeFrames", report.completeFrames},
          {"idleFrames", report.idleFrames},
          {"blankFrames", report.blankFrames},
          {"uniformFrames", report.uniformFrames},
          {"otherFrames", report.otherFrames},
          {"unreadablePictures", report.unreadablePictures},
          {"uniformRatio", report.uniformRatio},
          {"pictureCoverage", report.pictureCoverage},
          {"measuredFPS", report.measuredFPS},
          {"resolution", report.resolution},
          {"windowSizePoints", report.windowSizePoints},
          {"audioPresent", report.audioPresent},
          {"audioAudibleSeconds", report.audioAudibleSeconds},
          {"audioBuffers", report.audioBuffers},
          {"verdict", report.verdict},
          {"verdictReason", report.verdictReason},
          {"rules", report.rules}};
  // Optional values are written only when set; from_json accepts their absence, so the key itself
  // tells known from unknown.
  if (report.appVersion) json["appVersion"] = *report.appVersion;
  if (report.audioPeakDBFS) json["audioPeakDBFS"] = *report.audioPeakDBFS;
  if (report.audioLoudestRMSDBFS) json["audioLoudestRMSDBFS"] = *report.audioLoudestRMSDBFS;
  if (report.endNote) json["endNote"] = *report.endNote;
  if (report.frameGeometry) json["frameGeometry"] = *report.frameGeometry;
}

void from_json(const nlohmann::json& json, ProbeReport& report) {
  JsonFields::requireObject(json, "probe report");
  // Filled separately so that a field that throws halfway leaves the caller's report whole.
  ProbeReport read;
  read.probeVersion = JsonFields::text(json, "probeVersion");
  read.date = JsonFields::text(json, "date");
  read.systemVersion = JsonFields::text(json, "systemVersion");
  read.windowTitle = JsonFields::text(json, "windowTitle");
  read.appName = JsonFields::text(json, "appName");
  read.bundleID = JsonFields::text(json, "bundleID");
  read.appVersion = JsonFields::optionalText(json, "appVersion");
  read.windowID = JsonFields::integer<std::uint32_t>(json, "windowID");
  read.durationSeconds = JsonFields::number(json, "durationSeconds");
  read.framesDelivered = JsonFields::integer(json, "framesDelivered");
  read.completeFrames = JsonFields::integer(json, "completeFrames");
  read.idleFrames = JsonFields::integer(json, "idleFrames");
  read.blankFrames = JsonFields::integer(json, "blankFrames");
  read.uniformFrames = JsonFields::integer(json, "uniformFrames");
  read.otherFrames = JsonFields::integer(json, "otherFrames");
  read.unreadablePictures = JsonFields::integer(json, "unreadablePictures");
  read.uniformRatio = JsonFields::number(json, "uniformRatio");
  read.pictureCoverage = JsonFields::number(json, "pictureCoverage");
  read.measuredFPS = JsonFields::number(json, "measuredFPS");
  read.resolution = JsonFields::text(json, "resolution");
  read.windowSizePoints = JsonFields::text(json, "windowSizePoints");
  read.audioPresent = JsonFields::boolean(json, "audioPresent");
  read.audioAudibleSeconds = JsonFields::number(json, "audioAudibleSeconds");
  read.audioPeakDBFS = JsonFields::optionalNumber(json, "audioPeakDBFS");
  read.audioLoudestRMSDBFS = JsonFields::optionalNumber(json, "audioLoudestRMSDBFS");
  read.audioBuffers = JsonFields::integer(json, "audioBuffers");
  // Taken as stored rather than worked out from the rules below, so an old report keeps the
  // verdict it was given.
  read.verdict = JsonFields::member(json, "verdict").get<ProbeVerdict>();
  read.verdictReason = JsonFields::text(json, "verdictReason");
  read.endNote = JsonFields::optionalText(json, "endNote");
  // The geometry is optional as a whole, but when present it has to pass its own reader, and an
  // error there rejects the report.
  if (const nlohmann::json* geometry = JsonFields::optionalMember(json, "frameGeometry")) {
    read.frameGeometry = geometry->get<FrameGeometry>();
  }
  read.rules = JsonFields::member(json, "rules").get<VerdictRules>();
  report = std::move(read);
}

}  // namespace quorvel
