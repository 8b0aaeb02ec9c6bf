#pragma once

#include "app/UDBConvertApp.h"

// The database-to-database copier family: both sides are PostgreSQL databases.
class TFerrybase : public TDBConvertApp {
public:
    void RunWindow() override;
    std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() override;
    bool IsDBToDB() const override;
    void InitSourceDBType() override;
    void InitTargetDBType() override;
};
