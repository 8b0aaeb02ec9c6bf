/*
 * Makes a query on the source database an item of a conversion. The query text is kept in the
 * query options beside the base source options, and is trimmed into the statement that both
 * sampling and the reader run. The constructor names the item "Data" and gives it a source-side
 * table structure. FillTableStruct fills that structure from the column names and kinds of the
 * last sample, sampling first when none are known, and narrows it to the chosen columns.
 * BeforePrepare stops a run that has no query, and ConfigReaderForConvert hands the statement to
 * the database reader.
 */
#include "session/UQuerySourceOptions.h"

#include "app/UException.h"
#include "db/UDBConvertObjectFactory.h"
#include "engine/UDBReader.h"
#include "engine/UDBTableStruct.h"
#include "session/USessionDB.h"

TQuerySourceOptions::TQuerySourceOptions() {
    ItemName = QStringLiteral("Data");
    // The destination name proposed for the item starts out equal to the item name.
    ProposedDestName = ItemName;
    CreateTableStruct();
}

void TQuerySourceOptions::CreateTableStruct() {
    SetTableStruct(NewTableStructOf(TSessionSide::Source));
}

void TQuerySourceOptions::BeforePrepare() {
    if (Statement().isEmpty())
        throw TException(QStringLiteral("Session key \"Sql\" holds no query."));
}

void TQuerySourceOptions::FillTableStruct() {
    // The sample's run tells the columns: running the query again might change data.
    if (AllColumnNames.isEmpty())
        Refresh();
    auto& structure = static_cast<TDBTableStruct&>(*TableStruct());
    // Cleared first so that a second fill does not add the columns again.
    structure.Clear();
    for (qsizetype c = 0; c < AllColumnNames.size(); ++c) {
        structure.AllFieldNames << AllColumnNames[c];
        // A column whose kind the sample did not give gets ftUnknown; for example, column index 3
        // when only 2 kinds are known.
        structure.FieldTypes.insert(AllColumnNames[c],
                                    AllColumnKinds.value(c, TFieldType::ftUnknown));
    }
    structure.SetFieldNames(ChosenColumnNames());
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

void TQuerySourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    FQueryOptions.SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    FQueryOptions.LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TQuerySourceOptions>(other);
    return FQueryOptions.SameAs(that.FQueryOptions) && TSourceOptions::SameAs(other);
}

void TQuerySourceOptions::Refresh() {
    // An empty query is not sampled. Clearing the names and rows means FillTableStruct ends up
    // with no columns.
    if (Statement().isEmpty()) {
        AllColumnNames.clear();
        SampleRows.clear();
        return;
    }
    TSourceOptions::Refresh();
}

std::unique_ptr<TDataReader> TQuerySourceOptions::CreateReader() {
    return RequireConvertFactory(TSessionSide::Source).NewReader();
}

QString TQuerySourceOptions::Statement() const {
    QString sql = Sql().trimmed();
    // Only one trailing ";" is dropped, so "select 1;;" becomes "select 1;".
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

void TQuerySourceOptions::ConfigReaderForConvert() {
    TDBReader& reader = CheckedCast<TDBReader>(Reader());
    reader.SetSourceKind(QStringLiteral("Query"));
    reader.SetSql(Statement());
}

QString TQuerySourceOptions::GetLongName() const {
    return Sql().size() < 85 ? Sql() : Sql().left(80) + QStringLiteral(" ...");
}

QString TQuerySourceOptions::GetShortName() const {
    return ItemName;
}
