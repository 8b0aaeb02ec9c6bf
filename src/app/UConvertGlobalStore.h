#pragma once

class TConvertSessionObjectFactory;

// The session object factory and the application's IsDBToDB answer, set when
// the application object is made; borrowed by every reader.
struct TConvertGlobalStore {
    static inline TConvertSessionObjectFactory* SessionObjectFactory = nullptr;
    static inline bool IsDBToDB = false;
};
