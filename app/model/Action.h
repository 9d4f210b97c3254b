#pragma once

#include "app/model/ActionType.h"
#include "app/model/WeakDelegate.h"
#include "app/model/WorkspaceDelegates.h"
#include "app/model/WorkspaceElement.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One resource of a workspace: identity and name, when it runs (by hand, when its
// workspace starts, when it finishes), an optional delay before an automatic run, the
// hidden and enabled flags and its run count. What it opens belongs to its kind object.
//
// Main-thread state. Every change of a stored property reaches the owner (the
// workspace, and through it the store) with the property's name as the key.
class Action : public WorkspaceElement, public ActionTypeDelegate
{
    Q_OBJECT

public:
    // One byte: it sits beside the flags, which tens of thousands of loaded resources each hold.
    enum class Launch : quint8 { manually = 0, onStart = 1, onFinish = 2 };

    Action(const QString &id, const QString &name, Launch launch, bool isHidden, bool isEnabled,
        std::shared_ptr<ActionType> type, qint64 numberOfRuns, std::optional<double> launchDelay);
    ~Action() override;

    static QString elementTypeIdentifier() { return QStringLiteral("action"); }
    static Result<std::shared_ptr<Action>> fromJson(const QJsonObject &dictionary);

    // The archived form that drags and copies between lists carry (a keyed archive).
    QByteArray archive() const;
    // None when the name, id, kind or launch text is missing or of another type.
    static std::shared_ptr<Action> fromArchive(const QByteArray &data);

    static std::optional<Launch> launchFromRawValue(int rawValue);
    // The case whose JSON text is exactly the text.
    static std::optional<Launch> launchFromString(const QString &text);
    static std::optional<Launch> launchFromScriptingCode(const QString &code);
    static QString jsonText(Launch launch);
    static QString scriptingCode(Launch launch);

    QString id() const override { return m_id; }
    QString elementIdentifier() const override { return elementTypeIdentifier(); }
    QJsonObject jsonObject() const override;
    WorkspaceElementPointer copyElement() const override { return copy(true); }
    QUrl previewItemURL() const override;
    QString previewItemTitle() const override { return {}; }

    // A new resource with a fresh id, run count 0 and a copy of the kind; without keepName
    // the name becomes "<name> (Copy)".
    std::shared_ptr<Action> copy(bool keepName) const;

    QString name() const { return m_name; }
    void setName(const QString &name);
    std::optional<double> launchDelay() const
    {
        return m_hasLaunchDelay ? std::optional<double>(m_launchDelay) : std::nullopt;
    }
    void setLaunchDelay(std::optional<double> launchDelay);
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool isHidden);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool isEnabled);
    Launch launch() const { return m_launch; }
    void setLaunch(Launch launch);
    // True exactly for onStart; setting it gives onStart or manually.
    bool isAutomatic() const { return m_launch == Launch::onStart; }
    void setIsAutomatic(bool isAutomatic);
    const std::shared_ptr<ActionType> &type() const { return m_type; }
    void setType(std::shared_ptr<ActionType> type);
    qint64 numberOfRuns() const { return m_numberOfRuns; }
    // A different value also counts one run of this kind in the run statistics.
    void setNumberOfRuns(qint64 numberOfRuns);
    // One run more: the count stops at the largest value, the run statistics count it still.
    void countRun();

    // The keys of the resource's dictionary that this version does not know, kept as read and
    // written back (copies keep them too).
    const QJsonObject &unknownJsonKeys() const { return m_unknownJsonKeys; }

    // True from asking the kind to open the target until launching ended, failed or
    // launchingStateTimeout() passed.
    bool isLaunching() const { return m_isLaunching; }
    void setIsLaunching(bool isLaunching);
    // How long a run may show as launching without news of its end: 2 seconds. Applies to the
    // runs that follow; tests shorten it.
    std::chrono::milliseconds launchingStateTimeout() const { return std::chrono::milliseconds(m_launchingStateTimeoutMs); }
    void setLaunchingStateTimeout(std::chrono::milliseconds timeout);

    // The owner told of every change: the workspace whose list holds the resource, unless
    // another delegate was set (an editor sets the workspace it will insert the resource in).
    ActionDelegate *delegate() const;
    void setDelegate(ActionDelegate *delegate);

    // Counts the run, waits for the launch delay when run automatically at start, then asks
    // the kind to open the target. The completion runs on the main thread with whether the
    // kind succeeded; it never runs when the resource is gone before its timer fires.
    void run(bool automatically, std::function<void(bool)> completion);
    // The step that clears isLaunching once (on the main thread); it also runs by itself
    // launchingStateTimeout() from now.
    std::function<void()> scheduleLaunchingStateReset();

    void actionTypeDidUpdate(ActionType &actionType) override;
    void actionTypeStoredFormDidChange(ActionType &actionType) override;

Q_SIGNALS:
    void isLaunchingChanged(bool isLaunching);
    // Around every assignment of the launch mode, changed or not.
    void isAutomaticAboutToChange();
    void isAutomaticChanged();

private:
    void didChange(const QString &key);

    // What almost no resource has, held apart: a delegate other than the workspace that holds
    // it (which WorkspaceElement already holds weakly), and the kinds it let go that may still
    // name it (see ~Action).
    struct Exceptions
    {
        std::optional<WeakDelegate<ActionDelegate>> otherDelegate;
        std::vector<std::weak_ptr<ActionType>> formerTypes;
    };
    Exceptions &exceptions();
    std::unique_ptr<Exceptions> m_exceptions;
    // The flags, the launch mode and the time-out (whole milliseconds) share one word.
    qint32 m_launchingStateTimeoutMs = 2000;
    bool m_isLaunching : 1 = false;
    bool m_isHidden : 1 = false;
    bool m_isEnabled : 1 = true;
    bool m_hasLaunchDelay : 1 = false;
    Launch m_launch = Launch::manually;
    QString m_name;
    double m_launchDelay = 0;
    std::shared_ptr<ActionType> m_type;
    qint64 m_numberOfRuns = 0;
    const QString m_id;
    QJsonObject m_unknownJsonKeys;
};

using ActionPointer = std::shared_ptr<Action>;
