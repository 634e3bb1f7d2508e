/*
 * Ties each call that yields a markup text to the string table, key and arguments it must produce,
 * then checks a few finished English sentences. The pairs are handed to GetterCalls while the
 * program's static objects are being initialized, so they are registered without a test in this
 * file running. The tests below cover what a key and its arguments cannot show: which notices
 * count as problems, how nested texts read once joined, and that file names pass through
 * formatting unchanged.
 */
#include "ProductUI/Models/Markup/MarkupTexts.h"

#include <gtest/gtest.h>

#include "../Texts/GetterCalls.h"

namespace quorvel {
namespace {

namespace Markup = L10n::Markup;
using Export = MarkupExportError;

// Gives the plain string that a composed text is expected to carry for a nested one. The caption,
// for example, takes the size text and the count text as two %@ arguments, and the expected list
// must hold their finished wording, not their keys.
std::string resolvedOf(const LocalizedText& text) { return text.resolved(); }

// An entry is the text, its table, its key and, where the key has placeholders, the arguments in
// placeholder order, with integers as std::int64_t to suit %lld. Several inputs share a key on
// purpose. Counts of 0 and -3 both give the none text, 1 gives one, and 2 gives many with its
// number. A missing picture, a missing canvas and a picture that is gone all give
// saveFailed.picture, while failed(-36) keeps its code as an argument. handOnFailed has one key
// for both causes listed. Pixelate takes mosaic wording where other shapes take weight wording.
// The bool exists so that the call can run at namespace scope.
const bool markupCallsAdded = GetterCalls::add({
    {Markup::windowTitle(), "Markup", "markup.window.title"},
    {Markup::opening(), "Markup", "markup.opening"},
    {Markup::failed(MarkupPictureError::missing), "Markup", "markup.failed.missing"},
    {Markup::failed(MarkupPictureError::unreadable), "Markup", "markup.failed.unreadable"},
    {Markup::close(), "Markup", "markup.close"},
    {Markup::canvas(), "Markup", "markup.canvas"},
    {Markup::canvasHelp(), "Markup", "markup.canvas.help"},
    {Markup::kind(MarkupShapeKind::arrow), "Markup", "markup.kind.arrow"},
    {Markup::kind(MarkupShapeKind::box), "Markup", "markup.kind.box"},
    {Markup::kind(MarkupShapeKind::text), "Markup", "markup.kind.text"},
    {Markup::kind(MarkupShapeKind::highlighter), "Markup", "markup.kind.highlighter"},
    {Markup::kind(MarkupShapeKind::pixelate), "Markup", "markup.kind.pixelate"},
    {Markup::selected(MarkupShapeKind::box, 2, 5),
     "Markup",
     "markup.selected %@ %lld %lld",
     {resolvedOf(Markup::kind(MarkupShapeKind::box)), std::int64_t{2}, std::int64_t{5}}},
    {Markup::typing(), "Markup", "markup.typing"},
    {Markup::cropping(640, 0), "Markup", "markup.cropping %lld %lld", {std::int64_t{640}, std::int64_t{0}}},
    {Markup::textField(), "Markup", "markup.textField"},
    {Markup::copyName(""), "Markup", "markup.copyName %@", {std::string()}},
    {Markup::tool(MarkupTool::select), "Markup", "markup.tool.select"},
    {Markup::tool(MarkupTool::crop), "Markup", "markup.tool.crop"},
    {Markup::tool(MarkupTool::arrow), "Markup", "markup.tool.arrow"},
    {Markup::tool(MarkupTool::box), "Markup", "markup.tool.box"},
    {Markup::tool(MarkupTool::text), "Markup", "markup.tool.text"},
    {Markup::tool(MarkupTool::highlighter), "Markup", "markup.tool.highlighter"},
    {Markup::tool(MarkupTool::pixelate), "Markup", "markup.tool.pixelate"},
    {Markup::hint(MarkupTool::select), "Markup", "markup.hint.select"},
    {Markup::hint(MarkupTool::crop), "Markup", "markup.hint.crop"},
    {Markup::hint(MarkupTool::arrow), "Markup", "markup.hint.arrow"},
    {Markup::hint(MarkupTool::box), "Markup", "markup.hint.box"},
    {Markup::hint(MarkupTool::text), "Markup", "markup.hint.text"},
    {Markup::hint(MarkupTool::highlighter), "Markup", "markup.hint.highlighter"},
    {Markup::hint(MarkupTool::pixelate), "Markup", "markup.hint.pixelate"},
    {Markup::hintTyping(), "Markup", "markup.hint.typing"},
    {Markup::deleteSelection(), "Markup", "markup.delete"},
    {Markup::undo(), "Markup", "markup.undo"},
    {Markup::redo(), "Markup", "markup.redo"},
    {Markup::zoomOut(), "Markup", "markup.zoom.out"},
    {Markup::zoomIn(), "Markup", "markup.zoom.in"},
    {Markup::zoomFit(), "Markup", "markup.zoom.fit"},
    {Markup::zoomActual(), "Markup", "markup.zoom.actual"},
    {Markup::zoomPercent(150), "Markup", "markup.zoom.percent %lld", {std::int64_t{150}}},
    {Markup::zoomSpoken(25), "Markup", "markup.zoom.spoken %lld", {std::int64_t{25}}},
    {Markup::styleColor(), "Markup", "markup.style.color"},
    {Markup::styleWeight(MarkupShapeKind::arrow), "Markup", "markup.style.thickness"},
    {Markup::styleWeight(MarkupShapeKind::box), "Markup", "markup.style.thickness"},
    {Markup::styleWeight(MarkupShapeKind::highlighter), "Markup", "markup.style.thickness"},
    {Markup::styleWeight(MarkupShapeKind::text), "Markup", "markup.style.textSize"},
    {Markup::styleWeight(MarkupShapeKind::pixelate), "Markup", "markup.style.mosaic"},
    {Markup::color(MarkupColor::red), "Markup", "markup.color.red"},
    {Markup::color(MarkupColor::orange), "Markup", "markup.color.orange"},
    {Markup::color(MarkupColor::yellow), "Markup", "markup.color.yellow"},
    {Markup::color(MarkupColor::green), "Markup", "markup.color.green"},
    {Markup::color(MarkupColor::blue), "Markup", "markup.color.blue"},
    {Markup::color(MarkupColor::black), "Markup", "markup.color.black"},
    {Markup::color(MarkupColor::white), "Markup", "markup.color.white"},
    {Markup::weight(MarkupWeight::light, MarkupShapeKind::arrow), "Markup", "markup.weight.light"},
    {Markup::weight(MarkupWeight::regular, MarkupShapeKind::text), "Markup", "markup.weight.regular"},
    {Markup::weight(MarkupWeight::heavy, MarkupShapeKind::highlighter), "Markup", "markup.weight.heavy"},
    {Markup::weight(MarkupWeight::light, MarkupShapeKind::pixelate), "Markup", "markup.mosaic.light"},
    {Markup::weight(MarkupWeight::regular, MarkupShapeKind::pixelate), "Markup", "markup.mosaic.regular"},
    {Markup::weight(MarkupWeight::heavy, MarkupShapeKind::pixelate), "Markup", "markup.mosaic.heavy"},
    {Markup::textSize(MarkupTextSize::small), "Markup", "markup.textSize.small"},
    {Markup::textSize(MarkupTextSize::medium), "Markup", "markup.textSize.medium"},
    {Markup::textSize(MarkupTextSize::large), "Markup", "markup.textSize.large"},
    {Markup::styleSpoken(Markup::styleWeight(MarkupShapeKind::pixelate),
                         Markup::weight(MarkupWeight::heavy, MarkupShapeKind::pixelate)),
     "Markup",
     "markup.style.spoken %@ %@",
     {resolvedOf(Markup::styleWeight(MarkupShapeKind::pixelate)),
      resolvedOf(Markup::weight(MarkupWeight::heavy, MarkupShapeKind::pixelate))}},
    {Markup::editText(), "Markup", "markup.editText"},
    {Markup::cropApply(), "Markup", "markup.crop.apply"},
    {Markup::cropCancel(), "Markup", "markup.crop.cancel"},
    {Markup::cropRemove(), "Markup", "markup.crop.remove"},
    {Markup::cropSize(1, 2), "Markup", "markup.crop.size %lld %lld", {std::int64_t{1}, std::int64_t{2}}},
    {Markup::revert(), "Markup", "markup.revert"},
    {Markup::copy(), "Markup", "markup.copy"},
    {Markup::saveCopy(), "Markup", "markup.saveCopy"},
    {Markup::share(), "Markup", "markup.share"},
    {Markup::done(), "Markup", "markup.done"},
    {Markup::closeAnyway(), "Markup", "markup.closeAnyway"},
    {Markup::drag(), "Markup", "markup.drag"},
    {Markup::dragHelp(), "Markup", "markup.drag.help"},
    {Markup::size(640, 480), "Markup", "markup.size %lld %lld", {std::int64_t{640}, std::int64_t{480}}},
    {Markup::count(0), "Markup", "markup.count.none"},
    {Markup::count(-3), "Markup", "markup.count.none"},
    {Markup::count(1), "Markup", "markup.count.one"},
    {Markup::count(2), "Markup", "markup.count.many %lld", {std::int64_t{2}}},
    {Markup::caption(640, 480, 0),
     "Markup",
     "markup.caption %@ %@",
     {resolvedOf(Markup::size(640, 480)), resolvedOf(Markup::count(0))}},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::picture(MarkupPictureError::missing))), "Markup",
     "markup.notice.saveFailed.picture"},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::render(MarkupRenderError::noCanvas))), "Markup",
     "markup.notice.saveFailed.picture"},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::file(MarkupStoreError::pictureGone()))), "Markup",
     "markup.notice.saveFailed.picture"},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::encoding(MarkupPictureFormat::heic))), "Markup",
     "markup.notice.saveFailed.format"},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::file(MarkupStoreError::failed(-36)))),
     "Markup",
     "markup.notice.saveFailed.code %lld",
     {std::int64_t{-36}}},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::file(MarkupStoreError::diskFull()))), "Markup",
     "markup.notice.saveFailed.diskFull"},
    {Markup::notice(MarkupWindowNotice::saveFailed(Export::file(MarkupStoreError::notPermitted()))), "Markup",
     "markup.notice.saveFailed.notPermitted"},
    {Markup::notice(MarkupWindowNotice::handOnFailed(Export::encoding(MarkupPictureFormat::heic))), "Markup",
     "markup.notice.handOnFailed"},
    {Markup::notice(MarkupWindowNotice::handOnFailed(Export::file(MarkupStoreError::failed(5)))), "Markup",
     "markup.notice.handOnFailed"},
    {Markup::notice(MarkupWindowNotice::copied()), "Markup", "markup.notice.copied"},
    {Markup::notice(MarkupWindowNotice::copyFailed()), "Markup", "markup.notice.copyFailed"},
    {Markup::notice(MarkupWindowNotice::saved()), "Markup", "markup.notice.saved"},
    {Markup::notice(MarkupWindowNotice::savedOntoOriginal()), "Markup", "markup.notice.savedOntoOriginal"},
    {Markup::notice(MarkupWindowNotice::shareFailed()), "Markup", "markup.notice.shareFailed"},
    {Markup::busy(), "Markup", "markup.busy"},
    {Markup::saveProblem(MarkupStoreError::failed(0)), "Markup", "markup.saveProblem.code %lld", {std::int64_t{0}}},
    {Markup::saveProblem(MarkupStoreError::diskFull()), "Markup", "markup.saveProblem.diskFull"},
    {Markup::saveProblem(MarkupStoreError::notPermitted()), "Markup", "markup.saveProblem.notPermitted"},
    {Markup::saveProblem(MarkupStoreError::pictureGone()), "Markup", "markup.saveProblem.pictureGone"},
    {Markup::saveProblemOnDone(MarkupStoreError::diskFull()),
     "Markup",
     "markup.saveProblem.onDone %@",
     {resolvedOf(Markup::saveProblem(MarkupStoreError::diskFull()))}},
});

// A notice is a problem unless the work ended as asked. savedOntoOriginal is the case to watch: it
// reports a save, yet it counts as a problem, unlike saved. A new kind of notice needs a row here,
// since the list is written by hand and nothing checks that it is complete.
TEST(MarkupTexts, OnlyCopiedAndSavedAreNoProblem) {
  const std::vector<std::pair<MarkupWindowNotice, bool>> cases{
      {MarkupWindowNotice::copied(), false},
      {MarkupWindowNotice::saved(), false},
      {MarkupWindowNotice::copyFailed(), true},
      {MarkupWindowNotice::savedOntoOriginal(), true},
      {MarkupWindowNotice::shareFailed(), true},
      {MarkupWindowNotice::saveFailed(Export::encoding(MarkupPictureFormat::png)), true},
      {MarkupWindowNotice::handOnFailed(Export::picture(MarkupPictureError::unreadable)), true},
  };
  for (const auto& [notice, problem] : cases) {
    // The key is printed on failure because it tells which notice was judged wrongly.
    EXPECT_EQ(Markup::isProblem(notice), problem) << Markup::notice(notice).key;
  }
}

// The registered pairs compare keys and arguments only, so a translation with the wrong separator
// or a doubled full stop would get past them. These expectations compare the finished English
// wording, and have to be changed together with the English strings.
TEST(MarkupTexts, ComposedTextsReadAsOneSentence) {
  // The size text fills the first placeholder and the count text the second. A count of 0 reads as
  // words, not as a digit. Naming the locale picks the English wording for the comparison.
  EXPECT_EQ(Markup::caption(640, 480, 0).inLocale("en").resolved(), "640 × 480 pixels · No annotations");
  // The number appears without a grouping separator: 1000, not 1,000.
  EXPECT_EQ(Markup::count(1000).inLocale("en").resolved(), "1000 annotations");
  // Two texts are nested here. saveProblem turns failed(-5) into a sentence with the code, minus
  // sign included, and saveProblemOnDone puts that sentence before its own warning about closing.
  // The inner sentence brings its own full stop, so the outer one must not add another.
  EXPECT_EQ(Markup::saveProblemOnDone(MarkupStoreError::failed(-5)).inLocale("en").resolved(),
            "Your annotations could not be saved (error -5). If you close now, the latest changes are lost.");
}

// A file name is data, not a format. It may contain what looks like a placeholder, a quote or a
// tag, and must be put into the text once, without being scanned again or escaped.
TEST(MarkupTexts, FileNamesComeOutAsTheyAre) {
  // The loop variable is a std::string, so each literal is converted and can be joined to the
  // suffix below with a plus sign.
  for (const std::string name : {"%@", "%2$lld", "{0}", "'", "&", "<img src=x>", "%%"}) {
    // For the name %% the result must be %% (annotated): a second formatting pass would shrink it
    // to a single percent sign. In the same way %2$lld must not go looking for a second argument,
    // and the ampersand must stay a single character.
    EXPECT_EQ(Markup::copyName(name).inLocale("en").resolved(), name + " (annotated)");
  }
}

}  // namespace
}  // namespace quorvel
