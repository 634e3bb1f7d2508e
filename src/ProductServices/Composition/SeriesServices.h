#pragma once
// The live services one series of screenshots needs, made anew from the capture group on every call,
// so that two series models never share a capturer, an interruption watch or a sleep inhibitor, while
// all share the capture group's window lister and screenshots folder.
#include <memory>

#include "CaptureBar/Series/SeriesModel.h"
#include "ProductServices/Composition/CaptureServices.h"

namespace quorvel {

struct SeriesServices {
  explicit SeriesServices(const CaptureServices& capture);

  SeriesModel::Services services;

  std::shared_ptr<SeriesModel> makeSeriesModel(std::shared_ptr<SeriesSink> sink) const;

 private:
  Executor* main_;
};

}  // namespace quorvel
