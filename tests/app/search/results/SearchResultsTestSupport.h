#pragma once

#include "app/models/search/SearchCommandSource.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/search/results/SearchResultController.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/MenuKinds.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <memory>

// The window side of the results page: what it was asked to do, in order.
class RecordingResultsHost : public SearchResultsHost
{
public:
    void showWorkspace(const WorkspacePointer &workspace) override { log.append(QStringLiteral("show ") + workspace->name()); }
    void closeWindow() override { log.append(QStringLiteral("close")); }
    bool isWindowActive() const override { return active; }

    QStringList log;
    bool active = true;
};

// Answers the given responses in turn, then the first button; keeps what it showed.
class AnsweringAlertPresenter : public AlertPresenter
{
public:
    AnsweringAlertPresenter(QList<Alert> &shown, QList<int> &answers)
        : m_shown(&shown)
        , m_answers(&answers)
    { }
    // What happens elsewhere while the alert is up, before it is answered.
    std::function<void()> whileShown;

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        if (whileShown)
            whileShown();
        answer({m_answers->isEmpty() ? int(alertFirstButtonReturn) : m_answers->takeFirst(), false});
    }

private:
    QList<Alert> *m_shown;
    QList<int> *m_answers;
};

// The fixture's store and application object (CoreTestSupport.h), and a results controller
// over them whose update follows typing after a millisecond.
class SearchResultsTest : public FixtureAppTest
{
protected:
    SearchResultController &make()
    {
        controller.reset();
        host.log.clear();
        controller = std::make_unique<SearchResultController>(*store, commands, app.get(), settings(), alertPresenter);
        controller->setUpdateDelay(std::chrono::milliseconds(1));
        controller->setHost(&host);
        // The program's index prepares its texts in the background; the rows follow.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !controller->isWaitingForIndex(); }));
        return *controller;
    }
    static platform::UserDefaults &settings() { return platform::UserDefaults::standard(); }

    // Sets the text and waits for the update it asks for.
    void type(const QString &text)
    {
        const std::optional<QString> &current = controller->searchText();
        if (current && *current == text)
            return;
        QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
        controller->setSearchText(text);
        ASSERT_TRUE(testing_support::waitUntil([&] { return updated.count() > 0; }));
    }
    QStringList shownNames() const { return rowTexts(controller->model()); }

    WorkspacePointer workspace(const QString &id) const { return store->workspace(id); }
    ActionPointer resource(const QString &id) const { return std::dynamic_pointer_cast<Action>(store->element(id)); }
    WorkspacePointer addWorkspace(const QString &name, const QStringList &resources, const QString &id = QString())
    {
        QList<WorkspaceElementPointer> elements;
        for (const QString &resourceName : resources)
            elements.append(testResource(resourceName));
        auto added = std::make_shared<Workspace>(id.isEmpty() ? name : id, name, elements, false, false, std::nullopt,
            std::nullopt, 0, QString());
        store->add(added);
        return added;
    }
    static ActionPointer testResource(const QString &name, Action::Launch launch = Action::Launch::manually)
    {
        auto kind = std::make_shared<TestActionType>();
        kind->target = QStringLiteral("t");
        return std::make_shared<Action>(name, name, launch, false, true, std::move(kind), 0, std::nullopt);
    }
    static ActionPointer onFinish(const QString &name) { return testResource(name, Action::Launch::onFinish); }
    // A resource of "Writing" that opens hidden.
    void hiddenResource(const QString &name)
    {
        const ActionPointer hidden = testResource(name);
        hidden->setIsHidden(true);
        QList<WorkspaceElementPointer> elements = workspace(QStringLiteral("w-1"))->elements();
        elements.append(hidden);
        workspace(QStringLiteral("w-1"))->setElements(elements);
    }
    static QStringList rowTexts(const QAbstractItemModel &model)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, 0).data().toString());
        return texts;
    }

    // The colon commands, when a test gives some.
    std::shared_ptr<SearchCommandSource> commands;
    QList<Alert> shownAlerts;
    QList<int> answers;
    AnsweringAlertPresenter alertPresenter {shownAlerts, answers};
    RecordingResultsHost host;
    std::unique_ptr<SearchResultController> controller;
};
