/*
 * Creates wizard pages by pairing a generated work-area form with a page class. TPage sets its
 * form up inside the base page's work area. NewWizardPage maps each item type and page kind pair
 * to one such page, and raises for any pair it does not know.
 */
#include "ui/wizard/UWizardDlg.h"

#include "app/UException.h"
#include "ui_ItemMapDlg.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_OutputAllDlg.h"
#include "ui_OutputDlg.h"
#include "ui_PreviewSummaryDlg.h"
#include "ui_SelectDestDBSchemaDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"
#include "ui_SetTableDlg.h"
#include "ui_SimpleSummaryDlg.h"

namespace {
// A page whose work area is the form TUi.
template <class TUi, class TBase> class TPage : public TBase {
public:
    // By now the base constructor has set up the frame, so WorkArea exists; the form's widgets
    // become children of it.
    explicit TPage(const QString& objectName) : TBase(objectName) { FUi.setupUi(&this->WorkArea()); }

private:
    // Holds pointers to the form's widgets; the work area owns the widgets themselves.
    TUi FUi;
};

template <class TUi, class TBase> std::unique_ptr<TWizardDlg> NewPage(const char* objectName) {
    return std::make_unique<TPage<TUi, TBase>>(QString::fromLatin1(objectName));
}
} // namespace

std::unique_ptr<TWizardDlg> NewWizardPage(const QString& itemType, const QString& pageKind) {
    // Any item type containing "Set", such as "TableSet", gets the output page for a set.
    const bool set = itemType.contains(QLatin1String("Set"));
    if (pageKind == QLatin1String("Source") && itemType == QLatin1String("Table"))
        return NewPage<Ui::TOpenTableArea, TWizardDlg>("TOpenTableDlg");
    if (pageKind == QLatin1String("Source") && itemType == QLatin1String("Query"))
        return NewPage<Ui::TOpenQueryArea, TWizardDlg>("TOpenQueryDlg");
    if (pageKind == QLatin1String("SourceSet") && itemType == QLatin1String("TableSet"))
        return NewPage<Ui::TSelectSourceDBSchemaArea, TWizardDlg>("TSelectSourceDBSchemaDlg");
    if (pageKind == QLatin1String("Dest") && itemType == QLatin1String("Table"))
        return NewPage<Ui::TSetTableArea, TWizardDlg>("TSetTableDlg");
    if (pageKind == QLatin1String("DestSet") && itemType == QLatin1String("TableSet"))
        return NewPage<Ui::TSelectDestDBSchemaArea, TWizardDlg>("TSelectDestDBSchemaDlg");
    // Only "Table" gets the preview summary; every other item type gets the simple one.
    if (pageKind == QLatin1String("Summary"))
        return itemType == QLatin1String("Table")
                   ? NewPage<Ui::TPreviewSummaryArea, TSummaryDlg>("TPreviewSummaryDlg")
                   : NewPage<Ui::TSimpleSummaryArea, TSummaryDlg>("TSimpleSummaryDlg");
    if (pageKind == QLatin1String("Convert"))
        return set ? NewPage<Ui::TOutputAllArea, TConvertDlg>("TOutputAllDlg")
                   : NewPage<Ui::TOutputArea, TConvertDlg>("TOutputDlg");
    // For example, "Query" with "Dest" reaches this point and raises "Error ItemType/DlgType:
    // Query/Dest".
    throw TException(QStringLiteral("Error ItemType/DlgType: ") + itemType + QLatin1Char('/') +
                     pageKind);
}

std::unique_ptr<TWizardDlg> NewItemMapPage() {
    return NewPage<Ui::TItemMapArea, TWizardDlg>("TItemMapDlg");
}
