/*
 * Default filing of a series: only its folder's path is passed on.
 */
#include "LibraryIndex/Store/LibraryIngesting.h"

namespace quorvel {

Task<void> LibraryIngesting::seriesSaved(SavedSeriesFolder series) { co_await fileSaved(series.folderURL); }

}  // namespace quorvel
