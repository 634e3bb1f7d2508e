#pragma once
// The line list of an opened recording for assistive technologies: a list named after its pane whose
// children are its lines (the list draws no widget per line), each a button labelled with its time and
// text, whose press seeks there.
class QAccessibleInterface;
class QObject;
class QString;

namespace quorvel {

// The accessibility factory of the line list; installed once by the first list.
QAccessibleInterface* libraryTranscriptAccessible(const QString& className, QObject* object);

}  // namespace quorvel
