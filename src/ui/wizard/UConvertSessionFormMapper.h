#pragma once

#include <QList>

class TDataConvertController;

// Loads, saves and validates every top controller of a wizard at once.
class TConvertSessionFormMapper {
public:
    void AddController(TDataConvertController* controller) { FControllers << controller; }
    void LoadSessionOptions();
    void SaveSessionOptions();
    // Stops at the first controller that refuses.
    bool IsSessionOptionsValid();

private:
    QList<TDataConvertController*> FControllers;
};

class TConvertSession;

// Loads a session file into the controllers and saves their state where the user says.
class TConvertSessionSaveLoadAgent {
public:
    explicit TConvertSessionSaveLoadAgent(TConvertSessionFormMapper& mapper) : FMapper(mapper) {}
    void SetSession(TConvertSession* session) { FSession = session; }

    void LoadSession(const QString& fileName);
    // Whether the session file exists afterwards.
    bool SaveSession();
    // Whether the page may close: asks to save a changed session first.
    bool QuerySaveOnClose();

private:
    TConvertSessionFormMapper& FMapper;
    TConvertSession* FSession = nullptr;
};
