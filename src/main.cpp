#include "app/UException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        std::fprintf(stderr, "rowferry: the command line is not built yet\n");
        return 1;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Rowferry");
    window.show();
    return app.exec();
}
