/*
 * Filters, sorts and searches a window list the caller passes in, keeping nothing between calls.
 * Listing and picking share one test for an ordinary window and one ranking, so both put the same
 * kind of window first. Names are compared in two forms: one made for ordering application names,
 * one for finding a part of a title. A pick that finds nothing returns an error value holding the
 * facts, and its text is composed only when asked for.
 */
#include "VideoAnalysis/WindowSelector.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fmt/format.h>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// Both limits are inclusive: 100 by 100 points passes, 99 by 800 does not.
bool isOrdinary(const ProbeWindow& window) {
  return window.layer == 0 && !window.bundleID.empty() && window.widthPoints >= WindowSelector::minimumSidePoints &&
         window.heightPoints >= WindowSelector::minimumSidePoints;
}

// On screen first, then the larger, then the lower number.
bool preferred(const ProbeWindow& a, const ProbeWindow& b) {
  if (a.isOnScreen != b.isOnScreen) return a.isOnScreen;
  if (a.area() != b.area()) return a.area() > b.area();
  // The number settles equal areas, so that the choice does not hang on the order of the list.
  return a.windowID < b.windowID;
}

// Lower-cased for the user's locale and in normal form C, so that byte order is code point order and
// canonically equal names compare equal.
std::string sortingName(const std::string& name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  text.toLower(icu::Locale::getDefault());
  std::string lowered;
  text.toUTF8String(lowered);
  // Normalizing comes last because lower-casing can itself leave text out of normal form.
  return UnicodeText::normalizedC(lowered);
}

// Case folded, decomposed and without nonspacing marks: the form in which containment ignores case
// and diacritics.
std::string searchForm(const std::string& value) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(value);
  text.foldCase();
  // Without the normalizer the text is only case folded: case is still ignored, but a precomposed
  // accented letter no longer matches its plain one.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? decomposition->normalize(text, status) : text;
  if (U_FAILURE(status)) decomposed = text;
  icu::UnicodeString kept;
  for (std::int32_t index = 0; index < decomposed.length();) {
    const UChar32 scalar = decomposed.char32At(index);
    // For example, "É" folds to "é", decomposes to "e" and U+0301, and is kept as "e".
    if (u_charType(scalar) != U_NON_SPACING_MARK) kept.append(scalar);
    // A character beyond U+FFFF takes two UTF-16 units, and stepping by one would land in its
    // middle.
    index += U16_LENGTH(scalar);
  }
  std::string result;
  kept.toUTF8String(result);
  return result;
}

// Case folding takes no locale, so identifiers match alike in every user language. Accents still
// count here, unlike in searchForm.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b), U_FOLD_CASE_DEFAULT) == 0;
}

// Starts with a space, so that the callers can append it with no separator whether it is empty or
// not.
std::string titlePhrase(const std::optional<std::string>& titleSubstring) {
  return titleSubstring ? " whose title contains \u201C" + *titleSubstring + "\u201D" : std::string();
}

}  // namespace

std::string WindowSelectorError::reason() const {
  if (const auto* missing = std::get_if<NoWindowWithID>(&kind)) {
    return fmt::format(
        "No capturable window has the ID {}. Run `Pellix list` for the current IDs; an ID changes when the window is "
        "closed and opened again.",
        missing->windowID);
  }
  const auto& app = std::get<NoWindowForApp>(kind);
  const std::string phrase = titlePhrase(app.titleSubstring);
  const auto side = static_cast<std::int64_t>(WindowSelector::minimumSidePoints);
  // A count of 0 means no listed window had the bundle identifier; 3 means three had it and each
  // failed the size, layer or title test.
  const std::string detail =
      app.windowsOfApp == 0
          ? std::string("The app has no capturable window (is it running, with a window open?).")
          : fmt::format("The app has {} window(s), none of them an ordinary window of at least {} \u00D7 {} points{}.",
                        app.windowsOfApp, side, side, phrase);
  return "No window of " + app.bundleID + phrase + " to record. " + detail + " Run `Pellix list` to see the windows.";
}

namespace WindowSelector {

std::vector<ProbeWindow> candidates(const std::vector<ProbeWindow>& windows) {
  // The sorting name is made once per window, not at each comparison. The pointers refer into the
  // caller's list, so windows are copied only once, in their final order.
  struct Named {
    std::string name;
    const ProbeWindow* window;
  };
  std::vector<Named> ordinary;
  for (const ProbeWindow& window : windows) {
    if (isOrdinary(window)) ordinary.push_back({sortingName(window.appName), &window});
  }
  std::stable_sort(ordinary.begin(), ordinary.end(), [](const Named& a, const Named& b) {
    if (a.name != b.name) return a.name < b.name;
    return preferred(*a.window, *b.window);
  });
  std::vector<ProbeWindow> sorted;
  sorted.reserve(ordinary.size());
  for (const Named& named : ordinary) sorted.push_back(*named.window);
  return sorted;
}

Expected<ProbeWindow, WindowSelectorError> select(const WindowSelection& selection,
                                                  const std::vector<ProbeWindow>& windows) {
  if (const auto* byNumber = std::get_if<WindowSelection::WindowID>(&selection.target)) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const ProbeWindow& window) { return window.windowID == byNumber->windowID; });
    if (found == windows.end())
      return unexpected(WindowSelectorError{WindowSelectorError::NoWindowWithID{byNumber->windowID}});
    return *found;
  }
  const auto& app = std::get<WindowSelection::App>(selection.target);
  // An empty part counts as none, so no title is tested and the error names none.
  const std::optional<std::string> titlePart =
      app.titleSubstring && !app.titleSubstring->empty() ? app.titleSubstring : std::nullopt;
  const std::string wanted = titlePart ? searchForm(*titlePart) : std::string();
  std::int64_t windowsOfApp = 0;
  const ProbeWindow* best = nullptr;
  for (const ProbeWindow& window : windows) {
    if (!sameIgnoringCase(window.bundleID, app.bundleID)) continue;
    // Counted before the other tests, since the error's wording depends on windows that were found
    // but turned down.
    ++windowsOfApp;
    if (!isOrdinary(window)) continue;
    if (titlePart && searchForm(window.title).find(wanted) == std::string::npos) continue;
    // A window replaces the best only when it ranks strictly higher, so of two that tie the
    // earlier listed stays.
    if (best == nullptr || preferred(window, *best)) best = &window;
  }
  if (best == nullptr) {
    return unexpected(WindowSelectorError{WindowSelectorError::NoWindowForApp{app.bundleID, titlePart, windowsOfApp}});
  }
  return *best;
}

}  // namespace WindowSelector
}  // namespace quorvel
