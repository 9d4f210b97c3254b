#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class WorkspaceListController;

// The workspace list's touch bar. No such hardware is driven here: this is the bar's content
// for the list's current mode and selection, and the actions of its buttons, which a surface
// that shows such a bar (or a test) reads and presses.
class WorkspaceListTouchBar : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        QString identifier;
        // Empty for the delete button, which shows an image.
        QString title;
        QString iconName;
        bool isEnabled = true;
    };

    static const QString addWorkspaceIdentifier;
    static const QString addTemplateIdentifier;
    static const QString archiveIdentifier;
    static const QString makeActiveIdentifier;
    static const QString deleteWorkspaceIdentifier;

    explicit WorkspaceListTouchBar(WorkspaceListController &list, QObject *parent = nullptr);

    // The items for the list's state now, in the bar's order.
    QList<Item> items() const;
    // Presses the button of an item the bar holds now (and that is enabled); false otherwise.
    bool press(const QString &identifier);

Q_SIGNALS:
    // The mode or the selection changed: the bar is made again from items().
    void itemsChanged();

private:
    QPointer<WorkspaceListController> m_list;
};
