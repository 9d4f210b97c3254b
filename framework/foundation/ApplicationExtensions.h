#pragma once

// Starts a new instance of the program after the delay (seconds) and asks the running one
// to quit. The new process waits in the background until the delay has passed; this one
// quits when its event loop next runs. Answers false, and quits nothing, when the new
// process could not be started. The new process is told that it replaces this one and waits
// for this one to give up the instance's name (ApplicationService::relaunchOption()).
// Main thread.
bool relaunch(double afterDelay);

// Asks the application to quit through its Quit event, delivered by its event loop: called
// before the loop runs, the application quits as soon as it runs (a Quit event delivered
// earlier would be lost). Whatever the program has open ends first. Main thread.
void terminateApplication();
