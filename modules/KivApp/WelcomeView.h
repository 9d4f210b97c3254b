#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace KivApp {

class KivStyledButton;

// The application's icon (128), name and "Version: <version>", centred above each other.
class AppInfoView : public QWidget
{
    Q_OBJECT

public:
    explicit AppInfoView(QWidget *parent = nullptr);
    QLabel *nameLabel() const { return m_name; }
    QLabel *versionLabel() const { return m_version; }

private:
    QLabel *m_name;
    QLabel *m_version;
};

// One action of the welcome window's list: an icon-theme symbol and a title (from the
// module's translations, else as written) at the leading edge of a 300-wide button in the
// maker's semi-transparent style.
class WelcomeActionButton : public QWidget
{
    Q_OBJECT

public:
    WelcomeActionButton(const QString &iconName, const QString &title, std::function<void()> action,
        QWidget *parent = nullptr);
    KivStyledButton *button() const { return m_button; }

private:
    KivStyledButton *m_button;
};

// The recently used documents, one row each, in the order given (the most recent first):
// the file's name, its path, and its type's icon, which is looked up after the row is first
// shown. Read-only; reload() reads the source again.
class RecentFilesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, PathRole };

    explicit RecentFilesModel(std::function<QList<QUrl>()> source, QObject *parent = nullptr);
    void reload();
    QUrl url(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void loadIcon(const QUrl &url) const;

    std::function<QList<QUrl>()> m_source;
    QList<QUrl> m_urls;
    mutable QHash<QUrl, QIcon> m_icons;
    mutable QSet<QUrl> m_iconRequested;
};

// The right panel: the recent documents. A click selects a row; a double click (or Return)
// hands its document to openFileAction and then closes the window. Each row's context menu
// shows the file in the file manager.
class RecentFileList : public QListView
{
    Q_OBJECT

public:
    RecentFileList(std::function<QList<QUrl>()> source, std::function<void(const QUrl &)> openFileAction,
        QWidget *parent = nullptr);
    RecentFilesModel *recentFiles() const { return m_model; }
    // Opens the document of the row, then dismisses the window.
    void openRow(const QModelIndex &index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    RecentFilesModel *m_model;
    std::function<void(const QUrl &)> m_openFileAction;
};

// The start window of a document-based application, 740 x 430: the application's icon,
// name and version above the host's actions on the left, its recent documents on the right.
class WelcomeView : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        // Drawn behind everything; may be null. The view takes it over.
        QWidget *background = nullptr;
        // The host's actions (WelcomeActionButton rows); the view takes it over.
        QWidget *actionListView = nullptr;
        QColor rightPanelBackground;
        std::function<void(const QUrl &)> openFileAction;
        // The recent documents, most recent first; the desktop's list of what this
        // application used unless given.
        std::function<QList<QUrl>()> recentDocuments;
    };

    explicit WelcomeView(Config config, QWidget *parent = nullptr);

    AppInfoView *appInfoView() const { return m_appInfo; }
    RecentFileList *recentFileList() const { return m_recentFiles; }
    QWidget *rightPanel() const { return m_rightPanel; }

    static constexpr QSize fixedSize {740, 430};
    static constexpr int rightPanelWidth = 280;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_background;
    AppInfoView *m_appInfo;
    QWidget *m_rightPanel;
    RecentFileList *m_recentFiles;
};

// The welcome window ("welcome"): a WelcomeView in a window of exactly its size, moved by
// its background. Opening a recent document closes it.
class WelcomeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeWindow(WelcomeView::Config config, QWidget *parent = nullptr);
    static QString identifier() { return QStringLiteral("welcome"); }
    WelcomeView *view() const { return m_view; }
    void showInFront();

private:
    WelcomeView *m_view;
};

} // namespace KivApp
