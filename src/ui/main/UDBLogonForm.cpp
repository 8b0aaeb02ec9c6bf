/*
 * Logon panel that turns the user's entries into a database connection. SetFormUseMode must run
 * first, since it finds the status label, the buttons and the recent-database list by object name
 * and wires the buttons. SetLogon then supplies the logon whose connection, tunnel and options the
 * accessors return. Connect validates, saves the controls into the logon options, runs the connect
 * off the window's thread and, once connected, records the logon name under the form's role.
 */
#include "ui/main/UDBLogonForm.h"

#include "app/UDBGlobalStore.h"
#include "app/ULogger.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UControls.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UHelp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TDBLogonForm::TDBLogonForm(QWidget* parent) : QWidget(parent) {}

TDBLogonForm::~TDBLogonForm() = default;

// Disconnecting first keeps repeated calls from wiring each button twice. The label starts as not
// connected, which in config mode is empty text.
void TDBLogonForm::SetFormUseMode(TFormUseMode mode) {
    FStatusLabel = GetControl<QLabel>(this, QStringLiteral("lblConnect"));
    FConnectButton = GetControl<QPushButton>(this, QStringLiteral("btnConnect"));
    FHelpButton = GetControl<QPushButton>(this, QStringLiteral("btnHelp"));
    FRecentCombo = GetControl<QComboBox>(this, QStringLiteral("cbbRecentDatabases"));
    disconnect(FConnectButton, nullptr, this, nullptr);
    disconnect(FHelpButton, nullptr, this, nullptr);
    connect(FConnectButton, &QPushButton::clicked, this, &TDBLogonForm::ConnectAndClose);
    connect(FHelpButton, &QPushButton::clicked, this, &TDBLogonForm::ShowHelp);
    FFormUseMode = mode;
    if (mode == TFormUseMode::fumConfig)
        FConnectButton->setMinimumWidth(FConnectButton->sizeHint().width() + 16);
    if (mode == TFormUseMode::fumSingleLogon)
        setWindowTitle(QStringLiteral("Logon - Rowferry"));
    if (mode == TFormUseMode::fumSwitchLogon) {
        FConnectButton->hide();
        FHelpButton->hide();
        FStatusLabel->hide();
    }
    ShowState(TState::NotConnected);
    FConnectButton->setText(mode == TFormUseMode::fumConfig ? QStringLiteral("Test Connection")
                                                            : QStringLiteral("Connect"));
}

// Refills the controls from the new logon each time one is set.
void TDBLogonForm::SetLogon(TDBLogon* logon) {
    FLogon = logon;
    InitControls();
}

TPgConnection* TDBLogonForm::Connection() const {
    return FLogon ? FLogon->GetConnection() : nullptr;
}

TSSHConnection* TDBLogonForm::SSHConnection() const {
    return FLogon ? FLogon->GetSSHConnection() : nullptr;
}

TDBLogonOption* TDBLogonForm::DBLogonOption() const {
    return FLogon ? FLogon->GetLogonOption() : nullptr;
}

// Source needs a source factory distinct from the target one; when one factory serves both, its
// connection is reported as Dest. A connection matching neither gives an empty role.
QString TDBLogonForm::Role() const {
    TDBObjectFactory* source = TDBGlobalStore::SourceDBObjectFactory;
    TDBObjectFactory* target = TDBGlobalStore::TargetDBObjectFactory;
    if (source && source != target && Connection() == source->GetConnection())
        return QStringLiteral("Source");
    if (target && Connection() == target->GetConnection())
        return QStringLiteral("Dest");
    return {};
}

void TDBLogonForm::ShowState(TState state) {
    // Until SetFormUseMode has found the label, nothing is shown.
    if (!FStatusLabel)
        return;
    const bool config = FFormUseMode == TFormUseMode::fumConfig;
    QString text;
    QString colour;
    switch (state) {
    case TState::Connecting:
        text = QStringLiteral("Connecting ...");
        break;
    case TState::Connected:
        text = config ? QStringLiteral("Successful!") : QStringLiteral("Connected.");
        colour = QStringLiteral("green");
        break;
    case TState::NotConnected:
        text = config ? QString() : QStringLiteral("Not Connected.");
        break;
    case TState::Failed:
        text = QStringLiteral("Cannot Connect.");
        colour = QStringLiteral("red");
        break;
    }
    FStatusLabel->setText(text);
    FStatusLabel->setStyleSheet(colour.isEmpty() ? QString()
                                                 : QStringLiteral("color: ") + colour + QLatin1Char(';'));
}

void TDBLogonForm::RefreshState() {
    // A form with no logon, or whose connection is not open, shows as not connected.
    ShowState(Connection() && Connection()->IsConnected() ? TState::Connected
                                                          : TState::NotConnected);
}

void TDBLogonForm::DoConnect() {
    TDBLogon* logon = FLogon;
    // Off the window's thread: an unreachable server takes up to the connect
    // timeout, and the window keeps painting meanwhile.
    RunWaiting([logon] { logon->Connect(); });
}

bool TDBLogonForm::Connect() {
    if (!ValidateInput())
        return false;
    ShowState(TState::Connecting);
    // Repainting now lets the Connecting text appear before the blocking connect starts.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Re-enables the form and restores the cursor whether the connect returns or throws.
    auto restore = qScopeGuard([this] {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    try {
        BeforeConnect();
        TDBLogonOption& option = *DBLogonOption();
        SaveControls(option);
        DoConnect();
        // The logon name is saved and remembered for the role only once the connection is open.
        if (Connection()->IsConnected()) {
            const QString name = option.GetLogonName(*Connection());
            option.SaveToRegistry(name);
            option.WriteLastLogonName(name, Role());
            TLog::GetLogger().Debug(QStringLiteral("TDBLogonForm.Connect: ") + option.GetDescription());
        }
        ShowState(TState::Connected);
    } catch (const std::exception& e) {
        ShowState(TState::Failed);
        // Any failure is rethrown as a TException, keeping the message when it already was one and
        // adding the error suffix.
        const auto* known = dynamic_cast<const TException*>(&e);
        throw TException((known ? known->Message() : QString::fromUtf8(e.what())) + GetErrorSuffix());
    }
    // Reached only when no exception was thrown.
    Q_EMIT Connected();
    return Connection()->IsConnected();
}

void TDBLogonForm::ConnectAndClose() {
    // Exceptions from Connect pass through to the caller; the window closes only for a single
    // logon that ended connected.
    Connect();
    if (FFormUseMode == TFormUseMode::fumSingleLogon && Connection()->IsConnected())
        window()->close();
}

// Connects to the postgres database instead of the configured one, after the same validation and
// saving as Connect. A TException is shown as an error and answered with false, while other
// exceptions pass to the caller.
bool TDBLogonForm::ConnectWithoutDatabase() {
    if (!ValidateInput())
        return false;
    TDBLogonOption& option = *DBLogonOption();
    SaveControls(option);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        TDBLogon* logon = FLogon;
        RunWaiting([logon] { logon->ConnectTo(QStringLiteral("postgres")); });
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
        return false;
    }
    return true;
}

void TDBLogonForm::ShowHelp() {
    OpenHelpTopic(QStringLiteral("logon.html"));
}
