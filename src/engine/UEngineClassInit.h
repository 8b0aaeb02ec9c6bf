#pragma once

// Makes the engine's writers findable by name in the class registry.
void RegisterEngineClasses();
