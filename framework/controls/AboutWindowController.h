#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class LicensePreviewWindowController;
class MovableWindowImageView;
class QLabel;
class QPushButton;

// The About window every application of the maker gets: the application's icon, name,
// version and copyright (from the main bundle), a decorative image along the top with the
// name and version over it, links to the maker's web site and social profile, and buttons
// for the maker's other applications, the acknowledgements shipped with the application and
// the licence agreement (shown as a sheet). Closing the window keeps the controller; showing
// it again shows the same window. Main thread only.
class AboutWindowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasMoreAppsButton READ hasMoreAppsButton WRITE setHasMoreAppsButton NOTIFY hasMoreAppsButtonChanged)

public:
    // What the More Apps button opens; the addresses are the maker's settings of the build.
    enum class MoreAppsLink { website, appstore, none };
    static QString rawValue(MoreAppsLink link);
    // Exactly the three raw values; none for any other text.
    static std::optional<MoreAppsLink> moreAppsLinkFromRawValue(const QString &rawValue);

    // The maker's addresses, set when the framework is built.
    struct MakerSettings
    {
        QUrl website;
        QUrl productList;
        QUrl storePage;
        QString socialHandle;
        QUrl socialProfile;
    };
    static const MakerSettings &makerSettings();

    // The window, filled from the main bundle; the licence button shows while there is a
    // licence document (a file path, or a ":/" resource path of the program); without a top
    // image the window's own stays.
    static std::unique_ptr<AboutWindowController> createWithWindow(const std::optional<QString> &licensePath,
        MoreAppsLink moreAppsLink, const std::optional<QImage> &topImage, bool isTopImageLight);
    ~AboutWindowController() override;

    QWidget *window() const { return m_window; }
    // Shows the window and brings it to the front.
    void showWindow();

    QLabel *urlLabel() const { return m_urlLabel; }
    QLabel *socialLabel() const { return m_socialLabel; }
    QLabel *copyrightsLabel() const { return m_copyrightsLabel; }
    QLabel *iconImageView() const { return m_iconImageView; }
    MovableWindowImageView *topImageView() const { return m_topImageView; }
    QLabel *appNameLabel() const { return m_appNameLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QPushButton *moreAppsButton() const { return m_moreAppsButton; }
    QPushButton *acknowledgementsButton() const { return m_acknowledgementsButton; }
    QPushButton *licenseButton() const { return m_licenseButton; }

    bool hasMoreAppsButton() const { return m_hasMoreAppsButton; }
    void setHasMoreAppsButton(bool has);
    bool isTopImageLight() const { return m_isTopImageLight; }
    void setTopImageLight(bool light) { m_isTopImageLight = light; }
    MoreAppsLink moreAppsLink() const { return m_moreAppsLink; }
    void setMoreAppsLink(MoreAppsLink link) { m_moreAppsLink = link; }
    const std::optional<QString> &licensePath() const { return m_licensePath; }
    // Shows the licence button while a path is set.
    void setLicensePath(const std::optional<QString> &path);
    LicensePreviewWindowController *licensePreviewWindowController() const { return m_licensePreview.get(); }

    // The acknowledgements document shipped with the application
    // (<data dir>/<bundle identifier>/acknowledgements.rtf); none when there is none.
    static std::optional<QString> acknowledgementsPath();

    // The name and version read black over a light top image and white over a dark one.
    void updateTopImageLabelColors();

    // The buttons' actions; a failure to open is not reported (one line in the log).
    void moreApps();
    void showAcknowledgments();
    void licenseAgreement();

Q_SIGNALS:
    void hasMoreAppsButtonChanged(bool has);

private:
    AboutWindowController();
    void buildWindow();
    void configure();

    QPointer<QWidget> m_window;
    QLabel *m_urlLabel = nullptr;
    QLabel *m_socialLabel = nullptr;
    QLabel *m_copyrightsLabel = nullptr;
    QLabel *m_iconImageView = nullptr;
    MovableWindowImageView *m_topImageView = nullptr;
    QLabel *m_appNameLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QPushButton *m_moreAppsButton = nullptr;
    QPushButton *m_acknowledgementsButton = nullptr;
    QPushButton *m_licenseButton = nullptr;

    bool m_hasMoreAppsButton = true;
    bool m_isTopImageLight = true;
    std::unique_ptr<LicensePreviewWindowController> m_licensePreview;
    MoreAppsLink m_moreAppsLink = MoreAppsLink::website;
    std::optional<QString> m_licensePath;
};
