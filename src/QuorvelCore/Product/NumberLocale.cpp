/*
 * Sets the process's numeric locale category, and no other, to C.
 */
#include "QuorvelCore/Product/NumberLocale.h"

#include <clocale>

namespace quorvel::NumberLocale {

void useC() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace quorvel::NumberLocale
