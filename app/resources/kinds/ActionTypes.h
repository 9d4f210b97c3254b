#pragma once

// Registers the classes of the resource kinds built so far with ActionTypeStore, each at its
// place in the registry's fixed orders. The program calls it once at start-up, before the
// first registry is made (reading workspaces.json needs it); calling it again changes nothing.
void registerActionTypes();
