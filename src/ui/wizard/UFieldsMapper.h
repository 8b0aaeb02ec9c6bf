#pragma once

#include "db/UNameValueList.h"

#include <QDialog>
#include <memory>

class TDestOptions;
class TFieldMapUIPackage;
class TSourceOptions;
class TTableFieldMapController;
namespace Ui {
class TMapFieldsDlg;
}

// "Map Fields": the column map of one pair of tables.
class TMapFieldsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget* parent = nullptr);
    ~TMapFieldsDlg() override;

private:
    std::unique_ptr<Ui::TMapFieldsDlg> FUi;
};

// Shows the column map of one source table in the dialog, from the map saved for it
// or a fresh map by name.
class TFieldsMapper {
public:
    TFieldsMapper();
    ~TFieldsMapper();

    void SetOptions(TSourceOptions* source, TDestOptions* dest);
    // The saved maps, source table name -> map text; not owned.
    void SetSavedMaps(TNameValueList* maps) { FSavedMaps = maps; }
    // Whether the user pressed OK.
    bool Execute(const QString& key);
    void PrepareDefaultMap();
    QString GetMapText() const;
    // Validates the dialog's map as the page does.
    TMapFieldsDlg& Dialog() const { return *FDialog; }
    TTableFieldMapController& Controller() const { return *FController; }

private:
    std::unique_ptr<TMapFieldsDlg> FDialog;
    std::unique_ptr<TFieldMapUIPackage> FPackage;
    std::unique_ptr<TTableFieldMapController> FController;
    TNameValueList* FSavedMaps = nullptr;
    QString FKey;
};
