cmake_minimum_required(VERSION 3.25)
# Run at build time by quorvel_gather_acknowledgements: copies each licence text of MANIFEST (lines
# "key|version|file name|source") into FOLDER and writes the table of versions, file names and digests
# to OUTPUT.
file(STRINGS "${MANIFEST}" lines)
list(LENGTH lines count)
file(MAKE_DIRECTORY "${FOLDER}")
set(rows "")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 key)
  list(GET fields 1 version)
  list(GET fields 2 fileName)
  list(GET fields 3 source)
  file(COPY_FILE "${source}" "${FOLDER}/${fileName}")
  file(SHA256 "${FOLDER}/${fileName}" digest)
  string(APPEND rows "    {\"${key}\", \"${version}\", \"${fileName}\", \"${digest}\"},\n")
endforeach()
file(WRITE "${OUTPUT}" "// Written by the build from the installed packages.
#include \"ProductUI/Models/Help/GatheredLicenceFiles.h\"

#include <array>

namespace quorvel::Acknowledgements {
namespace {

constexpr std::array<GatheredLicenceFile, ${count}> gatheredFiles{{
${rows}}};

}  // namespace

std::span<const GatheredLicenceFile> gatheredLicenceFiles() { return gatheredFiles; }

}  // namespace quorvel::Acknowledgements
")
