#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

// The resource kind "website_address": a web address, opened with the application the user
// chose, else with the default browser (the handler of https addresses). Only "http" and
// "https" addresses are taken from URLs and MIME data; an address read from the data file
// or set by the editor is kept as it is.
//
// Stored form: "identifier", "url" (the address's text, or null) and "application"
// ({"path": ...} or null), all three always written. Reading is lenient and never fails.
//
// The preview controller and the favicon cache read the address and the application on
// their own queues: both sit behind one lock and are handed out as copies.
class WebsiteAddressActionType final : public DescribedActionType<WebsiteAddressActionType>,
                                       public ActionTypeWithPreview,
                                       public URLContainingActionType,
                                       public OpeningApplicationActionType,
                                       public ApplicationOpenActionType,
                                       public BrowserDraggableActionType
{
public:
    WebsiteAddressActionType();
    ~WebsiteAddressActionType() override;

    // The kind's class, identifier "website_address". MIME data makes the kind when its web
    // address (addressText()) parses as a URL; the kind has the address when it parses, and
    // without a web address in the data it is, for one resource, a kind without one and, as
    // one resource per kind, none. A URL makes it when it is an "http" or "https" URL, as it
    // is, or text without a scheme (a bare host name), behind "http://". Titles: the link's
    // name as a browser drags it along, else the address's host, else the kind's name.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // The web address the data holds, as text: with plain text, only that text counts, and
    // only when it begins with "http://" or "https://"; it is then trimmed and
    // percent-encoded where needed. Without plain text, the first URL's text when it begins so.
    static std::optional<QString> addressText(const QMimeData &mimeData);

    // ActionType
    QJsonObject jsonObject() const override;
    ActionTypePointer copy() const override;
    // An address is set; nothing checks that the site answers.
    bool hasResource() const override { return url().has_value(); }
    // A web address is never revealed in a file manager.
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return QStringLiteral("WebsiteAddressAction"); }
    // The address itself: the favicon cache reads it from here.
    QUrl previewItemURL() const override { return url().value_or(QUrl()); }
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // URLContainingActionType
    std::optional<QUrl> url() const override;
    // Tells the delegate when the address changed (URL equality).
    void setUrl(std::optional<QUrl> url) override;

    // ApplicationOpenActionType, OpeningApplicationActionType
    bool usesDefaultApplication() const override { return !application(); }
    std::optional<Application> application() const override;
    // Tells the delegate when another reference (Application::isSameReference) or none is set.
    void setApplication(std::optional<Application> application) override;
    // The chosen application, else the default browser.
    std::optional<Application> openingApplication() const override;

    // BrowserDraggableActionType: the address as a URL and as text; nothing without one.
    bool writeToMimeData(QMimeData &mimeData) const override;

    // ActionTypeWithPreview
    std::optional<QUrl> previewURL() const override { return url(); }
    // At once: the opening application's icon, else the kind's image.
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<WebsiteAddressActionType> read(const QJsonObject &dictionary);

    std::optional<QUrl> m_url;
    OptionalApplication m_application;
    AppRunner m_appRunner;
};
