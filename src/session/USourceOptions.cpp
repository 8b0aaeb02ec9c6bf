/*
 * Keeps the source side's column selection as two parallel lists, positions and names, saves and
 * loads them, and samples the source through a reader made on first use. PrepareConvert readies
 * each copy. If the selection the last copy settled is still in place, it first puts back the
 * user's choice. It then samples, resolves and checks names and positions against the sampled
 * columns, widens an empty selection to every column, and records the result as settled.
 * DataReader later hands out either the owned reader or a column adapter over it. Subclasses
 * supply the reader, its configuration and the table structure.
 */
#include "session/USourceOptions.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "engine/UDataReader.h"
#include "engine/UTableStruct.h"
#include "session/USessionText.h"

#include <algorithm>

TSourceOptions::TSourceOptions() = default;
TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    // One name per position, so that both values always have as many entries.
    QStringList names;
    for (qsizetype i = 0; i < SelectedColumns.size(); ++i)
        names << SelectedColumnNames.value(i);
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("Columns"), WriteColumnPositions(SelectedColumns));
    ini.WriteString(section, QStringLiteral("SelectedColumnNames"), JoinList(names));
    ini.WriteBool(section, QStringLiteral("MapColumns"), MapColumns);
    ini.EndUpdate();
}

void TSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    SelectedColumns = ReadColumnPositions(ini.ReadString(section, QStringLiteral("Columns"), {}));
    SelectedColumnNames =
        SplitList(ini.ReadString(section, QStringLiteral("SelectedColumnNames"), {}));
    MapColumns = ini.ReadBool(section, QStringLiteral("MapColumns"), false);
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TSourceOptions>(other);
    return SelectedColumns == that.SelectedColumns &&
           SelectedColumnNames == that.SelectedColumnNames && MapColumns == that.MapColumns;
}

void TSourceOptions::SetTableStruct(std::unique_ptr<TTableStruct> structure) {
    FTableStruct = std::move(structure);
}

// The reader comes from the subclass's CreateReader once and is then reused, so every caller
// shares one reader and its open or closed state.
TDataReader& TSourceOptions::Reader() {
    if (!FReader)
        FReader = CreateReader();
    return *FReader;
}

// The lists are cleared before reading, so a failing read leaves them empty rather than holding
// the previous sample.
void TSourceOptions::Refresh() {
    AllColumnNames.clear();
    AllColumnKinds.clear();
    SampleRows.clear();
    if (FTableStruct)
        FTableStruct->Clear();
    ConfigReaderForSample();
    TDataReader& reader = Reader();
    // The flag is set only inside PrepareConvert, so only the sample taken for a copy opens the
    // reader with OpenFirstForCopy.
    if (FSamplingForCopy)
        reader.OpenFirstForCopy(SampleRowCount);
    else
        reader.OpenFirst(SampleRowCount);
    // On any exception the reader is closed and the exception rethrown, so a failed sample never
    // leaves the shared reader open.
    try {
        for (int c = 0; c < reader.ColumnCount(); ++c) {
            AllColumnNames << reader.FieldName(c);
            AllColumnKinds << reader.FieldKind(c);
        }
        // Stops at SampleRowCount (10) rows or at the end of the data, whichever comes first; each
        // row holds one value per column.
        while (SampleRows.size() < SampleRowCount && reader.HasNext()) {
            QStringList row;
            for (int c = 0; c < reader.ColumnCount(); ++c)
                row << reader.Value(c);
            SampleRows << row;
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
}

// Example: with 3 sampled columns, positions "0" and "2" are kept, while a "3" anywhere drops both
// positions and names.
void TSourceOptions::ValidateSelection() {
    const bool outside = std::any_of(
        SelectedColumns.begin(), SelectedColumns.end(),
        [this](const QString& position) { return position.toInt() >= AllColumnNames.size(); });
    if (outside)
        ClearSelection();
}

void TSourceOptions::PrepareConvert() {
    // The selection a copy settled for one item (all columns, or the target's order) is
    // not the next item's: an unchanged one goes back to what was chosen.
    if (SelectedColumns == FSettledColumns && SelectedColumnNames == FSettledNames) {
        SelectedColumns = FChosenColumns;
        SelectedColumnNames = FChosenNames;
    }
    // The user's choice is recorded before any widening, so the next item can go back to it.
    FChosenColumns = SelectedColumns;
    FChosenNames = SelectedColumnNames;
    BeforePrepare();
    FSamplingForCopy = true;
    try {
        Refresh();
    } catch (...) {
        // The flag is reset on both paths so that a later plain Refresh samples the usual way.
        FSamplingForCopy = false;
        throw;
    }
    FSamplingForCopy = false;
    // A copy never falls back to other columns than the ones chosen.
    for (const QString& position : SelectedColumns) {
        // Example: position "5" with 4 sampled columns raises with "column 6 is beyond the
        // source's 4 columns", using the 1-based numbers of the file.
        if (position.toInt() >= AllColumnNames.size())
            throw TException(QStringLiteral("Session key \"Columns\": column ") +
                             QString::number(position.toInt() + 1) +
                             QStringLiteral(" is beyond the source's ") +
                             QString::number(AllColumnNames.size()) + QStringLiteral(" columns."));
    }
    // Names are turned into positions before the agreement check. At this point both lists are
    // empty only when both were empty before.
    SelectNamedColumns();
    CheckSelectionAgrees();
    if (SelectedColumns.isEmpty()) {
        for (qsizetype c = 0; c < AllColumnNames.size(); ++c)
            SelectedColumns << QString::number(c);
        SelectedColumnNames = AllColumnNames;
    }
    FillTableStruct();
    ConfigReaderForConvert();
    // Recorded last, so the next PrepareConvert can tell whether this widened or reordered
    // selection was left unchanged.
    KeepSettledSelection();
}

void TSourceOptions::KeepSettledSelection() {
    FSettledColumns = SelectedColumns;
    FSettledNames = SelectedColumnNames;
}

void TSourceOptions::SelectNamedColumns() {
    // Names without positions (a hand-written session) choose by name; a name the source
    // lacks (or a list joined by another separator than "|") never falls back to every column.
    if (!SelectedColumns.isEmpty() || SelectedColumnNames.isEmpty())
        return;
    QStringList positions;
    for (const QString& name : SelectedColumnNames) {
        // IndexOfColumn gives -1 for a name that is not among the sampled columns.
        const int position = IndexOfColumn(name);
        if (position < 0)
            throw TException(QStringLiteral("Session key \"SelectedColumnNames\": the source has "
                                            "no column \"") +
                             name + QStringLiteral("\" (names are separated by \"|\")."));
        positions << QString::number(position);
    }
    SelectedColumns = positions;
}

void TSourceOptions::CheckSelectionAgrees() const {
    if (SelectedColumns.isEmpty() || SelectedColumnNames.isEmpty())
        return;
    const QString keys = QStringLiteral("Session keys \"Columns\" and \"SelectedColumnNames\" disagree: ");
    // Example: positions "0","2" with names "id","name" on columns id, code, city pass the size
    // check. They then raise with "column 3 is "city", not "name"".
    if (SelectedColumns.size() != SelectedColumnNames.size())
        throw TException(keys + QString::number(SelectedColumns.size()) +
                         QStringLiteral(" columns, ") +
                         QString::number(SelectedColumnNames.size()) + QStringLiteral(" names."));
    for (qsizetype i = 0; i < SelectedColumns.size(); ++i) {
        const int position = SelectedColumns[i].toInt();
        // value() yields an empty string for a position beyond the sampled columns, so that
        // position fails against any non-empty name.
        const QString actual = AllColumnNames.value(position);
        if (actual != SelectedColumnNames[i])
            throw TException(keys + QStringLiteral("column ") + QString::number(position + 1) +
                             QStringLiteral(" is \"") + actual + QStringLiteral("\", not \"") +
                             SelectedColumnNames[i] + QStringLiteral("\"."));
    }
}

QStringList TSourceOptions::ChosenColumnNames() const {
    // Before PrepareConvert the names may be empty, so they are derived from the positions against
    // the last sample.
    return SelectedColumnNames.isEmpty() ? GetSelectedColumnNames() : SelectedColumnNames;
}

void TSourceOptions::SelectColumnsByName(const QStringList& names) {
    QStringList positions;
    for (const QString& name : names)
        positions << QString::number(IndexOfColumn(name));
    SelectedColumns = positions;
    SelectedColumnNames = names;
    if (FTableStruct)
        FTableStruct->SetFieldNames(names);
    ConfigReaderForConvert();
    // Marking this selection as settled means the next PrepareConvert treats it as a per-item
    // result and puts back the earlier choice.
    KeepSettledSelection();
}

bool TSourceOptions::IsNaturalSelection() const {
    // With names, they must equal all column names in the same order (whitespace at the two ends
    // of the joined text is ignored). Without names, only the count of positions is compared.
    if (HasNamedSelection() && !SelectedColumnNames.isEmpty())
        return SelectedColumnNames.join(QLatin1Char('\n')).trimmed() ==
               AllColumnNames.join(QLatin1Char('\n')).trimmed();
    return SelectedColumns.size() == AllColumnNames.size();
}

TDataReader& TSourceOptions::DataReader() {
    if (IsNaturalSelection())
        return Reader();
    QStringList positions = SelectedColumns;
    // When names are present they override the stored positions, each resolved against the last
    // sample.
    if (!SelectedColumnNames.isEmpty()) {
        positions.clear();
        for (const QString& name : SelectedColumnNames) {
            const int position = IndexOfColumn(name);
            if (position < 0)
                throw TException(
                    QStringLiteral(
                        "Session key \"SelectedColumnNames\": the source has no column \"") +
                    name + QStringLiteral("\"."));
            positions << QString::number(position);
        }
    }
    // The same member adapter wraps the owned reader on each call with the positions resolved
    // here.
    return FColumnAdapter.Wrap(Reader(), positions);
}

QStringList TSourceOptions::GetSelectedColumnNames() const {
    QStringList names;
    for (const QString& position : SelectedColumns)
        names << AllColumnNames.value(position.toInt());
    return names;
}

int TSourceOptions::IndexOfColumn(const QString& name) const {
    return int(AllColumnNames.indexOf(name));
}

void TSourceOptions::SetItemName(const QString& name) {
    ItemName = name;
}

void TSourceOptions::SetSelection(const QStringList& positions, const QStringList& names) {
    SelectedColumns = positions;
    SelectedColumnNames = names;
}

void TSourceOptions::ClearSelection() {
    SelectedColumns.clear();
    SelectedColumnNames.clear();
}
