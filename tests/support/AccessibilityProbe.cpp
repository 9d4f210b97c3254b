#include "tests/support/AccessibilityProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleInterface>
#include <QAccessibleTextInterface>
#include <QListView>
#include <QMenu>
#include <QMetaEnum>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace testing_support {

namespace {

QString describe(const QObject *object)
{
    QStringList chain;
    for (const QObject *at = object; at; at = at->parent()) {
        const QString name = at->objectName();
        chain.prepend(name.isEmpty() ? QString::fromLatin1(at->metaObject()->className())
                                     : QStringLiteral("%1#%2").arg(QString::fromLatin1(at->metaObject()->className()), name));
        if (at->isWidgetType() && static_cast<const QWidget *>(at)->isWindow())
            break;
    }
    return chain.join(u" > ");
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name).trimmed() : QString();
}

bool isReachable(const QWidget &widget)
{
    if (!widget.isVisible() || !widget.isEnabled())
        return false;
    return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(&widget);
}

// A widget that stands in for its parent (a spin box's or combo box's own line edit, a scroll
// area's viewport): the parent is what a screen reader announces.
bool speaksThroughParent(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent)
        return false;
    if (parent->focusProxy() == &widget)
        return true;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent); area && area->viewport() == &widget)
        return true;
    return false;
}

QString labelsOf(QAccessibleInterface *interface)
{
    QStringList names;
    for (const auto &[label, relation] : interface->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (label && label->isValid())
            names << label->text(QAccessible::Name).trimmed();
    }
    names.removeAll(QString());
    return names.join(u' ');
}

// The row's text as Qt's accessible cells read it: the accessible text, else the display text.
QString rowText(const QModelIndex &index)
{
    QString name = index.data(Qt::AccessibleTextRole).toString().trimmed();
    return name.isEmpty() ? index.data(Qt::DisplayRole).toString().trimmed() : name;
}

bool isRow(QAccessible::Role role)
{
    return role == QAccessible::Cell || role == QAccessible::ListItem || role == QAccessible::TreeItem;
}

void collectShowingRows(QAccessibleInterface *interface, int depth, QStringList &out)
{
    if (!interface || !interface->isValid() || depth > 40)
        return;
    if (isRow(interface->role())) {
        if (!interface->state().invisible) {
            QAccessibleInterface *view = interface->parent();
            out << (view ? view->text(QAccessible::Name).trimmed() : QString()) + QStringLiteral(": ")
                    + interface->text(QAccessible::Name).trimmed();
        }
        return;
    }
    const int children = interface->childCount();
    for (int i = 0; i < children; ++i)
        collectShowingRows(interface->child(i), depth + 1, out);
}

void checkRows(const QAbstractItemView &view, QStringList &found)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    const auto *list = qobject_cast<const QListView *>(&view);
    const int rows = model->rowCount(view.rootIndex());
    for (int row = 0; row < rows; ++row) {
        if (list && list->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, 0, view.rootIndex());
        if (const auto *tree = qobject_cast<const QTreeView *>(&view); tree && tree->isRowHidden(row, view.rootIndex()))
            continue;
        if (rowText(index).isEmpty())
            found << QStringLiteral("%1, row %2").arg(describe(&view)).arg(row);
    }
}

void checkMenu(const QMenu &menu, QStringList &found)
{
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->text().remove(u'&').trimmed().isEmpty())
            found << QStringLiteral("%1, item %2").arg(describe(&menu), action->objectName());
        if (QMenu *sub = action->menu())
            checkMenu(*sub, found);
    }
}

void walkTree(QAccessibleInterface *interface, int depth, int maxDepth, QString &out)
{
    if (!interface || !interface->isValid() || depth > maxDepth)
        return;
    const QAccessible::State state = interface->state();
    if (state.invisible && depth > 0)
        return;
    const QAccessible::Role role = interface->role();
    const QString name = interface->text(QAccessible::Name).trimmed();
    const QString description = interface->text(QAccessible::Description).trimmed();
    const char *roleName = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    QString line = QString(depth * 2, u' ') + QString::fromLatin1(roleName ? roleName : "?") + u' ';
    line += name.isEmpty() ? QStringLiteral("(unnamed)") : u'"' + name + u'"';
    if (!description.isEmpty() && description != name)
        line += QStringLiteral(" - %1").arg(description);
    if (state.disabled)
        line += QStringLiteral(" [disabled]");
    if (state.checkable)
        line += state.checked ? QStringLiteral(" [checked]") : QStringLiteral(" [unchecked]");
    out += line + u'\n';
    // Long lists: the first rows say what the rest say.
    const int children = std::min(interface->childCount(), 40);
    for (int i = 0; i < children; ++i)
        walkTree(interface->child(i), depth + 1, maxDepth, out);
    if (interface->childCount() > children)
        out += QString((depth + 1) * 2, u' ') + QStringLiteral("... %1 more\n").arg(interface->childCount() - children);
}

} // namespace

QStringList unnamedControls(const QWidget &root)
{
    QStringList found;
    QList<const QWidget *> widgets {&root};
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *widget : widgets) {
        if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
            // A context menu is reached from its owner, shown or not.
            checkMenu(*menu, found);
            continue;
        }
        if (!isReachable(*widget) || speaksThroughParent(*widget))
            continue;
        if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget))) {
            const QString name = interface->text(QAccessible::Name).trimmed();
            const QString value = interface->text(QAccessible::Value).trimmed();
            if (name.isEmpty() && labelsOf(interface).isEmpty())
                found << describe(widget);
            // A control whose name is its value (a pop-up reads its choice), not a name given
            // to it, says nothing of what it is for unless a label tells.
            else if (!name.isEmpty() && name == value && name != widget->accessibleName().trimmed()
                && labelsOf(interface).isEmpty())
                found << describe(widget) + QStringLiteral(" (named only by its value \"%1\")").arg(value);
        } else {
            found << describe(widget);
        }
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            checkRows(*view, found);
        QMenu *menu = nullptr;
        if (const auto *push = qobject_cast<const QPushButton *>(widget))
            menu = push->menu();
        else if (const auto *tool = qobject_cast<const QToolButton *>(widget))
            menu = tool->menu();
        if (menu && menu->parent() != widget && !widgets.contains(menu))
            checkMenu(*menu, found);
    }
    return found;
}

QString accessibleLabels(QWidget &widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&widget);
    return interface ? labelsOf(interface) : QString();
}

bool doRowAction(QWidget &view, const QString &rowName, const QString &action)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
    if (!list)
        return false;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *row = list->child(i);
        if (!row || !isRow(row->role()) || row->text(QAccessible::Name).trimmed() != rowName)
            continue;
        QAccessibleActionInterface *actions = row->actionInterface();
        if (!actions || !actions->actionNames().contains(action))
            return false;
        actions->doAction(action);
        return true;
    }
    return false;
}

QStringList showingRows(QWidget &root)
{
    QStringList rows;
    collectShowingRows(QAccessible::queryAccessibleInterface(&root), 0, rows);
    rows.sort();
    return rows;
}

QStringList paintedRows(QWidget &root)
{
    QStringList rows;
    for (QAbstractItemView *view : root.findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        if (!view->isVisible() || !model)
            continue;
        const QRegion onScreen = view->viewport()->visibleRegion();
        const QString viewName = accessibleName(view);
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            const QRect place = view->visualRect(index);
            if (!place.isEmpty() && onScreen.intersects(place))
                rows << viewName + QStringLiteral(": ") + rowText(index);
        }
    }
    rows.sort();
    return rows;
}

bool doAccessibleAction(QWidget &widget, const QString &action)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&widget);
    QAccessibleActionInterface *actions = interface ? interface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

bool replaceAccessibleText(QWidget &widget, const QString &text)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&widget);
    QAccessibleEditableTextInterface *editable = interface ? interface->editableTextInterface() : nullptr;
    QAccessibleTextInterface *current = interface ? interface->textInterface() : nullptr;
    if (!editable || !current)
        return false;
    editable->replaceText(0, current->characterCount(), text);
    return true;
}

QString accessibleTree(QWidget &root, int maxDepth)
{
    QString out;
    walkTree(QAccessible::queryAccessibleInterface(&root), 0, maxDepth, out);
    return out;
}

} // namespace testing_support
