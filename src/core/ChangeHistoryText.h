#pragma once

#include <QJsonObject>
#include <QString>

// How a change the database recorded reads to the operator. The database
// gives the table, the row's code, the action (insert, update, delete) and
// the row's columns before and after as JSON objects; the history dialogs
// show them in the words of the console's own forms.
namespace ChangeHistoryText {

// "kim"; a change made without a named operator shows the database login it
// came through: "알 수 없음 (DB tolvane)".
QString Operator(const QString& operatorId, const QString& databaseUser);

// What was changed: "메뉴 12".
QString Target(const QString& table, int rowCode);

// One side of a change as the database gives it (a JSON object, or empty for
// none), read once for the two functions below.
QJsonObject Side(const QString& json);

// What was done: "등록", "수정", "삭제"; a shop marked deleted is "삭제", a
// bad customer released "해제", a balance movement "변동".
QString Action(const QString& table, const QString& action, const QJsonObject& after);

// The values of one side, in the order of the console's forms: "메뉴명: 콜라,
// 금액: 2,000". The row's own code is left out (Target names it); empty for
// an empty side.
QString Values(const QString& table, QJsonObject values);

} // namespace ChangeHistoryText
