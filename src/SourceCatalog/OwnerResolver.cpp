/*
 * Decides which owner each sounding process belongs to and merges processes with the same owner
 * into one source. For one read, resolve() indexes the regular applications, then ownerOf() tries
 * ever weaker evidence: the process itself, its ancestors, the bundle around its executable, its
 * identifier's family, and the host named by a web helper. What matches nothing becomes a source
 * of its own kind, named by plainName(). The owner's key alone decides what is merged, so a change
 * to how keys are formed changes the grouping. All facts come from the provider, and nothing is
 * kept between calls.
 */
#include "SourceCatalog/OwnerResolver.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

std::string pidKey(std::int32_t pid) { return "pid:" + std::to_string(pid); }
std::string pidName(std::int32_t pid) { return "pid " + std::to_string(pid); }

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

std::size_t scalarCount(std::string_view text) { return UnicodeText::scalars(text).size(); }

// `identifier` continues `family` after a "." (an equal identifier does not).
bool extendsFamily(std::string_view identifier, std::string_view family) {
  return identifier.size() > family.size() && identifier.starts_with(family) && identifier[family.size()] == '.';
}

// Makes "/private/var/x" and "/var/x" compare equal, as macOS reaches the same folder by both.
// "/privateer/x" stays as it is, because the slash after the prefix is required.
std::string_view withoutPrivatePrefix(std::string_view path) {
  return path.starts_with("/private/") ? path.substr(std::string_view("/private").size()) : path;
}

// Keyed by identifier where there is one, so two running instances of an application share a
// source; without one, each PID stands apart. The name falls back from the localized name to the
// bundle's file name without extension, then to the PID.
Owner ownerFromApplication(const RunningAppInfo& app) {
  Owner owner;
  owner.key = app.bundleID ? *app.bundleID : pidKey(app.pid);
  owner.pid = app.pid;
  owner.bundleID = app.bundleID;
  if (hasText(app.localizedName)) {
    owner.displayName = *app.localizedName;
  } else if (app.bundleURL) {
    owner.displayName = app.bundleURL->stem().string();
  } else {
    owner.displayName = pidName(app.pid);
  }
  owner.bundleURL = app.bundleURL;
  owner.kind = AudioSourceKind::app;
  return owner;
}

// For a bundle with no matching running application: the PID is that of the sounding process
// itself, as no application process is known.
Owner ownerFromBundle(const BundleInfo& bundle, std::int32_t pid) {
  Owner owner;
  owner.key = bundle.bundleID ? *bundle.bundleID : pidKey(pid);
  owner.pid = pid;
  owner.bundleID = bundle.bundleID;
  owner.displayName = hasText(bundle.displayName) ? *bundle.displayName : bundle.url.stem().string();
  owner.bundleURL = bundle.url;
  owner.kind = AudioSourceKind::app;
  return owner;
}

// Later comparisons only break ties, so "Amp", "amp" and "Beat" come in that order. Ending with
// the id leaves no two different sources tied, which keeps the order the same from read to read;
// the catalog compares successive lists and would otherwise report mere reshuffling as a change.
bool orderedForPeople(const AudioSource& left, const AudioSource& right) {
  const std::string leftFolded = UnicodeText::lowerCased(left.displayName);
  const std::string rightFolded = UnicodeText::lowerCased(right.displayName);
  if (leftFolded != rightFolded) return leftFolded < rightFolded;
  if (left.displayName != right.displayName) return left.displayName < right.displayName;
  if (left.ownerPID != right.ownerPID) return left.ownerPID < right.ownerPID;
  return left.id < right.id;
}

template <class T>
void appendOnce(std::vector<T>& list, T value) {
  if (std::ranges::find(list, value) == list.end()) list.push_back(value);
}

}  // namespace

// The maps point into `regular`, so an Index must not be copied, nor `regular` changed once they
// are filled. resolve() keeps it as a local and passes it by reference.
struct OwnerResolver::Index {
  std::vector<RunningAppInfo> regular;
  std::unordered_map<std::int32_t, const RunningAppInfo*> byPID;
  std::unordered_map<std::string, const RunningAppInfo*> byBundleID;

  explicit Index(std::vector<RunningAppInfo> applications) {
    for (RunningAppInfo& app : applications) {
      if (app.isRegular && app.pid > 0) regular.push_back(std::move(app));
    }
    // A second loop, because pointers taken while `regular` still grew would dangle after a
    // reallocation. For a repeated PID or identifier the first application stays.
    for (const RunningAppInfo& app : regular) {
      byPID.try_emplace(app.pid, &app);
      if (app.bundleID) byBundleID.try_emplace(*app.bundleID, &app);
    }
  }
};

std::vector<AudioSource> OwnerResolver::resolve(const std::vector<AudioProcessInfo>& processes) const {
  const Index index(provider_->regularApplications());
  std::vector<AudioProcessInfo> ordered = processes;
  // The first process of an owner supplies the source's name, PID and bundle. Sorting by object
  // makes that choice independent of the order in which the processes were passed in.
  std::ranges::stable_sort(ordered, {}, &AudioProcessInfo::objectID);
  std::vector<AudioSource> sources;
  std::map<std::string, std::size_t> byKey;
  for (const AudioProcessInfo& process : ordered) {
    Owner owner = ownerOf(process, index);
    // Copies the key into the map before the push below moves it out of `owner`. The mapped value
    // is a position rather than a pointer, so it survives growth of `sources`; the final sort
    // makes positions invalid, and `byKey` is not used after it.
    const auto [found, isNew] = byKey.try_emplace(owner.key, sources.size());
    if (isNew) {
      sources.push_back({std::move(owner.key),
                         std::move(owner.displayName),
                         std::move(owner.bundleID),
                         owner.pid,
                         std::move(owner.bundleURL),
                         owner.kind,
                         {process.objectID},
                         {process.pid},
                         process.isRunningOutput,
                         process.isRunningInput});
      continue;
    }
    AudioSource& source = sources[found->second];
    appendOnce(source.memberObjectIDs, process.objectID);
    appendOnce(source.memberPIDs, process.pid);
    // A source plays or records as soon as one member does: one process with output and another
    // with input give a source with both.
    source.isRunningOutput = source.isRunningOutput || process.isRunningOutput;
    source.isRunningInput = source.isRunningInput || process.isRunningInput;
  }
  std::ranges::sort(sources, orderedForPeople);
  return sources;
}

// The order of the steps is the rule: the first one that finds an owner returns, so moving a step
// changes who wins.
Owner OwnerResolver::ownerOf(const AudioProcessInfo& process, const Index& index) const {
  const std::int32_t pid = process.pid;
  const std::optional<std::string>& identifier = process.bundleID;
  const std::optional<RunningAppInfo> own = provider_->runningApplication(pid);
  const std::optional<std::string> executable = provider_->executablePath(pid);

  if (own && own->isRegular) return ownerFromApplication(*own);

  // Climbs at most `ancestorLimit` parents and stops at an ended process, at PID 1 or below, or at
  // a process that is its own parent. The index is asked first, which spares a provider question
  // for known applications.
  std::int32_t current = pid;
  for (int step = 0; step < ancestorLimit; ++step) {
    const std::optional<std::int32_t> parent = provider_->parentPID(current);
    if (!parent || *parent < 2 || *parent == current) break;
    const auto known = index.byPID.find(*parent);
    const std::optional<RunningAppInfo> candidate =
        known != index.byPID.end() ? std::optional(*known->second) : provider_->runningApplication(*parent);
    // Being an ancestor is not enough: a player started from a terminal window descends from the
    // terminal without belonging to it. The executable must lie in the candidate's folder, or the
    // identifier must equal or extend the candidate's. A candidate that fails does not end the
    // climb.
    if (candidate && candidate->isRegular) {
      const bool holdsExecutable =
          candidate->bundleURL && executable && liesInside(*executable, candidate->bundleURL->string());
      const bool sameFamily = identifier && candidate->bundleID &&
                              (*identifier == *candidate->bundleID || extendsFamily(*identifier, *candidate->bundleID));
      if (holdsExecutable || sameFamily) return ownerFromApplication(*candidate);
    }
    current = *parent;
  }

  if (executable) {
    if (const auto bundle = enclosingBundle(*executable)) {
      if (const std::optional<BundleInfo> info = provider_->bundleInfo(*bundle)) {
        // A running regular application with the bundle's identifier is preferred to the bundle's
        // own facts, so a helper gets the PID and key of the application and merges with it.
        if (info->bundleID) {
          if (const auto app = index.byBundleID.find(*info->bundleID); app != index.byBundleID.end()) {
            return ownerFromApplication(*app->second);
          }
        }
        if (!own) return ownerFromBundle(*info, pid);
        // The process is no regular application here, but its own record describes this very
        // bundle, so that record is used; with a differing or missing identifier the bundle on
        // disk decides.
        if (own->bundleID && info->bundleID && *own->bundleID == *info->bundleID) return ownerFromApplication(*own);
        return ownerFromBundle(*info, pid);
      }
    }
  }

  if (identifier) {
    const RunningAppInfo* family = nullptr;
    std::size_t familyLength = 0;
    for (const RunningAppInfo& app : index.regular) {
      if (!app.bundleID || !extendsFamily(*identifier, *app.bundleID)) continue;
      const std::size_t length = scalarCount(*app.bundleID);
      // The longest match is the closest relative: for "org.example.player.helper",
      // "org.example.player" beats "org.example". "org.example.play" does not count, as no "."
      // follows it in the identifier.
      if (family == nullptr || length > familyLength) {
        family = &app;
        familyLength = length;
      }
    }
    if (family != nullptr) return ownerFromApplication(*family);
  }

  const bool webHelper = (identifier && identifier->starts_with(webContentHelperPrefix)) ||
                         (own && own->bundleID && own->bundleID->starts_with(webContentHelperPrefix));
  // A helper without a name cannot be matched to a host and is treated as a plain process below.
  if (webHelper && own && hasText(own->localizedName)) {
    const std::string& helperName = *own->localizedName;
    const RunningAppInfo* host = nullptr;
    int hostStrength = 0;
    std::size_t hostLength = 0;
    for (const RunningAppInfo& app : index.regular) {
      if (!hasText(app.localizedName)) continue;
      const std::string& name = *app.localizedName;
      // A name in parentheses counts more than one merely standing in the text: in "Mail Web
      // Content (Notes)", "Notes" scores 2 and "Mail" 1. At equal strength the longer name wins,
      // so "Mail Plus Web Content" goes to "Mail Plus" and not to "Mail".
      const int strength = helperName.find("(" + name + ")") != std::string::npos ? 2
                           : containsWholeWord(helperName, name)                  ? 1
                                                                                  : 0;
      if (strength == 0) continue;
      const std::size_t length = scalarCount(name);
      if (host == nullptr || strength > hostStrength || (strength == hostStrength && length > hostLength)) {
        host = &app;
        hostStrength = strength;
        hostLength = length;
      }
    }
    if (host != nullptr) return ownerFromApplication(*host);
    // Keyed by PID although an identifier may be known: helpers of different hosts can share one
    // identifier, and keying by it would merge them into a single source.
    return {pidKey(pid),
            pid,
            identifier ? identifier : own->bundleID,
            helperName,
            own->bundleURL,
            AudioSourceKind::webKitHost};
  }

  Owner plain;
  plain.key = identifier ? *identifier : pidKey(pid);
  plain.pid = pid;
  plain.bundleID = identifier;
  // Only a real ".app" folder is passed on; any other folder in the record is left out of the
  // plain owner.
  if (own && own->bundleURL && own->bundleURL->extension() == ".app") plain.bundleURL = own->bundleURL;
  plain.displayName = plainName(pid, identifier, own, executable);
  plain.kind = AudioSourceKind::process;
  return plain;
}

std::string OwnerResolver::plainName(std::int32_t pid, const std::optional<std::string>& bundleID,
                                     const std::optional<RunningAppInfo>& own,
                                     const std::optional<std::string>& executable) const {
  if (own && hasText(own->localizedName)) return *own->localizedName;
  const std::string fileName = executable ? std::filesystem::path(*executable).filename().string() : std::string();
  if (const std::optional<std::string> command = provider_->commandName(pid); hasText(command)) {
    // A command name that has reached the limit may have been cut short. If the executable's file
    // name begins with it, the full file name is shown; otherwise the process has chosen another
    // name, which is kept.
    if (command->size() >= commandNameLimit && fileName.starts_with(*command)) return fileName;
    return *command;
  }
  if (!fileName.empty()) return fileName;
  // Last resort before the PID: the last non-empty part of the identifier, so both
  // "org.example.player" and "org.example.player." give "player".
  if (bundleID) {
    std::string_view rest = *bundleID;
    std::string_view last;
    while (!rest.empty()) {
      const std::size_t dot = rest.find('.');
      const std::string_view part = rest.substr(0, dot);
      if (!part.empty()) last = part;
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
    if (!last.empty()) return std::string(last);
  }
  return pidName(pid);
}

// Goes from the root downwards and returns at the first hit, hence the outermost bundle:
// "/Applications/Player.app/Contents/Sub.app/run" yields "/Applications/Player.app". A component
// that is just ".app" does not count.
std::optional<std::filesystem::path> OwnerResolver::enclosingBundle(const std::filesystem::path& executable) {
  std::filesystem::path bundle;
  for (const std::filesystem::path& component : executable) {
    bundle /= component;
    const std::string name = component.string();
    if (name.size() > 4 && name.ends_with(".app")) return bundle;
  }
  return std::nullopt;
}

// Compares text only; links and ".." are not resolved. The slash required after the folder keeps
// "/opt/player2/run" out of "/opt/player".
bool OwnerResolver::liesInside(std::string_view path, std::string_view folder) {
  path = withoutPrivatePrefix(path);
  folder = withoutPrivatePrefix(folder);
  while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
  if (folder.empty()) return false;
  if (path == folder) return true;
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// Searches by bytes but judges the neighbours as whole Unicode scalars, so a letter of several
// bytes still counts as a letter. For "Mail" in "Mailer Mail", the match at 0 fails on the "e"
// after it, the search resumes at 1, and the match at 7 succeeds.
bool OwnerResolver::containsWholeWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  const std::vector<UnicodeText::Scalar> scalars = UnicodeText::scalars(text);
  const auto offsetOf = [&](std::size_t index) {
    // An index past the last scalar maps to the end of the text.
    return index < scalars.size() ? static_cast<std::size_t>(scalars[index].bytes.data() - text.data()) : text.size();
  };
  std::size_t from = 0;
  while (from < scalars.size()) {
    const std::size_t found = text.find(word, offsetOf(from));
    if (found == std::string_view::npos) return false;
    std::size_t first = from;
    while (first < scalars.size() && offsetOf(first) < found) ++first;
    std::size_t after = first;
    while (after < scalars.size() && offsetOf(after) < found + word.size()) ++after;
    const bool clearBefore = first == 0 || !UnicodeText::isLetterOrNumber(scalars[first - 1].value);
    const bool clearAfter = after >= scalars.size() || !UnicodeText::isLetterOrNumber(scalars[after].value);
    if (clearBefore && clearAfter) return true;
    // This match already touches the end of the text, so the word cannot fit again further on.
    if (after >= scalars.size()) return false;
    from = first + 1;
  }
  return false;
}

}  // namespace quorvel
