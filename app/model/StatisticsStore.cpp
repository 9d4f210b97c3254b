#include "app/model/StatisticsStore.h"

#include "app/model/AppPaths.h"
#include "app/model/JsonFile.h"
#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

StatisticsStore &StatisticsStore::shared()
{
    static StatisticsStore *store = new StatisticsStore(appPath(AppPath::statisticsJSON), appPath(AppPath::dataFolder));
    return *store;
}

StatisticsStore::StatisticsStore(QString path, QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_dataFolder(std::move(dataFolder))
{ }

StatisticsStore::~StatisticsStore() = default;

void StatisticsStore::report(const Error &error)
{
    if (StatisticsStoreDelegate *delegate = m_delegate.get())
        delegate->statisticsStoreDidFail(*this, error);
}

void StatisticsStore::load()
{
    m_loaded = true;
    m_damagedFile.reset();
    if (!QFileInfo::exists(m_dataFolder))
        QDir().mkpath(m_dataFolder);
    if (!QFileInfo::exists(m_path)) {
        const QByteArray fresh = QJsonDocument(RunCounter().jsonObject()).toJson(QJsonDocument::Compact);
        (void)JsonFile::writeAtomically(m_path, fresh);
    }

    const JsonFile::ReadResult file = JsonFile::read(m_path);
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
        m_runCounter = *decoded;
        (void)save();
        return;
    }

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
    const QByteArray bytes = QJsonDocument(m_runCounter.jsonObject()).toJson(QJsonDocument::Indented);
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
    (void)save();
}

void StatisticsStore::countRun(const ActionType &actionType)
{
    ensureLoaded();
    m_runCounter.countRun(actionType);
    (void)save();
}
