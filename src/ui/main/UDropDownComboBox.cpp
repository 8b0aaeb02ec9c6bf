/*
 * Emits DroppingDown before the list opens, so handlers can refill it first.
 */
#include "ui/main/UDropDownComboBox.h"

void TDropDownComboBox::showPopup() {
    Q_EMIT DroppingDown();
    QComboBox::showPopup();
}
