#pragma once

class TDBObjectFactory;

// The source and target database object factories, set by the application
// object and borrowed by every reader; never freed here.
struct TDBGlobalStore {
    static inline TDBObjectFactory* SourceDBObjectFactory = nullptr;
    static inline TDBObjectFactory* TargetDBObjectFactory = nullptr;
};
