#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

#include <QStringList>

// The error of an application resource that names no application.
enum class ApplicationActionTypeError { noApplicationSpecified };

QString errorDomain(ApplicationActionTypeError);
QString localizedDescription(ApplicationActionTypeError error);

// The resource kind "application": starts an application (a desktop entry or a bundle), and,
// when an item is named, has it open that item (in practice a folder) instead.
//
// Stored form: "identifier", "application" ({"path": ...} or null) and "pathBookmark" (the
// item's path-bookmark text, or null), all three always written. Reading is lenient and
// never fails; a bookmark that leads to the application itself is dropped on reading.
//
// The preview controller reads the kind on its own queues: the stored fields sit behind one
// lock and are handed out as copies.
class ApplicationActionType final : public DescribedActionType<ApplicationActionType>,
                                    public ApplicationBasedActionType,
                                    public ActionTypeWithPreview,
                                    public OpeningApplicationActionType,
                                    public BookmarkAccessible
{
public:
    ApplicationActionType();
    ~ApplicationActionType() override;

    // The kind's class, identifier "application". MIME data makes the kind when its first
    // URL has a path ending in ".app" or ".desktop" (exact case), whether or not anything lies
    // there: the application at that URL, for one resource a symbolic link followed one level;
    // the kind is made (without an application) also when nothing qualifies there. A URL and
    // a dropped file make it when isApplicationURL() holds. Titles: a desktop entry's Name,
    // else the last path component without its extension.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // The path ends in ".app" (a bundle) or ".desktop" (a desktop entry), exact case.
    static bool isApplicationPath(const QString &path);
    // An application path at which an application is found.
    static bool isApplicationURL(const QUrl &url);
    // Never none: the kind, with the application at the URL when there is one.
    static std::shared_ptr<ApplicationActionType> fromUrl(const QUrl &url);

    // ActionType
    QJsonObject jsonObject() const override;
    ActionTypePointer copy() const override;
    // An application is named and something lies at its path, taken literally.
    bool hasResource() const override;
    std::optional<QUrl> fileManagerURL() const override;
    QString paneIdentifier() const override { return QStringLiteral("ApplicationAction"); }
    // The application, while it exists.
    QUrl previewItemURL() const override;
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // ApplicationBasedActionType, OpeningApplicationActionType
    std::optional<Application> application() const override;
    // Tells the delegate when another reference (Application::isSameReference) or none is set.
    void setApplication(std::optional<Application> application) override;
    std::optional<Application> openingApplication() const override { return application(); }

    // The item the application opens: the path its bookmark resolves to, resolved afresh at
    // every read without mounting; the empty text when there is none or it does not resolve.
    QString path() const;
    // The empty text clears the bookmark; another path keeps its bookmark (none when none
    // can be made).
    void setPath(const QString &path);
    std::optional<QString> pathBookmark() const;
    // Tells the delegate when the text changed.
    void setPathBookmark(std::optional<QString> pathBookmark);

    // BookmarkAccessible: the item, when one is named and resolves.
    QStringList paths() const override;

    // ActionTypeWithPreview
    // The application's path, whether it exists or not.
    std::optional<QUrl> previewURL() const override;
    // At once: the application's icon, else the kind's image.
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<ApplicationActionType> read(const QJsonObject &dictionary);
    static std::shared_ptr<ApplicationActionType> withApplicationAt(const QString &path);

    OptionalApplication m_application;
    std::optional<QString> m_pathBookmark;
    AppRunner m_appRunner;
};
