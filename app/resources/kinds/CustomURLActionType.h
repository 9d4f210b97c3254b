#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

// The resource kind "custom_url": a URL of any scheme but "http", "https" and "file" (a link
// into another application through its own scheme), opened by the application the desktop
// registers for the scheme (its x-scheme-handler). Only the compatibility test and
// building from a URL refuse the other schemes: a URL read from the data file or set directly
// is kept whatever it is.
//
// Stored form: "identifier" and "url" (the URL's text or null), always written; reading is
// lenient and never fails. The archived form is the same, but without a text it makes no kind.
// The URL's text is kept exactly as it was read or pasted, whether or not it reads as a URL:
// QUrl writes hosts in lower case, the "host" of a custom URL is often an identifier of the
// other application (an item's UUID), and Qt's strict reading refuses texts that the other
// application may still take (an encoded non-ASCII host, a port over 65535). Only opening
// needs the text to read as a URL, and fails with an error that says so when it does not.
class CustomURLActionType final : public DescribedActionType<CustomURLActionType>,
                                  public ActionTypeWithPreview,
                                  public URLContainingActionType,
                                  public OpeningApplicationActionType,
                                  public BrowserDraggableActionType
{
public:
    CustomURLActionType();
    ~CustomURLActionType() override;

    // The kind's class, identifier "custom_url". MIME data makes the kind when its URL
    // (urlFromMimeData()) suits it (suitsKind()), and then always makes one, with the
    // data's URL or none; a URL makes it when it suits the kind.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // A URL with a scheme that is none of "http", "https" and "file".
    static bool suitsKind(const QUrl &url);
    // The URL of MIME data: its URL item, else its text parsed as a URL.
    static std::optional<QUrl> urlFromMimeData(const QMimeData &mimeData);

    // ActionType
    QJsonObject jsonObject() const override;
    ActionTypePointer copy() const override;
    // A URL text is set; opening decides the rest.
    bool hasResource() const override { return m_urlText && !m_urlText->isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    bool canShowInFileManager() const override { return false; }
    QString paneIdentifier() const override { return QStringLiteral("CustomURLAction"); }
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // The URL the text reads as; none without a text or when it does not read as one.
    std::optional<QUrl> url() const override;
    // Tells the delegate when the URL changed (an equal URL keeps the text as it is).
    void setUrl(std::optional<QUrl> url) override;
    // The URL's text as kept.
    std::optional<QString> urlText() const { return m_urlText; }

    // The application the desktop opens the URL with.
    std::optional<Application> openingApplication() const override;
    // The URL's text as plain text.
    bool writeToMimeData(QMimeData &mimeData) const override;

    // The file of the application that opens the URL; none without a URL or a handler.
    std::optional<QUrl> previewURL() const override;
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<CustomURLActionType> withUrlText(std::optional<QString> text);

    // As read, pasted or set: not always text that parses as a URL.
    std::optional<QString> m_urlText;
    AppRunner m_appRunner;
};
