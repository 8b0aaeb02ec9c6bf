#pragma once

class TDBConvertObjectFactory;

// The source and target convert object factories, set by the application
// object and borrowed by every reader; never freed here.
struct TDBConvertGlobalStore {
    static inline TDBConvertObjectFactory* SourceConvertObjectFactory = nullptr;
    static inline TDBConvertObjectFactory* TargetConvertObjectFactory = nullptr;
};
