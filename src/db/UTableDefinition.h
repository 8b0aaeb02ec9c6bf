#pragma once

#include "db/UNameValueList.h"

#include <QList>
#include <QString>
#include <QStringList>

// A field of a composite type.
struct TDefinedAttribute {
    QString Name; // quoted
    QString Type;
    QString Collation; // one other than its type's
};

// An enum, domain, composite or range type that a column uses, as the source defines it.
struct TDefinedType {
    QString Schema;
    QString Name;
    // How the source writes the type in column types and casts ("kinds.mood").
    QString SourceText;
    QChar Kind = QLatin1Char('d'); // 'e' enum, 'd' domain, 'c' composite, 'r' range
    QString Labels;                // enum: its labels as literals, in order, joined by ", "
    QString BaseType;  // domain: its base type as the source writes it; range: its subtype
    QString Collation; // domain: a collation other than its base type's
    QString Default;   // domain: its default expression
    bool NotNull = false;
    QString Checks;                      // domain: "CONSTRAINT name CHECK (...)" clauses
    QList<TDefinedAttribute> Attributes; // composite
    QString RangeOptions;   // range: ", subtype_diff = ..." and the like after the subtype
    QString MultirangeName; // range: the name of its multirange type
    // How the target writes it, once it is made or found there.
    QString TargetText;
};

// A sequence that a column's default draws from without the column owning it.
struct TDefinedSequence {
    QString Schema;
    QString Name;
    QString SourceText; // the regclass text in the source's default
    QString Options;    // "AS bigint INCREMENT BY 1 ..."
    QString LastValue;  // empty when the sequence was never used
};

// A key, unique or exclusion constraint, a check, or an index of its own.
struct TDefinedConstraint {
    QString Name;
    QChar Kind;         // 'p', 'u', 'x', 'c' constraints; 'i' an index
    QString Definition; // the constraint's text, or the index's text after its table
    QString Comment;
    bool Unique = false; // an index that is unique
};

struct TDefinedForeignKey {
    QString Name;
    QString Columns; // quoted, joined by ", "
    QString RefSchema;
    QString RefTable;
    QString RefColumns; // quoted, joined by ", "
    QString Options;    // " MATCH FULL ON DELETE CASCADE DEFERRABLE ..."
    // The two column lists as plain names.
    QStringList ColumnNames;
    QStringList RefColumnNames;
};

// A foreign key that could not be made: the target table it belongs to and why.
struct TForeignKeyFailure {
    QString Table;
    QString Message;
};

// A partition made with its partitioned table, named as in the source.
struct TDefinedPartition {
    QString Name;
    QString Parent;       // the partitioned table it belongs to
    QString Bound;        // "FOR VALUES FROM (...) TO (...)"
    QString PartitionKey; // set when it is partitioned in turn
    QString Comment;
};

// What a table holds beyond its columns, in the SQL of the server that holds it, so that
// a table of the same database type can be made as the source is. Only a creator for
// that database type reads it; other copies keep to the column description.
struct TTableDefinition {
    bool Unlogged = false;
    QString Comment;
    TNameValueList ColumnComments; // field -> comment
    TNameValueList Collations;     // field -> collation, where it differs from the type's
    TNameValueList Generated;      // field -> expression of a stored generated column
    QList<TDefinedConstraint> Constraints;
    QList<TDefinedForeignKey> ForeignKeys;
    QList<TDefinedType> Types; // those a type needs come first
    QList<TDefinedSequence> Sequences;
    QString PartitionKey; // "RANGE (payment_date)" for a partitioned table
    QList<TDefinedPartition> Partitions;
    QString ParentSchema; // for a partition: its partitioned table
    QString ParentTable;
    // What the table has that creating it does not carry over ("2 triggers", "grants").
    QStringList NotRecreated;
};
