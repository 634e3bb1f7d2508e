#pragma once
// Why a file-name template could not be parsed or rendered. Offsets count characters (extended
// grapheme clusters) of the pattern from 0; the sentences show them as positions from 1.
#include <cstddef>
#include <string>

namespace quorvel {

struct TemplateError {
  enum class Kind {
    unterminatedPlaceholder,
    unmatchedClosingBrace,
    emptyPlaceholder,
    unknownField,
    formatOnTextField,
    invalidFormat,
    separatorInFallback,
    emptyPathComponent,
    nestingTooDeep,
    invalidExtension,
    emptyTemplate,
  };

  Kind kind;
  // The field name, the format or the extension for the kinds that carry one; else empty.
  std::string text;
  std::size_t offset = 0;

  // The offset of the "{".
  static TemplateError unterminatedPlaceholder(std::size_t offset) {
    return {Kind::unterminatedPlaceholder, {}, offset};
  }
  // The offset of the "}".
  static TemplateError unmatchedClosingBrace(std::size_t offset) { return {Kind::unmatchedClosingBrace, {}, offset}; }
  // The offset of the "{".
  static TemplateError emptyPlaceholder(std::size_t offset) { return {Kind::emptyPlaceholder, {}, offset}; }
  // The offset of the "{".
  static TemplateError unknownField(std::string name, std::size_t offset) {
    return {Kind::unknownField, std::move(name), offset};
  }
  // The offset of the ":".
  static TemplateError formatOnTextField(std::string name, std::size_t offset) {
    return {Kind::formatOnTextField, std::move(name), offset};
  }
  // The offset of the ":".
  static TemplateError invalidFormat(std::string format, std::size_t offset) {
    return {Kind::invalidFormat, std::move(format), offset};
  }
  // The offset of the "/".
  static TemplateError separatorInFallback(std::size_t offset) { return {Kind::separatorInFallback, {}, offset}; }
  // The offset of the "/", or the pattern's character count when it ends with one.
  static TemplateError emptyPathComponent(std::size_t offset) { return {Kind::emptyPathComponent, {}, offset}; }
  // The offset of the ninth "{".
  static TemplateError nestingTooDeep(std::size_t offset) { return {Kind::nestingTooDeep, {}, offset}; }
  // The extension exactly as the caller gave it.
  static TemplateError invalidExtension(std::string extension) {
    return {Kind::invalidExtension, std::move(extension), 0};
  }
  static TemplateError emptyTemplate() { return {Kind::emptyTemplate, {}, 0}; }

  std::size_t position() const { return offset + 1; }
  // A sentence a person can act on, naming the position in the pattern.
  std::string reason() const;

  bool operator==(const TemplateError&) const = default;
};

}  // namespace quorvel
