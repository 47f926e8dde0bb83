/*
 * Builds the SQL text for one stored-procedure call and checks that the call can be sent. Only the
 * name goes into the text; arguments appear as question marks in the order of m_arguments, which
 * the statement binds by position.
 */
#include "db/ProcedureCall.h"

#include <QRegularExpression>

ProcedureCall::ProcedureCall(QString procedure, std::initializer_list<QVariant> arguments)
    : m_strProcedure(std::move(procedure)), m_arguments(arguments)
{
}

ProcedureCall::ProcedureCall(QString procedure, std::vector<QVariant> arguments)
    : m_strProcedure(std::move(procedure)), m_arguments(std::move(arguments))
{
}

// The name is pasted into the SQL unquoted, so bp_X passes but dbo.bp_X fails on its dot, and an
// empty name fails too. An argument holding no value also makes the call invalid.
bool ProcedureCall::IsValid() const
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(m_strProcedure).hasMatch())
        return false;
    for (const QVariant& argument : m_arguments) {
        const int type = argument.typeId();
        if (type != QMetaType::Int && type != QMetaType::QString)
            return false;
    }
    return true;
}

QString ProcedureCall::SelectText() const
{
    QStringList markers;
    for (size_t i = 0; i < m_arguments.size(); ++i)
        markers << QStringLiteral("?");
    return QStringLiteral("SELECT * FROM %1(%2)")
        .arg(m_strProcedure, markers.join(QLatin1String(", ")));
}

// The return marker stands first, so it is parameter 1 and the arguments follow from 2. Without
// arguments the parentheses are dropped, giving {call bp_X}, whereas SelectText keeps them.
QString ProcedureCall::CallText(bool withReturn) const
{
    QString text = withReturn ? QStringLiteral("{? = call ") : QStringLiteral("{call ");
    text += m_strProcedure;
    if (!m_arguments.empty()) {
        QStringList markers;
        for (size_t i = 0; i < m_arguments.size(); ++i)
            markers << QStringLiteral("?");
        text += QLatin1Char('(') + markers.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    text += QLatin1Char('}');
    return text;
}
