#pragma once

#include "app/UObject.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TTableStruct;

// The QString of a raw value: null for NULL, empty text non-null.
QString TextOfRawValue(QByteArrayView text, bool isNull);

// A record that a writer could not write, with the values it was given (a NULL value
// a null QString) and the database's message for it.
struct TRejectedRow {
    QStringList Values;
    QString Message;
};

// The target side of a copy: takes the values of one record column by column, then
// writes the record. A batch writer that sends several records per statement reports
// each record the target refused through TakeRejectedRows, so that every refused record
// counts as one error and becomes one line of the rejected-row file.
class TDataWriter : public TObject {
public:
    // The target field names in write order.
    virtual QStringList FieldNames() const = 0;
    virtual void BeforeWork();
    virtual void AfterWork();
    virtual void NewRecord();
    virtual void SetValue(int column, const QString& text);
    virtual void Write();
    // True when several records go out per statement, so that a failure of Write or
    // AfterWork may concern records before the current one.
    virtual bool IsBatchMode() const;
    // The text that describes the last failed write in batch mode.
    virtual QString LastStatement() const;
    virtual QString Desc() const;
    virtual bool NeedsSourceStruct() const;
    virtual void InitBySourceTableStruct(const TTableStruct& structure);
    virtual bool NeedsSourceSample() const;
    // Each sample row is a list of values.
    virtual void ReadSourceSample(const QList<QStringList>& samples);

    // The records refused since the last call, oldest first; the list is handed over
    // and cleared. Asked after every Write and AfterWork, failed or not. A Write that
    // fails and names refused records has taken the current record into its batch
    // (it is written or among them); a Write that fails naming none refused the
    // current record alone.
    virtual std::vector<TRejectedRow> TakeRejectedRows();
    // How the records reach the target, for the log ("COPY", ...); empty when there is
    // only one way.
    virtual QString WriteRoad() const;
    // True when the column's values go out exactly as a database source gives them,
    // so that SetRawValue may take the source's own UTF-8 text (after BeforeWork).
    virtual bool TakesRawValue(int column) const;
    // SetValue for a value as UTF-8 text, used until the next record; isNull for NULL.
    virtual void SetRawValue(int column, QByteArrayView text, bool isNull);
    // True when every column's values may come in their types' binary form, the
    // source's column types being these (after BeforeWork).
    virtual bool TakesBinaryRows(const std::vector<quint32>& types);
    // True once the writer would rather have the records in binary form.
    virtual bool WantsBinaryRows() const;
    // SetValue for every value of the record in its type's binary form, std::nullopt for
    // NULL; the values are used until the next record.
    virtual void SetBinaryRow(const std::vector<std::optional<QByteArrayView>>& values);
    // True once the target can take no more records (its connection is gone, a lock wait
    // timed out): a failure then ends the copy instead of failing every later record.
    virtual bool TargetLost() const;
    // Records of this work that the target holds for good; -1 when the writer cannot
    // tell.
    virtual int StoredRows() const;
    // Ends a work that failed midway instead of AfterWork: records still held are
    // dropped, and a work done in one transaction is rolled back. Raises nothing.
    virtual void AbandonWork();
    // Ends a work stopped before its end (by the user or the error limit) instead of
    // AfterWork: a work done in one transaction is rolled back; other writers write
    // the records they hold, as AfterWork does.
    virtual void StopWork();
    // Writes the records still held before AfterWork, so that every refused record is
    // known while the work can still be stopped; base does nothing.
    virtual void FlushWork();
    // True when the last work was rolled back as a whole: the target is as it was.
    virtual bool RolledBack() const;
    // Target rows that the work's Update or Upsert updated and inserted, counted as
    // StoredRows is; -1 when the writer cannot tell or the load type is another.
    virtual int UpdatedRows() const;
    virtual int InsertedRows() const;

    QString Describe() const;
};
