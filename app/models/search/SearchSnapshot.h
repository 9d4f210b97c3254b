#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QList>

#include <vector>

// The searchable workspaces and resources of one moment, index for index, with their prepared
// texts as property lists and packed for the matcher. The search index makes a new one after
// a change while an older one is still held; a results list keeps the one its rows came from,
// and with it the rows' objects, so that a row is two numbers instead of two strong references.
struct SearchSnapshot
{
    QList<WorkspacePointer> workspaces;
    // Name (1.0), note (0.5).
    std::vector<QList<FuzzyProperty>> workspaceProperties;
    FuzzyCorpus workspaceTexts;
    QList<ActionPointer> actions;
    // The workspace of each resource.
    QList<WorkspacePointer> actionWorkspaces;
    // The name (1.0).
    std::vector<QList<FuzzyProperty>> actionProperties;
    FuzzyCorpus actionTexts;
};
