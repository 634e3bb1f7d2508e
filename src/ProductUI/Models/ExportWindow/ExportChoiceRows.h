#pragma once
// The rows of choices the export window offers for an opened recording, in the order they are shown,
// each with its values in order, which one is on, and what choosing it does to the model; and the
// line of output facts and estimated size beneath them. Rows are present only when they offer a real
// choice.
#include <functional>
#include <vector>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

class ExportModel;

struct ExportChoice {
  LocalizedText title;
  LocalizedText help;
  bool isOn = false;
  std::function<void(ExportModel&)> choose;
};

struct ExportChoiceRow {
  enum class Kind { format, codec, size, microphone, gifWidth, gifRate };
  Kind kind;
  LocalizedText title;
  std::vector<ExportChoice> choices;
};

std::vector<ExportChoiceRow> exportChoiceRows(const ExportModel& model);

// The output's pixel size (and for a GIF its number of pictures), then the size estimate when there is
// one.
LocalizedText exportOutputLine(const ExportModel& model);

}  // namespace quorvel
