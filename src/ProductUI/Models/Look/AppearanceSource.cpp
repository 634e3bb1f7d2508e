/*
 * Gives the interface its out-of-line virtual destructor, which has no work of its own.
 */
#include "ProductUI/Models/Look/AppearanceSource.h"

namespace quorvel {

AppearanceSource::~AppearanceSource() = default;

}  // namespace quorvel
