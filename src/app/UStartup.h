#pragma once

// What runs before the application object is made: the class registrations and the
// read of config.ini. Raises when the application data folder cannot be created.
void InitModules();
