#include "ui/main/UMainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Rowferry"));
    resize(900, 600);
}
