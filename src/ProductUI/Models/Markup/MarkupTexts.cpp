/*
 * Chooses a key for each state of the markup editor and makes the text from the table "Markup"
 * through one helper. Functions that take an enum switch over its cases and end in a fallback, so
 * a value outside the enum still gets a text. Composite texts, such as the caption or a spoken
 * style, resolve their parts first and pass the results on as arguments. Nothing is stored between
 * calls.
 */
#include "ProductUI/Models/Markup/MarkupTexts.h"

#include <string>
#include <utility>

namespace quorvel::L10n::Markup {

namespace {

// The one place that names the table. Arguments keep the order in which the caller lists them, so
// the order at each call is part of the contract with the table's text.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make("Markup", key, std::move(arguments));
}

}  // namespace

LocalizedText windowTitle() { return text("markup.window.title"); }
LocalizedText opening() { return text("markup.opening"); }

LocalizedText failed(MarkupPictureError error) {
  switch (error) {
    case MarkupPictureError::missing:
      return text("markup.failed.missing");
    case MarkupPictureError::unreadable:
      return text("markup.failed.unreadable");
  }
  // Stands in for a value that is no enumerator. The switches here have no default label, which
  // lets a compiler warn when a new case is left out.
  return text("markup.failed.unreadable");
}

LocalizedText close() { return text("markup.close"); }
LocalizedText canvas() { return text("markup.canvas"); }
LocalizedText canvasHelp() { return text("markup.canvas.help"); }

LocalizedText kind(MarkupShapeKind kind) {
  switch (kind) {
    case MarkupShapeKind::arrow:
      return text("markup.kind.arrow");
    case MarkupShapeKind::box:
      return text("markup.kind.box");
    case MarkupShapeKind::text:
      return text("markup.kind.text");
    case MarkupShapeKind::highlighter:
      return text("markup.kind.highlighter");
    case MarkupShapeKind::pixelate:
      return text("markup.kind.pixelate");
  }
  return text("markup.kind.arrow");
}

// The first parameter is called `shape` because one called `kind` would hide the function kind()
// used in the body. The index goes into the text as given, with nothing added, so the caller
// passes the place as it is to be read out.
LocalizedText selected(MarkupShapeKind shape, std::int64_t index, std::int64_t count) {
  return text("markup.selected", {kind(shape).resolved(), index, count});
}

LocalizedText typing() { return text("markup.typing"); }
// Width comes before height here, as in cropSize() and size(); both are integers, so a swapped
// pair would compile.
LocalizedText cropping(std::int64_t width, std::int64_t height) { return text("markup.cropping", {width, height}); }
LocalizedText textField() { return text("markup.textField"); }
// The stem is copied into a string of its own, so the argument does not point at the caller's
// characters.
LocalizedText copyName(std::string_view fileStem) { return text("markup.copyName", {std::string(fileStem)}); }

// A new tool needs a case both here and in hint(); without one, both would give the words for
// `select`.
LocalizedText tool(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::select:
      return text("markup.tool.select");
    case MarkupTool::crop:
      return text("markup.tool.crop");
    case MarkupTool::arrow:
      return text("markup.tool.arrow");
    case MarkupTool::box:
      return text("markup.tool.box");
    case MarkupTool::text:
      return text("markup.tool.text");
    case MarkupTool::highlighter:
      return text("markup.tool.highlighter");
    case MarkupTool::pixelate:
      return text("markup.tool.pixelate");
  }
  return text("markup.tool.select");
}

// Covers the tools only. Typing is a state and not a MarkupTool, so its hint comes from
// hintTyping().
LocalizedText hint(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::select:
      return text("markup.hint.select");
    case MarkupTool::crop:
      return text("markup.hint.crop");
    case MarkupTool::arrow:
      return text("markup.hint.arrow");
    case MarkupTool::box:
      return text("markup.hint.box");
    case MarkupTool::text:
      return text("markup.hint.text");
    case MarkupTool::highlighter:
      return text("markup.hint.highlighter");
    case MarkupTool::pixelate:
      return text("markup.hint.pixelate");
  }
  return text("markup.hint.select");
}

LocalizedText hintTyping() { return text("markup.hint.typing"); }
LocalizedText deleteSelection() { return text("markup.delete"); }
LocalizedText undo() { return text("markup.undo"); }
LocalizedText redo() { return text("markup.redo"); }
LocalizedText zoomOut() { return text("markup.zoom.out"); }
LocalizedText zoomIn() { return text("markup.zoom.in"); }
LocalizedText zoomFit() { return text("markup.zoom.fit"); }
LocalizedText zoomActual() { return text("markup.zoom.actual"); }
// The number is not scaled: 150 stands for 150 percent, here and in zoomSpoken().
LocalizedText zoomPercent(std::int64_t percent) { return text("markup.zoom.percent", {percent}); }
LocalizedText zoomSpoken(std::int64_t percent) { return text("markup.zoom.spoken", {percent}); }

LocalizedText styleColor() { return text("markup.style.color"); }

// Names the control, while weight() and textSize() name the value chosen in it. Arrow, box and
// highlighter share the thickness label after the switch.
LocalizedText styleWeight(MarkupShapeKind kind) {
  switch (kind) {
    case MarkupShapeKind::text:
      return text("markup.style.textSize");
    case MarkupShapeKind::pixelate:
      return text("markup.style.mosaic");
    case MarkupShapeKind::arrow:
    case MarkupShapeKind::box:
    case MarkupShapeKind::highlighter:
      break;
  }
  return text("markup.style.thickness");
}

LocalizedText color(MarkupColor color) {
  switch (color) {
    case MarkupColor::red:
      return text("markup.color.red");
    case MarkupColor::orange:
      return text("markup.color.orange");
    case MarkupColor::yellow:
      return text("markup.color.yellow");
    case MarkupColor::green:
      return text("markup.color.green");
    case MarkupColor::blue:
      return text("markup.color.blue");
    case MarkupColor::black:
      return text("markup.color.black");
    case MarkupColor::white:
      return text("markup.color.white");
  }
  return text("markup.color.red");
}

// The kind picks the family of keys and the weight the entry in it: heavy gives
// "markup.mosaic.heavy" for a pixelate area and "markup.weight.heavy" for an arrow. Regular leaves
// the switch and shares the last line with values outside the enum.
LocalizedText weight(MarkupWeight weight, MarkupShapeKind kind) {
  const bool mosaic = kind == MarkupShapeKind::pixelate;
  switch (weight) {
    case MarkupWeight::light:
      return text(mosaic ? "markup.mosaic.light" : "markup.weight.light");
    case MarkupWeight::heavy:
      return text(mosaic ? "markup.mosaic.heavy" : "markup.weight.heavy");
    case MarkupWeight::regular:
      break;
  }
  return text(mosaic ? "markup.mosaic.regular" : "markup.weight.regular");
}

// Medium is both an ordinary case and the fallback for a value outside the enum.
LocalizedText textSize(MarkupTextSize size) {
  switch (size) {
    case MarkupTextSize::small:
      return text("markup.textSize.small");
    case MarkupTextSize::large:
      return text("markup.textSize.large");
    case MarkupTextSize::medium:
      break;
  }
  return text("markup.textSize.medium");
}

// Both parts are resolved during this call, so the result keeps the words they had then.
LocalizedText styleSpoken(const LocalizedText& name, const LocalizedText& value) {
  return text("markup.style.spoken", {name.resolved(), value.resolved()});
}

LocalizedText editText() { return text("markup.editText"); }
LocalizedText cropApply() { return text("markup.crop.apply"); }
LocalizedText cropCancel() { return text("markup.crop.cancel"); }
LocalizedText cropRemove() { return text("markup.crop.remove"); }
LocalizedText cropSize(std::int64_t width, std::int64_t height) { return text("markup.crop.size", {width, height}); }

LocalizedText revert() { return text("markup.revert"); }
LocalizedText copy() { return text("markup.copy"); }
LocalizedText saveCopy() { return text("markup.saveCopy"); }
LocalizedText share() { return text("markup.share"); }
LocalizedText done() { return text("markup.done"); }
LocalizedText closeAnyway() { return text("markup.closeAnyway"); }
LocalizedText drag() { return text("markup.drag"); }
LocalizedText dragHelp() { return text("markup.drag.help"); }
LocalizedText size(std::int64_t width, std::int64_t height) { return text("markup.size", {width, height}); }

// None and one have texts of their own that take no number: 0 and -3 give "markup.count.none", 1
// gives "markup.count.one", and 5 gives "markup.count.many" with 5 as its argument.
LocalizedText count(std::int64_t annotations) {
  if (annotations <= 0) return text("markup.count.none");
  if (annotations == 1) return text("markup.count.one");
  return text("markup.count.many", {annotations});
}

// Puts two finished texts into a third: for 800, 600 and 1, the size text made with 800 and 600
// comes first, then the text for one annotation.
LocalizedText caption(std::int64_t width, std::int64_t height, std::int64_t annotations) {
  return text("markup.caption", {size(width, height).resolved(), count(annotations).resolved()});
}

namespace {

// Reads storeError only when the kind is `file`, and its code only when the store's kind is
// `failed`. Failures that come down to the picture itself share the last line.
LocalizedText saveFailure(const MarkupExportError& error) {
  switch (error.kind) {
    case MarkupExportError::Kind::encoding:
      return text("markup.notice.saveFailed.format");
    case MarkupExportError::Kind::file:
      switch (error.storeError.kind) {
        case MarkupStoreError::Kind::failed:
          return text("markup.notice.saveFailed.code", {error.storeError.code});
        case MarkupStoreError::Kind::diskFull:
          return text("markup.notice.saveFailed.diskFull");
        case MarkupStoreError::Kind::notPermitted:
          return text("markup.notice.saveFailed.notPermitted");
        case MarkupStoreError::Kind::pictureGone:
          // This break leaves only the inner switch; the one after it leaves the outer, so a
          // vanished picture gets the same text as a picture or render failure.
          break;
      }
      break;
    case MarkupExportError::Kind::picture:
    case MarkupExportError::Kind::render:
      break;
  }
  return text("markup.notice.saveFailed.picture");
}

}  // namespace

// The notice's error is read for saveFailed alone; the other kinds need nothing but their kind.
LocalizedText notice(const MarkupWindowNotice& notice) {
  switch (notice.kind) {
    case MarkupWindowNotice::Kind::saveFailed:
      return saveFailure(notice.error);
    case MarkupWindowNotice::Kind::handOnFailed:
      return text("markup.notice.handOnFailed");
    case MarkupWindowNotice::Kind::copied:
      return text("markup.notice.copied");
    case MarkupWindowNotice::Kind::copyFailed:
      return text("markup.notice.copyFailed");
    case MarkupWindowNotice::Kind::saved:
      return text("markup.notice.saved");
    case MarkupWindowNotice::Kind::savedOntoOriginal:
      return text("markup.notice.savedOntoOriginal");
    case MarkupWindowNotice::Kind::shareFailed:
      return text("markup.notice.shareFailed");
  }
  return text("markup.notice.copyFailed");
}

// Written as a list of exceptions, so savedOntoOriginal counts as a problem, and so would a new
// kind until it is excluded here.
bool isProblem(const MarkupWindowNotice& notice) {
  return notice.kind != MarkupWindowNotice::Kind::copied && notice.kind != MarkupWindowNotice::Kind::saved;
}

LocalizedText busy() { return text("markup.busy"); }

// Has the same store errors as saveFailure() but its own keys, and here a vanished picture gets a
// text of its own. A new store error needs a case in both.
LocalizedText saveProblem(const MarkupStoreError& error) {
  switch (error.kind) {
    case MarkupStoreError::Kind::failed:
      return text("markup.saveProblem.code", {error.code});
    case MarkupStoreError::Kind::diskFull:
      return text("markup.saveProblem.diskFull");
    case MarkupStoreError::Kind::notPermitted:
      return text("markup.saveProblem.notPermitted");
    case MarkupStoreError::Kind::pictureGone:
      return text("markup.saveProblem.pictureGone");
  }
  // An unknown kind is reported like `failed`, with whatever code the error carries.
  return text("markup.saveProblem.code", {error.code});
}

// Wraps the full text of saveProblem() as the single argument, so a change to those words shows
// here too.
LocalizedText saveProblemOnDone(const MarkupStoreError& error) {
  return text("markup.saveProblem.onDone", {saveProblem(error).resolved()});
}

}  // namespace quorvel::L10n::Markup
