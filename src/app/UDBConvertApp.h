#pragma once

#include "app/UConvertApp.h"

class TDBConvertObjectFactory;
class TDBObjectFactory;

// Adds the source and target databases: a database object factory and a convert
// object factory for each side.
class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;

    // Raises "TDBConvertApp not create." when there is no instance.
    static TDBConvertApp& GetInstance();

    bool RunCommandLine() override;
    QString GetEnvironmentInfo() const override;
    void InitObjects() override;
    void DoneObjects() override;
    TDBLogonOption* GetSourceLogonOption() const override;
    TDBLogonOption* GetTargetLogonOption() const override;
    virtual void InitSourceDBType();
    virtual void InitTargetDBType();
    virtual bool IsSameDB() const;

    // "DB Type: ..." and "Version: ..." of a connected database; empty otherwise.
    QString GetSourceDBInfo() const;
    QString GetTargetDBInfo() const;

    const QString& SourceDBType() const { return FSourceDBType; }
    const QString& TargetDBType() const { return FTargetDBType; }
    TDBObjectFactory* GetSourceDBFactory() const { return FSourceDBFactory.get(); }
    TDBObjectFactory* GetTargetDBFactory() const { return FTargetDBFactory; }
    TDBConvertObjectFactory* GetSourceConvertFactory() const { return FSourceConvertFactory.get(); }
    TDBConvertObjectFactory* GetTargetConvertFactory() const { return FTargetConvertFactory.get(); }

    // The source and target type names of a code name "<source>To<target>" ("PGToPG").
    static std::pair<QString, QString> TypesFromCodeName(const QString& codeName);

protected:
    explicit TDBConvertApp(QString codeName = {});
    void SetSourceDBType(const QString& typeName) { FSourceDBType = typeName; }
    void SetTargetDBType(const QString& typeName) { FTargetDBType = typeName; }

private:
    QString FCodeName;
    QString FSourceDBType;
    QString FTargetDBType;
    std::unique_ptr<TDBObjectFactory> FSourceDBFactory;
    std::unique_ptr<TDBObjectFactory> FOwnedTargetDBFactory;
    TDBObjectFactory* FTargetDBFactory = nullptr; // the source factory when IsSameDB
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvertFactory;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvertFactory;
};
