/*
 * Proposes a target table made like the source and opens the create-table dialog through a
 * TCreateTableCommand. The constructor wires that command to the helper, the target's dictionary
 * and a table creator for the target's database type. Execute takes one of two routes: a table
 * source is mapped to a TTableInfo of the source table's definition, and any other source hands
 * its field kinds to the helper. SetSourceOptions must be called before Execute. TNewTableCreator
 * uses the same wiring with the helper's table name and fields cleared.
 */
#include "session/UDestTableCreator.h"

#include "app/UException.h"
#include "db/UCreateTableCommand.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UFieldType.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UTableStruct.h"
#include "session/USessionDB.h"
#include "session/USourceOptions.h"
#include "session/UTableSourceOptions.h"

TNameValueList SourceFieldKinds(TSourceOptions& source) {
    // The structure is refreshed first, so the kinds come from the source's current columns.
    source.RefreshTableStruct();
    const TTableStruct* structure = source.GetTableStruct();
    if (!structure)
        throw TException(QStringLiteral("The source has no structure to make a table from."));
    TNameValueList kinds;
    const QStringList& names =
        structure->FieldNames.isEmpty() ? structure->AllFieldNames : structure->FieldNames;
    for (const QString& name : names)
        kinds.SetValue(name, FieldTypeName(structure->FieldType(name)));
    return kinds;
}

TDestTableCreator::TDestTableCreator(TDBObjectFactory& targetFactory)
    : FCommand(TCreateTableCommand::New()), FDictionary(targetFactory.GetDictionary()),
      FDBTypeText(targetFactory.GetDBTypeText()),
      FCreator(TDBObjectFactory::NewTableCreator(FDBTypeText)) {
    FCreator->SetExecutor(targetFactory.GetSqlExecutor());
    // The command holds a pointer to FHelper, a member that lives exactly as long as this object.
    FCommand->SetHelper(&FHelper);
    FCommand->SetDictionary(FDictionary);
    FCommand->SetTableCreator(FCreator.get());
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::Execute() {
    if (!FSourceOptions)
        throw TException(QStringLiteral("TDestTableCreator.Execute: no source options."));
    if (auto* table = dynamic_cast<TTableSourceOptions*>(FSourceOptions)) {
        TDBObjectFactory* source = DBFactoryOf(TSessionSide::Source);
        QString schema;
        // Without a dictionary the schema stays empty. Otherwise it is the current schema, or the
        // default schema when the current one is empty.
        if (FDictionary)
            schema = FDictionary->CurrentSchema.isEmpty() ? FDictionary->GetDefaultSchema()
                                                          : FDictionary->CurrentSchema;
        // Without a source factory, the target's database type is passed as the source type too.
        FTableInfo = FMapper.Map(source ? source->GetDBTypeText() : FDBTypeText, table->Schema(),
                                 table->ProposedDestName, schema, FDBTypeText, table->Table());
        return FCommand->ShowForTableInfo(*FTableInfo);
    }
    // This route uses only the current schema, with no default when it is empty.
    FHelper.Schema = FDictionary ? FDictionary->CurrentSchema : QString();
    FHelper.TableName = FSourceOptions->ProposedDestName;
    FHelper.MapFieldKinds(SourceFieldKinds(*FSourceOptions), FDBTypeText);
    return FCommand->ShowForFields();
}

QString TDestTableCreator::GetCreatedTableName() const {
    return FCommand->GetCreatedTableName();
}

bool TDestTableCreator::ShowForFields() {
    return FCommand->ShowForFields();
}

bool TNewTableCreator::Execute(TDBObjectFactory& factory) {
    TDestTableCreator creator(factory);
    // The table name and field types are cleared so the dialog opens with no fields.
    creator.Helper().TableName.clear();
    creator.Helper().FieldTypes.Clear();
    const bool created = creator.ShowForFields();
    // The name is left empty when the dialog created no table.
    FCreatedTableName = created ? creator.GetCreatedTableName() : QString();
    return created;
}
