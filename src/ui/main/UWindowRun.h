#pragma once

#include <QApplication>

// The window run's Qt application: an error that escapes an event handler goes to
// the application object's handler (logged, shown) and the message loop goes on.
class TRowferryApplication : public QApplication {
    Q_OBJECT
public:
    TRowferryApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Lets the core application object open the main window and show error messages.
void RegisterWindowRun();
