#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader meets in a window, read through Qt's accessibility interfaces (the same
// ones the AT-SPI bridge serves), for the tests of every window.
namespace testing_support {

// One line (class, object name, and the way to it) for every control of the window that a
// user can reach and a screen reader cannot name: a visible, enabled widget that takes the
// focus or is a button, whose accessible name is empty; and every row of a reachable list
// without a name, and every visible, enabled menu item without a text. Empty when all are
// named. Walks the widget and its children (and the menus of its buttons).
QStringList unnamedControls(const QWidget &root);

// Does what assistive technology does to press or toggle a control: the named action
// ("Press", "Toggle", ...: QAccessibleActionInterface::pressAction() and the rest) of the
// widget's accessible interface. False when the widget offers no such action.
bool doAccessibleAction(QWidget &widget, const QString &action);

// Replaces the text of an editable text control the way assistive technology writes it
// (AT-SPI's EditableText: QAccessibleEditableTextInterface). False when the widget has no
// such interface.
bool replaceAccessibleText(QWidget &widget, const QString &text);

// The accessible tree below the widget as a screen reader lists it: one line per object,
// indented by depth, with its role and name (and its description where there is one), and
// "(unnamed)" where a control has no name. Invisible objects are left out.
QString accessibleTree(QWidget &root, int maxDepth = 24);

} // namespace testing_support
