/*
 * Builds the conversion objects that work on one PostgreSQL connection. It makes a reader that
 * fetches the configured number of rows per round trip, a writer looked up in the class registry
 * by the provider's prefix, and date format parsers chosen by type text. NewReader and NewWriter
 * both throw until SetConnection has supplied a connection, and the factory never deletes that
 * pointer.
 */
#include "db/UDBConvertObjectFactory.h"

#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "db/URttiUtil.h"
#include "engine/UDateFormatParser.h"
#include "engine/UUniDBReader.h"
#include "engine/UUniDBWriter.h"

QString TDBConvertObjectFactory::GetTypePrefix() const {
    if (!FConnection)
        throw TException(QStringLiteral("The convert object factory has no connection."));
    // Every connection of this system is a PostgreSQL one.
    return GetClassPrefix(QStringLiteral("PostgreSQL"));
}

std::unique_ptr<TDBReader> TDBConvertObjectFactory::NewReader() const {
    // The result is discarded; the call only raises the no-connection exception before a reader is
    // built.
    GetTypePrefix(); // fails without a connection
    auto reader = std::make_unique<TUniDBReader>();
    reader->SetConnection(FConnection);
    reader->SetFetchRows(TConfigSettings::FetchRows());
    return reader;
}

std::unique_ptr<TDateFormatParser>
TDBConvertObjectFactory::NewDateFormatParser(const QString& typeText) {
    return TRttiUtil::CreateObjectAs<TDateFormatParser>(
        GetQualifiedClassName(typeText, QStringLiteral("DateFormatParser")));
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::NewWriter() const {
    // The class name is the provider prefix joined with "Writer", so this also throws without a
    // connection.
    auto writer = TRttiUtil::CreateObjectAs<TUniDBWriter>(
        GetQualifiedClassName(GetTypePrefix(), QStringLiteral("Writer")));
    writer->SetConnection(FConnection);
    return writer;
}
