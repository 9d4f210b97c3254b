/*
 * Stores a shortcut's name, input and output path, and runs the shortcut through the shortcuts
 * tool. runAsHidden() checks the name and prepares the input on the calling thread, queues the
 * tool on a serial queue, and handles the outcome back on the application object's thread. Errors
 * found before queuing are its return value; later ones go out through ShortcutRunReporter. The
 * input travels as a JSON text inside the resource's JSON, written by jsonText() and read by
 * fromJsonText(). New objects take their input from a setting, which read() and copy() then
 * replace.
 */
#include "app/resources/kinds/ShortcutActionType.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Application.h"
#include "app/model/Workspace.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

namespace {

// Written by jsonText() and looked up by fromJsonText(): changing one of these names makes inputs
// already stored unreadable.
const QString workspaceIDKey = QStringLiteral("workspaceID");
const QString fileKey = QStringLiteral("file");
const QString pathKey = QStringLiteral("path");

// Shortcuts run one after the other, in the order they were started, as they did when the
// tool ran on the main thread; but the interface no longer waits for them. The queue lives
// for the whole run (a tool still running at exit must not hold up the program's end).
platform::SerialQueue &shortcutsQueue()
{
    static auto *queue = new platform::SerialQueue(QStringLiteral("Shortcuts"));
    return *queue;
}

} // namespace

// --- ShortcutInput ---

QString ShortcutInput::jsonText() const
{
    QJsonObject object;
    switch (m_kind) {
    case Kind::workspaceID:
        object.insert(workspaceIDKey, QJsonObject());
        break;
    case Kind::file:
        object.insert(fileKey, QJsonObject {{pathKey, m_path}});
        break;
    }
    // In compact JSON a slash can only stand inside a string, where "\/" is the same slash.
    QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // The path "/tmp/a" is thus stored as "\/tmp\/a". fromJsonText() needs no reverse step, since
    // the JSON parser undoes the escape.
    text.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    return text;
}

std::optional<ShortcutInput> ShortcutInput::fromJsonText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const bool hasWorkspaceID = object.contains(workspaceIDKey);
    const bool hasFile = object.contains(fileKey);
    // Equal means both keys or neither, and in both cases the text does not say which input is
    // meant.
    if (hasWorkspaceID == hasFile)
        return std::nullopt;
    if (hasWorkspaceID)
        return object.value(workspaceIDKey).isObject() ? std::optional(workspaceID()) : std::nullopt;
    const QJsonValue file = object.value(fileKey);
    if (!file.isObject() || !file.toObject().value(pathKey).isString())
        return std::nullopt;
    return ShortcutInput::file(file.toObject().value(pathKey).toString());
}

// --- errors and reports ---

QString errorDomain(ShortcutActionTypeError)
{
    return QStringLiteral("ShortcutActionTypeError");
}

QString localizedDescription(ShortcutActionTypeError error)
{
    switch (error) {
    case ShortcutActionTypeError::noShortcutName:
        return QCoreApplication::translate("ShortcutActionTypeError", "No shortcut is chosen.");
    case ShortcutActionTypeError::noWorkspace:
        return QCoreApplication::translate(
            "ShortcutActionTypeError", "The shortcut's input is its workspace, but the resource is in no workspace.");
    }
    return {};
}

ShortcutRunReporter &ShortcutRunReporter::shared()
{
    static ShortcutRunReporter reporter;
    return reporter;
}

QString ShortcutRunReporter::alertTitle(const Error &error)
{
    if (error.is(ShortcutsError::commandError))
        return QCoreApplication::translate("ShortcutRunReporter", "Shortcuts Error", "Error Title");
    return QCoreApplication::translate("ShortcutRunReporter", "Error", "error title");
}

// --- ShortcutActionType ---

ShortcutActionType::ShortcutActionType()
    : m_input(initialInput())
{ }

ShortcutActionType::~ShortcutActionType() = default;

// Builds the kind's description once, on the first call, and hands out the same instance
// afterwards. Its JSON and archive readers both lead to read(), which always returns an object.
std::shared_ptr<const ActionTypeClass> ShortcutActionType::actionTypeClass()
{
    // No MIME data and no URL names a shortcut: shortcuts are added from their own list, by
    // name. Every title is the kind's name.
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::shortcut,
        // "Shortcut" in every language.
        .name = [] { return QStringLiteral("Shortcut"); },
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-shortcut")),
        .make = [] { return std::make_shared<ShortcutActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary); },
        .fromResourceIdentifier
        = [](const QString &shortcutName) -> ActionTypePointer { return fromResourceIdentifier(shortcutName); },
    });
    return instance;
}

std::optional<ShortcutInput> ShortcutActionType::initialInput()
{
    // Read at each call, so a change of the setting reaches objects made later and leaves existing
    // ones alone.
    const bool workspaceIDAsInput
        = ResourceDefaults::setting(ResourceDefaultsKey::setWorkspaceIDAsShortcutInput).toBool();
    return workspaceIDAsInput ? std::optional(ShortcutInput::workspaceID()) : std::nullopt;
}

std::shared_ptr<ShortcutActionType> ShortcutActionType::fromResourceIdentifier(const QString &shortcutName)
{
    // The constructor has already set the initial input, so a resource made from a name may start
    // with the workspace identifier as its input.
    auto kind = std::make_shared<ShortcutActionType>();
    kind->m_shortcutName = shortcutName;
    return kind;
}

std::shared_ptr<ShortcutActionType> ShortcutActionType::read(const QJsonObject &dictionary)
{
    // The constructor's initial input stays in place only if the "input" key is missing; the name
    // and the output path are overwritten in any case.
    auto kind = std::make_shared<ShortcutActionType>();
    kind->m_shortcutName = LenientJson::string(dictionary, QStringLiteral("shortcutName"));
    const auto input = dictionary.constFind(QStringLiteral("input"));
    // Only a missing key takes the initial input; null is a resource saved without input.
    if (input != dictionary.constEnd())
        kind->m_input = input->isString() ? ShortcutInput::fromJsonText(input->toString()) : std::nullopt;
    kind->m_outputPath = LenientJson::string(dictionary, QStringLiteral("outputPath"));
    return kind;
}

QJsonObject ShortcutActionType::jsonObject() const
{
    // An absent input must be written as null, not left out: read() would give a missing key the
    // initial input, and a resource without input would gain one.
    return QJsonObject {
        {QStringLiteral("identifier"), identifier()},
        {QStringLiteral("shortcutName"), jsonValueOrNull(m_shortcutName)},
        {QStringLiteral("input"), m_input ? QJsonValue(m_input->jsonText()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("outputPath"), jsonValueOrNull(m_outputPath)},
    };
}

ActionTypePointer ShortcutActionType::copy() const
{
    // Fields are assigned directly, not through the setters, so copying notifies nobody. Assigning
    // m_input also clears the constructor's initial input when the original has none. The pane
    // identifier and the preview URL are not carried over.
    auto copied = std::make_shared<ShortcutActionType>();
    copied->m_input = m_input;
    copied->m_shortcutName = m_shortcutName;
    copied->m_outputPath = m_outputPath;
    return copied;
}

bool ShortcutActionType::hasResource() const
{
    if (!m_shortcutName || m_shortcutName->isEmpty())
        return false;
    for (const ShortcutFolder &folder : ShortcutsManager::shortcutFolders()) {
        if (folder.shortcuts.contains(*m_shortcutName))
            return true;
    }
    return false;
}

void ShortcutActionType::setShortcutName(std::optional<QString> shortcutName)
{
    // An unchanged value sends no update, unlike in setInput().
    if (shortcutName == m_shortcutName)
        return;
    m_shortcutName = std::move(shortcutName);
    notifyDidUpdate();
}

void ShortcutActionType::setOutputPath(std::optional<QString> outputPath)
{
    if (outputPath == m_outputPath)
        return;
    m_outputPath = std::move(outputPath);
    notifyDidUpdate();
}

void ShortcutActionType::setInput(std::optional<ShortcutInput> input)
{
    m_input = std::move(input);
    notifyDidUpdate();
}

std::optional<QString> ShortcutActionType::inputPath() const
{
    if (m_input && m_input->kind() == ShortcutInput::Kind::file)
        return m_input->path();
    return std::nullopt;
}

void ShortcutActionType::setInputPath(const std::optional<QString> &path)
{
    // An empty path becomes no input at all, so a file input set here always has a path.
    setInput(path && !path->isEmpty() ? std::optional(ShortcutInput::file(*path)) : std::nullopt);
}

QStringList ShortcutActionType::runArguments(const QString &inputFilePath) const
{
    // The name "Resize" with the file input "/tmp/a.png" gives: run, Resize, -i, /tmp/a.png.
    // Without a name the second argument is empty; runAsHidden() refuses that case before it gets
    // here.
    QStringList arguments {QStringLiteral("run"), m_shortcutName.value_or(QString())};
    if (!m_input)
        return arguments;
    const QString input = m_input->kind() == ShortcutInput::Kind::workspaceID ? inputFilePath : m_input->path();
    // "-i" is added only together with its value. For the workspace input, leaving out
    // inputFilePath therefore gives a run without input.
    if (!input.isEmpty())
        arguments << QStringLiteral("-i") << input;
    return arguments;
}

std::optional<QString> ShortcutActionType::makeInputFile() const
{
    const QString path = QDir(QDir::tempPath()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const Action *owner = action();
    const Workspace *workspace = owner ? owner->workspace() : nullptr;
    // Checked before the file is opened, so a resource without a workspace leaves no file behind.
    if (!workspace)
        return std::nullopt;
    // A new file only: nothing already at the path is followed or written over. The tool
    // still runs when writing fails, and says what it makes of the input.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(workspace->id().toUtf8());
    // The file object closes, and so flushes, as the function returns, before the caller can pass
    // the path to the tool.
    return path;
}

// Prepares everything the run needs, queues it and returns. Success means only that the tool was
// queued. When this returns an error, onActionEndedLaunching is not called; otherwise the outcome
// handler sees to it. The first parameter has no effect.
Result<void> ShortcutActionType::runAsHidden(bool, std::function<void()> onActionEndedLaunching)
{
    if (!m_shortcutName || m_shortcutName->isEmpty())
        return failure(ShortcutActionTypeError::noShortcutName);
    std::optional<QString> inputFile;
    // A file input is passed by its own path; only the workspace identifier needs a temporary
    // file.
    if (m_input && m_input->kind() == ShortcutInput::Kind::workspaceID) {
        inputFile = makeInputFile();
        if (!inputFile)
            return failure(ShortcutActionTypeError::noWorkspace);
    }

    // The manager reads its setting here, on the main thread; the tool runs on the queue.
    ShortcutsManager manager;
    // Arguments, identifier and name are copied now: the tool runs later on another thread, when
    // this object may have changed or be gone. For the same reason the lambdas below do not
    // capture this.
    const QStringList arguments = runArguments(inputFile.value_or(QString()));
    const QString resourceId = action() ? action()->id() : QString();
    const QString shortcutName = *m_shortcutName;
    auto ended = std::move(onActionEndedLaunching);
    auto runTool = [manager, arguments]() -> Result<void> {
        // Without the application the run counts as a success: nothing is reported, and the
        // launching ends after the usual delay.
        if (!manager.isShortcutsAppInstalled())
            return {};
        const auto output = manager.run(arguments);
        // The tool's output is dropped; only its error is passed on.
        return output ? Result<void>() : Result<void>(failure(output.error()));
    };
    // The end is the application's to report, whatever became of this resource meanwhile.
    platform::onFinished(platform::runAsync(shortcutsQueue(), std::move(runTool)), QCoreApplication::instance(),
        [inputFile, ended, resourceId, shortcutName, lifetime = manager.inputFileLifetime(),
            endDelay = manager.launchEndDelay()](const Result<void> &outcome) {
            // Scheduled before the outcome is examined, so the file is removed after a failed run
            // too. The timer starts when the tool has ended, not when the file was made, so time
            // spent waiting in the queue does not count. The path is copied because this handler
            // is gone by then.
            if (inputFile) {
                QTimer::singleShot(lifetime, QCoreApplication::instance(),
                    [file = *inputFile] { platform::runAsync([file] { QFile::remove(file); }); });
            }
            // After a success the end is reported with a delay. The callback may be empty, so it
            // is tested before each call.
            if (outcome) {
                QTimer::singleShot(endDelay, QCoreApplication::instance(), [ended] {
                    if (ended)
                        ended();
                });
                return;
            }
            // The order matters: the launching ends before the failure is signalled, so receivers
            // of shortcutRunFailed() can count on it being over.
            if (ended)
                ended();
            Q_EMIT ShortcutRunReporter::shared().shortcutRunFailed(resourceId, shortcutName, outcome.error());
        });
    return {};
}

std::optional<QUrl> ShortcutActionType::previewURL() const
{
    // The name can be empty because only the application that handles such URLs is asked for, not
    // a shortcut.
    const auto url = ApplicationController(ShortcutsManager::openShortcutURL(QString())).defaultApplicationURL();
    return url ? std::optional(*url) : std::nullopt;
}

void ShortcutActionType::loadFallbackImage(bool, const QSizeF &size, ImageCompletion completion) const
{
    const auto url = previewURL();
    // The completion is called exactly once, before this function returns. The kind's own image
    // stands in when there is no handler application or no icon for it.
    completion(KindDescription::applicationIcon(url ? Application::fromUrl(*url) : std::nullopt, size).value_or(image()));
}

