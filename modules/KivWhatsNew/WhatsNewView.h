#pragma once

#include "modules/KivWhatsNew/Release.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace KivWhatsNew {

class ReleaseStore;
class WhatsNewSettingsStore;

// One change of a release: its symbol, title and details; a button whose click opens the
// change's link (a row without a valid link takes no focus and shows no chevron or highlight).
class ChangeView : public QAbstractButton
{
    Q_OBJECT
public:
    ChangeView(const Change &change, const QColor &accentColor, QWidget *parent = nullptr,
        const std::function<QIcon(const QString &)> &ownSymbol = {});

    const Change &change() const { return m_change; }
    bool hasLink() const { return m_change.linkURL().has_value(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Change m_change;
    bool m_hovered = false;
};

// The content of the What's New window: the application's name and the release's version,
// the release's changes, a link to the full notes, Continue, the newsletter bar, and the
// actions that step to the previous and next release of the store.
class WhatsNewView : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        QColor accentColor;
        QColor buttonBackgroundColor;
        QColor buttonTextColor = Qt::white;
        int windowWidth = 500;
        bool isNewsletterInfoEnabled = true;
        // The maker's newsletter page (the defaults name it); the bar is left out without one.
        QUrl newsletterURL;
        // Opens a link (with the campaign items added); the desktop's handler unless given.
        std::function<void(const QUrl &)> openURL;
        // The running application's version text, whose notes Continue marks seen, and the
        // name after "What's New in"; the application's own unless given.
        QString runningVersion;
        QString appName;
        // The program's own picture of a change's symbol, for a desktop whose icon theme lacks
        // the name (a null icon when it has none either); the theme alone unless given.
        std::function<QIcon(const QString &name)> ownSymbol;

        // The accent colours of the palette, white button text, 500 wide, newsletter shown.
        static Config defaults();
    };

    // store may be null (no navigation); it and settingsStore outlive the view.
    WhatsNewView(Release release, Config config, const ReleaseStore *store, WhatsNewSettingsStore &settingsStore,
        QWidget *parent = nullptr);

    const Release &release() const { return m_release; }
    void setRelease(const Release &release);

    QAction *previousReleaseAction() const { return m_previousAction; }
    QAction *nextReleaseAction() const { return m_nextAction; }
    QPushButton *continueButton() const { return m_continueButton; }
    QPushButton *releaseNotesButton() const { return m_releaseNotesButton; }
    QList<ChangeView *> changeViews() const;

    // "What’s New in " (with a no-break space) and the application's name.
    static QString titleText(const QString &appName);

Q_SIGNALS:
    // Continue marked the running version seen: the window closes.
    void dismissed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void open(const QUrl &url) const;
    void fitVersionLabel();

    Release m_release;
    Config m_config;
    const ReleaseStore *m_store;
    WhatsNewSettingsStore &m_settingsStore;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QWidget *m_changes = nullptr;
    QVBoxLayout *m_changesLayout = nullptr;
    QPushButton *m_releaseNotesButton = nullptr;
    QPushButton *m_continueButton = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;
};

// The latest release of a store in a WhatsNewView, or "No Previous Releases Found" when the
// store is empty. The store and the settings store outlive the view.
class LatestWhatsNewView : public QWidget
{
    Q_OBJECT

public:
    LatestWhatsNewView(WhatsNewSettingsStore &settingsStore, WhatsNewView::Config viewConfig,
        const ReleaseStore &releaseStore, QWidget *parent = nullptr);
    // Null for an empty store.
    WhatsNewView *view() const { return m_view; }

private:
    WhatsNewView *m_view = nullptr;
};

} // namespace KivWhatsNew
