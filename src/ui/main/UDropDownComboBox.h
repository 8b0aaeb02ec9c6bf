#pragma once

#include <QComboBox>

// A combo box that tells when its list is about to drop down, so the list can be
// filled at that moment (the databases of a server).
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    void DroppingDown();
};
