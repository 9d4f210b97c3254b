#pragma once

#include "app/resources/ResourceDefaultsKey.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What a shortcut is handed as its input: a file the user chose, or the identifier of the
// workspace that holds the resource (written to a temporary file for each run).
class ShortcutInput
{
public:
    enum class Kind { workspaceID, file };

    static ShortcutInput workspaceID() { return ShortcutInput(Kind::workspaceID, {}); }
    static ShortcutInput file(QString path) { return ShortcutInput(Kind::file, std::move(path)); }

    Kind kind() const { return m_kind; }
    // The file's path, used as stored; empty for the workspace identifier.
    const QString &path() const { return m_path; }

    // The stored text, a small compact JSON document: {"workspaceID":{}} or
    // {"file":{"path":"..."}}, slashes written as "\/" as the files have always held them.
    QString jsonText() const;
    // The input of a stored text (slashes escaped or not). None unless the text is a JSON object
    // with exactly one of "workspaceID" (any object) and "file" (an object with the text
    // "path"); other keys are ignored.
    static std::optional<ShortcutInput> fromJsonText(const QString &text);

    bool operator==(const ShortcutInput &) const = default;

private:
    ShortcutInput(Kind kind, QString path)
        : m_kind(kind)
        , m_path(std::move(path))
    { }

    Kind m_kind;
    QString m_path;
};

// The errors of a shortcut run that cannot start.
enum class ShortcutActionTypeError { noShortcutName, noWorkspace };
QString errorDomain(ShortcutActionTypeError);
QString localizedDescription(ShortcutActionTypeError error);

// Where the runs of shortcuts that failed after they were handed to the shortcuts tool are
// reported: the tool runs on a queue of its own, after runAsHidden() has answered. The
// application core shows the alert (alertTitle() and the error's description).
class ShortcutRunReporter : public QObject
{
    Q_OBJECT

public:
    // The one reporter of the program (main thread).
    static ShortcutRunReporter &shared();

    // "Shortcuts Error" for the tool's own messages, "Error" for anything else (such as a
    // tool that could not be started).
    static QString alertTitle(const Error &error);

Q_SIGNALS:
    // Emitted on the main thread, after the resource's launching has ended.
    void shortcutRunFailed(const QString &resourceId, const QString &shortcutName, const Error &error);
};

// The resource kind "shortcut": runs one of the user's shortcuts by its name through the
// shortcuts tool (ShortcutsManager), optionally with an input file. Made from a shortcut's
// name (ActionTypeClass::fromResourceIdentifier()), never from MIME data or a URL.
//
// Stored form: "identifier", "shortcutName", "input" (the input's JSON text) and
// "outputPath", absent values as null. Reading never fails: a value of the wrong type or an
// input text that does not read leaves the field empty; only a missing "input" takes the
// initial input (the workspace identifier while the setting "setWorkspaceIDAsShortcutInput",
// true by default, is on), so that a resource saved without input keeps none. The archived
// form is the stored form.
class ShortcutActionType final : public DescribedActionType<ShortcutActionType>, public ActionTypeWithPreview
{
public:
    ShortcutActionType();
    ~ShortcutActionType() override;

    // The kind's class, identifier "shortcut", named "Shortcut" in every language. It makes
    // the kind from a shortcut's name (fromResourceIdentifier()), never from MIME data or a
    // URL; reading JSON never fails (see above).
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();
    static QString workspaceIDAsInputSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::setWorkspaceIDAsShortcutInput).storedName();
    }
    // The input a new kind object starts with, from the setting as it is now.
    static std::optional<ShortcutInput> initialInput();

    // The kind for the shortcut of that name.
    static std::shared_ptr<ShortcutActionType> fromResourceIdentifier(const QString &shortcutName);

    // ActionType
    QJsonObject jsonObject() const override;
    ActionTypePointer copy() const override;
    // The name is among the shortcuts of the last loaded grouping
    // (ShortcutsManager::shortcutFolders()).
    bool hasResource() const override;
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return m_paneIdentifier; }
    void setPaneIdentifier(const QString &identifier) { m_paneIdentifier = identifier; }
    QUrl previewItemURL() const override { return m_previewItemURL; }
    void setPreviewItemURL(const QUrl &url) { m_previewItemURL = url; }

    // Hands the shortcut to the tool on the shortcuts queue and answers at once. Fails without
    // a shortcut name, and for the workspace-identifier input while the resource belongs to no
    // workspace. When the tool ran (or is not installed), the launching ends half a second
    // later; when the tool failed, it ends at once and ShortcutRunReporter reports the error.
    // The temporary input file is removed a second after the tool has ended.
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // The arguments of the tool for a run with the input file at inputFilePath (the
    // workspace-identifier input's temporary file).
    QStringList runArguments(const QString &inputFilePath = {}) const;
    // A new file in the temporary folder, named by a new UUID, holding the identifier of the
    // resource's workspace (UTF-8, no line break); none without a workspace.
    std::optional<QString> makeInputFile() const;

    std::optional<QString> shortcutName() const { return m_shortcutName; }
    void setShortcutName(std::optional<QString> shortcutName);
    std::optional<QString> outputPath() const { return m_outputPath; }
    void setOutputPath(std::optional<QString> outputPath);
    std::optional<ShortcutInput> input() const { return m_input; }
    // Always tells the delegate.
    void setInput(std::optional<ShortcutInput> input);
    // The file input's path; none for another input.
    std::optional<QString> inputPath() const;
    // A non-empty path makes a file input; none or the empty text, no input.
    void setInputPath(const std::optional<QString> &path);

    // ActionTypeWithPreview: the Shortcuts application (the desktop's handler of
    // "shortcuts://"), whose icon stands for every shortcut.
    std::optional<QUrl> previewURL() const override;
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;
    // Behind a lock: the preview controller keeps it from its own queues.

private:
    static std::shared_ptr<ShortcutActionType> read(const QJsonObject &dictionary);

    QUrl m_previewItemURL;
    std::optional<QString> m_shortcutName;
    std::optional<QString> m_outputPath;
    std::optional<ShortcutInput> m_input;
    QString m_paneIdentifier = QStringLiteral("ShortcutResource");
};
