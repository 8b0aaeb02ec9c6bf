#pragma once

#include "app/UApp.h"

class TConvertSessionObjectFactory;
class TDBLogonOption;
class TSessionManager;

// Adds the conversion objects shared process-wide: the session object factory, and,
// once their classes exist, the session manager and the batch file creator.
class TConvertApp : public TApp {
public:
    ~TConvertApp() override;

    // Raises "TConvertApp not create." when there is no instance.
    static TConvertApp& GetInstance();
    int Run() override;

    virtual void InitObjects() = 0;
    virtual void DoneObjects() = 0;
    virtual std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() = 0;
    virtual bool IsDBToDB() const;
    virtual TDBLogonOption* GetSourceLogonOption() const = 0;
    virtual TDBLogonOption* GetTargetLogonOption() const = 0;

    TConvertSessionObjectFactory* GetSessionObjectFactory() const {
        return FSessionObjectFactory.get();
    }
    TSessionManager* GetSessionManager() const { return FSessionManager.get(); }

protected:
    // Raises the silent abort when an instance already exists; else becomes the instance.
    TConvertApp();
    // Makes the shared objects. Called right after construction, when the virtual
    // operations of the final class are in place; a failure is shown to the user,
    // the instance is destroyed and the silent abort raised.
    void CreateObjects();
    // Frees the instance and everything it owns.
    static void DestroyInstance();

private:
    void FreeObjects();

    std::unique_ptr<TConvertSessionObjectFactory> FSessionObjectFactory;
    std::unique_ptr<TSessionManager> FSessionManager;
};
