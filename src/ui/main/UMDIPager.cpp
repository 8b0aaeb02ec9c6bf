/*
 * Pages child widgets in a stacked area under a tab bar. The tab data holds each child's pointer,
 * so a tab index maps to its child. Tab changes switch the stack. A child's destruction removes
 * its tab, whether it was closed through the pager or elsewhere. A tab context menu closes or
 * renames the page under the cursor. The bar is hidden while there are no pages, and PagesChanged
 * follows every open and removal.
 */
#include "ui/main/UMDIPager.h"

#include "ui/main/UDialogService.h"
#include "ui/main/UTabRenameDlg.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>

TMDIPager::TMDIPager(QTabBar& tabs, QStackedWidget& area, QWidget& mainWindow)
    : FTabs(tabs), FArea(area), FMainWindow(mainWindow), FMenu(std::make_unique<QMenu>()),
      FRenameDlg(std::make_unique<TTabRenameDlg>(&mainWindow)) {
    FMenu->setObjectName(QStringLiteral("pmTabs"));
    QAction* close = FMenu->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("mniTabClose"));
    QAction* rename = FMenu->addAction(QStringLiteral("Rename"));
    rename->setObjectName(QStringLiteral("mniTabRename"));
    // FMenuIndex is set by ShowTabMenu just before the menu opens, so both actions act on the
    // clicked tab even if another tab becomes current.
    connect(close, &QAction::triggered, this, [this] { ClosePage(FMenuIndex); });
    connect(rename, &QAction::triggered, this, [this] { RenamePage(FMenuIndex); });
    FTabs.setContextMenuPolicy(Qt::CustomContextMenu);
    FTabs.setExpanding(false);
    FTabs.setDocumentMode(true);
    connect(&FTabs, &QTabBar::customContextMenuRequested, this, &TMDIPager::ShowTabMenu);
    connect(&FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (QWidget* child = Child(index))
            FArea.setCurrentWidget(child);
    });
    FTabs.hide();
}

TMDIPager::~TMDIPager() {
    // Each child's destroyed connection is dropped, so children deleted after the pager no longer
    // reach ChildGone.
    for (int i = 0; i < FArea.count(); ++i)
        disconnect(FArea.widget(i), nullptr, this, nullptr);
}

void TMDIPager::OpenChildForm(QWidget* child, const QString& caption) {
    try {
        // Closing the child deletes it, and its destroyed signal then removes the tab.
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->setWindowTitle(caption);
        FArea.addWidget(child);
        connect(child, &QObject::destroyed, this, &TMDIPager::ChildGone);
        const int index = FTabs.addTab(caption);
        // Stored as a QObject pointer so ChildGone can still match it by address once the widget
        // part is gone.
        FTabs.setTabData(index, QVariant::fromValue(static_cast<QObject*>(child)));
        FTabs.setCurrentIndex(index);
        FArea.setCurrentWidget(child);
        FTabs.show();
        child->show();
        Q_EMIT PagesChanged();
    } catch (const std::exception& e) {
        Dialogs().ShowError(&FMainWindow,
                            QStringLiteral("A child window could not be opened: ") +
                                QString::fromUtf8(e.what()));
    }
}

int TMDIPager::IndexOf(const QWidget* child) const {
    for (int i = 0; i < FTabs.count(); ++i) {
        if (FTabs.tabData(i).value<QObject*>() == child)
            return i;
    }
    return -1;
}

QWidget* TMDIPager::Child(int index) const {
    // An index out of range gives null, and qobject_cast gives null for tab data that is not a
    // widget.
    if (index < 0 || index >= FTabs.count())
        return nullptr;
    return qobject_cast<QWidget*>(FTabs.tabData(index).value<QObject*>());
}

QWidget* TMDIPager::ActiveChild() const {
    return Child(FTabs.currentIndex());
}

int TMDIPager::PageCount() const {
    return FTabs.count();
}

void TMDIPager::ActivatePage(int index) {
    if (QWidget* child = Child(index)) {
        FTabs.setCurrentIndex(index);
        FArea.setCurrentWidget(child);
    }
}

void TMDIPager::ChildGone(QObject* child) {
    // Compared by address only: the object is half destroyed.
    int index = -1;
    // The last tab holding the pointer is taken.
    for (int i = 0; i < FTabs.count(); ++i) {
        if (FTabs.tabData(i).value<QObject*>() == child)
            index = i;
    }
    if (index < 0)
        return;
    const bool wasCurrent = FTabs.currentIndex() == index;
    // Signals are blocked so removing the tab does not switch the stack on its own; the page is
    // chosen explicitly below.
    FTabs.blockSignals(true);
    FTabs.removeTab(index);
    FTabs.blockSignals(false);
    if (FTabs.count() == 0) {
        FTabs.hide();
    } else if (wasCurrent) {
        // Example: closing the current tab 1 of three activates tab 0. Closing the current tab 0
        // activates the new last tab. If a tab other than the current one is closed, the stack is
        // synced with the current tab again.
        ActivatePage(index > 0 ? index - 1 : FTabs.count() - 1);
    } else {
        ActivatePage(FTabs.currentIndex());
    }
    Q_EMIT PagesChanged();
}

bool TMDIPager::ClosePage(int index) {
    QWidget* child = Child(index);
    // A child may refuse to close. It then keeps its tab and the answer is false.
    if (!child || !child->close())
        return false;
    // The child is deleted later; its tab goes now.
    ChildGone(child);
    return true;
}

void TMDIPager::CloseAll() {
    // Closing from the last tab down keeps the indexes of tabs still to close valid. Pages that
    // refuse to close stay open.
    for (int i = FTabs.count() - 1; i >= 0; --i)
        ClosePage(i);
}

void TMDIPager::RenamePage(int index) {
    QWidget* child = Child(index);
    if (!child)
        return;
    // A new name changes both the tab text and the child's window title. Cancelling changes
    // nothing.
    if (const std::optional<QString> name = FRenameDlg->AskNewName(FTabs.tabText(index))) {
        FTabs.setTabText(index, *name);
        child->setWindowTitle(*name);
    }
}

void TMDIPager::ShowTabMenu(const QPoint& position) {
    const int index = FTabs.tabAt(position);
    // A click outside any tab opens no menu. Otherwise the page is activated before its menu
    // opens.
    if (index < 0)
        return;
    FMenuIndex = index;
    ActivatePage(index);
    FMenu->popup(FTabs.mapToGlobal(position));
}
