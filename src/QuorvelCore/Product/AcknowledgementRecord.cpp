#include "QuorvelCore/Product/AcknowledgementRecord.h"

#include "QuorvelCore/HashCombine.h"

// The fields in their order; the version's presence and the list's length go in before their contents,
// so that an absent version and an empty one, or a moved boundary between entries, hash apart.
std::size_t std::hash<quorvel::Acknowledgement>::operator()(
    const quorvel::Acknowledgement& acknowledgement) const noexcept {
  std::size_t seed = 0;
  const auto feed = [&seed](std::size_t value) { quorvel::hashCombine(seed, value); };
  const auto feedText = [&feed](std::string_view text) { feed(std::hash<std::string_view>{}(text)); };
  feedText(acknowledgement.id);
  feedText(acknowledgement.name);
  feedText(quorvel::Acknowledgement::rawValue(acknowledgement.kind));
  feed(acknowledgement.version.has_value() ? 1 : 0);
  if (acknowledgement.version) feedText(*acknowledgement.version);
  feedText(acknowledgement.licence);
  feedText(acknowledgement.source);
  feed(acknowledgement.appliesTo.size());
  for (const auto& entry : acknowledgement.appliesTo) feedText(entry);
  feedText(acknowledgement.text);
  return seed;
}
