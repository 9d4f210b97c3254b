#pragma once

#include <QString>

class ResourcePane;
class QWidget;

// The editor panes of the resource kinds by the kind's pane name (ActionType::paneIdentifier()).
namespace PaneFactory {

// A new pane for the name; null for a name no pane has.
ResourcePane *makeResourcePane(const QString &identifier, QWidget *parent = nullptr);

} // namespace PaneFactory
