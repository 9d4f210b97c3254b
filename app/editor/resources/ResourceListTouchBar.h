#pragma once

#include "app/editor/resources/ClipboardContentTracker.h"
#include "app/model/Action.h"
#include "app/model/Application.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class ResourceListController;

// The resource list's quick bar: its items and what they do, without a screen (the desktop has
// no such bar; a view may show it). Three items: a popover "Add Resource" whose content is an
// offer of ready-made resources, a button "Add Separator" and a delete button for the selected
// element.
//
// The offer, from left to right: one resource for every kind that takes what the clipboard
// holds (titled as that kind titles it), a gap, one empty resource of every kind of the add
// menu (named with the kind's name), a gap, and one resource for every plug-in that provides a
// resource kind; a gap stands only next to a group that is not empty. Every rebuild prepares
// new resources; touching an item appends its prepared resource to the list once, selects it
// and edits its name, and closes the popover.
//
// The bar is dropped (invalidated()) whenever the list's selection changes and, while the list
// is shown, whenever the clipboard's content changes, so that a view builds it again.
//
// Main-thread object.
class ResourceListTouchBar : public QObject
{
    Q_OBJECT

public:
    using PreviewCompletion = std::function<void(std::optional<QImage>)>;
    using PreviewLoader = std::function<void(
        const ActionTypePointer &kind, QObject *requester, const QSizeF &size, PreviewCompletion completion)>;

    struct Services
    {
        QClipboard *clipboard = nullptr;
        // The plug-ins that provide a resource kind.
        std::function<QList<Application>()> pluginApplications;
        // Previews of the clipboard's resources; none: they keep their kinds' images.
        PreviewLoader loadPreview;
        ClipboardContentTracker::Configuration tracking;
    };

    enum class ItemKind { clipboard, gap, kind, plugin };
    struct Item
    {
        ItemKind kind = ItemKind::gap;
        QString title; // empty for the kinds' icons and gaps
        QImage image;
        ActionPointer resource; // none for a gap, and once touched
    };

    static const QString popoverIdentifier;
    static const QString scrubberIdentifier;
    static const QString separatorButtonIdentifier;
    static const QString deleteButtonIdentifier;
    // The side of an item's image.
    static constexpr int imageSide = 30;

    ResourceListTouchBar(ResourceListController &controller, Services services, QObject *parent = nullptr);
    ~ResourceListTouchBar() override;

    // The bar's items, in order: the popover, the separator button, the delete button.
    static QStringList defaultItemIdentifiers();
    static QString addResourceLabel();
    static QString addSeparatorTitle();

    // The delete button is usable while a row is selected.
    bool isDeleteEnabled() const;

    // The list is on screen: the clipboard is followed while it is.
    void setShown(bool shown);
    ClipboardContentTracker &tracker() { return m_tracker; }

    // Prepares the offer anew (as the popover does when it loads its items).
    void rebuildOffer();
    const QList<Item> &offer() const { return m_offer; }

    // Touching an item: its resource joins the list at the end, selected, its name edited;
    // then the popover closes. A gap, an index outside the offer or an item already touched
    // does nothing.
    void touchItem(int index);
    // A new untitled separator after the selected row (at the end without one), its title
    // edited.
    void addSeparator();
    // Deletes the selected element after the question.
    void deleteSelected();

Q_SIGNALS:
    // The bar is out of date: a view showing it builds it again.
    void invalidated();
    void offerChanged();
    // A preview replaced the image of an item of the offer.
    void itemImageChanged(int index);
    void popoverDismissRequested();

private:
    QList<Item> clipboardItems();
    QList<Item> kindItems() const;
    QList<Item> pluginItems() const;
    void previewArrived(quint64 generation, const ActionPointer &resource, std::optional<QImage> image);

    QPointer<ResourceListController> m_controller;
    Services m_services;
    ClipboardContentTracker m_tracker;
    QList<Item> m_offer;
    quint64 m_generation = 0;
};
