#pragma once
// Where Tab enters an exclusive group of checkable buttons. Qt keeps one Tab stop in such a group, on the
// button that last held the keyboard, so after a click elsewhere the ring came back beside the choice;
// here the one Tab stop is always the chosen button. Within the group the arrow keys move and choose, as
// Qt's exclusive groups do whatever their buttons' focus policies.
class QButtonGroup;

namespace quorvel::ChosenTabStop {

// Makes the checked button the group's one Tab stop; nothing while none is checked. Call it again for
// buttons added after follow().
void place(QButtonGroup& group);

// place() now and after every choice.
void follow(QButtonGroup& group);

}  // namespace quorvel::ChosenTabStop
