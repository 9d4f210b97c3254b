#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// One hit of the program's search, as the desktop's search shows it.
struct DesktopSearchMatch
{
    QString identifier;
    // From 0 (barely) to 1 (exactly what was typed).
    double relevance = 0;
};

// One hit described: its title, the line under it, and a theme icon name.
struct DesktopSearchResult
{
    QString identifier;
    QString name;
    QString description;
    QString iconName;
};

// What the desktop's search asks of the program. Called on the main thread, from the bus
// calls as they arrive; the searches answer at once, the requests that open windows are
// carried out later from the event loop (an alert they show runs its own loop, and the shell
// waits for no window).
class DesktopSearchSource
{
public:
    virtual ~DesktopSearchSource() = default;
    // The hits for the text as typed, best first, at most `limit`.
    virtual QList<DesktopSearchMatch> search(const QString &text, qsizetype limit) = 0;
    // The hits with these identifiers, in the given order; unknown ones are left out.
    virtual QList<DesktopSearchResult> describe(const QStringList &identifiers) = 0;
    // The hit shown in the program's own search window (not started).
    virtual void show(const QString &identifier) = 0;
    // The workspace started, or the resource run.
    virtual void start(const QString &identifier) = 0;
    // The hit opened in the editor.
    virtual void edit(const QString &identifier) = 0;
    // The program's own search window, with the text typed into it.
    virtual void showSearch(const QString &text) = 0;
};

// The program in the desktop's search: GNOME Shell's search provider
// (org.gnome.Shell.SearchProvider2 at /com/kivora/Quillary/SearchProvider) and a KRunner
// runner (org.kde.krunner1 at /runner), both on the session-bus connection whose name the
// running instance owns (ApplicationService). The shells find them through the files in
// data/ and start the program over D-Bus activation when it is not running.
//
// Answers are capped at maxResults: the shells show a handful, and a long answer over the bus
// only makes the overview wait.
class DesktopSearchService : public QObject
{
    Q_OBJECT

public:
    static QString searchProviderPath() { return QStringLiteral("/com/kivora/Quillary/SearchProvider"); }
    static QString runnerPath() { return QStringLiteral("/runner"); }
    static constexpr qsizetype maxResults = 100;

    // The source is held, not owned: it outlives the service.
    explicit DesktopSearchService(DesktopSearchSource &source, QObject *parent = nullptr);
    ~DesktopSearchService() override;

    // Registers both objects on the session bus; false (one line in the log) without a bus or
    // when a path is taken.
    bool publish();

private:
    friend class SearchProvider2Adaptor;
    friend class KRunnerAdaptor;
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
