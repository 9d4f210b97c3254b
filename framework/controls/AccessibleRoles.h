#pragma once

// Roles a screen reader needs that Qt's own accessibility does not give our widgets. A window
// made of a plain widget (the search window, settings, the tutorial, the importer) reads as a
// "filler", an anonymous pane: the reader neither announces it as a window when it comes up nor
// finds it with its window commands. A drawn line between parts of a window reads as an empty
// "frame", a container with nothing to say, and the handle between two panes as a grip with no
// name. With these roles the first reads as a frame (a dialog when it is one) named by its title,
// the second as a separator, which readers pass over, the third as "Resize".
namespace accessible_roles {

// Installs the roles for every widget made from then on; once per process, before the first
// window is shown (later calls do nothing).
void install();

} // namespace accessible_roles
