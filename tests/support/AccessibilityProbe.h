#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader meets in a window, read through Qt's accessibility interfaces (the same
// ones the AT-SPI bridge serves), for the tests of every window.
namespace testing_support {

// One line (class, object name, and the way to it) for every control of the window that a
// user can reach and a screen reader cannot name: a visible, enabled widget that takes the
// focus or is a button, whose accessible name is empty, or is only its value (a pop-up reads
// its choice as its name) while no label names it; and every row of a reachable list
// without a name, and every visible, enabled menu item without a text. Empty when all are
// named. Walks the widget and its children (and the menus of its buttons).
QStringList unnamedControls(const QWidget &root);

// The names of the labels that label the control (its QAccessible::Label relations, which
// AT-SPI serves as "labelled by"), joined: what names a pop-up whose own name is its choice.
QString accessibleLabels(QWidget &widget);

// Does the named action of the list's row that a screen reader reads as `rowName` (the
// row's accessible cell, as AT-SPI's Action on a list item). False when there is no such
// row or action.
bool doRowAction(QWidget &view, const QString &rowName, const QString &action);

// The rows a screen reader is told are on screen: every row (cell, list or tree item) of
// the window's accessible tree whose state is not invisible, found also below objects that
// are hidden (AT-SPI hands out an object's children whatever its state), as
// "<view's accessible name>: <row's name>", sorted.
QStringList showingRows(QWidget &root);

// The rows painted: of every shown item view in the window, the rows whose place meets the
// visible part of its viewport, in the same form, sorted.
QStringList paintedRows(QWidget &root);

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
