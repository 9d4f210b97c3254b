#include "app/scripting/ScriptingCommands.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/Application.h"
#include "app/model/GlobalActionStore.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/scripting/Logging.h"
#include "app/scripting/ScriptingError.h"
#include "framework/foundation/FuzzyMatcher.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <numeric>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ScriptingCommands", text);
}

Error notFound(const QString &identifier)
{
    return Scripting::error(ScriptingError::notFound, tr("Nothing has the identifier \"%1\"").arg(identifier));
}

// The query without the blanks at its ends that are not line breaks: spaces, tabs and the
// other space separators.
QString trimmedBlanks(const QString &text)
{
    auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString canonical(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

// Whether the canonical path is the folder or lies inside it (whole path elements only).
bool isInside(const QString &path, const QString &folder)
{
    const QString root = canonical(folder);
    if (root.isEmpty() || path.isEmpty())
        return false;
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

} // namespace

ScriptingCommands::ScriptingCommands(App &app, IntentDataSources &sources)
    : m_app(&app)
    , m_sources(&sources)
{ }

ScriptingCommands::~ScriptingCommands() = default;

Result<void> ScriptingCommands::show(const QString &identifier)
{
    if (!m_app || !m_app->showInSearch(identifier))
        return failure(notFound(identifier));
    return {};
}

Result<void> ScriptingCommands::edit(const QString &identifier)
{
    if (!m_app)
        return failure(Scripting::error(ScriptingError::failed, {}));
    if (identifier.isEmpty()) {
        m_app->showEditor();
        return {};
    }
    const WorkspacePointer workspace = m_app->workspaceStore().workspace(identifier);
    if (!workspace) {
        m_app->showEditor();
        return failure(notFound(identifier));
    }
    m_app->showWorkspaceInEditor(workspace);
    return {};
}

void ScriptingCommands::startWorkspace(const QString &identifier, bool finishActive, Reply<bool> reply)
{
    const WorkspacePointer workspace = m_app ? m_app->workspaceStore().workspace(identifier) : nullptr;
    if (!workspace) {
        reply(failure(notFound(identifier)));
        return;
    }
    m_sources->startWorkspace(SimpleWorkspace(workspace), finishActive, [reply](bool started) { reply(started); });
}

bool ScriptingCommands::finishWorkspace()
{
    return m_sources->finishCurrentWorkspace();
}

void ScriptingCommands::launchResource(const QString &identifier, Reply<bool> reply)
{
    const WorkspaceElementPointer element = m_app ? m_app->workspaceStore().element(identifier) : nullptr;
    if (!element) {
        reply(failure(notFound(identifier)));
        return;
    }
    m_sources->launchResource(SimpleResource(element), [reply](bool launched) { reply(launched); });
}

Result<QString> ScriptingCommands::createResource(const QString &urlText, const QString &workspaceIdentifier)
{
    // Parsed as a browser's address field does: spaces become %20, nothing else is added.
    const QUrl url(urlText, QUrl::TolerantMode);
    if (urlText.isEmpty() || !url.isValid())
        return failure(Scripting::error(ScriptingError::invalidValue, tr("\"%1\" is not a URL").arg(urlText)));
    const WorkspacePointer workspace = m_app ? m_app->workspaceStore().workspace(workspaceIdentifier) : nullptr;
    if (!workspace)
        return failure(notFound(workspaceIdentifier));
    const std::optional<SimpleResource> made = m_sources->createResource(url, SimpleWorkspace(workspace));
    if (!made)
        return failure(Scripting::error(ScriptingError::failed, tr("No resource can be made from \"%1\"").arg(urlText)));
    // A file the program cannot read: the user is asked for access before it is run.
    m_app->requestAccessIfNeeded(made->action());
    return made->id();
}

QString ScriptingCommands::createWorkspace(const QString &name)
{
    return m_sources->addWorkspace(name).id();
}

Result<void> ScriptingCommands::deleteWorkspace(const QString &identifier)
{
    if (!m_sources->removeWorkspace(identifier))
        return failure(notFound(identifier));
    return {};
}

void ScriptingSearchResults::forEach(
    const std::function<void(const QString &, const QString &, const QString &, const QString &)> &visit) const
{
    if (!snapshot)
        return;
    static const QString workspaceKind = QStringLiteral("workspace");
    static const QString resourceKind = QStringLiteral("resource");
    for (const qsizetype index : workspaces) {
        const Workspace &workspace = *snapshot->workspaces.at(index);
        visit(workspace.id(), workspaceKind, workspace.name(), QString());
    }
    for (const qsizetype index : resources) {
        const Action &resource = *snapshot->actions.at(index);
        const WorkspacePointer &owner = snapshot->actionWorkspaces.at(index);
        visit(resource.id(), resourceKind, resource.name(), owner ? owner->name() : QString());
    }
}

QList<ScriptingSearchRecord> ScriptingSearchResults::records() const
{
    QList<ScriptingSearchRecord> list;
    list.reserve(size());
    forEach([&list](const QString &identifier, const QString &kind, const QString &title, const QString &details) {
        list.append({identifier, kind, title, details});
    });
    return list;
}

namespace {

// How many rows ahead of the one being written its objects are asked of the memory.
constexpr std::size_t prefetchDistance = 16;
// The rows of packedRows() that one thread writes at a time.
constexpr std::size_t rowsPerPiece = 512;

// Writes the texts of packedRows(), each its length and its UTF-8, into bytes of its own. Room
// is made once a row for its texts at their longest, and a text of ASCII (nearly every name and
// identifier) is narrowed in place: a resize, an encoder call and a truncation for each text
// cost more than the rest of its row.
class PackedWriter
{
public:
    explicit PackedWriter(qsizetype expected) { m_bytes.resize(std::max<qsizetype>(expected, 64)); }

    // Room for a row whose texts hold these many UTF-16 units (three bytes each at most).
    void reserveRow(qsizetype units)
    {
        const qsizetype needed = m_used + 4 * 4 + 3 * units;
        if (needed > m_bytes.size())
            m_bytes.resize(std::max(needed, 2 * m_bytes.size()));
    }
    void append(QStringView text)
    {
        char *const start = m_bytes.data() + m_used + 4;
        const char16_t *const units = text.utf16();
        const qsizetype size = text.size();
        qsizetype ascii = 0;
        while (ascii < size && units[ascii] < 0x80) {
            start[ascii] = char(units[ascii]);
            ++ascii;
        }
        char *end = start + ascii;
        if (ascii < size) {
            end = m_encoder.appendToBuffer(end, text.sliced(ascii));
            if (m_encoder.hasError()) {
                // An unpaired surrogate: written as QString::toUtf8 writes it, as the texts of
                // SearchRows have it.
                m_encoder.resetState();
                const QByteArray utf8 = text.toUtf8();
                end = std::copy(utf8.cbegin(), utf8.cend(), start);
            }
        }
        qToLittleEndian(quint32(end - start), start - 4);
        m_used = end - m_bytes.constData();
    }
    qsizetype size() const { return m_used; }
    const char *data() const { return m_bytes.constData(); }
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
    QStringEncoder m_encoder {QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

QByteArray ScriptingSearchResults::packedRows() const
{
    if (!snapshot)
        return {};
    static const QString workspaceKind = QStringLiteral("workspace");
    static const QString resourceKind = QStringLiteral("resource");
    PackedWriter writer(qsizetype(size()) * 96);
    for (const qsizetype index : workspaces) {
        const Workspace &workspace = *snapshot->workspaces.at(index);
        const QString id = workspace.id();
        const QString name = workspace.name();
        writer.reserveRow(id.size() + workspaceKind.size() + name.size());
        writer.append(id);
        writer.append(workspaceKind);
        writer.append(name);
        writer.append(QStringView());
    }
    if (resources.empty())
        return writer.take();
    // The results come best first, which scatters them over the store: taken in that order,
    // each row waited for its resource, its texts and its workspace one after the other from
    // all over the heap (about a microsecond a row). They are written in the order of the
    // snapshot instead, where the resources lie as they were read, with the objects of the
    // rows ahead already asked for, and then put best first.
    std::vector<std::pair<qsizetype, std::size_t>> byPosition(resources.size());
    for (std::size_t rank = 0; rank < resources.size(); ++rank)
        byPosition[rank] = {resources[rank], rank};
    std::sort(byPosition.begin(), byPosition.end());
    // Even in that order most of a row's time is the wait for its texts (each copy of a text
    // waits for its header), and one thread waits for one at a time: the rows are written in
    // pieces, by the caller and the matcher's threads side by side, each into bytes of its
    // own. The caller waits only for pieces already claimed, as the matcher's search does; the
    // objects are changed on this thread alone, which is here until the last piece is written.
    struct Span
    {
        std::uint32_t piece = 0;
        std::uint32_t length = 0;
        qsizetype begin = 0;
    };
    struct Pieces
    {
        const std::vector<std::pair<qsizetype, std::size_t>> *byPosition = nullptr;
        const QList<ActionPointer> *actions = nullptr;
        const QList<WorkspacePointer> *owners = nullptr;
        std::size_t count = 0;
        std::vector<std::optional<PackedWriter>> written;
        // Where each row, by rank, was written.
        std::vector<Span> spans;
        std::atomic<std::size_t> next {0};
        std::latch done;
        explicit Pieces(std::size_t pieceCount)
            : count(pieceCount)
            , written(pieceCount)
            , done(std::ptrdiff_t(pieceCount))
        { }
        void work()
        {
            for (std::size_t piece = next++; piece < count; piece = next++) {
                write(piece);
                done.count_down();
            }
        }
        void write(std::size_t piece)
        {
            const std::size_t first = piece * rowsPerPiece;
            const std::size_t end = std::min(byPosition->size(), first + rowsPerPiece);
            PackedWriter &writer = written[piece].emplace(qsizetype(end - first) * 96);
            for (std::size_t at = first; at < end; ++at) {
                if (at + prefetchDistance < end) {
                    const qsizetype ahead = (*byPosition)[at + prefetchDistance].first;
                    const auto *object = reinterpret_cast<const char *>(actions->at(ahead).get());
                    __builtin_prefetch(object);
                    __builtin_prefetch(object + 64);
                    __builtin_prefetch(owners->at(ahead).get());
                }
                const auto [index, rank] = (*byPosition)[at];
                const Action &resource = *actions->at(index);
                const WorkspacePointer &owner = owners->at(index);
                const QString id = resource.id();
                const QString name = resource.name();
                const QString details = owner ? owner->name() : QString();
                const qsizetype begin = writer.size();
                writer.reserveRow(id.size() + resourceKind.size() + name.size() + details.size());
                writer.append(id);
                writer.append(resourceKind);
                writer.append(name);
                writer.append(details);
                spans[rank] = {std::uint32_t(piece), std::uint32_t(writer.size() - begin), begin};
            }
        }
    };
    const std::size_t pieceCount = (byPosition.size() + rowsPerPiece - 1) / rowsPerPiece;
    const auto pieces = std::make_shared<Pieces>(pieceCount);
    pieces->byPosition = &byPosition;
    pieces->actions = &snapshot->actions;
    pieces->owners = &snapshot->actionWorkspaces;
    pieces->spans.resize(byPosition.size());
    QThreadPool &pool = FuzzyMatcher::searchThreads();
    const std::size_t helpers = std::min(pieceCount - 1, std::size_t(pool.maxThreadCount()));
    // A helper that starts after the last piece was claimed finds nothing to do and touches
    // only what it holds.
    for (std::size_t h = 0; h < helpers; ++h)
        platform::startOnPool(pool, [pieces] { pieces->work(); });
    pieces->work();
    pieces->done.wait();
    QByteArray bytes = writer.take();
    qsizetype total = bytes.size();
    for (const std::optional<PackedWriter> &piece : pieces->written)
        total += piece->size();
    bytes.reserve(total);
    for (const Span &span : pieces->spans)
        bytes.append(pieces->written[span.piece]->data() + span.begin, span.length);
    return bytes;
}

QList<ScriptingSearchRecord> ScriptingCommands::searchForWorkspaces(const QString &query) const
{
    return findWorkspaces(query).records();
}

ScriptingSearchResults ScriptingCommands::findWorkspaces(const QString &query) const
{
    ScriptingSearchResults results;
    if (!m_app)
        return results;
    const SearchIndex &index = m_app->searchIndex();
    results.snapshot = index.snapshot();
    if (trimmedBlanks(query).isEmpty()) {
        results.workspaces.resize(std::size_t(results.snapshot->workspaces.size()));
        std::iota(results.workspaces.begin(), results.workspaces.end(), qsizetype(0));
        return results;
    }
    const FuzzyPattern pattern(query, index.options());
    for (const FuzzyMatch &match : FuzzyMatcher::search(pattern, results.snapshot->workspaceTexts))
        results.workspaces.push_back(match.index);
    return results;
}

QList<ScriptingSearchRecord> ScriptingCommands::search(const QString &query) const
{
    return find(query).records();
}

ScriptingSearchResults ScriptingCommands::find(const QString &query) const
{
    ScriptingSearchResults results;
    if (!m_app)
        return results;
    const SearchIndex &index = m_app->searchIndex();
    results.snapshot = index.snapshot();
    // The search window's own matcher over the same packed texts, so that the order is its.
    const FuzzyPattern pattern(query, index.options());
    const std::vector<FuzzyMatch> workspaceMatches = FuzzyMatcher::search(pattern, results.snapshot->workspaceTexts);
    const std::vector<FuzzyMatch> resourceMatches = FuzzyMatcher::search(pattern, results.snapshot->actionTexts);
    results.workspaces.reserve(workspaceMatches.size());
    for (const FuzzyMatch &match : workspaceMatches)
        results.workspaces.push_back(match.index);
    results.resources.reserve(resourceMatches.size());
    for (const FuzzyMatch &match : resourceMatches)
        results.resources.push_back(match.index);
    return results;
}

ScriptingCaller ScriptingCommands::callerOfProcess(qint64 processIdentifier)
{
    if (processIdentifier <= 0)
        return {};
    return platform::processAncestry(processIdentifier);
}

namespace {

// Whether the file is a script: run by the interpreter its first line names, which is then the
// process's program, the script one of its first arguments.
bool isScript(const QString &program)
{
    QFile file(program);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

bool runsProgram(const platform::ProcessRecord &process, const QString &program, bool script)
{
    if (!process.executable.isEmpty() && process.executable == program)
        return true;
    if (!script)
        return false;
    // "#!/bin/sh -e" gives the interpreter, its option, then the script; "#!/usr/bin/env
    // python3" leaves python3 with the script first.
    for (qsizetype i = 1; i < process.arguments.size() && i <= 2; ++i) {
        const QString &argument = process.arguments.at(i);
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QString path = QDir::isAbsolutePath(argument) || process.workingDirectory.isEmpty()
            ? argument
            : QDir(process.workingDirectory).filePath(argument);
        if (canonical(path) == program)
            return true;
    }
    return false;
}

} // namespace

bool ScriptingCommands::isStartedByProgram(const ScriptingCaller &caller, const QString &program)
{
    if (program.isEmpty() || caller.isEmpty())
        return false;
    const bool script = isScript(program);
    return std::ranges::any_of(
        caller, [&](const platform::ProcessRecord &process) { return runsProgram(process, program, script); });
}

Result<ActionPointer> ScriptingCommands::pluginResource(
    const QString &identifier, const ScriptingCaller &caller) const
{
    const WorkspaceElementPointer element = m_app ? m_app->workspaceStore().element(identifier) : nullptr;
    const ActionPointer action = std::dynamic_pointer_cast<Action>(element);
    const auto *kind = action ? dynamic_cast<const WorkspaceActionActionType *>(action->type().get()) : nullptr;
    if (!kind)
        return failure(Scripting::error(
            ScriptingError::notFound, tr("No plug-in resource has the identifier \"%1\"").arg(identifier)));
    const std::optional<Application> plugin = kind->application();
    const QString program = plugin ? canonical(plugin->executable()) : QString();
    if (!isStartedByProgram(caller, program)) {
        qCInfo(lcScripting) << "Refused the configuration of a plug-in resource to"
                            << (caller.isEmpty() ? QString() : caller.first().executable);
        return failure(Scripting::error(
            ScriptingError::accessDenied, tr("Only the plug-in of the resource may read or change its configuration")));
    }
    return action;
}

Result<QString> ScriptingCommands::configuration(
    const QString &resourceIdentifier, const ScriptingCaller &caller) const
{
    const auto action = pluginResource(resourceIdentifier, caller);
    if (!action)
        return failure(action.error());
    const auto *kind = dynamic_cast<const WorkspaceActionActionType *>((*action)->type().get());
    return kind->configuration().value_or(QString());
}

Result<void> ScriptingCommands::setConfiguration(
    const QString &resourceIdentifier, const QString &configuration, const ScriptingCaller &caller)
{
    const auto action = pluginResource(resourceIdentifier, caller);
    if (!action)
        return failure(action.error());
    auto *kind = dynamic_cast<WorkspaceActionActionType *>((*action)->type().get());
    kind->setConfiguration(configuration);
    return {};
}

Result<void> ScriptingCommands::checkPluginCaller(
    const QString &bundleIdentifier, const ScriptingCaller &caller) const
{
    if (!caller.isEmpty() && !bundleIdentifier.isEmpty()) {
        for (const Application &plugin : PluginApplicationsStore::shared().applications()) {
            if (plugin.identifier() == bundleIdentifier && isStartedByProgram(caller, canonical(plugin.executable())))
                return {};
        }
    }
    qCInfo(lcScripting) << "Refused the global configuration of" << bundleIdentifier << "to"
                        << (caller.isEmpty() ? QString() : caller.first().executable);
    return failure(Scripting::error(ScriptingError::accessDenied,
        tr("Only the installed plug-in \"%1\" may read or change its configuration").arg(bundleIdentifier)));
}

Result<QString> ScriptingCommands::globalConfiguration(
    const QString &bundleIdentifier, const ScriptingCaller &caller) const
{
    if (const auto allowed = checkPluginCaller(bundleIdentifier, caller); !allowed)
        return failure(allowed.error());
    return GlobalActionStore::shared().configuration(bundleIdentifier);
}

Result<void> ScriptingCommands::setGlobalConfiguration(
    const QString &bundleIdentifier, const QString &configuration, const ScriptingCaller &caller)
{
    if (const auto allowed = checkPluginCaller(bundleIdentifier, caller); !allowed)
        return failure(allowed.error());
    if (const auto saved = GlobalActionStore::shared().setConfiguration(bundleIdentifier, configuration); !saved)
        return failure(Scripting::error(ScriptingError::failed,
            tr("The configuration could not be saved: %1").arg(saved.error().localizedDescription())));
    return {};
}

QStringList ScriptingCommands::applicationsFolders() const
{
    if (m_applicationsFolders)
        return *m_applicationsFolders;
    return {QDir::homePath() + QStringLiteral("/Applications"), QStringLiteral("/Applications")};
}

QString ScriptingCommands::pluginFolderPath() const
{
    return m_app ? m_app->pathController().path(App::Path::pluginsFolder) : QString();
}

Result<QString> ScriptingCommands::pluginPath(const QString &fileName) const
{
    // Only a name: nothing that leads out of the folders searched.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".")
        || fileName == QLatin1String("..") || fileName.contains(QChar(0)))
        return failure(Scripting::error(
            ScriptingError::invalidValue, tr("\"%1\" is not the file name of a plug-in").arg(fileName)));
    const QString inPluginsFolder = pluginFolderPath() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(inPluginsFolder))
        return inPluginsFolder;
    for (const QString &folder : applicationsFolders()) {
        // Bundles are listed but never entered, so an application nested in one is not found.
        QStringList pending {folder};
        while (!pending.isEmpty()) {
            const QString current = pending.takeFirst();
            QDirIterator entries(current, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            while (entries.hasNext()) {
                const QString path = entries.next();
                const QFileInfo info = entries.fileInfo();
                if (info.fileName() == fileName)
                    return path;
                if (info.isDir() && !info.isSymLink() && !Application::isBundle(path))
                    pending.append(path);
            }
        }
    }
    return failure(Scripting::error(ScriptingError::notFound, tr("No plug-in \"%1\" was found").arg(fileName)));
}

bool ScriptingCommands::isPluginInstalled(const QString &path) const
{
    const QString resolved = canonical(path);
    if (resolved.isEmpty())
        return false;
    if (isInside(resolved, pluginFolderPath()))
        return true;
    for (const QString &folder : applicationsFolders()) {
        if (isInside(resolved, folder))
            return true;
    }
    return false;
}

void ScriptingCommands::installPlugin(Reply<bool> reply)
{
    if (!m_app) {
        reply(false);
        return;
    }
    m_app->openSettings(QStringLiteral("plugins"));
    if (QuillaryDefaults::boolValue(QuillaryDefaultsKey::suppressPluginInstallationGuide)) {
        reply(true);
        return;
    }
    Alert guide {tr("To install a plugin just drag and drop it into plugins list."),
        tr("Alternatively, you can click + button on the bottom-left, choose the file and click Install Plugin "
           "button."),
        {tr("OK")}, Alert::Style::informational};
    guide.showsSuppressionButton = true;
    AlertPresenter::shared().show(guide, nullptr, [reply = std::move(reply)](const AlertOutcome &outcome) {
        if (outcome.suppressionButtonChecked)
            QuillaryDefaults::setValue(QuillaryDefaultsKey::suppressPluginInstallationGuide, true);
        reply(true);
    });
}
