#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

// The error of an e-mail resource without a message link.
enum class EmailActionTypeError { noMessage };

QString errorDomain(EmailActionTypeError);
QString localizedDescription(EmailActionTypeError error);

// The resource kind "email": a link to one message kept by a mail program, opened there.
// Nothing is composed or sent. The links are of three families:
//
// - "message:" links: opened by the desktop's handler of that scheme when there is one, else
//   handed as the one argument to the mail application (the chosen one, else the desktop's
//   mail program, the handler of "mailto");
// - "imap://" and "mailbox://" message URLs of Thunderbird: opened with Thunderbird's desktop
//   entry, else with the desktop's handler of the scheme;
// - any other link: opened with the desktop's handler of its scheme.
//
// Stored form: "identifier", "url" (the link's text, or null) and "email_title" (required: a
// dictionary without a text there does not read). The archived form carries the chosen
// application too.
//
// The preview controller reads the kind on its own queues: the stored fields sit behind one
// lock and are handed out as copies.
class EmailActionType final : public DescribedActionType<EmailActionType>,
                              public ApplicationBasedActionType,
                              public OpeningApplicationActionType,
                              public URLContainingActionType,
                              public ActionTypeWithPreview
{
public:
    EmailActionType();
    ~EmailActionType() override;

    // The kind's class, identifier "email". MIME data makes the kind when it holds a
    // "message:" link (any case) that parses, else a first URL whose text begins with
    // "imap://" or "mailbox://" (exact case); its title is the link's name as it was dragged
    // along, else "Untitled". A message is never added from a URL alone. Reading JSON fails
    // with the dictionary error for "email_title" when that is not a text; reading an archive
    // then answers none.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // The title of a message whose data carries no name: "Untitled".
    static QString untitledEmailTitle();
    // The desktop-file ids under which Thunderbird is installed, in the order looked for.
    static const QStringList &thunderbirdDesktopIds();

    // ActionType
    QJsonObject jsonObject() const override;
    QJsonObject archiveObject() const override;
    ActionTypePointer copy() const override;
    // A link is set.
    bool hasResource() const override { return url().has_value(); }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return QStringLiteral("EmailAction"); }
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // URLContainingActionType: the message link. Tells the delegate when it changed (URL
    // equality).
    std::optional<QUrl> url() const override;
    void setUrl(std::optional<QUrl> url) override;
    QString emailTitle() const;
    // Tells the delegate when the text changed.
    void setEmailTitle(const QString &emailTitle);

    // ApplicationBasedActionType: the chosen mail application, which "message:" links go to
    // when the desktop has no handler of their own. Not stored in the data file. Tells the
    // delegate when another reference (Application::isSameReference) or none is set.
    std::optional<Application> application() const override;
    void setApplication(std::optional<Application> application) override;

    // OpeningApplicationActionType: the application that opens the link (see above); none
    // without a link or when none is found.
    std::optional<Application> openingApplication() const override;

    // ActionTypeWithPreview
    // The desktop's mail program (the handler of "mailto") when a link is set.
    std::optional<QUrl> previewURL() const override;
    // Without a link, the kind's image at once. Else, later and on the main thread, the mail
    // program's icon at twice the size in pixels (device pixel ratio 2, as thumbnails).
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    enum class LinkFamily { none, thunderbird, message, other };
    static LinkFamily familyOf(const std::optional<QUrl> &url);
    static std::optional<Application> thunderbird();
    static std::optional<Application> defaultMailApplication();
    // The chosen mail application, else the desktop's.
    std::optional<Application> mailApplication() const;
    static std::shared_ptr<EmailActionType> read(const QJsonObject &dictionary, bool withApplication);

    std::optional<QUrl> m_url;
    OptionalApplication m_application;
    QString m_emailTitle;
    AppRunner m_appRunner;
};
