#pragma once

#include <QByteArrayView>
#include <QString>
#include <libpq-fe.h>
#include <memory>

// One complete result of a statement, freed with the object. Rows and columns
// count from 0. Values are the server's text form; NULL is told by IsNull.
class TPgResult {
public:
    TPgResult() = default;
    explicit TPgResult(PGresult* result) : FResult(result) {}

    PGresult* Handle() const { return FResult.get(); }
    PGresult* Release() { return FResult.release(); }
    explicit operator bool() const { return FResult != nullptr; }
    ExecStatusType Status() const { return PQresultStatus(FResult.get()); }
    // True when the statement produced a row set (possibly empty).
    bool HasRows() const { return FResult && Status() == PGRES_TUPLES_OK; }

    int RowCount() const { return FResult ? PQntuples(FResult.get()) : 0; }
    int FieldCount() const { return FResult ? PQnfields(FResult.get()) : 0; }
    QString FieldName(int column) const {
        return QString::fromUtf8(PQfname(FResult.get(), column));
    }
    Oid FieldType(int column) const { return PQftype(FResult.get(), column); }
    int FieldModifier(int column) const { return PQfmod(FResult.get(), column); }

    bool IsNull(int row, int column) const { return PQgetisnull(FResult.get(), row, column); }
    QByteArrayView Raw(int row, int column) const {
        return {PQgetvalue(FResult.get(), row, column), PQgetlength(FResult.get(), row, column)};
    }
    // The value as text; empty text for NULL (ask IsNull to tell them apart).
    QString Value(int row, int column) const { return QString::fromUtf8(Raw(row, column)); }

    QString CommandTag() const { return QString::fromUtf8(PQcmdStatus(FResult.get())); }
    // Rows inserted, updated, deleted, fetched...; -1 when the command reports none.
    qint64 RowsAffected() const;

private:
    struct TFree {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    std::unique_ptr<PGresult, TFree> FResult;
};
