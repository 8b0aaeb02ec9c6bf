#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME and XDG_DATA_HOME at a fresh folder for the life of the object, so
// known SSH host keys and data files never leak between tests.
class TTempHome {
public:
    TTempHome() : FOldHome(qgetenv("HOME")), FOldData(qgetenv("XDG_DATA_HOME")) {
        qputenv("HOME", FDir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (FDir.path() + "/data").toUtf8());
    }
    ~TTempHome() {
        qputenv("HOME", FOldHome);
        qputenv("XDG_DATA_HOME", FOldData);
    }
    TTempHome(const TTempHome&) = delete;
    TTempHome& operator=(const TTempHome&) = delete;

    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOldHome, FOldData;
};
