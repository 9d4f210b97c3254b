#pragma once

#include "app/model/JsonStore.h"
#include "app/model/WeakDelegate.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceDelegates.h"
#include "framework/foundation/DelegateCollection.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class LimitActionController;
class WorkspaceStore;
namespace platform {
class SerialQueue;
}

// Observers of every change of the store's data: the changed object (the store, a
// workspace, a resource or a separator) and the key, on the main thread.
class WorkspaceStoreDataChangeDelegate
{
public:
    virtual ~WorkspaceStoreDataChangeDelegate() = default;
    virtual void workspaceStoreDidChange(WorkspaceStore &store, QObject *changed, const QString &key) = 0;
};

// The one owner of all workspaces and of workspaces.json.
//
// Main-thread object. Every change (of the list, or of a workspace, resource or separator
// through the workspace) is announced to the data-change delegates and saved through a
// throttle: one write at once, then at most one more after a pause of a second, which sees
// the final state. A save costs what changed: the store knows where the file holds each
// workspace's encoded text (JsonFile::StoredText, under the workspace's revision), the main
// thread hands the writer those places and, for the workspaces changed since, their JSON forms;
// the writer (a background thread, one write at a time) reads the unchanged texts from the file
// it replaces, encodes only the rest, joins the file (pretty, atomically written, the same bytes
// as the whole array encoded at once) and hands the new places back. Failures are logged. A
// file laid out that way gives each workspace it loads its text's place as read, so the first
// save after a load encodes only what changed since, and a load alone writes nothing. Should
// the file no longer hold a text where it was (another program wrote it meanwhile), nothing is
// written from it: the places are dropped, and the save is made again from the forms.
//
// A workspaces.json that exists but cannot be read whole is copied aside under a
// timestamped name when it is loaded, and the file itself is not overwritten until the user
// changes the data; a workspace that cannot be read is dropped (and logged), the others load.
class WorkspaceStore : public QObject, public WorkspaceDelegate
{
    Q_OBJECT

public:
    // The store of the program, on the data folder's workspaces.json, made on first use.
    static WorkspaceStore &shared();

    explicit WorkspaceStore(QString path, QObject *parent = nullptr);
    ~WorkspaceStore() override;

    const QString &path() const { return m_path; }

    // Set while the application serves the store (start-up sets it before loading): from then
    // on, added workspaces go to the workspace indexer, and a file that did not read is
    // reported to the user.
    bool isServedByApplication() const { return m_servedByApplication; }
    void setServedByApplication(bool served) { m_servedByApplication = served; }
    DelegateCollection<WorkspaceStoreDataChangeDelegate> &dataChangeDelegates() { return m_dataChangeDelegates; }

    // Saves follow changes at most once per interval: 1 second. Set it before the first change
    // or load (the save throttle is made then, with the interval of that moment); tests shorten it.
    std::chrono::milliseconds saveInterval() const { return m_saveInterval; }
    void setSaveInterval(std::chrono::milliseconds interval) { m_saveInterval = interval; }

    // Makes the once-per-version backup, reads the file and installs its workspaces.
    void load();
    // Copies the file to "<path>.backup-before-<short version>" unless that backup exists. The
    // copy is made on the writer, ahead of every write that follows; the store waits for it
    // before it goes, as for its writes.
    void backup();
    // The store of the last load; none before.
    const JsonStore<Workspace> *jsonStore() const { return m_jsonStore.get(); }
    // A file that could not be read whole is kept until the data changes.
    bool isKeepingUnreadableFile() const { return m_keepUnreadableFile; }
    // Where the bytes of a file that could not be read are kept; empty when none is kept yet
    // (they are moved aside before the file is first written over).
    QString unreadableFileCopyPath() const;

    const QList<WorkspacePointer> &workspaces() const { return m_workspaces; }
    // Replaces the list: tells every data-change delegate (the store, "workspaces") and saves.
    void setWorkspaces(QList<WorkspacePointer> workspaces);

    // Neither templates nor archived.
    QList<WorkspacePointer> activeWorkspaces() const;
    QList<WorkspacePointer> templates() const;
    QList<WorkspacePointer> archivedWorkspaces() const;
    // The separators of the active workspaces, in order.
    QList<std::shared_ptr<Separator>> separators() const;
    // The element of any workspace with exactly this id (the first in store order when several
    // have it). Found through an index of the ids kept since the last miss: a hit is checked
    // against the store (the element is still in a workspace of the store, under that id), a
    // miss makes the index again, so a script's lookups cost no walk through every element.
    WorkspaceElementPointer element(const QString &id) const;
    // The first workspace holding an element with the element's id.
    WorkspacePointer workspace(const WorkspaceElement &containing) const;
    WorkspacePointer workspace(const QString &id) const;

    void add(const WorkspacePointer &workspace);
    // Appends the workspaces as one change of the list: one insertion notice, one notice to the
    // data-change delegates (the search index is made once), one save.
    void add(const QList<WorkspacePointer> &workspaces);
    // index from 0 to the count (the count appends).
    void insert(const WorkspacePointer &workspace, qsizetype index);
    // Removes the first workspace with the same id; nothing when there is none.
    void remove(const Workspace &workspace);

    // Saves through the throttle (for changes that send no notice).
    void requestSave();
    // Writes a pending save now and waits until every write has finished, without running
    // the event loop (before the process exits). Answers whether the file holds the list as it
    // is now: false when that write failed, or when nothing can be written (no load yet, or a
    // file that did not read is kept); with nothing pending, the outcome of the last write.
    bool flush();

    // Whether the list holds changes that no write has put in the file (the last write failed).
    bool hasUnsavedChanges() const;
    // Why the last write failed, with the system's reason ("No space left on device"); empty
    // after a write that succeeded.
    const QString &lastWriteError() const { return m_lastWriteError; }
    // The names of the workspaces changed or added since the file was last written, in list
    // order (a removal or a new order alone names none).
    QStringList unsavedWorkspaceNames() const;

    // A copy of what could not be saved, beside the file: "<path>.recovered-<yyyyMMdd-HHmmss>".
    struct Recovery
    {
        QString path;
        // The whole list, as the file would hold it (it can take the file's place); else only
        // the workspaces changed or added, which is all that fitted.
        bool holdsWholeList = true;
    };
    // Writes the copy through the same safe write as the file: the whole list where there is
    // room for it, else only the changed workspaces. Written once for the same unsaved state:
    // asked again with nothing changed since, it answers the copy made. A write of the file
    // that holds all the copy held removes it.
    Result<Recovery> writeRecoveryFile();
    // The copies of unsaved changes beside the file at the path, oldest first.
    static QStringList recoveryFiles(const QString &path);

    // Indexes a workspace added while an error delegate is set (the search index of the
    // desktop, set by its owner).
    void setWorkspaceIndexer(std::function<void(const WorkspacePointer &)> indexer) { m_indexer = std::move(indexer); }

    void workspaceDidChange(Workspace &workspace, QObject *changed, const QString &key) override;
    void workspaceNeedsSave(Workspace &workspace) override;

    // The list's JSON form, as the next save writes it (main thread).
    QJsonArray snapshot() const;
    // The number of writes finished so far (tests and benchmarks).
    int writeCount() const { return m_writeCount.load(); }
    // How many workspaces the writes so far had to encode (the others' texts were kept).
    int encodedWorkspaceCount() const { return m_encodedWorkspaceCount.load(); }

Q_SIGNALS:
    void workspacesChanged();

    // Row-level changes of workspaces(), for item models and their views: each is sent right
    // after the list took that step, so workspaces() already shows it. A new list given to
    // setWorkspaces() (and so insert() and remove()) arrives as removals, then one move or a
    // reordering, then insertions; a load replaces the list whole.
    void workspacesInserted(int first, int last);
    void workspacesRemoved(int first, int last);
    // The workspace at from is now at to (QList::move).
    void workspaceMoved(int from, int to);
    // The workspaces kept were put in another order at once.
    void workspacesReordered();
    void workspacesReset();
    // A property of the workspace at index changed (not one of its elements: the workspace
    // sends those); key names it as the data-change notice does.
    void workspaceChanged(int index, const QString &key);
    // After each write, on the main thread.
    void didSave(bool succeeded);

private:
    // The workspace's row in the list, or -1 when the list does not hold it.
    qsizetype rowOf(const Workspace &workspace) const;
    // One workspace of a save: where the file holds its text, or its JSON form to encode.
    struct SavePiece
    {
        quint64 revision = 0;
        // The file holds its text (where, the writer knows).
        bool stored = false;
        QJsonObject object;
        // The text is the file's as read, not yet checked to be in the saves' own form.
        bool asRead = false;
    };
    using EncodedTexts = QHash<quint64, JsonFile::StoredText>;
    // What a write on the writer hands back: where the file now holds each text, and why it
    // failed (null when it did not); stale when the file no longer held a text where the store
    // knew it, and nothing was written.
    struct Written
    {
        EncodedTexts texts;
        QString error;
        bool stale = false;
    };
    static QList<quint64> revisionsOf(const QList<SavePiece> &pieces);
    // After a write: its outcome, and on success the revisions the file now holds.
    // Writes are numbered in the order they are handed out; one older than the last noted is
    // ignored.
    // changeCount: the changes the written list holds.
    void noteWrite(quint64 sequence, quint64 changeCount, const QList<quint64> &revisions, const QString &error);

    enum class Install { whole, stepByStep };
    // always: the list is saved; ifChanged: only a change made while it is installed saves.
    enum class Save { always, ifChanged };
    void installWorkspaces(QList<WorkspacePointer> workspaces, Install how, Save save = Save::always);
    LimitActionController &writeAction();
    // Marks the data as changed since the last snapshot and asks the throttle for a save.
    void scheduleSave();
    // Takes the snapshot (main thread) and hands it to the writer, if a save is pending.
    void runSave();
    // The list's pieces as the next save writes them (main thread).
    QList<SavePiece> savePieces() const;
    platform::SerialQueue &writeQueue();
    // Writes the file of the pieces (on the writer, or in a flush once it is idle), reading the
    // stored texts from the file at the path where the last write (or the load) left them,
    // encoding those that have none and noting where each text now lies in fresh. Nothing is
    // written, and stale is set, when the file does not hold a stored text any more.
    Result<void> write(const QString &path, QList<SavePiece> &pieces, EncodedTexts &fresh,
        platform::DamagedFile *damaged, bool &stale);
    // Notes the revisions whose texts the file holds: those just written, and those of the list
    // held before (main thread).
    void keepEncoded(const EncodedTexts &fresh);
    // Forgets every place: the file no longer holds the texts where they were known to be, so
    // each workspace is encoded from its form by the next save (main thread).
    void dropStoredTexts();

    bool m_servedByApplication = false;
    std::chrono::milliseconds m_saveInterval {1000};
    DelegateCollection<WorkspaceStoreDataChangeDelegate> m_dataChangeDelegates;
    std::unique_ptr<JsonStore<Workspace>> m_jsonStore;
    QString m_path;
    QList<WorkspacePointer> m_workspaces;
    std::function<void(const WorkspacePointer &)> m_indexer;
    mutable QHash<QString, std::weak_ptr<WorkspaceElement>> m_elementsById;
    bool m_keepUnreadableFile = false;
    // The file of the last load when it could not be read: kept before a write replaces it.
    std::shared_ptr<platform::DamagedFile> m_damagedFile;
    std::atomic<int> m_writeCount {0};
    std::atomic<int> m_encodedWorkspaceCount {0};
    // The revisions whose text the file holds (main thread).
    QSet<quint64> m_textsInFile;
    // Where the file holds each of those texts, as the last write or the load left it: touched
    // only by the writer's blocks, or by a flush once the writer is idle. A save whose snapshot
    // was taken before an earlier write came back finds its texts where that write put them.
    EncodedTexts m_filePlaces;
    // The revisions whose text in the file is still the file's as read.
    QSet<quint64> m_textsAsRead;
    std::unique_ptr<LimitActionController> m_writeAction;
    // Changed since the last snapshot.
    bool m_savePending = false;
    // The outcome of the last write that finished (main thread).
    bool m_lastWriteSucceeded = true;
    QString m_lastWriteError;
    // Writes handed to the writer whose outcome has not come back to this thread yet.
    int m_writesInFlight = 0;
    quint64 m_writeSequence = 0;
    quint64 m_notedWriteSequence = 0;
    // The revisions of the workspaces the file holds, as far as this run knows: those read
    // whole, then those of each write that succeeded (main thread).
    QSet<quint64> m_storedRevisions;
    // Counts the changes scheduled for saving, so that a recovery copy knows what it holds.
    quint64 m_changeCount = 0;
    std::optional<quint64> m_recoveryChangeCount;
    Recovery m_recovery;
    std::unique_ptr<platform::SerialQueue> m_writeQueue;
};
