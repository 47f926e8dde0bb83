#pragma once

#include <QString>

// What a call the database refused for want of an operator or a right
// (SQLSTATE 42501) means to the console: the login has ended (the operator
// must give the password again) or the operator lacks a right. The text is
// the database's own Korean sentence, without the driver's decoration.
struct CallRefusal
{
    enum class Kind
    {
        None,       // not such a refusal: an ordinary failure
        LoginEnded, // no operator bound, or the login ended (elsewhere, idle, age, password)
        NoRight,    // the operator lacks the right the call takes
    };
    Kind kind = Kind::None;
    QString text;

    // Classifies a driver's diagnostic record.
    static CallRefusal FromDiagnostic(const QString& state, const QString& message);
};

// The sentence the database gives when the same operator logged in on
// another console: the operator is told it before anything else.
QString LoggedInElsewhereText();
