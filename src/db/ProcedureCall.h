#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

// One stored-procedure call: the procedure's name and its arguments in the
// procedure's order. Arguments are integers or texts; every one is sent as a
// bound parameter, so nothing an operator typed becomes part of the SQL text.
class ProcedureCall
{
public:
    ProcedureCall(QString procedure, std::initializer_list<QVariant> arguments = {});
    ProcedureCall(QString procedure, std::vector<QVariant> arguments);

    const QString& Procedure() const { return m_strProcedure; }
    const std::vector<QVariant>& Arguments() const { return m_arguments; }

    // True when the procedure name is a plain identifier and every argument
    // is an integer or a text.
    bool IsValid() const;

    // The ODBC call escape with one marker per argument:
    // "{call bp_X(?, ?)}", or "{? = call bp_X(?, ?)}" when withReturn is set.
    QString CallText(bool withReturn) const;
    // The rows of a set-returning function as a plain query,
    // "SELECT * FROM bp_X(?, ?)": what the PostgreSQL driver makes of the
    // call escape, but a query it can read through a cursor a batch at a
    // time rather than whole.
    QString SelectText() const;

private:
    QString m_strProcedure;
    std::vector<QVariant> m_arguments;
};
