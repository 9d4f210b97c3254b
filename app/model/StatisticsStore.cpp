/*
 * Keeps the run counts in memory and mirrors them to a JSON file. Counting loads the file if that
 * has not happened yet, changes the counter and hands its serialized bytes to a throttled writer
 * on another thread. The mutex guards just that hand-over; the counter itself stays with the
 * calling thread. save() bypasses the throttle, so it first waits for the writer. Failures of
 * either path end in report().
 */
#include "app/model/StatisticsStore.h"

#include "app/model/AppPaths.h"
#include "app/model/JsonFile.h"
#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"
#include "framework/foundation/LimitActionController.h"
#include "platform/Async.h"
#include "platform/Dispatch.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

StatisticsStore &StatisticsStore::shared()
{
    // Allocated once and never deleted, so its destructor does not run at exit: pending counts of
    // this store need a call to flush().
    static StatisticsStore *store = new StatisticsStore(appPath(AppPath::statisticsJSON), appPath(AppPath::dataFolder));
    return *store;
}

StatisticsStore::StatisticsStore(QString path, QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_dataFolder(std::move(dataFolder))
{ }

StatisticsStore::~StatisticsStore()
{
    // The counts of the last second are written before the store goes.
    flush();
    // Dropped here, while everything writePending() uses still exists. The mutex and the pending
    // bytes are declared after m_writeAction, so they would otherwise be destroyed before it.
    m_writeAction.reset();
}

void StatisticsStore::report(const Error &error)
{
    if (StatisticsStoreDelegate *delegate = m_delegate.get())
        delegate->statisticsStoreDidFail(*this, error);
}

void StatisticsStore::load()
{
    // Set before the outcome is known, so that a failed load is not repeated by ensureLoaded() at
    // the next count.
    m_loaded = true;
    m_damagedFile.reset();
    if (!QFileInfo::exists(m_dataFolder))
        QDir().mkpath(m_dataFolder);
    // A missing file is created with zero counts and then read like any other. The result of the
    // write is ignored because the read that follows decides what is reported.
    if (!QFileInfo::exists(m_path)) {
        const QByteArray fresh = QJsonDocument(RunCounter().jsonObject()).toJson(QJsonDocument::Compact);
        (void)JsonFile::writeAtomically(m_path, fresh);
    }

    const JsonFile::ReadResult file = JsonFile::read(m_path);
    // Starts as a failure, so a status other than read goes straight to the error path below.
    Result<RunCounter> decoded = failure(JsonStoreError::wrongFormatOfFile);
    QString why = file.errorText;
    if (file.status == JsonFile::ReadStatus::read) {
        if (file.document.isObject()) {
            decoded = RunCounter::fromJson(file.document.object());
            if (!decoded)
                why = decoded.error().localizedDescription();
        } else {
            decoded = failure(JsonStoreError::badFileStructure);
            why = QStringLiteral("the top level is not an object");
        }
    }
    if (decoded) {
        // Written back at once, which also turns the compact fresh file into the indented form.
        m_runCounter = *decoded;
        (void)save();
        return;
    }

    // The handle is kept in m_damagedFile and passed along with later writes. If there is no file
    // at all, there is nothing to keep and only the message is logged.
    if (file.status == JsonFile::ReadStatus::failed || QFileInfo::exists(m_path)) {
        m_damagedFile = std::make_shared<platform::DamagedFile>(m_path);
        qCWarning(lcStore).noquote() << "Error while reading the file:" << m_path << why << "- kept a copy at"
                                     << JsonFile::keptPlace(*m_damagedFile);
    } else {
        qCWarning(lcStore).noquote() << "Error while reading the file:" << m_path << why;
    }
    report(decoded.error());
}

Result<void> StatisticsStore::save()
{
    // A throttled write still under way must not land after this one with older counts.
    flush();
    const QByteArray bytes = QJsonDocument(m_runCounter.jsonObject()).toJson(QJsonDocument::Indented);
    // The last argument is null unless the latest load met a damaged file.
    Result<void> written = JsonFile::writeAtomically(m_path, bytes, m_damagedFile.get());
    if (!written)
        report(written.error());
    return written;
}

void StatisticsStore::ensureLoaded()
{
    // Counting before the start-up load would replace the counts on disk with new ones.
    if (!m_loaded)
        load();
}

void StatisticsStore::countWorkspaceRun()
{
    ensureLoaded();
    m_runCounter.countWorkspaceRun();
    scheduleSave();
}

void StatisticsStore::countRun(const ActionType &actionType)
{
    ensureLoaded();
    m_runCounter.countRun(actionType);
    scheduleSave();
}

void StatisticsStore::scheduleSave()
{
    // The counts are a handful of numbers: their bytes are made here, so that the writer
    // touches nothing the main thread owns.
    QByteArray bytes = QJsonDocument(m_runCounter.jsonObject()).toJson(QJsonDocument::Indented);
    {
        const std::lock_guard lock(m_pendingMutex);
        // Replaces bytes the writer has not taken yet, since only the latest state matters: if
        // counts 1, 2 and 3 come in one burst and 1 is written at once, the next write holds 3.
        m_pendingBytes = std::move(bytes);
        // Shared ownership keeps the handle alive for the writer even if load() resets
        // m_damagedFile meanwhile.
        m_pendingDamagedFile = m_damagedFile;
    }
    if (!m_writeAction) {
        // The throttle's worker writes and never waits for the main thread, so the main
        // thread may wait for it in flush().
        m_writeAction = std::make_unique<LimitActionController>(std::chrono::duration<double>(m_saveInterval).count(),
            QualityOfService::Background, LimitActionController::Action([this] { writePending(); }));
    }
    m_writeAction->perform();
}

void StatisticsStore::writePending()
{
    QByteArray bytes;
    std::shared_ptr<platform::DamagedFile> damaged;
    {
        const std::lock_guard lock(m_pendingMutex);
        // Taken out under the lock but written after it is released, so scheduleSave() never waits
        // for the disk. The empty array left behind makes a further call do nothing.
        bytes = std::exchange(m_pendingBytes, QByteArray());
        damaged = std::exchange(m_pendingDamagedFile, nullptr);
    }
    if (bytes.isEmpty())
        return;
    Result<void> written = JsonFile::writeAtomically(m_path, bytes, damaged.get());
    // Failed writes are counted too.
    ++m_writeCount;
    if (written)
        return;
    // The delegate expects the main thread, so the error is copied into the closure and sent there
    // instead of being reported from the writer.
    platform::dispatchMain(platform::whileAlive(this, [this, error = written.error()] { report(error); }));
}

void StatisticsStore::flush()
{
    // The writer exists only after the first throttled count; before that nothing can be pending.
    if (m_writeAction)
        m_writeAction->flush();
}
