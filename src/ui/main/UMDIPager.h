#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QStackedWidget;
class QTabBar;
class QWidget;
class TTabRenameDlg;

// Child windows shown one at a time behind a strip of tabs. A child deletes itself
// when closed; its tab goes with it, and the strip hides when no tab is left.
class TMDIPager : public QObject {
    Q_OBJECT
public:
    TMDIPager(QTabBar& tabs, QStackedWidget& area, QWidget& mainWindow);
    ~TMDIPager() override;

    // Takes the child (it becomes the area's), adds its tab and shows it.
    void OpenChildForm(QWidget* child, const QString& caption);
    void ActivatePage(int index);
    int PageCount() const;
    QWidget* Child(int index) const;
    QWidget* ActiveChild() const;
    // Closes every child window, from the last to the first.
    void CloseAll();
    // Closes the child of the tab; false when it refused to close.
    bool ClosePage(int index);
    // Asks for a new caption of the tab and gives it to the tab and its window.
    void RenamePage(int index);
    QMenu* TabMenu() const { return FMenu.get(); }

Q_SIGNALS:
    void PagesChanged();

private:
    int IndexOf(const QWidget* child) const;
    void ChildGone(QObject* child);
    void ShowTabMenu(const QPoint& position);

    QTabBar& FTabs;
    QStackedWidget& FArea;
    QWidget& FMainWindow;
    std::unique_ptr<QMenu> FMenu;
    int FMenuIndex = -1;
    std::unique_ptr<TTabRenameDlg> FRenameDlg;
};
