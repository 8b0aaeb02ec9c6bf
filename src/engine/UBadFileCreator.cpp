/*
 * Writes rejected records to a CSV file through a text writer, which is opened lazily by the first
 * record that reaches WriteValues. Init takes the file name, the header choice and the field names
 * from the reader, and StartCreate resets the per-item counters. WriteRecord reads the current
 * record and passes it on. Finish closes the writer, reports unsaved records and removes a file
 * that got no record. FFailure is shared state: once it is set, every later record is counted as
 * lost instead of written.
 */
#include "engine/UBadFileCreator.h"

#include "app/ULogger.h"
#include "engine/UDataReader.h"
#include "engine/UDocumentsFolder.h"
#include "engine/UExceptionMessage.h"
#include "engine/UTxtWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
    FWriter->SetEncoding(QStringLiteral("UTF-8 + BOM"));
    FWriter->FlattenLineBreaks = false;
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Init(TDataReader& reader) {
    FReader = &reader;
    FFileName = reader.BadFileName();
    // The separator and quote are fixed whatever the source's format, so the file always reads as
    // CSV.
    FWriter->Separator = QStringLiteral(",");
    FWriter->Quote = QLatin1Char('"');
    FWriter->WithHeader = reader.HasHeaderRow();
    // The column count is fixed here, and WriteRecord reads exactly this many values.
    FColumnCount = reader.ColumnCount();
    QStringList names;
    for (int c = 0; c < FColumnCount; ++c)
        names << reader.FieldName(c);
    FWriter->SetFieldNames(names);
}

void TBadFileCreator::StartCreate() {
    FHasContent = false;
    FUnsaved = 0;
    FFailure.clear();
}

void TBadFileCreator::Lost(const QString& reason) {
    // An empty reason becomes "unknown error", so that a nonempty FFailure marks every lost
    // record.
    if (FFailure.isEmpty())
        FFailure = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    ++FUnsaved;
}

void TBadFileCreator::Open() {
    FHasContent = false;
    // Without a name FIsOpen stays false, so WriteValues counts each record as lost.
    if (FFileName.isEmpty())
        return;
    try {
        // Probe the folder rather than the file: creating the file here would empty
        // an earlier one before it can become the backup.
        const QFileInfo info(FFileName);
        const QString folder = info.absolutePath();
        // When the folder cannot be made or written, the file goes to the documents folder under
        // the same file name, and FileName reports that new path.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
            FFileName = DocumentsFolder() + QLatin1Char('/') + info.fileName();
        // A table's name is taken as it is, never as date macros.
        FWriter->SetLiteralFileName(FFileName);
        FWriter->BeforeWork();
        FIsOpen = true;
    } catch (const std::exception& error) {
        // The open error is kept, so later records skip Open and are counted as lost with this
        // reason.
        FFailure = ExceptionMessage(error);
        TLog::GetLogger().Debug(QStringLiteral("Create bad file error: ") + FFailure);
    }
}

void TBadFileCreator::WriteRecord() {
    if (!FReader)
        return;
    QStringList values;
    try {
        for (int c = 0; c < FColumnCount; ++c)
            values << FReader->Value(c);
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(QStringLiteral("Write bad file error: ") + ExceptionMessage(error));
        // The record counts as lost, and its read error becomes FFailure when no reason is kept
        // yet.
        Lost(ExceptionMessage(error));
        return;
    }
    WriteValues(values);
}

void TBadFileCreator::WriteValues(const QStringList& values) {
    // A file that failed once is cut: later records would not read as records.
    if (!FIsOpen && FFailure.isEmpty())
        Open();
    // Example: with no file name, Open returns without a failure, so Lost("") records "unknown
    // error" and every later call lands here too.
    if (!FIsOpen || !FFailure.isEmpty()) {
        Lost(FFailure);
        return;
    }
    try {
        FWriter->NewRecord();
        for (int c = 0; c < values.size(); ++c)
            FWriter->SetValue(c, values[c]);
        FWriter->Write();
        FWriter->Flush();
        FHasContent = true;
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(QStringLiteral("Write bad file error: ") + ExceptionMessage(error));
        Lost(ExceptionMessage(error));
    }
}

void TBadFileCreator::Finish() {
    if (FIsOpen) {
        try {
            FWriter->AfterWork();
        } catch (const std::exception& error) {
            TLog::GetLogger().Debug(QStringLiteral("Close bad file error: ") +
                                    ExceptionMessage(error));
        }
        FIsOpen = false;
    }
    // Example: 3 records lost to an open error give one message naming the file, 3 and that error,
    // logged both to the main log and to the "cmdline" log.
    if (FUnsaved > 0) {
        const QString message = QStringLiteral("The rejected-row file \"") + FFileName +
                                QStringLiteral("\" could not be written, so ") +
                                QString::number(FUnsaved) +
                                QStringLiteral(" rejected rows were not saved: ") + FFailure;
        TLog::GetLogger().Error(message);
        TLog::GetLogger(QStringLiteral("cmdline")).Error(message);
    }
    // A file written once and failing later is kept, since FHasContent stays true.
    if (!FHasContent && !FFileName.isEmpty())
        QFile::remove(FFileName);
}
