/*
 * Looks up a key code in a fixed table and returns its character as a one-character string, with
 * nothing kept between calls.
 */
#include "CaptureBar/Keys/AnsiKeyLabels.h"

#include <array>
#include <utility>

namespace quorvel {
namespace {

// Codes have gaps (10 and 36 are absent) and do not follow the digits' order (22 is 6, 23 is 5),
// so a code is matched against its entry and cannot serve as an index.
constexpr std::array<std::pair<std::uint32_t, char>, 47> ansiCharacters{{
    {0, 'a'},   {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},  {7, 'x'},   {8, 'c'},  {9, 'v'},
    {11, 'b'},  {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'}, {18, '1'},  {19, '2'}, {20, '3'},
    {21, '4'},  {22, '6'}, {23, '5'}, {24, '='}, {25, '9'}, {26, '7'}, {27, '-'}, {28, '8'},  {29, '0'}, {30, ']'},
    {31, 'o'},  {32, 'u'}, {33, '['}, {34, 'i'}, {35, 'p'}, {37, 'l'}, {38, 'j'}, {39, '\''}, {40, 'k'}, {41, ';'},
    {42, '\\'}, {43, ','}, {44, '/'}, {45, 'n'}, {46, 'm'}, {47, '.'}, {50, '`'},
}};

}  // namespace

std::optional<std::string> AnsiKeyLabels::character(std::uint32_t keyCode) const {
  for (const auto& [code, character] : ansiCharacters) {
    if (code == keyCode) return std::string(1, character);
  }
  return std::nullopt;
}

}  // namespace quorvel
