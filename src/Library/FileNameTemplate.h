#pragma once
// A small template language that turns an audio track's metadata and the facts of its recording
// into a relative path: folder names, then a file name, each one a sanitised name.
//
//   {album_artist|{artist}}/{album}/{track:02} {title}
//
// "/" separates components; "{field}" is a placeholder, ":0n" pads a number to n digits, "|" starts a
// fallback used when the field has no value (fallbacks nest, but cannot hold "/"); "{{" and "}}" are
// literal braces outside placeholders. Parsing reports the first fault with its character position.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Library/SanitizationPolicy.h"
#include "Library/TemplateContext.h"
#include "Library/TemplateError.h"
#include "Library/TemplateField.h"
#include "Library/TemplateNode.h"
#include "MediaModel/TrackMetadata.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class FileNameTemplate {
 public:
  static constexpr std::string_view defaultPattern = "{album_artist|{artist}}/{album}/{track:02} {title}";
  // How many placeholders may be open inside each other.
  static constexpr int maximumNesting = 8;
  // The longest extension `render` accepts, in characters.
  static constexpr std::size_t maximumExtensionCharacters = 16;

  // The template of `defaultPattern`, built once.
  static const FileNameTemplate& standard();

  static Expected<FileNameTemplate, TemplateError> parse(std::string_view pattern);

  const std::string& pattern() const { return pattern_; }
  // One node list per "/"-separated component; never empty, and no component is empty.
  const std::vector<std::vector<TemplateNode>>& components() const { return components_; }
  std::size_t componentCount() const { return components_.size(); }
  // Every field a placeholder names, fallbacks included.
  std::set<TemplateField> fields() const;

  // One sanitised name per component, folders first, the file name last with the extension (given with
  // or without its leading dot; empty for none). Missing values take fallbacks and the context's
  // defaults, so the only failure is an extension that is not already clean.
  Expected<std::vector<std::string>, TemplateError> render(const TrackMetadata& metadata,
                                                           const TemplateContext& context, std::string_view extension,
                                                           SanitizationPolicy policy) const;

  bool operator==(const FileNameTemplate&) const = default;

 private:
  FileNameTemplate(std::string pattern, std::vector<std::vector<TemplateNode>> components);

  std::string pattern_;
  std::vector<std::vector<TemplateNode>> components_;
};

}  // namespace quorvel
