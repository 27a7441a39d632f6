#pragma once

#include "Cli.h"
#include "services/DDSet.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the commands that write or list rows share: values typed as COLUMN=VALUE, rows looked up by
// their key, and rows printed as text or JSON.
namespace personel::cli {

// A value typed on the command line in the column's type: numbers with ".", dates YYYY-MM-DD
// [HH:MM:SS]; an empty text is null. Throws AppError naming the column, the value and what it expects.
QVariant parseValue(const QString& table, const TDDSet::Field& f, const QString& text);

struct Assignment
{
    int column;
    QVariant value;
};
// "COLUMN=VALUE" arguments against the open dataset's columns.
QList<Assignment> parseAssignments(const TDDSet& ds, const QString& table, const QStringList& args);

// The columns of the table without reading its rows.
void openEmpty(TDDSet& ds, const QString& table);
// Positions the dataset on the one row whose first column is `keyText`; throws AppError when there
// is none.
void openByKey(Services& s, TDDSet& ds, const QString& table, const QString& keyText);

// Writes go to the audit trail under the CLI's name unless a user logged in.
void useAuditUser(Services& s);
// A refused or failed post or delete of the dataset: says why (unless the error services already
// did) and gives the exit code.
int failed(Context& ctx, const TDDSet& ds);

// Adds a row (or edits the current one) with the values and saves it with its audit row; false when
// refused or failed, reported as post() does.
bool saveRow(TDDSet& ds, const QList<Assignment>& assignments, bool adding);
// Deletes the current row through the dataset (its delete guards, its audit row); with --json says
// which. Returns the exit code.
int removeRow(Context& ctx, TDDSet& ds);

QJsonValue jsonValue(const QVariant& v);
// The rows of the dataset: a tab-separated table with a header line, or with --json an array of objects.
void printRows(Context& ctx, const TDDSet& ds);

} // namespace personel::cli
