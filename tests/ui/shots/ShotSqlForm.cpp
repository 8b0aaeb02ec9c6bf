/*
 * Pictures the SQL window on the logged-on source database: once after a query that fills the
 * grid, and once after statements ending in an error.
 */
#include "support/UGuiTest.h"
#include "support/UShots.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/USqlForm.h"

#include <QWidget>

namespace {
// Runs the text and waits up to 30 s for background tasks, so the result is on screen before the
// picture.
void RunInWindow(TSqlForm& form, const QString& sql) {
    form.SetSqlText(sql);
    form.RunSql();
    BackgroundTask::WaitForAll(30000);
}
} // namespace

ROWFERRY_SHOT(sql_window) {
    LogonFactory(SourceFactory(), *shot.Databases.Source);
    TSqlForm form(SourceFactory());
    // The form lives on the stack, so closing it must not also delete it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.setWindowTitle("Source PostgreSQL: Query");
    form.resize(900, 600);
    RunInWindow(form, "select c.id, c.name, c.country, c.credit, c.born, count(o.id) as orders\n"
                      "from shop.customers c\n"
                      "left join shop.orders o on o.customer_id = c.id\n"
                      "group by c.id\n"
                      "order by c.id;");
    shot.Save(form, "sql-window-grid");
    // The insert uses id 1, the same id the update targets; the picture taken afterwards is named
    // sql-window-error.
    RunInWindow(form, "update shop.customers set vip = true where id = 1;\n"
                      "insert into shop.customers (id, name) values (1, 'Duplicate');\n");
    shot.Save(form, "sql-window-error");
}
