#pragma once

#include "engine/UDBWriteExecutor.h"

#include <QByteArray>
#include <optional>
#include <vector>

// One prepared statement for the load type, executed once per record. Every value is
// bound as text (NULL as SQL NULL) and the server reads it with its column's type.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    ~TOneByOneExecutor() override;

    void Start() override;
    void Finish() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString& text) override;
    void ClearRecord() override;

    const QString& Sql() const { return FSql; }
    // Writes records again in the middle of a copy: Start keeps the number formats and
    // date parser state detected from the values before.
    void SetMidCopy(bool midCopy) { FMidCopy = midCopy; }

private:
    // What the load type's statement tells of the rows it wrote.
    enum class TCounts { None, Updated, UpdatedAndInserted };

    void Deallocate();
    void CountKeyedRows(const TPgResult& result);

    bool FMidCopy = false;
    TCounts FCounts = TCounts::None;
    int FCurrentRow = -1;
    // The date values of the current record, logged when one of the first records fails.
    QString FDateText;
    QString FSql;
    QString FStatementName;
    std::vector<std::optional<QString>> FValues;
};
