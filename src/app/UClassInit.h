#pragma once

// Registers every class of the core library that is made by name. Runs once, before
// the first lookup in the class registry; calling it again does nothing.
void RegisterCoreClasses();
