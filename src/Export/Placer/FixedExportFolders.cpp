/*
 * Answers with one of the two folders it was built with: the GIF one when the kind carries GIF
 * options, else the movie one.
 */
#include "Export/Placer/FixedExportFolders.h"

#include <utility>

namespace quorvel {

FixedExportFolders::FixedExportFolders(std::filesystem::path gifs, std::filesystem::path movies)
    : gifs(std::move(gifs)), movies(std::move(movies)) {}

std::filesystem::path FixedExportFolders::folder(const ExportKind& kind) const { return kind.gif() ? gifs : movies; }

}  // namespace quorvel
