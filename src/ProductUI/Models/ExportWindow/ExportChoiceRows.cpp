/*
 * Turns the state of an export model into rows of choices that a view can draw without knowing the
 * setters. One builder per row reads the model for the value that is on and packs the matching
 * setter into each choice. The choices are a snapshot: after one of them has changed the model,
 * the rows must be built again to show it. The format decides which other rows exist.
 */
#include "ProductUI/Models/ExportWindow/ExportChoiceRows.h"

#include <optional>

#include "Export/Models/ExportModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"

namespace quorvel {
namespace {

// A value whose help is its own title.
template <class Value>
ExportChoice plainChoice(LocalizedText title, bool isOn, void (ExportModel::*set)(Value), Value value) {
  // The copy has to come before the title is moved from in the next line.
  LocalizedText help = title;
  // The callback captures only the setter and the value, not a model, so a choice may outlive the
  // model it was built from and acts on the one passed in.
  return {std::move(title), std::move(help), isOn, [set, value](ExportModel& model) { (model.*set)(value); }};
}

ExportChoiceRow formatRow(const ExportModel& model) {
  ExportChoiceRow row{ExportChoiceRow::Kind::format, L10n::Export::formatRow(), {}};
  for (const ExportFormat format : allExportFormats) {
    row.choices.push_back(
        plainChoice(L10n::Export::format(format), model.format() == format, &ExportModel::setFormat, format));
  }
  return row;
}

ExportChoiceRow codecRow(const ExportModel& model) {
  ExportChoiceRow row{ExportChoiceRow::Kind::codec, L10n::Export::codecRow(), {}};
  for (const ExportVideoCodec codec : {ExportVideoCodec::h264, ExportVideoCodec::hevc}) {
    ExportChoice choice =
        plainChoice(L10n::Export::codec(codec), model.codec() == codec, &ExportModel::setCodec, codec);
    // Replaces the help that plainChoice copied from the title.
    choice.help = L10n::Export::codecHelp(codec);
    row.choices.push_back(std::move(choice));
  }
  return row;
}

ExportChoiceRow sizeRow(const ExportModel& model, const std::vector<ExportPictureSize>& sizes) {
  ExportChoiceRow row{ExportChoiceRow::Kind::size, L10n::Export::sizeRow(), {}};
  for (const ExportPictureSize size : sizes) {
    row.choices.push_back(
        plainChoice(L10n::Export::pictureSize(size), model.size() == size, &ExportModel::setSize, size));
  }
  return row;
}

ExportChoiceRow microphoneRow(const ExportModel& model) {
  ExportChoiceRow row{ExportChoiceRow::Kind::microphone, L10n::Export::microphoneRow(), {}};
  // Off comes first as an empty optional. Two empty optionals compare equal, so off is on when no
  // level is chosen; a chosen level must equal a listed one exactly to be marked.
  std::vector<std::optional<double>> levels{std::nullopt};
  levels.insert(levels.end(), ExportModel::microphoneLevels.begin(), ExportModel::microphoneLevels.end());
  for (const std::optional<double> level : levels) {
    row.choices.push_back(plainChoice(L10n::Export::microphone(level), model.chosenMicrophoneLevel() == level,
                                      &ExportModel::chooseMicrophone, level));
  }
  return row;
}

ExportChoiceRow gifWidthRow(const ExportModel& model) {
  ExportChoiceRow row{ExportChoiceRow::Kind::gifWidth, L10n::Export::gifWidthRow(), {}};
  for (const ExportGIFWidth width : model.gifWidthChoices()) {
    row.choices.push_back(
        plainChoice(L10n::Export::gifWidth(width), model.gifWidth() == width, &ExportModel::setGIFWidth, width));
  }
  return row;
}

ExportChoiceRow gifRateRow(const ExportModel& model) {
  ExportChoiceRow row{ExportChoiceRow::Kind::gifRate, L10n::Export::gifRateRow(), {}};
  for (const ExportGIFFrameRate rate : allExportGIFFrameRates) {
    row.choices.push_back(
        plainChoice(L10n::Export::gifRate(rate), model.gifFrameRate() == rate, &ExportModel::setGIFFrameRate, rate));
  }
  return row;
}

}  // namespace

std::vector<ExportChoiceRow> exportChoiceRows(const ExportModel& model) {
  std::vector<ExportChoiceRow> rows{formatRow(model)};
  // A GIF has exactly three rows: format, width and rate. The codec, size and microphone rows
  // belong to the other format.
  if (model.format() == ExportFormat::gif) {
    rows.push_back(gifWidthRow(model));
    rows.push_back(gifRateRow(model));
    return rows;
  }
  rows.push_back(codecRow(model));
  // A single size leaves nothing to choose, so the row needs at least two. The tested list is
  // passed on, so the row shows just what was counted.
  if (const std::vector<ExportPictureSize> sizes = model.sizeChoices(); sizes.size() >= 2) {
    rows.push_back(sizeRow(model, sizes));
  }
  if (model.offersMicrophone()) rows.push_back(microphoneRow(model));
  return rows;
}

LocalizedText exportOutputLine(const ExportModel& model) {
  const LocalizedText pixels = L10n::Export::pixels(model.outputSize());
  const LocalizedText facts = model.format() == ExportFormat::gif
                                  ? L10n::Export::line(pixels, L10n::Export::pictures(model.gifFrameCount()))
                                  : pixels;
  // The estimate is empty only when none is offered; one still being worked out, or unavailable,
  // has a text and is appended. A GIF then nests two lines: pixels with pictures, and that with
  // the estimate.
  const std::optional<LocalizedText> estimate = L10n::Export::size(model.estimate());
  return estimate ? L10n::Export::line(facts, *estimate) : facts;
}

}  // namespace quorvel
