/*
 * Translates a source kind to its raw text and back through one constant table that both functions
 * read, so the two directions cannot disagree and a new kind needs its row here.
 */
#include "SourceCatalog/AudioSourceKind.h"

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {
namespace {

constexpr auto audioSourceKinds = rawValueTable<AudioSourceKind>({{AudioSourceKind::app, "app"},
                                                                  {AudioSourceKind::webKitHost, "webKitHost"},
                                                                  {AudioSourceKind::process, "process"}});

}  // namespace

std::string_view rawValue(AudioSourceKind kind) { return audioSourceKinds.raw(kind); }

std::optional<AudioSourceKind> audioSourceKind(std::string_view raw) { return audioSourceKinds.value(raw); }

}  // namespace quorvel
