/*
 * Builds list elements and expected texts from short names, reads a model back as text, and
 * records the signals it emits. A test fills a model, attaches the counter, changes the list, then
 * compares the row texts with the expected ones. The recorded signals tell how the change was
 * announced, which the texts alone cannot show.
 */
#pragma once

#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "tests/support/TestActionType.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

// A resource of the test kind with the name as its identifier.
inline ActionPointer testAction(const QString &name)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = QStringLiteral("t");
    return std::make_shared<Action>(
        name, name, Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt);
}

// The display texts of the model's rows, in order.
inline QStringList rowTexts(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data().toString());
    return texts;
}

// One letter a name: "abc" -> {"a", "b", "c"}.
inline QStringList letters(const char *text)
{
    QStringList result;
    // Each byte becomes one Latin-1 character up to the terminating zero, so an empty string gives
    // an empty list.
    for (const char *c = text; *c; ++c)
        result.append(QString(QLatin1Char(*c)));
    return result;
}

// Counts what a model told its views.
struct ModelSignals
{
    // Counting starts here, so signals from earlier setup are left out. The lambdas hold this
    // object's address while the connections last as long as the model: keep the counter in place,
    // and alive while the model can still signal.
    explicit ModelSignals(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, [this] { ++moves; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] { ++layouts; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [this] { ++insertions; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, [this] { ++removals; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
            &model, [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // Row ranges pile up in order of arrival, while the roles are those of the latest
                // signal alone.
                changedRows.append({topLeft.row(), bottomRight.row()});
                changedRoles = roles;
            });
    }
    int resets = 0;
    int moves = 0;
    int layouts = 0;
    int insertions = 0;
    int removals = 0;
    QList<std::pair<int, int>> changedRows;
    QList<int> changedRoles;
};
