#pragma once

#include <optional>
#include <string>

// What the program does before anything of Qt is loaded, shared by the front (`quillary`,
// app/front/main.cpp) and the program itself (`quillary-app`, app/main.cpp), which does it
// again when started directly: a later start hands its request over to the running instance
// and ends. Plain C++, so that the front links no Qt.
namespace early_start {

// The exit statuses other programs may rely on. A later start ends with exitSuccess once the
// running instance has queued its request, and with exitHandOverFailed when it did not take it
// (it is gone or hung; nothing was queued, trying again is safe).
inline constexpr int exitSuccess = 0;
inline constexpr int exitHandOverFailed = 1;
// Another copy of the program, which this one could not reach, is using the data folder;
// this copy touched nothing of it.
inline constexpr int exitDataInUse = 2;
// The program quit with changes to the workspaces that it could not write (a full disk, a
// folder it may not write); they are in a recovery file beside the data where there was room,
// and the log says where.
inline constexpr int exitUnsavedChanges = 3;
// The front found no program to start.
inline constexpr int exitProgramMissing = 127;

// The desktop entry's "Edit Workspaces" action, as an option and as the action it asks for.
inline constexpr char editWorkspacesOption[] = "--edit-workspaces";
inline constexpr char editWorkspacesAction[] = "edit-workspaces";
// Started by the bus for a request (the desktop's search, the login helper, a share).
inline constexpr char busActivatedOption[] = "--dbus-activated";

// The one instance's bus name and the object path derived from it, as the freedesktop rules
// derive it ("com.kivora.Quillary" -> "/com/kivora/Quillary").
std::string serviceName();
std::string objectPath();

// Hands the request of the arguments over when an instance runs: answers the exit status when
// it was asked, nothing when the program is to start as usual. Taken only where the arguments
// read as the application object would read them: UTF-8 in a UTF-8 locale, and no option but
// the two above (the application object takes its own options, such as -platform, out of the
// arguments; a start in place of a quitting instance waits for its name instead). A request
// that was refused is said on standard error.
std::optional<int> handOver(int argc, char **argv);

} // namespace early_start
