#pragma once

#include "app/editor/panes/ApplicationMenu.h"
#include "app/editor/panes/ResourcePane.h"
#include "framework/controls/DraggableImageView.h"

class QProgressBar;
class QPushButton;

// The pane of a website resource: the site's image, and its address in a label that turns into
// a text field when clicked, or a drop well and an empty field while there is no address.
// Return or Tab stores the typed address (normalised: "http://" in front unless it has a web
// scheme), Escape puts back and stores the address the edit began with; a resource that still
// carries the kind's default name is named after the address's host. Behind "Options" the
// menu of the browsers that open the address.
class WebsiteAddressPane final : public ResourcePane, public DraggableImageViewDelegate, public ApplicationMenuDelegate
{
    Q_OBJECT

public:
    explicit WebsiteAddressPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("WebsiteAddressAction"); }

    static constexpr int hasUrlDistance = 16;
    static constexpr int noUrlDistance = 51;
    int urlToImageBottom() const { return m_urlToImageBottom; }

    void startEditing();
    // The favicon refresh stored a favicon: the image is asked for again.
    void faviconDidUpdate();
    void showAdvancedOptions();
    void hideAdvancedOptions();

    bool canAcceptDrop(DraggableImageView *imageView, const QDropEvent &drag) override;
    void performDrop(DraggableImageView *imageView, const QMimeData *mimeData) override;
    void imageViewClicked(DraggableImageView *imageView) override;
    void didSelect(const std::optional<Application> &application) override;

protected:
    void actionDidChange() override;

private:
    void updateView();
    void reloadApplicationMenu();
    void updateAdvancedButton();
    void loadWebsiteImage();
    void refresh();
    void renameFromHost(const QUrl &url);
    void switchToLabel();
    void didEndEditing(bool moved);
    void didCancelEditing();
    void setUrlToImageBottom(int distance);
    void storeFieldText();
    QString addressText() const;

    int m_urlToImageBottom = noUrlDistance;
    QWidget *m_spacer = nullptr;
    PaneImageView *m_imageView = nullptr;
    DraggableImageView *m_dropWell = nullptr;
    OverlayWidget *m_imageArea = nullptr;
    QProgressBar *m_refreshIndicator = nullptr;
    ClickableTextField *m_urlLabel = nullptr;
    AddressTextField *m_urlTextField = nullptr;
    QLabel *m_dropText = nullptr;
    QPushButton *m_advancedButton = nullptr;
    OpenWithRow m_openWith;
};

// The pane of a custom-URL resource: the icon of the application that opens the URL, and the
// URL in a label that turns into a text field when clicked. Return or Tab stores the trimmed
// text as the URL; Escape puts back and stores the URL the edit began with and names a resource
// that still carries the default name after the URL (at most 50 characters).
class CustomURLPane final : public ResourcePane
{
    Q_OBJECT

public:
    explicit CustomURLPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("CustomURLAction"); }

    void startEditing();

protected:
    void actionDidChange() override;

private:
    void updateView();
    void switchToLabel();
    void didEndEditing(bool moved);
    void didCancelEditing();

    PaneImageView *m_iconView = nullptr;
    QProgressBar *m_refreshIndicator = nullptr;
    ClickableTextField *m_urlLabel = nullptr;
    AddressTextField *m_urlTextField = nullptr;
};
