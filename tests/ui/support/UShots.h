#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TScriptedDialogs;
struct TSampleDatabases;

// What a screenshot function gets: the sample databases (shop_source, shop_target)
// and Save, which writes one picture of a window state.
class TShotContext {
public:
    TShotContext(TSampleDatabases& databases, QString outDir)
        : Databases(databases), FOutDir(std::move(outDir)) {}

    TSampleDatabases& Databases;
    // Shows the window, lets pending work and painting finish, and saves
    // OUTDIR/<name>.png.
    void Save(QWidget& window, const QString& name);
    // The same without waiting for background work: a window caught while work runs.
    void SaveWhileWorking(QWidget& window, const QString& name);
    const QStringList& Saved() const { return FSaved; }
    // The scripted dialog service in place, to answer or picture a modal dialog:
    //   shot.Dialogs().OnDialog("ViewDataForm", [&](QDialog& d) { shot.Save(d, "data-viewer"); });
    TScriptedDialogs& Dialogs() const;

private:
    QString FOutDir;
    QStringList FSaved;
};

using TShotFunction = void (*)(TShotContext&);
int RegisterShot(const char* name, TShotFunction function);
struct TRegisteredShot {
    QString Name;
    TShotFunction Function;
};
const QList<TRegisteredShot>& RegisteredShots();

// Defines a screenshot function, run by "rowferry_shots OUTDIR [NAME]":
//   ROWFERRY_SHOT(logon_dialog) { TDBToDBLogonForm form; ...; shot.Save(form, "logon-source"); }
#define ROWFERRY_SHOT(Name)                                                                    \
    static void Shot_##Name(TShotContext& shot);                                               \
    [[maybe_unused]] static const int ShotRegistered_##Name = RegisterShot(#Name, Shot_##Name); \
    static void Shot_##Name(TShotContext& shot)
