#pragma once

#include "ui/main/UFormUseMode.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QComboBox;
class TDBLogon;
class TDBLogonOption;
class TPgConnection;
class TSSHConnection;

// The logon form of one database connection: edits the connection owner's logon
// option, connects (through the SSH tunnel when asked), shows the state and saves
// every successful logon as the most recent one of its role. Derived forms give
// the controls of their database type.
class TDBLogonForm : public QWidget {
    Q_OBJECT
public:
    explicit TDBLogonForm(QWidget* parent = nullptr);
    ~TDBLogonForm() override;

    TFormUseMode FormUseMode() const { return FFormUseMode; }
    // Binds the status label and the buttons by name and shows the not-connected state.
    void SetFormUseMode(TFormUseMode mode);
    // The connection owner whose option, connection and tunnel the form edits (not owned).
    void SetLogon(TDBLogon* logon);
    TDBLogon* Logon() const { return FLogon; }
    TPgConnection* Connection() const;
    TSSHConnection* SSHConnection() const;
    TDBLogonOption* DBLogonOption() const;

    void RefreshState();
    // Answers whether the connection is up afterwards; a failure shows the failed
    // state and is raised to the application's error box.
    bool Connect();
    void ConnectAndClose();
    bool ConnectWithoutDatabase();
    void ShowHelp();

    // "Source", "Dest" or empty: the role under which the last logon is remembered.
    QString Role() const;

Q_SIGNALS:
    void Connected();

protected:
    virtual void InitControls() = 0;
    virtual void DoConnect();
    virtual bool ValidateInput() = 0;
    virtual void BeforeConnect() {}
    virtual QString GetErrorSuffix() const { return {}; }
    virtual void LoadControls(TDBLogonOption& option) = 0;
    virtual void SaveControls(TDBLogonOption& option) = 0;

    enum class TState { Connecting, Connected, NotConnected, Failed };
    void ShowState(TState state);

private:
    TFormUseMode FFormUseMode = TFormUseMode::fumMultiLogon;
    TDBLogon* FLogon = nullptr;
    QLabel* FStatusLabel = nullptr;
    QPushButton* FConnectButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    QComboBox* FRecentCombo = nullptr;
};
