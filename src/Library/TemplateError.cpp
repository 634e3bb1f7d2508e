/*
 * Turns a template fault into the sentence shown to the user. The kind picks the wording,
 * position() supplies the place counted from 1, and text is quoted for the kinds that carry a
 * name, a format or an extension. An unknown field also gets the list of valid names, built afresh
 * from the field table.
 */
#include "Library/TemplateError.h"

#include <fmt/format.h>

#include "Library/FileNameTemplate.h"
#include "Library/TemplateField.h"

namespace quorvel {
namespace {

std::string knownFieldList() {
  std::string list;
  // The names come from the raw-value table, so a field added there shows up in the message by
  // itself.
  for (TemplateField field : allTemplateFields) {
    if (!list.empty()) list += ", ";
    list += toString(field);
  }
  return list;
}

}  // namespace

std::string TemplateError::reason() const {
  switch (kind) {
    case Kind::unterminatedPlaceholder:
      return fmt::format("The placeholder that starts at position {} of the template is not closed with “}}”.",
                         position());
    case Kind::unmatchedClosingBrace:
      // fmt halves doubled braces: “}}” prints as “}” and “}}}}” as “}}”, the escape a template
      // has to contain. A single brace here would be a format error.
      return fmt::format(
          "The “}}” at position {} of the template does not close a placeholder. Write “}}}}” for a literal brace.",
          position());
    case Kind::emptyPlaceholder:
      return fmt::format("The placeholder at position {} of the template has no field name.", position());
    case Kind::unknownField:
      return fmt::format("The template names an unknown field “{}” at position {}. Known fields: {}.", text, position(),
                         knownFieldList());
    case Kind::formatOnTextField:
      return fmt::format(
          "The field “{}” at position {} is text, so it cannot have a number format; only track, track_count, "
          "disc, disc_count and year can be padded.",
          text, position());
    case Kind::invalidFormat:
      return fmt::format(
          "The number format “{}” at position {} is not supported; use :02 to pad to two digits (:01 to :09).", text,
          position());
    case Kind::separatorInFallback:
      return fmt::format("The “/” at position {} is inside a fallback; a fallback cannot create a folder.", position());
    case Kind::emptyPathComponent:
      return fmt::format("The template has an empty folder or file name at position {}; remove the extra “/”.",
                         position());
    case Kind::nestingTooDeep:
      return fmt::format(
          "The placeholder at position {} is nested too deeply; use at most {} placeholders inside each other.",
          position(), FileNameTemplate::maximumNesting);
    case Kind::invalidExtension:
      return fmt::format("“{}” cannot be used as a file extension.", text);
    case Kind::emptyTemplate:
      // The pattern is passed as an argument, so fmt prints its braces as they are.
      return fmt::format("The file name template is empty. Use for example “{}”.", FileNameTemplate::defaultPattern);
  }
  // Reached only when kind holds a value outside the enumeration.
  return {};
}

}  // namespace quorvel
