#pragma once

#include "app/model/Application.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class AppRunner;

// The resource kind "action_resource": a resource whose work a plug-in does. It keeps the
// plug-in application and one configuration text that only the plug-in understands (the
// plug-in reads and writes it through the scripting service, by the resource's identifier).
// Running it opens "quillaryplugin://run/<resource identifier>" with the plug-in; a plug-in
// bundle's program gets that URL as its one argument. Made from a plug-in application's URL
// (any application bundle qualifies) or from MIME data holding one.
//
// Stored form: "identifier", "application" ({"path": ...} or null) and "configuration" (text or
// null), always written. Reading never fails: a broken application leaves none, and the
// configuration is read only beside an application dictionary. The archived form is the stored
// form.
class WorkspaceActionActionType final : public DescribedActionType<WorkspaceActionActionType>,
                                        public ApplicationBasedActionType,
                                        public ActionTypeWithPreview,
                                        public URLContainingActionType,
                                        public OpeningApplicationActionType
{
public:
    WorkspaceActionActionType();
    ~WorkspaceActionActionType() override;

    // The kind's class, identifier "action_resource", named the localised "Action".
    // MIME data makes the kind when its URL's path ends in ".app" (exact case): the kind of the
    // application there, or without an application when none is there; a URL the same. Titles:
    // the bundle's name (the last path component without its extension); from MIME data
    // without a URL, the localised "Application". Reading JSON never fails (see above).
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // ActionType
    QJsonObject jsonObject() const override;
    ActionTypePointer copy() const override;
    // The plug-in is set and something exists at its path.
    bool hasResource() const override;
    // The plug-in's bundle while it exists.
    std::optional<QUrl> fileManagerURL() const override;
    QString paneIdentifier() const override { return QStringLiteral("ActionResource"); }
    QUrl previewItemURL() const override { return fileManagerURL().value_or(QUrl()); }
    QString previewItemTitle() const override { return m_previewItemTitle.value_or(QString()); }
    void setPreviewItemTitle(std::optional<QString> title) { m_previewItemTitle = std::move(title); }

    // Opens the run URL of the owning resource with the plug-in, else starts the plug-in alone;
    // fails without a plug-in, without an owning resource and when starting fails. The
    // resource's launching ends launchingStateTime() later whatever happens;
    // onActionEndedLaunching is called when the plug-in has started.
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;
    // When a run's launching state ends at the latest, whether the plug-in started or not: a
    // second. Tests shorten it.
    std::chrono::milliseconds launchingStateTime() const { return m_launchingStateTime; }
    void setLaunchingStateTime(std::chrono::milliseconds time) { m_launchingStateTime = time; }
    // The URL a run opens; none without an owning resource.
    std::optional<QUrl> runURL() const;

    std::optional<QString> configuration() const { return m_configuration; }
    // Tells the delegate when the text changed.
    void setConfiguration(std::optional<QString> configuration);

    // ApplicationBasedActionType: tells the delegate when another reference
    // (Application::isSameReference) or none is set.
    std::optional<Application> application() const override;
    void setApplication(std::optional<Application> application) override;

    // URLContainingActionType: the plug-in's bundle as a file URL. Setting a URL makes a new
    // reference to the application there (none when none is there), so it tells the delegate
    // unless there was none and is none; setting none changes nothing.
    std::optional<QUrl> url() const override;
    void setUrl(std::optional<QUrl> url) override;

    std::optional<Application> openingApplication() const override { return application(); }

    // ActionTypeWithPreview
    std::optional<QUrl> previewURL() const override;
    // The plug-in's icon, else the kind's image; at once, on the calling thread.
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<WorkspaceActionActionType> read(const QJsonObject &dictionary);
    static std::shared_ptr<WorkspaceActionActionType> withApplicationAt(const QUrl &url);

    std::optional<QString> m_configuration;
    std::optional<QString> m_previewItemTitle;
    OptionalApplication m_application;
    std::unique_ptr<AppRunner> m_appRunner;
    std::chrono::milliseconds m_launchingStateTime {1000};
    // The context of the work a run leaves scheduled, which must not touch a kind that is gone.
    // Last, so that it goes first.
    QObject m_runs;
};
