#pragma once

#include "session/UItemMapOptions.h"
#include "session/UTaskSession.h"

#include <QString>
#include <memory>
#include <vector>

class TConvertItem;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TSourceSetOptions;

// One copy job: its kind, source set, destination set, item map, row selection and
// error limit, in that order, and the convert item that each item of a run configures.
class TConvertSession : public TTaskSession {
public:
    // The factory makes the set and item map options of the kind; it must outlive the session.
    TConvertSession(TConvertSessionObjectFactory& factory,
                    std::unique_ptr<TConvertTypeOptions> convertTypeOptions);
    ~TConvertSession() override;

    void SaveToFile(const QString& fileName) override;
    // Loads every model from the kind's section and refreshes it; a kind left empty
    // comes from the file's extension.
    void LoadFromFile(const QString& fileName) override;
    bool SameAs(const TTaskSession& other) const override;
    void WriteToFile(const QString& fileName) override;
    bool IsBlank() const override;
    std::unique_ptr<TTaskSession> NewBlank() const override;
    // "From : " source "\r\n" "To : " destination.
    QString GetDescription() const override;

    int ItemCount() const;
    // The source table of item index, for reports; empty when the kind has no names.
    QString ItemName(int index) const;
    // Points the convert item at item index (0-based).
    void ConfigOne(int index);
    bool CanConvert() const;
    void AfterConvertOne(int index);
    void BeforeConvertAll();
    // What still fails once every item has run.
    QList<TRunFailure> AfterConvertAll();
    QString GetSourceName() const;
    QString GetDestName() const;

    TConvertTypeOptions& ConvertTypeOptions() const { return *FConvertTypeOptions; }
    TSourceSetOptions& SourceSetOptions() const { return *FSourceSetOptions; }
    TDestSetOptions& DestSetOptions() const { return *FDestSetOptions; }
    TItemMapOptions& ItemMapOptions() const { return *FItemMapOptions; }
    TConvertRowsSelectOptions& RowsSelectOptions() const { return *FRowsSelectOptions; }
    TConvertMiscOptions& MiscOptions() const { return *FMiscOptions; }
    TConvertItem& ConvertItem() const { return *FConvertItem; }
    TConvertSessionObjectFactory& Factory() const { return *FFactory; }

private:
    // The options section: the kind's, else "Convert".
    QString Section() const;
    std::vector<TDataConvertModel*> Models() const;

    TConvertSessionObjectFactory* FFactory;
    std::unique_ptr<TConvertTypeOptions> FConvertTypeOptions;
    std::unique_ptr<TSourceSetOptions> FSourceSetOptions;
    std::unique_ptr<TDestSetOptions> FDestSetOptions;
    std::unique_ptr<TItemMapOptions> FItemMapOptions;
    std::unique_ptr<TConvertRowsSelectOptions> FRowsSelectOptions;
    std::unique_ptr<TConvertMiscOptions> FMiscOptions;
    std::unique_ptr<TConvertItem> FConvertItem;
};
