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
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Init(TDataReader& reader) {
    FReader = &reader;
    FFileName = reader.BadFileName();
    FWriter->Separator = QStringLiteral(",");
    FWriter->Quote = QLatin1Char('"');
    FWriter->WithHeader = reader.HasHeaderRow();
    FColumnCount = reader.ColumnCount();
    QStringList names;
    for (int c = 0; c < FColumnCount; ++c)
        names << reader.FieldName(c);
    FWriter->SetFieldNames(names);
}

void TBadFileCreator::StartCreate() {
    FHasContent = false;
}

void TBadFileCreator::Open() {
    FHasContent = false;
    if (FFileName.isEmpty())
        return;
    try {
        // Probe the folder rather than the file: creating the file here would empty
        // an earlier one before it can become the backup.
        const QFileInfo info(FFileName);
        const QString folder = info.absolutePath();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
            FFileName = DocumentsFolder() + QLatin1Char('/') + info.fileName();
        // A table's name is taken as it is, never as date macros.
        FWriter->SetLiteralFileName(FFileName);
        FWriter->BeforeWork();
        FIsOpen = true;
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(QStringLiteral("Create bad file error: ") + ExceptionMessage(error));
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
        return;
    }
    WriteValues(values);
}

void TBadFileCreator::WriteValues(const QStringList& values) {
    if (!FIsOpen)
        Open();
    if (!FIsOpen)
        return;
    try {
        FWriter->NewRecord();
        for (int c = 0; c < values.size(); ++c)
            FWriter->SetValue(c, values[c]);
        FWriter->Write();
        FHasContent = true;
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(QStringLiteral("Write bad file error: ") + ExceptionMessage(error));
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
    if (!FHasContent && !FFileName.isEmpty())
        QFile::remove(FFileName);
}
