#pragma once
// Announces a label as a heading to assistive technology (Qt reads labels as plain static text).
class QLabel;

namespace quorvel {

void markAsHeading(QLabel& label);

}  // namespace quorvel
