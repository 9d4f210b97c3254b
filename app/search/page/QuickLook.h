#pragma once

#include "app/model/Action.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// A small window of the page's own that shows one resource large: its preview, its name and
// its location (the file's path or the address). It never takes the keyboard focus, so the
// list keeps its keys and the window follows the selection while it shows. Space or Escape
// (handled by the page, or here should the window get the keys) hides it.
//
// The preview is asked through the loader and shown when it arrives; the kind's image shows
// meanwhile, and an answer for a resource no longer shown is dropped. Text is shown as written,
// never as markup. Widgets carry the names "quickLookImage", "quickLookName" and
// "quickLookLocation".
class QuickLook : public QWidget
{
    Q_OBJECT

public:
    using PreviewCompletion = std::function<void(std::optional<QImage>)>;
    using PreviewLoader = std::function<void(
        const ActionTypePointer &kind, QObject *requester, const QSizeF &size, PreviewCompletion completion)>;

    // The side of the square preview the window asks for.
    static constexpr int previewSide = 256;

    explicit QuickLook(PreviewLoader loader, QWidget *parent = nullptr);

    const ActionPointer &resource() const { return m_resource; }
    // Shows the resource's name, location and image, and asks for its preview.
    void setResource(const ActionPointer &resource);

    // Moves beside the window at its top and shows: on its right, on its left when the right
    // has no room, and always kept on the window's screen.
    void showBeside(const QWidget &window);

    // The resource's location as shown: a local file's path, else the address without its
    // password; empty when the kind has none.
    static QString locationText(const Action &resource);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showImage(const QImage &image);

    PreviewLoader m_loader;
    ActionPointer m_resource;
    // Counts the requests, so that only the answer for the shown resource is used.
    quint64 m_request = 0;
    QLabel *m_image = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_location = nullptr;
};
