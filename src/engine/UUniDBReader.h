#pragma once

#include "engine/UDBReader.h"
#include "platform/UPgScript.h"

#include <memory>

class TDBHelper;
class TPgConnection;
class TPgQuery;

// Reads a table or the result of a script from a PostgreSQL source. Rows stream
// through a cursor in bulk (TPgQuery::SetBulkRead): the first block is
// GetFetchRows rows, later ones grow toward a few megabytes and are fetched while
// the rows before them are walked, so memory stays bounded whatever the size of
// the result; the record count and the rows come from the cursor's one
// REPEATABLE READ snapshot. Open does not wait for the count of a result larger
// than the first fetch: it is counted while the rows stream (RecordCountKnown).
// Values are the server's own text form (bytea as \x hex, timestamps with all
// their digits and zone); NULL is a null QString.
class TUniDBReader : public TDBReader {
public:
    static constexpr int DefaultFetchRows = 50;

    TUniDBReader();
    ~TUniDBReader() override;

    // Runs the script in Sql; the last statement that returns rows is read.
    void Open() override;
    void Close() override;
    // A table source opens only its first count rows. A query source opens fully, in a
    // read-only transaction that Close rolls back; one that changes data is not run.
    void OpenFirst(int count) override;
    // As OpenFirst, but a query source that changes data (or a script) runs here once,
    // in a transaction of its own: its rows are looked at without moving, Open reads
    // them for the copy and the Close after the copy commits; never read, it is undone.
    void OpenFirstForCopy(int count) override;
    TFieldType FieldKind(int column) const override;
    // Rolls back the transaction of a run that changed data.
    bool Discard() override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString FieldName(int column) const override;
    QString Value(int column) const override;
    QString FilteredValue(int column) const override;
    bool GivesRawValues() const override;
    bool RawValue(int column, QByteArrayView& text) const override;
    std::vector<quint32> BinaryValueTypes() const override;
    void StartBinaryValues() override;
    bool RawValuesBinary() const override;
    void RawValues(std::vector<std::optional<QByteArrayView>>& values) const override;
    // Rows of the first fetch (and the least of any); outside 1..65535 it falls back to 50.
    void SetFetchRows(int count) override;
    int GetFetchRows() const override;
    // Waits for a count still running.
    int RecordCount() const override;
    bool RecordCountKnown() const override;
    virtual void CalcRecordCount();
    virtual void SetConnection(TPgConnection* connection);

    TPgConnection* Connection() const { return FConnection; }

private:
    // Raises unless the current record has the column.
    void RequireValue(int column, const char* caller) const;
    void FillFieldNames();
    void ReportScriptError(const TPgScriptError& error) const;
    void OpenQuerySample(bool forCopy);
    void OpenTableSample(int count, bool forCopy);
    // Closes the query and ends the transaction the sample or the held run began.
    // A run that changed data commits unless undo says otherwise; one never read is undone.
    void EndRun(bool undo = false);

    TPgConnection* FConnection = nullptr;
    std::unique_ptr<TPgQuery> FQuery;
    TPgScript FScript;
    std::unique_ptr<TDBHelper> FHelper;
    int FFetchRows = DefaultFetchRows;
    // Open left the count to the query, which counts while the rows stream.
    mutable bool FCountPending = false;
    // Inside the read-only transaction of a query's sample.
    bool FSampling = false;
    // The copy's run is open and not yet read: its rows are looked at from FAhead on.
    bool FHeld = false;
    int FAhead = 0;
    // The run may change data: it is never run again, not even to be counted.
    bool FChangesData = false;
};
