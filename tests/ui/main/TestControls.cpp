/*
 * Checks lookups of child widgets by object name. FindControl answers null for a missing or
 * wrongly typed control. GetControl throws a TException whose message names the control and the
 * form, or the cast and the real type.
 */
#include "ui/main/UControls.h"

#include "support/UQtPrint.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Controls, FindsControlsByNameAndFailsLoudlyOnAMissingOrMistypedOne) {
    QWidget form;
    form.setObjectName("PostgresLogonForm");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("edServer");

    EXPECT_EQ(GetControl<QLineEdit>(&form, "edServer"), edit);
    EXPECT_EQ(FindControl<QLineEdit>(&form, "edServer"), edit);
    EXPECT_EQ(FindControl<QLineEdit>(&form, "lblConnect"), nullptr);
    // A control that is found by name but has another class also answers null.
    EXPECT_EQ(FindControl<QLabel>(&form, "edServer"), nullptr);

    try {
        GetControl<QLabel>(&form, "lblConnect");
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Can not find 'lblConnect' in 'PostgresLogonForm'");
    }
    try {
        GetControl<QLabel>(&form, "edServer");
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Cast Error: QObject to QLabel, Real type: QLineEdit");
    }
}
