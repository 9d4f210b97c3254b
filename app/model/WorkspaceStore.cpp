#include "app/model/WorkspaceStore.h"

#include "app/model/Application.h"
#include "app/model/AppPaths.h"
#include "app/model/JsonFile.h"
#include "app/model/ListChanges.h"
#include "app/model/Logging.h"
#include "framework/foundation/LimitActionController.h"
#include "platform/Bundle.h"
#include "platform/Async.h"
#include "platform/FreedMemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QString recoveredInfix = QStringLiteral(".recovered-");

// A name beside the file that nothing has yet, with the time, so that the copies of several
// runs can be told apart.
QString freeRecoveryName(const QString &path)
{
    const QString base
        = path + recoveredInfix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}
} // namespace

WorkspaceStore &WorkspaceStore::shared()
{
    static WorkspaceStore *store = new WorkspaceStore(appPath(AppPath::workspacesJSON));
    return *store;
}

WorkspaceStore::WorkspaceStore(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{ }

WorkspaceStore::~WorkspaceStore()
{
    // What the last second changed is written now; the throttle's waiting run, which would
    // only hand over to a store that is gone, is dropped with it.
    flush();
    m_writeAction.reset();
    m_writeQueue.reset();
}

platform::SerialQueue &WorkspaceStore::writeQueue()
{
    if (!m_writeQueue)
        m_writeQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("WorkspaceStore"));
    return *m_writeQueue;
}

void WorkspaceStore::backup()
{
    const QString version = platform::Bundle::main().shortVersion;
    if (version.isEmpty())
        return;
    // Copying a file of tens of megabytes held up the start while the file was read. The copy
    // reads the file as it is on disk, and every write goes through the same queue after it,
    // so the backup is still the file from before this version wrote anything.
    writeQueue().async([path = m_path, backupPath = QString(m_path + QStringLiteral(".backup-before-") + version)] {
        // Only a regular file is copied: copying a pipe would wait for a writer for ever. The
        // backup holds the file as it was before the first load under this version: an
        // existing one is never replaced.
        if (!QFileInfo(path).isFile() || QFileInfo::exists(backupPath))
            return;
        if (!QFile::copy(path, backupPath))
            qCWarning(lcStore).noquote() << "Could not make the backup" << backupPath;
    });
}

QString WorkspaceStore::unreadableFileCopyPath() const
{
    return m_damagedFile ? m_damagedFile->keptPath() : QString();
}

void WorkspaceStore::load()
{
    backup();
    {
        const Application::ReadingMany reading;
        m_jsonStore = std::make_unique<JsonStore<Workspace>>(m_path);
    }
    m_keepUnreadableFile = false;
    m_damagedFile.reset();
    switch (m_jsonStore->readStatus()) {
    case JsonFile::ReadStatus::missing:
        qCInfo(lcStore).noquote() << "No workspaces yet at" << m_path;
        break;
    case JsonFile::ReadStatus::read:
        break;
    case JsonFile::ReadStatus::failed: {
        // What could not be read must survive the saves that follow: keep a copy, and leave
        // the file itself alone until the user changes something.
        m_keepUnreadableFile = true;
        m_damagedFile = std::make_shared<platform::DamagedFile>(m_path);
        qCWarning(lcStore).noquote() << "Could not read" << m_path << "whole:" << m_jsonStore->readError()
                                     << "- kept a copy at" << JsonFile::keptPlace(*m_damagedFile)
                                     << "and left the file as it is until the workspaces change";
        break;
    }
    }
    // The store knows where the file holds each workspace's text as it was read: until the
    // workspace changes, a save takes that text from the file instead of encoding its form on
    // this thread, and a file laid out as the saves write it that holds every workspace this way
    // is not written again after loading. A file of another layout is written once in the saves'
    // layout, on the writer, from the same texts: nothing of that is done on this thread, and no
    // text is held in memory meanwhile.
    const QList<JsonFile::StoredText> texts = m_jsonStore->takeItemTexts();
    const QList<WorkspacePointer> &items = m_jsonStore->items();
    m_textsInFile.clear();
    m_textsAsRead.clear();
    const bool textsKnown = m_jsonStore->readStatus() == JsonFile::ReadStatus::read && texts.size() == items.size();
    const bool fileIsCurrent = textsKnown && m_jsonStore->itemTextsInSavesLayout();
    EncodedTexts places;
    if (textsKnown) {
        places.reserve(items.size());
        m_textsInFile.reserve(items.size());
        m_textsAsRead.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (texts.at(i).isNull())
                continue;
            places.insert(items.at(i)->jsonRevision(), texts.at(i));
            m_textsInFile.insert(items.at(i)->jsonRevision());
            m_textsAsRead.insert(items.at(i)->jsonRevision());
        }
    }
    // The places belong to the writer, which finds each text in the file as its last write
    // left it: they are handed over behind the writes already asked for.
    writeQueue().async([this, places = std::move(places)]() mutable { m_filePlaces = std::move(places); });
    m_storedRevisions.clear();
    if (m_jsonStore->readStatus() == JsonFile::ReadStatus::read) {
        for (const WorkspacePointer &workspace : items)
            m_storedRevisions.insert(workspace->jsonRevision());
    }
    m_lastWriteSucceeded = true;
    m_lastWriteError.clear();
    installWorkspaces(items, Install::whole, fileIsCurrent ? Save::ifChanged : Save::always);
}

void WorkspaceStore::installWorkspaces(QList<WorkspacePointer> workspaces, Install how, Save save)
{
    for (const WorkspacePointer &workspace : std::as_const(workspaces))
        workspace->setDelegate(this);
    if (how == Install::whole) {
        m_workspaces = std::move(workspaces);
        Q_EMIT workspacesReset();
    } else {
        applyListChange(m_workspaces, std::move(workspaces),
            ListChangeSteps {
                .removed = [this](int first, int last) { Q_EMIT workspacesRemoved(first, last); },
                .moved = [this](int from, int to) { Q_EMIT workspaceMoved(from, to); },
                .reordered = [this] { Q_EMIT workspacesReordered(); },
                .inserted = [this](int first, int last) { Q_EMIT workspacesInserted(first, last); },
                .reset = [this] { Q_EMIT workspacesReset(); },
            });
    }
    m_dataChangeDelegates.call([this](WorkspaceStoreDataChangeDelegate &delegate) {
        delegate.workspaceStoreDidChange(*this, this, QStringLiteral("workspaces"));
    });
    Q_EMIT workspacesChanged();
    if (save == Save::always)
        scheduleSave();
}

void WorkspaceStore::setWorkspaces(QList<WorkspacePointer> workspaces)
{
    m_keepUnreadableFile = false;
    workspaces.removeIf([](const WorkspacePointer &workspace) { return !workspace; });
    installWorkspaces(std::move(workspaces), Install::stepByStep);
}

QList<WorkspacePointer> WorkspaceStore::activeWorkspaces() const
{
    QList<WorkspacePointer> result;
    for (const WorkspacePointer &workspace : m_workspaces) {
        if (!workspace->isTemplate() && !workspace->isArchived())
            result.append(workspace);
    }
    return result;
}

QList<WorkspacePointer> WorkspaceStore::templates() const
{
    QList<WorkspacePointer> result;
    for (const WorkspacePointer &workspace : m_workspaces) {
        if (workspace->isTemplate())
            result.append(workspace);
    }
    return result;
}

QList<WorkspacePointer> WorkspaceStore::archivedWorkspaces() const
{
    QList<WorkspacePointer> result;
    for (const WorkspacePointer &workspace : m_workspaces) {
        if (workspace->isArchived())
            result.append(workspace);
    }
    return result;
}

QList<std::shared_ptr<Separator>> WorkspaceStore::separators() const
{
    QList<std::shared_ptr<Separator>> result;
    for (const WorkspacePointer &workspace : activeWorkspaces())
        result.append(workspace->separators());
    return result;
}

WorkspaceElementPointer WorkspaceStore::element(const QString &id) const
{
    if (const auto found = m_elementsById.constFind(id); found != m_elementsById.cend()) {
        WorkspaceElementPointer element = found->lock();
        const Workspace *owner = element ? element->workspace() : nullptr;
        if (owner && element->id() == id && owner->elements().contains(element)
            && std::any_of(m_workspaces.cbegin(), m_workspaces.cend(),
                [owner](const WorkspacePointer &workspace) { return workspace.get() == owner; }))
            return element;
    }
    m_elementsById.clear();
    WorkspaceElementPointer first;
    for (const WorkspacePointer &workspace : m_workspaces) {
        for (const WorkspaceElementPointer &element : workspace->elements()) {
            const QString elementId = element->id();
            if (!m_elementsById.contains(elementId))
                m_elementsById.insert(elementId, element);
            if (!first && elementId == id)
                first = element;
        }
    }
    return first;
}

WorkspacePointer WorkspaceStore::workspace(const WorkspaceElement &containing) const
{
    const QString id = containing.id();
    for (const WorkspacePointer &workspace : m_workspaces) {
        const auto &elements = workspace->elements();
        if (std::any_of(elements.begin(), elements.end(),
                [&id](const WorkspaceElementPointer &element) { return element->id() == id; }))
            return workspace;
    }
    return nullptr;
}

WorkspacePointer WorkspaceStore::workspace(const QString &id) const
{
    for (const WorkspacePointer &workspace : m_workspaces) {
        if (workspace->id() == id)
            return workspace;
    }
    return nullptr;
}

void WorkspaceStore::add(const WorkspacePointer &workspace)
{
    insert(workspace, m_workspaces.size());
}

void WorkspaceStore::add(const QList<WorkspacePointer> &workspaces)
{
    QList<WorkspacePointer> list = m_workspaces;
    list.reserve(list.size() + workspaces.size());
    for (const WorkspacePointer &workspace : workspaces) {
        if (workspace)
            list.append(workspace);
    }
    if (list.size() == m_workspaces.size())
        return;
    const qsizetype first = m_workspaces.size();
    setWorkspaces(std::move(list));
    if (m_servedByApplication && m_indexer) {
        for (qsizetype i = first; i < m_workspaces.size(); ++i)
            m_indexer(m_workspaces.at(i));
    }
}

void WorkspaceStore::insert(const WorkspacePointer &workspace, qsizetype index)
{
    if (!workspace)
        return;
    Q_ASSERT_X(index >= 0 && index <= m_workspaces.size(), "WorkspaceStore::insert", "index out of range");
    index = std::clamp<qsizetype>(index, 0, m_workspaces.size());
    workspace->setDelegate(this);
    QList<WorkspacePointer> list = m_workspaces;
    list.insert(index, workspace);
    setWorkspaces(std::move(list));
    if (m_servedByApplication && m_indexer)
        m_indexer(workspace);
}

void WorkspaceStore::remove(const Workspace &workspace)
{
    const auto found = std::find_if(m_workspaces.cbegin(), m_workspaces.cend(),
        [&workspace](const WorkspacePointer &candidate) { return candidate->isEqual(workspace); });
    if (found == m_workspaces.cend())
        return;
    QList<WorkspacePointer> list = m_workspaces;
    list.removeAt(found - m_workspaces.cbegin());
    setWorkspaces(std::move(list));
}

void WorkspaceStore::requestSave()
{
    m_keepUnreadableFile = false;
    scheduleSave();
}

void WorkspaceStore::scheduleSave()
{
    ++m_changeCount;
    m_savePending = true;
    writeAction().perform();
}

bool WorkspaceStore::flush()
{
    // No event loop runs here: a quit must not deliver timers, bus calls or start-up steps
    // while it writes. What the throttle still holds back is taken now, and the writer, which
    // never waits for this thread, is waited for.
    if (m_writeQueue)
        m_writeQueue->waitUntilIdle();
    if (!m_jsonStore || m_keepUnreadableFile) {
        const bool nothingToWrite = !m_savePending;
        m_savePending = false;
        return nothingToWrite && m_jsonStore && m_lastWriteSucceeded;
    }
    // A write that failed is tried once more: the disk may have room again by now. So is one
    // that finished on the writer but whose outcome has not reached this thread (its notice
    // waits for an event loop that no longer runs): it may have failed.
    if (!std::exchange(m_savePending, false) && m_lastWriteSucceeded && m_writesInFlight == 0)
        return true;
    // Written here, after the writes before it: the file ends with the latest state, and the
    // notice comes before this returns, as the write does.
    QList<SavePiece> pieces = savePieces();
    EncodedTexts fresh;
    bool stale = false;
    Result<void> written = write(m_path, pieces, fresh, m_damagedFile.get(), stale);
    if (stale) {
        // Written again from the forms, which cannot be stale: the file ends with the list.
        dropStoredTexts();
        pieces = savePieces();
        fresh.clear();
        written = write(m_path, pieces, fresh, m_damagedFile.get(), stale);
    }
    keepEncoded(fresh);
    ++m_writeCount;
    noteWrite(++m_writeSequence, m_changeCount, revisionsOf(pieces),
        written ? QString() : written.error().localizedDescription());
    Q_EMIT didSave(written.has_value());
    return written.has_value();
}

void WorkspaceStore::workspaceDidChange(Workspace &workspace, QObject *changed, const QString &key)
{
    // A workspace that left the list may still name the store as its owner (a deleted one that a
    // window or a late download still holds): the file does not hold it, so its change writes
    // nothing, where it would otherwise rewrite the file with whatever the list holds by then.
    const qsizetype row = rowOf(workspace);
    if (row >= 0)
        requestSave();
    m_dataChangeDelegates.call([this, changed, &key](WorkspaceStoreDataChangeDelegate &delegate) {
        delegate.workspaceStoreDidChange(*this, changed, key);
    });
    if (changed == &workspace && row >= 0)
        Q_EMIT workspaceChanged(int(row), key);
}

void WorkspaceStore::workspaceNeedsSave(Workspace &workspace)
{
    if (rowOf(workspace) >= 0)
        requestSave();
}

qsizetype WorkspaceStore::rowOf(const Workspace &workspace) const
{
    const auto found = std::find_if(m_workspaces.cbegin(), m_workspaces.cend(),
        [&workspace](const WorkspacePointer &candidate) { return candidate.get() == &workspace; });
    return found == m_workspaces.cend() ? -1 : found - m_workspaces.cbegin();
}

QJsonArray WorkspaceStore::snapshot() const
{
    return JsonStore<Workspace>::jsonArray(m_workspaces);
}

LimitActionController &WorkspaceStore::writeAction()
{
    if (!m_writeAction) {
        // The throttle only says when: the list and its JSON are main-thread state, so the
        // snapshot is taken there, and only the snapshot goes to the writer. The throttle's
        // worker never waits for the main thread, so the main thread may wait for it.
        m_writeAction = std::make_unique<LimitActionController>(
            std::chrono::duration<double>(m_saveInterval).count(), QualityOfService::Default,
            LimitActionController::Action(
                [save = platform::whileAlive(this, [this] { runSave(); })] { platform::dispatchMain(save); }));
    }
    return *m_writeAction;
}

void WorkspaceStore::runSave()
{
    // A flush may have written what this run was asked for.
    if (!std::exchange(m_savePending, false))
        return;
    if (!m_jsonStore || m_keepUnreadableFile)
        return;
    // One write at a time, in the order of the snapshots. The store outlives the writes: it
    // waits for its queue before it goes. The writer never waits for this thread: the texts it
    // made come back with the future, and one that finds the workspace changed meanwhile is
    // dropped here.
    QList<SavePiece> pieces = savePieces();
    QList<quint64> revisions = revisionsOf(pieces);
    ++m_writesInFlight;
    const quint64 sequence = ++m_writeSequence;
    const quint64 changeCount = m_changeCount;
    auto writing = [this, path = m_path, pieces = std::move(pieces), damaged = m_damagedFile]() mutable {
        Written written;
        {
            const Result<void> result = write(path, pieces, written.texts, damaged.get(), written.stale);
            pieces.clear();
            if (!result)
                written.error = result.error().localizedDescription();
        }
        // The forms encoded here can be as large as the file: their pages go back instead of
        // staying in this thread's arena (platform/FreedMemory.h).
        platform::releaseFreedMemory();
        if (!written.stale)
            ++m_writeCount;
        return written;
    };
    platform::onFinished(platform::runAsync(writeQueue(), std::move(writing)), this,
        [this, sequence, changeCount, revisions = std::move(revisions)](const Written &written) {
            --m_writesInFlight;
            if (written.stale) {
                // Nothing was written. Unless a later write (a flush) has put the list in the
                // file since, the list is saved again, from the forms.
                if (sequence > m_notedWriteSequence) {
                    m_notedWriteSequence = sequence;
                    dropStoredTexts();
                    scheduleSave();
                }
                return;
            }
            keepEncoded(written.texts);
            noteWrite(sequence, changeCount, revisions, written.error);
            Q_EMIT didSave(written.error.isNull());
        });
}

QList<WorkspaceStore::SavePiece> WorkspaceStore::savePieces() const
{
    QList<SavePiece> pieces;
    pieces.reserve(m_workspaces.size());
    for (const WorkspacePointer &workspace : m_workspaces) {
        SavePiece piece {.revision = workspace->jsonRevision(), .stored = false, .object = {}};
        if (m_textsInFile.contains(piece.revision)) {
            piece.stored = true;
            piece.asRead = m_textsAsRead.contains(piece.revision);
        } else {
            // The piece holds the only copy of the form, and the writer lets each go once
            // encoded: a first save of a thousand workspaces never holds all their forms and
            // all their texts at once.
            piece.object = workspace->jsonObject();
            workspace->dropKeptJsonObject();
        }
        pieces.append(std::move(piece));
    }
    return pieces;
}

Result<void> WorkspaceStore::write(
    const QString &path, QList<SavePiece> &pieces, EncodedTexts &fresh, platform::DamagedFile *damaged, bool &stale)
{
    // The unchanged workspaces' texts are read from the file this write replaces (the temporary
    // file is renamed over it only at the end, and the open file keeps the bytes it had), one at
    // a time as the write reaches each: no text is held between saves, and the file is never
    // held whole.
    stale = false;
    QFile source(path);
    if (std::any_of(pieces.cbegin(), pieces.cend(), [](const SavePiece &piece) { return piece.stored; }))
        source.open(QIODevice::ReadOnly);
    // Where the part being made starts in the new file; the workspaces encoded, counted once
    // the file is written from them.
    qint64 at = 0;
    int encodedCount = 0;
    const auto element = [this, &pieces, &fresh, &source, &stale, &at, &encodedCount](qsizetype index) -> QByteArray {
        SavePiece &piece = pieces[index];
        if (piece.stored) {
            const JsonFile::StoredText place = m_filePlaces.value(piece.revision);
            const QByteArray text = JsonFile::readStoredText(source, place);
            if (text.isNull()) {
                // The file no longer holds what was read or written there: a null part stops the
                // write, and the file stays as the other program left it until the save is made
                // again from the forms.
                stale = true;
                return {};
            }
            if (piece.asRead) {
                // The file's text of a workspace unchanged since it was read: the dictionary it
                // holds is what the workspace was read from. Written as it is when it is the
                // saves' own encoding of that dictionary (a file this program wrote), else
                // re-encoded (a file of another layout is laid out as the saves lay it out).
                const QJsonDocument read = QJsonDocument::fromJson(text);
                if (read.isObject()) {
                    QByteArray canonical = JsonFile::encodedArrayElement(read.object());
                    if (canonical != text)
                        ++encodedCount;
                    fresh.insert(piece.revision, JsonFile::storedText(at, canonical));
                    return canonical;
                }
                // The text is an element of a file that parsed whole; should it not read as an
                // object on its own, it is written as it is rather than as anything less.
            }
            fresh.insert(piece.revision, {.offset = at, .length = text.size(), .digest = place.digest});
            return text;
        }
        QByteArray encoded = JsonFile::encodedArrayElement(std::exchange(piece.object, QJsonObject()));
        fresh.insert(piece.revision, JsonFile::storedText(at, encoded));
        ++encodedCount;
        return encoded;
    };
    const qsizetype count = pieces.size();
    const auto part = [count, &element, &stale, &at](qsizetype index) {
        if (stale)
            return QByteArray();
        QByteArray bytes = JsonFile::arrayFilePart(index, count, element);
        at += bytes.size();
        return bytes;
    };
    Result<void> written = JsonFile::writeAtomically(path, JsonFile::arrayFilePartCount(count), part, damaged);
    if (stale) {
        qCInfo(lcStore).noquote() << "The file changed since it was last read or written:" << path
                                  << "- it is written again from the workspaces";
        fresh.clear();
    } else if (!written) {
        // The file is as it was: what the store knew of it still holds.
        fresh.clear();
    } else {
        m_encodedWorkspaceCount += encodedCount;
        m_filePlaces = fresh;
    }
    return written;
}

void WorkspaceStore::keepEncoded(const EncodedTexts &fresh)
{
    // Only the texts of the revisions the list holds now are known to be in the file: a changed
    // or removed workspace's old text goes.
    QSet<quint64> kept;
    kept.reserve(m_workspaces.size());
    QSet<quint64> asRead;
    for (const WorkspacePointer &workspace : std::as_const(m_workspaces)) {
        const quint64 revision = workspace->jsonRevision();
        const bool written = fresh.contains(revision);
        if (!written && !m_textsInFile.contains(revision))
            continue;
        kept.insert(revision);
        if (!written && m_textsAsRead.contains(revision))
            asRead.insert(revision);
        // The text stands for the form now; the form is built again only when asked for.
        workspace->dropKeptJsonObject();
    }
    m_textsInFile = std::move(kept);
    m_textsAsRead = std::move(asRead);
}

void WorkspaceStore::dropStoredTexts()
{
    m_textsInFile.clear();
    m_textsAsRead.clear();
}

QList<quint64> WorkspaceStore::revisionsOf(const QList<SavePiece> &pieces)
{
    QList<quint64> revisions;
    revisions.reserve(pieces.size());
    for (const SavePiece &piece : pieces)
        revisions.append(piece.revision);
    return revisions;
}

void WorkspaceStore::noteWrite(quint64 sequence, quint64 changeCount, const QList<quint64> &revisions, const QString &error)
{
    // The outcome of a write that a later one (a flush at quit) overtook says nothing any more.
    if (sequence < m_notedWriteSequence)
        return;
    m_notedWriteSequence = sequence;
    m_lastWriteSucceeded = error.isNull();
    m_lastWriteError = error;
    if (!m_lastWriteSucceeded)
        return;
    m_storedRevisions = QSet<quint64>(revisions.cbegin(), revisions.cend());
    // The file now holds all that this run's copy held: a copy left beside it would tell the
    // next start of changes that are not lost.
    if (m_recoveryChangeCount && changeCount >= *m_recoveryChangeCount) {
        if (QFile::remove(m_recovery.path))
            qCInfo(lcStore).noquote() << "Saved after all; removed the copy" << m_recovery.path;
        m_recovery = {};
        m_recoveryChangeCount.reset();
    }
}

bool WorkspaceStore::hasUnsavedChanges() const
{
    // A file that did not read is left as it is on purpose until the user changes something:
    // what the list holds then is what was read, not an edit.
    if (!m_jsonStore || m_keepUnreadableFile)
        return false;
    return m_savePending || !m_lastWriteSucceeded;
}

QStringList WorkspaceStore::unsavedWorkspaceNames() const
{
    QStringList names;
    for (const WorkspacePointer &workspace : m_workspaces) {
        if (!m_storedRevisions.contains(workspace->jsonRevision()))
            names.append(workspace->name());
    }
    return names;
}

Result<WorkspaceStore::Recovery> WorkspaceStore::writeRecoveryFile()
{
    if (m_recoveryChangeCount == m_changeCount && QFileInfo(m_recovery.path).isFile())
        return m_recovery;
    // A later copy of this run takes the place of the earlier one: it holds all it held.
    Recovery recovery {m_recovery.path.isEmpty() ? freeRecoveryName(m_path) : m_recovery.path, true};
    Result<void> written = JsonStore<Workspace>::write(recovery.path, snapshot());
    if (!written) {
        // A disk that has no room for the whole list may still take the workspaces that
        // changed: they are what would otherwise be lost, the rest is in the file.
        QJsonArray changed;
        for (const WorkspacePointer &workspace : std::as_const(m_workspaces)) {
            if (!m_storedRevisions.contains(workspace->jsonRevision()))
                changed.append(workspace->jsonObject());
        }
        if (changed.isEmpty())
            return failure(written.error());
        recovery.holdsWholeList = false;
        written = JsonStore<Workspace>::write(recovery.path, changed);
        if (!written)
            return failure(written.error());
    }
    m_recovery = recovery;
    m_recoveryChangeCount = m_changeCount;
    return recovery;
}

QStringList WorkspaceStore::recoveryFiles(const QString &path)
{
    const QFileInfo info(path);
    // Only the names this store gives: not a temporary file a write left behind.
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(info.fileName() + recoveredInfix)
        + QStringLiteral("\\d{8}-\\d{6}(-\\d+)?$"));
    QStringList files;
    const QFileInfoList entries = info.dir().entryInfoList(
        {info.fileName() + recoveredInfix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (name.match(entry.fileName()).hasMatch())
            files.append(entry.absoluteFilePath());
    }
    return files;
}
