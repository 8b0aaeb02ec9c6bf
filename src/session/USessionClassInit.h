#pragma once

// Makes the options classes of the session kinds findable by name. Calling it again
// does nothing.
void RegisterSessionClasses();
