#pragma once
// One block of a help page as a widget: running text, a heading, a label on a band, numbered steps, a
// named shortcut with its key caps, or a package's line over its licence text. Every text is plain.
class QWidget;

namespace quorvel {

struct HelpBlock;

QWidget* makeHelpBlockView(const HelpBlock& block, QWidget* parent);

}  // namespace quorvel
