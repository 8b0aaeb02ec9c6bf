/*
 * Implements the PostgreSQL logon page: it copies a TPostgresDBLogonOption into the controls and
 * back, offers saved logons by name, and enables the SSH fields only while SSH is ticked. Opening
 * the database drop-down connects to the server without a database, lists its databases through
 * RunWaiting and disconnects again, keeping the list for the name it was made for.
 */
#include "ui/main/UPostgresLogonForm.h"

#include "db/UDBLogon.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UBoolText.h"
#include "platform/UPgConnection.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UDialogService.h"
#include "ui_PostgresLogonForm.h"

#include <QIntValidator>

TPostgresLogonForm::TPostgresLogonForm(QWidget* parent)
    : TDBLogonForm(parent), FUi(std::make_unique<Ui::PostgresLogonForm>()) {
    FUi->setupUi(this);
    // Both port fields accept whole numbers from 1 to 65535 only.
    FUi->edtPort->setValidator(new QIntValidator(1, 65535, this));
    FUi->edtSSHPort->setValidator(new QIntValidator(1, 65535, this));
    connect(FUi->cbbDatabase, &TDropDownComboBox::DroppingDown, this,
            &TPostgresLogonForm::FillDatabaseList);
    connect(FUi->chkUseSSH, &QCheckBox::toggled, this, &TPostgresLogonForm::ShowSSHControls);
    // Sets the SSH fields once for the initial check state, since toggled fires only on a change.
    ShowSSHControls();
}

TPostgresLogonForm::~TPostgresLogonForm() = default;

void TPostgresLogonForm::ShowSSHControls() {
    const bool on = FUi->chkUseSSH->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(FUi->edtSSHHost), static_cast<QWidget*>(FUi->edtSSHPort),
                             static_cast<QWidget*>(FUi->edtSSHUserName),
                             static_cast<QWidget*>(FUi->edtSSHPassword),
                             static_cast<QWidget*>(FUi->chkSSHSavePassword)})
        control->setEnabled(on);
}

void TPostgresLogonForm::InitControls() {
    TDBLogonOption* option = DBLogonOption();
    QStringList names;
    option->GetSavedLogonNames(names);
    // Drops the earlier connection before making it again, so repeated calls do not run
    // LoadRecentLogon several times per choice.
    disconnect(FUi->cbbRecentDatabases, nullptr, this, nullptr);
    FUi->cbbRecentDatabases->clear();
    FUi->cbbRecentDatabases->addItems(names);
    connect(FUi->cbbRecentDatabases, &QComboBox::activated, this,
            &TPostgresLogonForm::LoadRecentLogon);
    // With no saved logon the server starts as localhost and the other fields are left as they
    // are.
    if (names.isEmpty()) {
        FUi->edServer->setText(QStringLiteral("localhost"));
        return;
    }
    // Picks the last logon used for this role, or the first saved name when that one is not in the
    // list.
    const int last = names.indexOf(option->ReadLastLogonName(Role()));
    FUi->cbbRecentDatabases->setCurrentIndex(last >= 0 ? last : 0);
    LoadRecentLogon();
}

void TPostgresLogonForm::LoadRecentLogon() {
    const QString name = FUi->cbbRecentDatabases->currentText();
    // Empty when no item is current; the controls then keep what they hold.
    if (name.isEmpty())
        return;
    TDBLogonOption& option = *DBLogonOption();
    option.LoadFromRegistry(name);
    LoadControls(option);
}

bool TPostgresLogonForm::ValidateInput() {
    // Only the server is required; blank or spaces-only text fails.
    if (!FUi->edServer->text().trimmed().isEmpty())
        return true;
    Dialogs().ShowMessage(this, QStringLiteral("Please input Server."));
    FUi->edServer->setFocus();
    return false;
}

void TPostgresLogonForm::LoadControls(TDBLogonOption& base) {
    auto& option = CheckedCast<TPostgresDBLogonOption>(base);
    FUi->edUsername->setText(option.Username);
    FUi->edPassword->setText(option.Password);
    FUi->chkSavePassword->setChecked(option.SavePassword);
    FUi->edServer->setText(option.Server);
    FUi->edtPort->setText(QString::number(option.PortNumber()));
    FUi->cbbDatabase->setCurrentText(option.Database);
    // An unreadable flag (an old saved logon) keeps Unicode on, the default.
    FUi->chkUseUnicode->setChecked(TextToBool(option.UseUnicode).value_or(true));
    FUi->chkUseSSH->setChecked(option.UseSSH);
    FUi->edtSSHHost->setText(option.SSHOption.SSHHost);
    FUi->edtSSHPort->setText(QString::number(option.SSHOption.SSHPort));
    FUi->edtSSHUserName->setText(option.SSHOption.SSHUserName);
    FUi->edtSSHPassword->setText(option.SSHOption.SSHPassword);
    FUi->chkSSHSavePassword->setChecked(option.SSHOption.SSHSavePassword);
}

void TPostgresLogonForm::SaveControls(TDBLogonOption& base) {
    auto& option = CheckedCast<TPostgresDBLogonOption>(base);
    option.Username = FUi->edUsername->text().trimmed();
    option.Password = FUi->edPassword->text().trimmed();
    option.Server = FUi->edServer->text().trimmed();
    option.Database = FUi->cbbDatabase->currentText().trimmed();
    option.SavePassword = FUi->chkSavePassword->isChecked();
    // The port is stored as typed text; the SSH port below is parsed instead, and text that is not
    // a number, such as empty text, falls back to TSSHConnectionOption::DefaultPort.
    option.Port = FUi->edtPort->text();
    option.UseUnicode = FUi->chkUseUnicode->isChecked() ? QStringLiteral("True")
                                                        : QStringLiteral("False");
    option.UseSSH = FUi->chkUseSSH->isChecked();
    option.SSHOption.SSHHost = FUi->edtSSHHost->text().trimmed();
    bool ok = false;
    const int sshPort = FUi->edtSSHPort->text().toInt(&ok);
    option.SSHOption.SSHPort = ok ? sshPort : TSSHConnectionOption::DefaultPort;
    option.SSHOption.SSHUserName = FUi->edtSSHUserName->text().trimmed();
    option.SSHOption.SSHPassword = FUi->edtSSHPassword->text();
    option.SSHOption.SSHSavePassword = FUi->chkSSHSavePassword->isChecked();
}

void TPostgresLogonForm::FillDatabaseList() {
    const QString text = FUi->cbbDatabase->currentText();
    // The list is reused while the database text is the one it was made for; any other text lists
    // again on the next drop-down.
    if (FDatabasesListed && text == FListedForDatabase)
        return;
    // Returns without listing when the server connection fails.
    if (!ConnectWithoutDatabase())
        return;
    TPgConnection* connection = Connection();
    QStringList names;
    try {
        // The database names are read over the connection just opened, through RunWaiting.
        names = RunWaiting<QStringList>([connection] {
            TPostgresDBDictionary dictionary;
            dictionary.SetConnection(connection);
            return dictionary.GetDatabaseNames();
        });
    } catch (...) {
        Logon()->Disconnect();
        throw;
    }
    Logon()->Disconnect();
    FUi->cbbDatabase->clear();
    FUi->cbbDatabase->addItems(names);
    // Keeps the typed name selected when the server has it, else the first database.
    const int index = names.indexOf(text);
    FUi->cbbDatabase->setCurrentIndex(index >= 0 ? index : 0);
    FListedForDatabase = FUi->cbbDatabase->currentText();
    FDatabasesListed = true;
    RefreshState();
}
