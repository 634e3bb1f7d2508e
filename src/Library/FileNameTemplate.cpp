/*
 * Keeps a file-name pattern together with its parsed node lists and renders them into path
 * components. `parse` is the way in from a pattern, and it passes a parser error on unchanged.
 * `render` checks the extension first, then expands each component through FieldValues, puts a
 * context default in place of a blank result and sanitises the text. Rendering does not change the
 * template, so one template can serve many tracks.
 */
#include "Library/FileNameTemplate.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include "Library/FieldValues.h"
#include "Library/FilenameSanitizer.h"
#include "Library/TemplateParser.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

void collectFields(const std::vector<TemplateNode>& nodes, std::set<TemplateField>& fields) {
  for (const TemplateNode& node : nodes) {
    if (const auto* placeholder = std::get_if<TemplateNode::Field>(&node.value)) {
      fields.insert(placeholder->field);
      // Fallbacks are searched whether or not a render would reach them; the set removes repeats.
      if (placeholder->fallback) collectFields(*placeholder->fallback, fields);
    }
  }
}

// Tries the value, then the fallback, then the default. For "{album_artist|{artist}}" without an
// album artist, the recursion renders the artist, and if that is missing too, the inner
// placeholder supplies the unknown-artist text. A fallback that renders to nothing still counts as
// used, so the outer default is not added.
std::string rendered(const std::vector<TemplateNode>& nodes, const FieldValues& values) {
  std::string text;
  for (const TemplateNode& node : nodes) {
    if (const auto* literal = std::get_if<TemplateNode::Literal>(&node.value)) {
      text += literal->text;
      continue;
    }
    const auto& placeholder = std::get<TemplateNode::Field>(node.value);
    if (auto value = values.value(placeholder.field, placeholder.padWidth)) {
      text += *value;
    } else if (placeholder.fallback) {
      text += rendered(*placeholder.fallback, values);
    } else {
      text += values.defaultValue(placeholder.field);
    }
  }
  return text;
}

// The extension without one leading dot, when it is already what the sanitiser would keep.
std::optional<std::string_view> acceptedExtension(std::string_view extension, SanitizationPolicy policy) {
  std::string_view bare = extension;
  // Only one dot is forgiven: "..mp3" leaves ".mp3", which differs from its cleaned form "mp3" and
  // is refused.
  if (bare.starts_with('.')) bare.remove_prefix(1);
  if (GraphemeText::characters(bare).size() > FileNameTemplate::maximumExtensionCharacters) return std::nullopt;
  // The comparison is made in normal form C because cleaning composes the text; otherwise a
  // decomposed accent alone would refuse an extension. The result is a view into the caller's
  // text.
  if (FilenameSanitizer::cleanedExtension(bare, policy) != UnicodeText::normalizedC(bare)) return std::nullopt;
  return bare;
}

}  // namespace

FileNameTemplate::FileNameTemplate(std::string pattern, std::vector<std::vector<TemplateNode>> components)
    : pattern_(std::move(pattern)), components_(std::move(components)) {}

const FileNameTemplate& FileNameTemplate::standard() {
  // `defaultPattern` must always parse, since `value()` is taken without a check.
  static const FileNameTemplate standardTemplate = parse(defaultPattern).value();
  return standardTemplate;
}

Expected<FileNameTemplate, TemplateError> FileNameTemplate::parse(std::string_view pattern) {
  auto components = TemplateParser::components(pattern);
  if (!components) return unexpected(components.error());
  return FileNameTemplate(std::string(pattern), std::move(*components));
}

std::set<TemplateField> FileNameTemplate::fields() const {
  std::set<TemplateField> fields;
  for (const auto& component : components_) collectFields(component, fields);
  return fields;
}

Expected<std::vector<std::string>, TemplateError> FileNameTemplate::render(const TrackMetadata& metadata,
                                                                           const TemplateContext& context,
                                                                           std::string_view extension,
                                                                           SanitizationPolicy policy) const {
  const std::optional<std::string_view> accepted = acceptedExtension(extension, policy);
  if (!accepted) return unexpected(TemplateError::invalidExtension(std::string(extension)));
  // An extension that is empty or a lone "." means none, so no dot is appended.
  const std::optional<std::string_view> fileExtension =
      accepted->empty() ? std::nullopt : std::optional<std::string_view>(*accepted);

  const FieldValues values{metadata, context};
  std::vector<std::string> names;
  names.reserve(components_.size());
  for (std::size_t index = 0; index < components_.size(); ++index) {
    const bool isFileName = index + 1 == components_.size();
    std::string text = rendered(components_[index], values);
    // Blank text is caught before sanitising, which would otherwise turn it into "_" and lose the
    // context's own wording.
    if (UnicodeText::trimmed(text, UnicodeText::isWhiteSpace).empty()) {
      text = isFileName ? context.untitled : context.unknownFolder;
    }
    // Sanitising comes after rendering and per component, so a "/" inside a value cannot open
    // another folder: the artist "AC/DC" becomes "AC_DC". Only the last component receives the
    // extension.
    names.push_back(FilenameSanitizer::sanitize(text, policy, FilenameSanitizer::defaultMaximumUTF8Bytes,
                                                isFileName ? fileExtension : std::nullopt));
  }
  return names;
}

}  // namespace quorvel
