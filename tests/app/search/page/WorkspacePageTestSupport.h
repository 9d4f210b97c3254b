#pragma once

#include "app/model/Separator.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/page/WorkspacePageRows.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModel>

#include <memory>

// Answers the given responses in turn, then the first button; keeps what it showed.
class AnsweringAlerts : public AlertPresenter
{
public:
    QList<Alert> shown;
    QList<int> answers;

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        shown.append(alert);
        answer({answers.isEmpty() ? int(alertFirstButtonReturn) : answers.takeFirst(), false});
    }
};

// The fixture's store and application object (CoreTestSupport.h) and a workspace "Desk" of
// the store whose list shows what the page hides: a separator first, a disabled resource,
// then the resources the page lists.
//
//   Desk: "Tools" (separator), off (disabled), one, two (runs on start), bye (runs on finish)
class WorkspacePageTest : public FixtureAppTest
{
protected:
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        desk = addWorkspace(QStringLiteral("desk"), QStringLiteral("Desk"),
            {std::make_shared<Separator>(QStringLiteral("Tools")),
                resource(QStringLiteral("off"), Action::Launch::manually, false), resource(QStringLiteral("one")),
                resource(QStringLiteral("two"), Action::Launch::onStart),
                resource(QStringLiteral("bye"), Action::Launch::onFinish)});
        log.entries.clear();
    }

    static platform::UserDefaults &settings() { return platform::UserDefaults::standard(); }

    WorkspacePointer addWorkspace(const QString &id, const QString &name, QList<WorkspaceElementPointer> elements)
    {
        auto added = std::make_shared<Workspace>(
            id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
        // Given as a change, as the editor gives them: the workspace then hears its elements.
        added->setElements(std::move(elements));
        store->add(added);
        ownWorkspaces.append(added);
        return added;
    }
    static ActionPointer resource(const QString &id, Action::Launch launch = Action::Launch::manually,
        bool enabled = true, bool withTarget = true)
    {
        auto kind = std::make_shared<TestActionType>();
        kind->target = withTarget ? QStringLiteral("t") : QString();
        return std::make_shared<Action>(id, id, launch, false, enabled, std::move(kind), 0, std::nullopt);
    }
    // The resource of one of this test's own workspaces: in a whole-program run the shared
    // store may also hold what an earlier test saved late, under the same identifiers.
    ActionPointer element(const QString &id) const
    {
        for (const WorkspacePointer &workspace : ownWorkspaces) {
            for (const WorkspaceElementPointer &candidate : workspace->elements()) {
                if (candidate->id() == id)
                    return std::dynamic_pointer_cast<Action>(candidate);
            }
        }
        return nullptr;
    }
    static TestActionType &kind(const ActionPointer &action) { return static_cast<TestActionType &>(*action->type()); }

    static QStringList rowTexts(const QAbstractItemModel &model)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, 0).data().toString());
        return texts;
    }

    AnsweringAlerts pageAlerts;
    QList<WorkspacePointer> ownWorkspaces;
    WorkspacePointer desk;
};
