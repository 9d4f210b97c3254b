#pragma once

#include "platform/Error.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

class ActionType;

// How often workspaces were started and resources opened, in total and per resource kind.
struct RunCounter
{
    qint64 workspace = 0;
    qint64 resource = 0;
    // Kind identifier -> openings; a kind never opened has no entry.
    QMap<QString, qint64> actionTypes;

    // One more opening of a resource of this kind.
    void countRun(const ActionType &actionType);
    // One more workspace start.
    void countWorkspaceRun() { countOnce(workspace); }
    // Counts stop at the largest value rather than wrap round to the smallest.
    static void countOnce(qint64 &count);

    // The form of statistics.json: "workspace", "resource" and "actionTypes".
    QJsonObject jsonObject() const;
    // All three keys are required, with integer counts.
    static Result<RunCounter> fromJson(const QJsonObject &dictionary);

    bool operator==(const RunCounter &) const = default;
};
