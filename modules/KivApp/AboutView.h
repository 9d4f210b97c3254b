#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

namespace KivApp {

class KivStyledButton;

// The module's About content, 520 wide at its own height: a header band (200 high, casting a
// shadow) with the application's icon, name and "Version: <version> (<build>)" over an
// optional background; under it the maker's logo, the application's web-site link, the
// copyright line, and the Acknowledgements and More Apps buttons. What varies per
// application comes in a Config; anything absent is left out. The texts it shows are the
// application's own (plain text); links open in the browser.
class AboutView : public QWidget
{
    Q_OBJECT

public:
    struct Website
    {
        QString name;
        QUrl url;
    };

    struct Config
    {
        // Kept for the host; the view does not show it.
        std::optional<QString> description;
        std::optional<QUrl> acknowledgementsURL;
        std::optional<Website> website;
        // With it the More Apps button stands at the trailing edge of the button row.
        std::optional<QUrl> moreAppsURL;
        // Stretched behind the header band.
        std::optional<QImage> background;
        // The name and version lines; the palette's text colour without it.
        std::optional<QColor> headerTextColor;
    };

    explicit AboutView(std::optional<Config> config = std::nullopt, QWidget *parent = nullptr);

    const std::optional<Config> &config() const { return m_config; }
    QLabel *iconLabel() const { return m_icon; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *logoLabel() const { return m_logo; }
    // Null without a web site.
    QLabel *websiteLabel() const { return m_website; }
    QLabel *copyrightLabel() const { return m_copyright; }
    // Null when the config has no such address.
    KivStyledButton *acknowledgementsButton() const { return m_acknowledgements; }
    KivStyledButton *moreAppsButton() const { return m_moreApps; }

    static constexpr int fixedWidth = 520;
    static constexpr int headerHeight = 200;

private:
    std::optional<Config> m_config;
    QLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_website = nullptr;
    QLabel *m_copyright = nullptr;
    KivStyledButton *m_acknowledgements = nullptr;
    KivStyledButton *m_moreApps = nullptr;
};

// The About window of the module ("about"): an AboutView in a window of exactly its size that
// stays above the other windows, moves by its background and closes with Escape. Closing
// keeps it; showing it again brings the same window to the front.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(std::optional<AboutView::Config> config = std::nullopt, QWidget *parent = nullptr);

    static QString identifier() { return QStringLiteral("about"); }
    AboutView *view() const { return m_view; }
    void showInFront();

private:
    AboutView *m_view;
};

} // namespace KivApp
