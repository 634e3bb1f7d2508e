#pragma once
// The texts of the markup editor: window, canvas, toolbar, style row and status bar (table "Markup").
#include <cstdint>
#include <string_view>

#include "Markup/Document/MarkupColor.h"
#include "Markup/Document/MarkupShapeKind.h"
#include "Markup/Editor/MarkupTextSize.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Editor/MarkupWeight.h"
#include "Markup/Pictures/MarkupPictureError.h"
#include "Markup/Store/MarkupStoreError.h"
#include "Markup/Window/MarkupWindowNotice.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Markup {

// Window and canvas.
LocalizedText windowTitle();
LocalizedText opening();
LocalizedText failed(MarkupPictureError error);
LocalizedText close();
LocalizedText canvas();
LocalizedText canvasHelp();
LocalizedText kind(MarkupShapeKind kind);
// The selected annotation spoken: its kind, its place among `count` annotations.
LocalizedText selected(MarkupShapeKind kind, std::int64_t index, std::int64_t count);
LocalizedText typing();
LocalizedText cropping(std::int64_t width, std::int64_t height);
LocalizedText textField();
// The name offered for a saved copy, from the picture's file name without its extension. A text, not
// a path: the caller makes a file name of it.
LocalizedText copyName(std::string_view fileStem);

// Tools and toolbar.
LocalizedText tool(MarkupTool tool);
LocalizedText hint(MarkupTool tool);
LocalizedText hintTyping();
// `delete` is a keyword here.
LocalizedText deleteSelection();
LocalizedText undo();
LocalizedText redo();
LocalizedText zoomOut();
LocalizedText zoomIn();
LocalizedText zoomFit();
LocalizedText zoomActual();
LocalizedText zoomPercent(std::int64_t percent);
LocalizedText zoomSpoken(std::int64_t percent);

// Style row. A pixelate area's weight is the coarseness of its mosaic, any other kind's the thickness
// of its line.
LocalizedText styleColor();
LocalizedText styleWeight(MarkupShapeKind kind);
LocalizedText color(MarkupColor color);
LocalizedText weight(MarkupWeight weight, MarkupShapeKind kind);
LocalizedText textSize(MarkupTextSize size);
// A style control spoken: its name (styleColor or styleWeight), then its value.
LocalizedText styleSpoken(const LocalizedText& name, const LocalizedText& value);
LocalizedText editText();
LocalizedText cropApply();
LocalizedText cropCancel();
LocalizedText cropRemove();
LocalizedText cropSize(std::int64_t width, std::int64_t height);

// Status bar.
LocalizedText revert();
LocalizedText copy();
LocalizedText saveCopy();
LocalizedText share();
LocalizedText done();
LocalizedText closeAnyway();
LocalizedText drag();
LocalizedText dragHelp();
LocalizedText size(std::int64_t width, std::int64_t height);
// No annotations for a count of 0 or less.
LocalizedText count(std::int64_t annotations);
LocalizedText caption(std::int64_t width, std::int64_t height, std::int64_t annotations);
LocalizedText notice(const MarkupWindowNotice& notice);
// Every notice but copied and saved reports a problem.
bool isProblem(const MarkupWindowNotice& notice);
LocalizedText busy();
LocalizedText saveProblem(const MarkupStoreError& error);
LocalizedText saveProblemOnDone(const MarkupStoreError& error);

}  // namespace quorvel::L10n::Markup
