/*
 * Gives each kind of ending its fixed word through a constant table; `refusal` plays no part in
 * it.
 */
#include "CaptureBar/Series/SeriesEnding.h"

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {
namespace {

// An enumerator can be renamed freely, but changing a word would make new endings differ from
// those in manifests already written.
constexpr auto codes = rawValueTable<SeriesEnding::Kind>({
    {SeriesEnding::Kind::stopped, "stopped"},
    {SeriesEnding::Kind::atLongest, "longest"},
    {SeriesEnding::Kind::diskFull, "diskFull"},
    {SeriesEnding::Kind::windowGone, "windowGone"},
    {SeriesEnding::Kind::displayGone, "displayGone"},
    // The word that manifests and saved series keep for this case.
    {SeriesEnding::Kind::computerSlept, "macSlept"},
    {SeriesEnding::Kind::userSwitched, "userSwitched"},
    {SeriesEnding::Kind::notAllowed, "notAllowed"},
    {SeriesEnding::Kind::captureEnded, "captureEnded"},
    {SeriesEnding::Kind::notSaved, "notSaved"},
    {SeriesEnding::Kind::notStarted, "notStarted"},
    {SeriesEnding::Kind::noScreenshot, "noScreenshot"},
});

}  // namespace

// The view refers to static text, so it outlives the ending.
std::string_view SeriesEnding::code() const { return codes.raw(kind); }

}  // namespace quorvel
